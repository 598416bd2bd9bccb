#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "core/geo.h"
#include "feeds/feed_json.h"
#include "feeds/feed_toolkit.h"
#include "feeds/hazard_feeds.h"
#include "feeds/inline_feeds.h"

namespace hud {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kStrongMagnitude = 4.5;
constexpr Seconds1601 kAlertSeconds = 900;

bool sameQuake(const ReadingEntry& a, const ReadingEntry& b) { return a.time == b.time && a.title == b.title; }

// Puts the alert candidate in the list even when it is not among the nearest, and at the front.
void promoteCandidate(Instrument& nearby, const Place& place, const ReadingEntry& candidate) {
    std::vector<ReadingEntry>& entries = nearby.entries;
    entries.erase(
        std::remove_if(entries.begin(), entries.end(), [&](const ReadingEntry& e) { return sameQuake(e, candidate); }),
        entries.end());
    nearby.addNearby(place, candidate, 21, 250);
    const auto found =
        std::find_if(entries.begin(), entries.end(), [&](const ReadingEntry& e) { return sameQuake(e, candidate); });
    if (found != entries.end()) std::rotate(entries.begin(), found, found + 1);
    nearby.alertText = candidate.title;
    nearby.alert = true;
    nearby.alertUntil = candidate.time + kAlertSeconds;
}

}  // namespace

void fetchEarthquakes(InstrumentMap& readings, FetchFunction fetch, const Place& place, Seconds1601 now) {
    const picojson::value root =
        parseJson(fetchFromRole(fetch, ServiceRole::Earthquakes, L"/earthquakes/feed/v1.0/summary/all_day.geojson"));
    const picojson::value& features = jsonMember(root, "features");
    if (!features.is<picojson::array>()) return;

    Instrument nearby;
    std::array<double, 24> hourly{};
    unsigned count = 0, strongCount = 0;
    double strongest = -10, alertMagnitude = -10;
    bool haveCandidate = false;
    ReadingEntry candidate;

    for (const picojson::value& feature : features.get<picojson::array>()) {
        const picojson::value& properties = jsonMember(feature, "properties");
        const picojson::value& coordinates = jsonMember(jsonMember(feature, "geometry"), "coordinates");
        const Seconds1601 time = unixToSeconds1601(jsonNumberMember(properties, "time", kNaN) / 1000);
        const double magnitude = withinRange(jsonNumberMember(properties, "mag", kNaN), -2, 10);
        const double writtenDepth = jsonNumberLenient(jsonElement(coordinates, 2), kNaN);
        const double depth = withinRange(writtenDepth, -10, 800);  // km
        if (!isFresh(time, now, 86400) || !std::isfinite(magnitude) ||
            std::isfinite(writtenDepth) != std::isfinite(depth) || jsonWideMember(properties, "type") != L"earthquake")
            continue;

        ++count;
        if (magnitude >= kStrongMagnitude) ++strongCount;
        const Seconds1601 hoursAgo = time >= now ? 0 : std::min<Seconds1601>((now - time) / 3600, 23);
        hourly[23 - hoursAgo] += 1;

        ReadingEntry entry;
        entry.title = L"M" + formatFixed(magnitude, 1) + L"  " + jsonWideMember(properties, "place");
        entry.latitude = jsonNumberLenient(jsonElement(coordinates, 1), kNaN);
        entry.longitude = jsonNumberLenient(jsonElement(coordinates, 0), kNaN);
        entry.value = magnitude;
        entry.time = entry.eventTime = time;
        entry.addRow(L"MAGNITUDE", formatFixed(magnitude, 1), L"");
        entry.addRow(L"DEPTH", formatFixed(depth, 1), L"km");

        const bool positioned = std::fabs(entry.latitude) <= 90 && std::fabs(entry.longitude) <= 180;
        if (positioned && magnitude >= kStrongMagnitude && magnitude > alertMagnitude &&
            isFresh(time, now, kAlertSeconds) &&
            distanceMiles(place.latitude, place.longitude, entry.latitude, entry.longitude) <= 100) {
            candidate = entry;
            haveCandidate = true;
            alertMagnitude = magnitude;
        }
        nearby.addNearby(place, std::move(entry), 20, 250);
        strongest = std::max(strongest, magnitude);
    }

    if (haveCandidate) promoteCandidate(nearby, place, candidate);
    if (!nearby.entries.empty()) readings[kEarthquakes] = std::move(nearby);

    Instrument& world = readings[kQuakeCount];
    world.layout = kValueHistory;
    world.series.assign(hourly.begin(), hourly.end());
    world.value = std::to_wstring(count);
    world.unit = L"/ 24 h";
    world.source = L"USGS";
    world.caption = L"WORLD";
    world.addRow(L"M 4.5+", std::to_wstring(strongCount), L"");
    if (count > 0) world.addRow(L"MAXIMUM", formatFixed(strongest, 1), L"M");
    world.addRow(L"PAST HOUR", formatFixed(hourly[23], 0), L"");
}

}  // namespace hud
