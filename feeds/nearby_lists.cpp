#include "feeds/nearby_lists.h"

#include <windows.h>

#include <cmath>
#include <vector>

#include "core/geo.h"
#include "core/text.h"
#include "feeds/csv_line.h"
#include "feeds/geodata.h"
#include "feeds/user_sources.h"

namespace hud {

namespace {

std::wstring upperCase(std::wstring text) {
    if (!text.empty()) CharUpperBuffW(text.data(), DWORD(text.size()));
    return text;
}

int bandBit(double f) {
    if (f >= 144e6 && f < 148e6) return 1;
    if (f >= 420e6 && f < 450e6) return 2;
    return 4;
}

int modeBits(const std::wstring& upperMode) {
    auto has = [&](const wchar_t* word) { return upperMode.find(word) != std::wstring::npos; };
    int bits = 0;
    if (has(L"FM")) bits |= 1;
    if (has(L"DMR")) bits |= 2;
    if (has(L"D-STAR") || has(L"DSTAR")) bits |= 4;
    if (has(L"YSF") || has(L"FUSION")) bits |= 8;
    return bits;
}

std::wstring cellText(const std::vector<std::string>& cells, size_t index) {
    return index < cells.size() ? utf8ToShortText(cells[index]) : std::wstring();
}

}  // namespace

void addRepeaterEntry(Instrument& target, const Config& config, ReadingEntry entry, double f, double offset,
                      const std::wstring& tone, const std::wstring& mode) {
    if (!(f > 0 && f < 1e11) || !std::isfinite(offset)) return;
    std::wstring upperMode = upperCase(mode);
    int bits = modeBits(upperMode);
    bool bandOn = (bandBit(f) & config.radioBands) != 0;
    bool modeOn = bits ? (bits & config.radioModes) != 0 : config.radioModes == 15;
    if (!bandOn || !modeOn) return;
    entry.rows.clear();
    entry.addRow(L"FREQUENCY", formatWide(L"%.4f", f / 1e6), L"MHz");
    entry.addRow(L"OFFSET", formatWide(L"%+.3f", offset / 1e6), L"MHz");
    if (!tone.empty() && tone != L"0") entry.addRow(L"TONE", tone, L"Hz");
    entry.addRow(L"MODE", upperMode, L"");
    target.addNearby(config.place, std::move(entry), 10, 125);
}

void addPlacesFromText(std::string_view text, Metric metric, const Config& config,
                       std::map<Metric, Instrument>& result) {
    Instrument* target = nullptr;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::vector<std::string> cells = splitCsvLine(text.substr(pos, end - pos), '\t');
        pos = end + 1;
        double latitude = 0, longitude = 0;
        if (cells.size() < 5 || !parseNumberStrict(cells[0], latitude) || !parseNumberStrict(cells[1], longitude))
            continue;
        ReadingEntry entry;
        entry.title = cellText(cells, 2);
        entry.latitude = latitude;
        entry.longitude = longitude;
        if (!target) target = &result[metric];
        if (metric == kHamRepeaters) {
            double f = 0, offset = 0;
            if (!parseNumberStrict(cells[3], f) || !parseNumberStrict(cells[4], offset)) continue;
            entry.subtitle = cellText(cells, 7);
            addRepeaterEntry(*target, config, std::move(entry), f, offset, cellText(cells, 5), cellText(cells, 6));
            continue;
        }
        double radius = 125;
        if (metric == kAirports) {
            entry.subtitle = cellText(cells, 3);
            entry.addRow(L"ELEVATION", cellText(cells, 4), L"ft");
            entry.addRow(L"RUNWAY", cellText(cells, 5), L"");
            entry.addRow(L"LENGTH", cellText(cells, 6), L"ft");
            entry.addRow(L"RADIO / MHz", cellText(cells, 7), L"");
        } else if (metric == kWeatherRadio) {
            entry.subtitle = cellText(cells, 4) + L" / " + cellText(cells, 6);
            entry.addRow(L"FREQUENCY", cellText(cells, 3), L"MHz");
            entry.addRow(L"ERP", cellText(cells, 5), L"W");
            radius = 180;
        } else if (metric == kMountainPeaks || metric == kFireLookouts) {
            entry.subtitle = cellText(cells, 3) + L" / GeoNames";
            entry.addRow(L"ELEVATION", cellText(cells, 4), L"m");
        } else {
            continue;
        }
        if (entry.rows.size() <= 3) {
            int bearing = int(bearingDegrees(config.place, latitude, longitude) + 0.5) % 360;
            entry.addRow(L"BEARING", formatWide(L"%03d", bearing), L"\u00B0");
        }
        target->addNearby(config.place, std::move(entry), 10, radius);
    }
    auto it = result.find(metric);
    if (it != result.end() && it->second.isEmpty()) result.erase(it);
}

void addBuiltinPlaces(char kind, Metric metric, const Config& config, std::map<Metric, Instrument>& result) {
    addPlacesFromText(loadGeoChunks(kind, config.place), metric, config, result);
}

std::map<Metric, Instrument> nearbyListReadings(uint32_t group, const Config& config, uint64_t now) {
    std::map<Metric, Instrument> result;
    switch (group) {
        case kHamRepeaters: {
            readSourceCsv(result, sourcesFolder() + L"repeaters.csv", kHamRepeaters, config, now);
            auto it = result.find(kHamRepeaters);
            if (it != result.end() && !it->second.isEmpty()) return result;
            result.clear();
            addBuiltinPlaces('h', kHamRepeaters, config, result);
            break;
        }
        case kWeatherRadio: addBuiltinPlaces('w', kWeatherRadio, config, result); break;
        case kAirports: addBuiltinPlaces('a', kAirports, config, result); break;
        case kMountainPeaks:
            addBuiltinPlaces('p', kMountainPeaks, config, result);
            addBuiltinPlaces('l', kFireLookouts, config, result);
            break;
        default: break;
    }
    return result;
}

}  // namespace hud
