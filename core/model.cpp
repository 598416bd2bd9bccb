#include "core/model.h"

#include <algorithm>
#include <cmath>

#include "core/text.h"

namespace hud {

void ReadingSlot::setPercent(double level, const std::wstring& titleText, const std::wstring& japaneseTitle,
                             const std::wstring& shortName, const std::wstring& label, const std::wstring& detail) {
    title = titleText;
    titleJapanese = japaneseTitle;
    shortTitle = shortName;
    value = std::isnan(level) ? 0.0 : std::clamp(level, 0.0, 100.0);
    valueText = formatWide(L"%.0f", value);
    unit = L"%";
    detailLabel = label;
    detailValue = detail;
    secondaryLabel = title;
    secondaryValue = valueText;
    secondaryUnit = L"%";
    percent = true;
}

}  // namespace hud
