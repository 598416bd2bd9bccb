#pragma once
// Font choice and fitting rules of the one text routine.
#include <string>
#include <string_view>

namespace hud {

struct Config;

inline constexpr const wchar_t* kFontCaption = L"Bahnschrift";
inline constexpr const wchar_t* kFontMono = L"Consolas";
inline constexpr const wchar_t* kFontFallback = L"Segoe UI";
inline constexpr const wchar_t* kFontDecorative = L"Yu Gothic";
inline constexpr const wchar_t* kFontJapaneseUi = L"Yu Gothic UI";
inline constexpr const wchar_t* kFontKorean = L"Malgun Gothic";
inline constexpr const wchar_t* kFontChinese = L"Microsoft YaHei UI";

enum class TextAlign { Near, Centre, Far };

// Any UTF-16 unit in U+3000..U+D7FF.
bool isCjkText(std::wstring_view text);
// The family drawText uses: CJK text switches to the interface language's CJK face (never for Yu Gothic).
const wchar_t* drawTextFamily(std::wstring_view text, const wchar_t* family, int language);
// The family of a marquee line.
const wchar_t* marqueeFamily(std::wstring_view text, int language);
// Whether drawText measures the text to shrink it.
bool drawTextMeasures(std::wstring_view text, bool fit, int language);
constexpr float kMinimumTextShrink = 0.78f;
// The size a measured text is drawn at: shrunk to the width, never below 0.78 of the size.
float shrunkTextSize(float size, float width, float measuredWidth);
// Upper-cased with the system's rules (CharUpperBuffW), so é, ä and ñ change too.
std::wstring upperCased(std::wstring text);

}  // namespace hud
