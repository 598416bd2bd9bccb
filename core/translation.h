#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace hud {

struct Config;

// User-interface language index 0..6 (the value of Config::language).
using Language = int;
constexpr int kLanguageCount = 7;

struct LanguageInfo {
    const wchar_t* code;
    const wchar_t* nativeName;
    const wchar_t* fontFace;
};
extern const LanguageInfo kLanguages[kLanguageCount];

// One row of the translation table: the English key, then each language in index order.
struct TranslationRow {
    const wchar_t* text[kLanguageCount];
};
extern const TranslationRow kTranslationTable[];
extern const size_t kTranslationRowCount;

// Index of the language whose code equals `code` exactly; 0 (English) otherwise.
Language languageIndex(std::wstring_view code);

// The text in the configured language; the input itself for English, an empty input or a
// key without a row. The result points at constant text (the table's or the caller's).
const wchar_t* translate(const Config& config, const wchar_t* english);
const wchar_t* translate(Language language, const wchar_t* english);
std::wstring translateToString(const Config& config, const wchar_t* english);

// UTF-16 code-unit order, shorter first on a common prefix: the order of the table.
bool translationKeyLess(std::wstring_view a, std::wstring_view b);

}  // namespace hud
