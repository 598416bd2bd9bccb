#include <cmath>
#include <string_view>

#include "core/text.h"
#include "feeds/csv_line.h"
#include "feeds/feed_toolkit.h"
#include "feeds/hazard_feeds.h"
#include "feeds/inline_feeds.h"

namespace hud {
namespace {

constexpr size_t kMaxLineBytes = 240;
constexpr Seconds1601 kAlertSeconds = 10800;

// Cells of one detection: latitude, longitude, bright_ti4, scan, track, acq_date, acq_time,
// satellite, confidence, version, bright_ti5, frp, daynight.
void addDetection(Instrument& reading, const std::vector<std::string>& cells, const Place& place, Seconds1601 now) {
    const double latitude = parseNumber(cells[0]);
    const double longitude = parseNumber(cells[1]);
    if (!(std::fabs(place.latitude - latitude) <= 4)) return;
    const std::string& hhmm = cells[6];
    std::wstring when = utf8ToShortText(cells[5] + "T" + hhmm.substr(0, 2) + ":" + hhmm.substr(2, 2));
    const Seconds1601 time = parseIsoLenient(when);
    if (!isFresh(time, now, 86400)) return;

    ReadingEntry entry;
    entry.title = L"VIIRS / " + utf8ToShortText(cells[7]);
    entry.latitude = latitude;
    entry.longitude = longitude;
    entry.time = entry.eventTime = time;
    entry.showDate = true;
    entry.addRow(L"RADIATIVE", utf8ToShortText(cells[11]), L"MW");
    entry.addRow(L"CONFIDENCE", utf8ToShortText(cells[8]), L"");
    entry.addRow(L"LAT", formatFixed(latitude, 3), L"");
    entry.addRow(L"LON", formatFixed(longitude, 3), L"");
    reading.addNearby(place, std::move(entry), 10, 250);
}

}  // namespace

void fetchFireHotspots(InstrumentMap& readings, FetchFunction fetch, const Place& place, Seconds1601 now) {
    const bool contiguousOrHawaii =
        place.longitude >= -125 && place.longitude <= -67 && place.latitude >= 26 && place.latitude <= 48;
    const std::wstring region = contiguousOrHawaii ? L"USA_contiguous_and_Hawaii" : L"Global";
    const std::string body =
        fetchFromRole(fetch, ServiceRole::FireHotspots,
                      L"/data/active_fire/noaa-20-viirs-c2/csv/J1_VIIRS_C2_" + region + L"_24h.csv");
    Instrument& reading = readings[kFireHotspots];

    std::string_view rest = body;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (line.size() > kMaxLineBytes) continue;
        const std::vector<std::string> cells = splitCsvLine(line, ',');
        if (cells.size() < 13 || cells[6].size() != 4) continue;  // also the header line
        addDetection(reading, cells, place, now);
    }

    if (reading.entries.empty()) return;
    const ReadingEntry& first = reading.entries.front();
    if (first.distance < 15 && isFresh(first.time, now, kAlertSeconds)) {
        reading.alertUntil = first.time + kAlertSeconds;
        reading.alertText = L"VIIRS " + first.title.substr(8);  // the satellite
    }
}

}  // namespace hud
