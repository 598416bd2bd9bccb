#include <cmath>

#include "core/model.h"
#include "core/text.h"

namespace hud {

namespace {

// Decimal steps after the base unit "B/s".
const wchar_t* const kRateUnits[4] = {L"KB/s", L"MB/s", L"GB/s", L"TB/s"};

}  // namespace

void ReadingSlot::setThroughput(double bytesPerSecond, bool receive) {
    const double rate = std::isfinite(bytesPerSecond) && bytesPerSecond > 0 ? bytesPerSecond : 0.0;
    const wchar_t* rateUnit = L"B/s";
    double number = rate;
    for (int step = 0; step < 4 && number >= 999.5; ++step) {
        rateUnit = kRateUnits[step];
        number /= 1000;
    }
    title = receive ? L"RECEIVE" : L"SEND";
    titleJapanese = receive ? L"\u53D7\u4FE1\u901F\u5EA6" : L"\u9001\u4FE1\u901F\u5EA6";
    shortTitle = receive ? L"RX" : L"TX";
    value = rate;
    if (rateUnit[0] == L'B')
        valueText = formatWide(L"%03d", static_cast<int>(std::lround(number)));
    else if (std::round(number * 100) < 1000)
        valueText = formatWide(L"%.2f", number);
    else if (std::round(number * 10) < 1000)
        valueText = formatWide(L"%.1f", number);
    else
        valueText = formatWide(L"%.0f", number);
    unit = rateUnit;
    detailLabel = L"ADAPTER";
    detailValue = L"TOTAL";
    secondaryLabel = receive ? L"RX / DOWN" : L"TX / UP";
    secondaryValue = valueText;
    secondaryUnit = unit;
}

}  // namespace hud
