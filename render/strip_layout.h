#pragma once
// The texts and geometry the header and strip drawers choose: pure rules, tested directly.
#include <windows.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "core/metric.h"

namespace hud {

struct Model;
struct Config;
struct Panel;
struct ReadingSlot;
struct SensorLists;
struct SensorReading;
struct Instrument;

// Header title: "SYSTEM STATUS" (translated) when the board has no strips or this header shows
// the board's own meter reading; else the slot's title.
std::wstring headerTitle(const Model& model, const Config& config, const Panel& panel, const ReadingSlot& slot,
                         bool* systemStatus = nullptr);

struct HeaderSubtitle {
    std::wstring text;
    const wchar_t* family = nullptr;
    uint32_t colour = 0;
    float width = 0;
};
// The note of the slot, or the decorative Japanese title; empty text when neither applies.
HeaderSubtitle headerSubtitle(const Config& config, const ReadingSlot& slot, bool systemStatus, float contentWidth,
                              uint32_t accent);

// Segments of the header bar over a content width, and how many are lit for a percentage.
int headerBarSegments(float contentWidth);
int headerBarLit(int segments, double value);

struct ChartPoint {
    float x = 0, y = 0;
};
// The 30-second history line: oldest first, the newest at x = right - 3.
std::vector<ChartPoint> historyPoints(const std::deque<double>& history, bool percent, float right);

// The clock strip's cells: date, uptime and local clock, those that are on, in that order.
std::vector<Metric> clockCells(const Config& config);
std::wstring clockDateText(const SYSTEMTIME& time);
// "UP 5h 07m" below a day, else "UP 1d 1h" (translated patterns).
std::wstring uptimeText(const Config& config, uint64_t tickMs);
std::wstring clockTimeText(const SYSTEMTIME& time, bool utc);
// A caption as the clock cell shows it: upper-cased, with the hold mark on the first cell.
std::wstring clockCaption(const std::wstring& caption, bool firstCell, bool held);

// "RPM", "%", "°F" or "°C".
const wchar_t* sensorUnit(const SensorReading& sensor, bool fahrenheit);
int sensorDisplayValue(const SensorReading& sensor, bool fahrenheit);

// The adapter strip: the public text ("—" unless shown) and whether the addresses stack in rows.
std::wstring adapterPublicText(const Model& model, const Config& config);
bool adapterStacksRows(const std::wstring& local, const std::wstring& publicText);

// The catalogue strip's two texts: the value (or the rotated entry's title) and its side text.
struct CatalogueStripTexts {
    std::wstring value;
    std::wstring side;
    std::wstring secondLine;  // the caption, or the first row as "label   value unit"
};
CatalogueStripTexts catalogueStripTexts(const Instrument& instrument, const Config& config, uint64_t modelTime);

}  // namespace hud
