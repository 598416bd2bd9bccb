#pragma once
// What the catalogue detail box shows: pure rules, tested directly.
#include <cstdint>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/metric.h"

namespace hud {

struct Instrument;
struct Config;

// Upper-cased title of the box's tab ("FAA TFR" for flight restrictions).
std::wstring catalogueTitle(const Config& config, Metric metric);
// Right edge of the title tab: 22 + 6.25 per character, within 68..126.
float catalogueTabRight(size_t titleLength);
// Readings whose header shows the configured place.
bool catalogueShowsPlace(const Instrument& instrument);

struct CatalogueHeaderText {
    std::wstring text;
    uint32_t colour = 0;
    const wchar_t* family = nullptr;
};
// The header's right-hand text: caution, the place, or the data time.
CatalogueHeaderText catalogueHeaderText(const Instrument& instrument, const Config& config, Seconds1601 modelTime,
                                        bool caution);

// The radar frame shown now: one per second since the data time, wrapping; -1 without frames.
int radarFrameIndex(Seconds1601 modelTime, Seconds1601 dataTime, size_t frameCount);

struct ChartRange {
    double low = 0, high = 1;
    bool valid = false;
};
// Bars use 0..1; other charts the extremes of both series, widened by 0.5 when nearly flat.
ChartRange chartRange(const Instrument& instrument);
// A value's place in the range, clamped to 0..1.
double chartFraction(double value, const ChartRange& range);
// The top cell of a bar (cells 0..k are drawn; the top one in the good colour).
int barTopCell(double fraction);
// GPU memory gauge: segment i of 28 is lit below 0.28 x the last value.
bool gaugeSegmentLit(int segment, double lastValue);

// The entries a list shows, in drawing order.
std::vector<size_t> listRowEntries(size_t count, size_t selected, bool countdown);
// The event history's rows: five from the selected entry on.
std::vector<size_t> eventHistoryEntries(size_t count, size_t selected);

// The six generation shares (each value over their sum); empty unless exactly six with a positive sum.
std::vector<double> generationShares(const std::vector<double>& series);

// Big caption size and centre line.
float bigCaptionSize(const Instrument& instrument);
float bigCaptionY(const Instrument& instrument);

}  // namespace hud
