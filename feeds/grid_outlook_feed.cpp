#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/text.h"
#include "feeds/csv_line.h"
#include "feeds/feed_json.h"
#include "feeds/feed_toolkit.h"
#include "feeds/infrastructure_feeds.h"
#include "feeds/inline_feeds.h"

namespace hud {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

template <typename Visit>
void forEachCsvLine(std::string_view text, Visit visit) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        visit(splitCsvLine(text.substr(pos, end - pos), ','));
        pos = end + 1;
    }
}

std::wstring cellText(const std::string& cell) { return utf8ToShortText(cell); }

// Demand file: time of day, day-ahead forecast, hour-ahead forecast, current demand (MW).
void readDemand(std::string_view text, Instrument& load, Instrument& forecast) {
    std::vector<double> forecasts;
    double peak = 0;
    std::wstring peakTime;
    forEachCsvLine(text, [&](const std::vector<std::string>& cells) {
        if (cells.size() < 4) return;
        const double predicted = parseNumber(cells[1]);
        const double current = parseNumber(cells[3]);
        if (current > 0) {
            forecasts.clear();
            peak = 0;
        }
        if (predicted > 0) {
            forecasts.push_back(predicted);
            if (predicted > peak) {
                peak = predicted;
                peakTime = cellText(cells[0]);
            }
        }
        if (current > 0) {
            load.series.push_back(current);
            load.value = cellText(cells[3]);
            load.unit = L"MW";
            load.source = L"CAISO / " + cellText(cells[0]) + L" PT";
            load.caption = L"LOAD";
        }
    });
    if (load.series.empty() || forecasts.size() < 2) return;
    forecast.value = formatFixed(peak, 0);
    forecast.unit = L"MW";
    forecast.source = L"CAISO / PEAK";
    forecast.caption = peakTime + L" PT";
    forecast.addRow(L"LOAD", load.value, L"MW");
    forecast.addRow(L"FORECAST", formatFixed(forecasts.front(), 0), L"MW");
    forecast.addRow(L"PEAK", forecast.value, L"MW");
    forecast.addRow(L"TIME", peakTime, L"PT");
}

void readCapacity(std::string_view text, Instrument& capacity) {
    const picojson::value root = parseJson(text);
    const double demand = jsonNumberMember(root, "CurrentSystemDemand", kNaN);
    const double available = jsonNumberMember(root, "CurrentSystemDemandPlusUnloaded4h", kNaN);
    if (!(demand > 0 && demand <= available)) return;
    capacity.value = formatFixed(100 * demand / available, 1);
    capacity.unit = L"%";
    capacity.source = L"CAISO / 4H";
    capacity.caption = L"LOAD";
    capacity.addRow(L"LOAD", formatFixed(demand, 0), L"MW");
    capacity.addRow(L"CAPACITY", formatFixed(available, 0), L"MW");
    capacity.addRow(L"AVAILABLE", formatFixed(available - demand, 0), L"MW");
}

// Fuel-source file: time, then solar, wind, geothermal, biomass, biogas, small hydro, coal,
// nuclear, natural gas, large hydro, batteries, imports, other (MW).
void readFuelMix(std::string_view text, Instrument& load, Instrument& renewables, Instrument& mix) {
    forEachCsvLine(text, [&](const std::vector<std::string>& cells) {
        if (cells.size() < 14) return;
        double mw[14] = {};
        for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13}) {
            const double value = parseNumber(cells[i]);
            if (!std::isfinite(value)) return;
            mw[i] = value < 0 ? 0 : value;
        }
        double sum = 0, renewable = 0;
        for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13}) sum += mw[i];
        for (int i = 1; i <= 6; ++i) renewable += mw[i];
        if (sum == 0) return;
        const std::wstring source = L"CAISO / " + cellText(cells[0]) + L" PT";

        mix.layout = kGenerationMix;
        mix.series = {mw[1], mw[2], mw[8], mw[9], mw[6] + mw[10], mw[3] + mw[4] + mw[5] + mw[7] + mw[13]};
        mix.value = formatFixed(sum, 0);
        mix.unit = L"MW";
        mix.source = source;
        mix.caption = formatFixed(sum / 1000, 2) + L" GW";
        mix.rows.clear();
        mix.addRow(L"GAS", formatFixed(mw[9], 0), L"MW");
        mix.addRow(L"HYDRO", formatFixed(mw[6] + mw[10], 0), L"MW");
        mix.addRow(L"SOLAR", formatFixed(mw[1], 0), L"MW");
        mix.addRow(L"WIND", formatFixed(mw[2], 0), L"MW");

        const double share = 100 * renewable / sum;
        renewables.series.push_back(share);
        renewables.value = formatFixed(share, 1);
        renewables.unit = L"%";
        renewables.source = source;
        renewables.caption = L"GEN";

        for (Instrument* reading : {&renewables, &load}) {
            reading->rows.clear();
            reading->addRow(L"GENERATION", formatFixed(sum, 0), L"MW");
            reading->addRow(L"SOLAR", formatFixed(mw[1], 0), L"MW");
            reading->addRow(L"WIND", cellText(cells[2]), L"MW");
            reading->addRow(L"NUCLEAR", cellText(cells[8]), L"MW");
        }
    });
}

}  // namespace

void fetchGridReadings(InstrumentMap& readings, FetchFunction fetch) {
    const std::string fuel = fetchFromRole(fetch, ServiceRole::GridOutlook, L"/outlook/current/fuelsource.csv");
    const std::string demand = fetchFromRole(fetch, ServiceRole::GridOutlook, L"/outlook/current/demand.csv");
    Instrument& load = readings[kGridLoad];
    Instrument& renewables = readings[kRenewables];
    load.layout = kValueHistory;
    renewables.layout = kValueHistory;
    Instrument forecast;
    forecast.layout = kValueHistory;
    readDemand(demand, load, forecast);
    if (!forecast.value.empty()) readings[kGridForecast] = std::move(forecast);

    Instrument capacity;
    readCapacity(fetchFromRole(fetch, ServiceRole::GridOutlook, L"/outlook/current/stats.txt"), capacity);
    if (!capacity.value.empty()) readings[kGridCapacity] = std::move(capacity);

    readFuelMix(fuel, load, renewables, readings[kGenerationMixReading]);
}

}  // namespace hud
