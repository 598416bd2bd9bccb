#include "render/text_rules.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>

#include "core/translation.h"

namespace hud {

bool isCjkText(std::wstring_view text) {
    return std::any_of(text.begin(), text.end(), [](wchar_t c) { return c >= 0x3000 && c <= 0xD7FF; });
}

const wchar_t* drawTextFamily(std::wstring_view text, const wchar_t* family, int language) {
    if (std::wcscmp(family, kFontDecorative) == 0 || !isCjkText(text)) return family;
    if (language == 2) return kFontKorean;
    if (language == 3) return kFontChinese;
    return kFontJapaneseUi;
}

const wchar_t* marqueeFamily(std::wstring_view text, int language) {
    if (!isCjkText(text)) return kFontCaption;
    if (language <= 0 || language >= kLanguageCount) return kFontJapaneseUi;
    return kLanguages[language].fontFace;
}

bool drawTextMeasures(std::wstring_view text, bool fit, int language) {
    return fit || (language != 0 && text.size() > 3);
}

float shrunkTextSize(float size, float width, float measuredWidth) {
    if (!(measuredWidth > width) || !(measuredWidth > 0)) return size;
    return size * std::max(kMinimumTextShrink, width / measuredWidth);
}

std::wstring upperCased(std::wstring text) {
    if (!text.empty()) CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

}  // namespace hud
