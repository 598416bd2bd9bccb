#include <atomic>
#include <limits>
#include <map>
#include <string>
#include <utility>

#include "core/text.h"
#include "feeds/csv_line.h"
#include "feeds/feed_json.h"
#include "feeds/feed_toolkit.h"
#include "feeds/geodata.h"
#include "feeds/infrastructure_feeds.h"
#include "feeds/inline_feeds.h"

namespace hud {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr Seconds1601 kUnixEpoch1601 = 11644473600ull;

std::atomic<const char*> testCentroids{nullptr};

using Centroids = std::map<std::string, std::pair<double, double>>;

// Code -> latitude, longitude; a code listed twice takes its last line.
Centroids readCentroids(std::string_view lines) {
    Centroids centroids;
    size_t pos = 0;
    while (pos < lines.size()) {
        size_t end = lines.find('\n', pos);
        if (end == std::string_view::npos) end = lines.size();
        const std::vector<std::string> cells = splitCsvLine(lines.substr(pos, end - pos), '\t');
        pos = end + 1;
        if (cells.size() < 3) continue;
        centroids[cells[2]] = {parseNumber(cells[0]), parseNumber(cells[1])};
    }
    return centroids;
}

}  // namespace

Instrument internetOutagesReading(std::string_view body, std::string_view centroidLines) {
    const Centroids centroids = readCentroids(centroidLines);
    Instrument reading;
    reading.layout = kWorldMap;
    reading.source = L"IODA / 24H";
    const picojson::value root = parseJson(body);
    for (const picojson::value& event : jsonArrayOrEmpty(jsonMember(root, "data"))) {
        const picojson::value& location = jsonMember(event, "location");
        if (!location.is<std::string>()) continue;
        const std::string& text = location.get<std::string>();
        if (text.compare(0, 8, "country/") != 0) continue;
        const auto centroid = centroids.find(text.substr(8));
        if (centroid == centroids.end()) continue;
        ReadingEntry entry;
        entry.latitude = centroid->second.first;
        entry.longitude = centroid->second.second;
        entry.title = jsonWideMember(event, "location_name");
        entry.time = unixToSeconds1601(jsonNumberMember(event, "start", kNaN));
        entry.subtitle = jsonWideMember(event, "datasource");
        const double duration = jsonNumberMember(event, "duration", kNaN);
        if (entry.time == 0 || !(duration >= 0)) continue;
        entry.addTimeRow(L"START", entry.time, true);
        entry.addRow(L"DURATION", formatFixed(duration / 60, 0), L"min");
        entry.addRow(L"SIGNAL", entry.subtitle, L"");
        reading.entries.push_back(std::move(entry));
    }
    return reading;
}

void fetchInternetOutages(InstrumentMap& readings, FetchFunction fetch, Seconds1601 now) {
    const unsigned long long until = now > kUnixEpoch1601 ? now - kUnixEpoch1601 : 0;
    const unsigned long long from = until > 86400 ? until - 86400 : 0;
    const std::string body =
        fetchFromRole(fetch, ServiceRole::InternetOutage,
                      formatWide(L"/v2/outages/events?entityType=country&from=%llu&until=%llu&limit=25", from, until));
    const char* override = testCentroids.load();
    readings[kInternetOutages] =
        internetOutagesReading(body, override ? std::string(override) : loadGeoChunks('c', Place{}));
}

void setCountryCentroidsForTesting(const char* centroidLines) { testCentroids = centroidLines; }

}  // namespace hud
