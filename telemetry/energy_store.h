#pragma once
// The energy meter: power samples to totals per source since start, today and this month,
// and the energy file that keeps the day and month totals across restarts.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/config.h"
#include "core/instrument.h"
#include "core/metric.h"

namespace hud {

// Source mix, also the index of an account.
enum EnergyMix : int { kMixNone = 0, kMixProcessor = 1, kMixGraphics = 2, kMixProcessorGraphics = 3, kMixWall = 4 };
constexpr int kMixCount = 5;
constexpr double kMaxSourceWatts = 50000;

// Watt-hours of one mix.
struct EnergyAccount {
    double sinceStart = 0;  // never stored
    double today = 0;
    double month = 0;
};

struct EnergyStore {
    std::array<EnergyAccount, kMixCount> accounts{};
    uint32_t date = 0;  // local yyyymmdd of the today totals; 0 before the first sample or load
    int previousMix = kMixNone;
    Seconds1601 previousTime = 0;  // 0 = none
    double previousPower = 0;
    Seconds1601 lastSave = 0;
    std::vector<double> powerHistory;  // newest 32 samples, watts
    std::wstring path;                 // empty until loaded
    std::wstring plugAddress;          // the address the wall account belongs to
    bool dirty = false;

    // Remembers the path and takes the totals of a valid file; a missing or invalid one leaves them 0.
    void load(const std::wstring& filePath);
    // Writes the file when a path is set and something changed; stays dirty when the write fails.
    void save();
    // One power sample (NaN or out of range: that source is invalid); fills kPcPower to kSmartPlug when on.
    void update(std::map<Metric, Instrument>& result, const Config& config, Seconds1601 now, double processorWatts,
                double graphicsWatts, double plugWatts);
};

const wchar_t* mixLabel(int mix);
// Watt-hours as energy ("%.2f" Wh below 1000, else "%.3f" kWh) or as money at `rate` per kWh.
std::wstring formatEnergyAmount(double wattHours, bool money, double rate);
// "USD" as money, else "Wh" below 1000 Wh and "kWh" from 1000 up.
const wchar_t* energyUnit(double wattHours, bool money);
// The plug's "apower" member in watts when it is a number within 0..50000; NaN otherwise.
double parsePlugPower(std::string_view body);

void fillPowerReading(Instrument& reading, double power, const std::vector<double>& history, bool wall, int mix,
                      double processorWatts, double graphicsWatts, const EnergyAccount& account);
void fillEnergyReading(Instrument& reading, const EnergyAccount& account, bool money, int mix, double power,
                       const Config& config);

}  // namespace hud
