// The satellite readings of the cached catalogue: ISS visibility, amateur passes,
// Starlink trains and the count above the horizon.
#include <algorithm>
#include <unordered_set>

#include "core/metric.h"
#include "core/text.h"
#include "sky/orbit.h"
#include "sky/satellite_class.h"
#include "sky/satellite_passes.h"

namespace hud {
namespace {

constexpr int kIssSearchHours = 144;
constexpr int kIssNextSearchHours = 36;
constexpr int kIssPasses = 3;
constexpr int kAmateurSearchHours = 24;
constexpr uint64_t kPassGapSeconds = 1200;

constexpr double kTrainMinMeanMotion = 15.48;
constexpr size_t kLaunchKeyLength = 8;
constexpr size_t kTrainMinMembers = 4;
constexpr int kTrainGroups = 4;
constexpr int kTrainTries = 4;
constexpr uint64_t kTrainHorizonSeconds = 172800;
constexpr uint64_t kTrainLagSeconds = 90;
constexpr int kTrainSearchHours = 24;

struct Readings {
    Instrument iss, amateur, trains;
};

void addIssPasses(const Place& place, const OrbitElements& e, Seconds1601 now, Instrument& out) {
    SatellitePass pass;
    findNextPass(pass, place, e, now, kIssSearchHours, true);
    for (int n = 0; n < kIssPasses && pass.start != 0; ++n) {
        out.entries.push_back(makePassEntry(pass, L"ISS / VISIBLE"));
        findNextPass(pass, place, e, pass.end + kPassGapSeconds, kIssNextSearchHours, true);
    }
}

void addAmateurPass(const Place& place, const OrbitElements& e, const AmateurSatellite& radio, Seconds1601 now,
                    Instrument& out) {
    SatellitePass pass;
    findNextPass(pass, place, e, now, kAmateurSearchHours, false);
    if (pass.start == now) findNextPass(pass, place, e, pass.end + kPassGapSeconds, kAmateurSearchHours, false);
    if (pass.start == 0) return;
    ReadingEntry entry = makePassEntry(pass, radio.label);
    entry.rows.resize(1);
    entry.addRow(L"UP / MHz", radio.uplinkMHz, L"");
    entry.addRow(L"DOWN / MHz", radio.downlinkMHz, L"");
    out.entries.push_back(std::move(entry));
}

// The first group crossing of a launch group within 48 hours, when more than three members
// rise together; false when there is none.
bool findTrain(const Place& place, const std::vector<const OrbitElements*>& members, Seconds1601 now,
               const std::wstring& key, Instrument& out) {
    const uint64_t limit = now + kTrainHorizonSeconds;
    uint64_t from = now;
    for (int attempt = 0; attempt < kTrainTries && from < limit; ++attempt) {
        SatellitePass first;
        findNextPass(first, place, *members.front(), from, kTrainSearchHours, false);
        if (first.start == 0 || first.start > limit) return false;
        if (first.start > now) {
            const uint64_t searchFrom = now + kTrainLagSeconds < first.start ? first.start - kTrainLagSeconds : now;
            size_t crossing = 0;
            for (const OrbitElements* member : members) {
                SatellitePass pass;
                findNextPass(pass, place, *member, searchFrom, 1, false);
                if (crossesWithTrain(first, pass)) ++crossing;
            }
            if (crossing >= kTrainMinMembers) {
                ReadingEntry entry = makePassEntry(first, key);
                entry.rows.back() = ReadingRow{L"GROUP", formatWide(L"%u", static_cast<unsigned>(crossing)), L"SAT"};
                out.entries.push_back(std::move(entry));
                return true;
            }
        }
        from = first.end + kPassGapSeconds;
    }
    return false;
}

void finishPassList(Instrument& list) {
    list.layout = kList;
    std::stable_sort(list.entries.begin(), list.entries.end(),
                     [](const ReadingEntry& a, const ReadingEntry& b) { return a.time < b.time; });
    if (list.entries.empty()) return;
    list.eventTime = list.entries.front().time;
    list.source = L"NEXT PASS";
    list.zoneCaption = true;
}

}  // namespace

void buildSatelliteGrid(OrbitCatalog& catalog, const Place& place, Seconds1601 now,
                        std::map<Metric, Instrument>& result) {
    const std::vector<OrbitElements>& elements = catalog.state().elements;
    ObserverSite site;
    observerSite(site, place, now);

    Readings readings;
    std::map<std::wstring, std::vector<const OrbitElements*>> groups;
    std::unordered_set<int32_t> seen;
    unsigned propagated = 0, above = 0, starlinkAbove = 0;
    for (const OrbitElements& e : elements) {
        // A catalogue number listed twice is one object: its first record counts.
        if (!seen.insert(e.noradId).second) continue;
        double position[3];
        SkyEntry look;
        if (!propagateElements(e, now, position) || !lookAngles(site, position, look)) continue;
        ++propagated;
        const bool starlink = startsWith(e.name, L"STARLINK");
        if (look.elevationDeg > 0) {
            ++above;
            if (starlink) ++starlinkAbove;
        }
        if (starlink && e.meanMotion > kTrainMinMeanMotion && e.objectId.size() >= kLaunchKeyLength)
            groups[e.objectId.substr(0, kLaunchKeyLength)].push_back(&e);
        if (e.noradId == kIssNoradId) addIssPasses(place, e, now, readings.iss);
        for (const AmateurSatellite& radio : kAmateurSatellites)
            if (radio.noradId == e.noradId) addAmateurPass(place, e, radio, now, readings.amateur);
    }
    if (propagated == 0) return;

    Instrument& count = result[kAboveHorizon];
    count.value = formatWide(L"%u", above);
    count.source = L"HORIZON";
    count.dataTime = now;
    count.addRow(L"PROPAGATED", formatWide(L"%u", propagated), L"");
    count.addRow(L"STARLINK", formatWide(L"%u", starlinkAbove), L"");
    count.addRow(L"OTHER", formatWide(L"%u", above - starlinkAbove), L"");

    int considered = 0;
    for (const auto& [key, members] : groups) {
        if (members.size() < kTrainMinMembers) continue;
        if (considered++ == kTrainGroups) break;
        findTrain(place, members, now, key, readings.trains);
    }

    finishPassList(readings.iss);
    finishPassList(readings.amateur);
    finishPassList(readings.trains);
    result[kIssVisibility] = std::move(readings.iss);
    result[kAmateurPasses] = std::move(readings.amateur);
    result[kStarlinkTrains] = std::move(readings.trains);
}

}  // namespace hud
