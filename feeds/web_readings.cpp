#include "feeds/web_readings.h"

#include <windows.h>

#include <atomic>

#include "feeds/aprs_clients.h"
#include "feeds/cruise_ships.h"
#include "feeds/dsn_feed.h"
#include "feeds/flight_restrictions.h"
#include "feeds/hazard_feeds.h"
#include "feeds/infrastructure_feeds.h"
#include "feeds/inline_feeds.h"
#include "feeds/juno_feed.h"
#include "feeds/power_plants.h"
#include "feeds/space_feeds.h"
#include "feeds/user_sources.h"
#include "feeds/weather_feeds.h"
#include "feeds/web_client.h"

namespace hud {
namespace {

struct SourceOverride {
    Metric reading;
    const wchar_t* fileName;
};

// User files that stand in for a web source, tried in this order.
constexpr SourceOverride kSourceOverrides[] = {
    {kAprsTraffic, L"aprs.csv"},    {kAmFmRadio, L"broadcast.csv"},   {kCellTowers, L"towers.csv"},
    {kRadiation, L"radiation.csv"}, {kWorldFlights, L"aircraft.csv"}, {kReentries, L"reentry.csv"},
};

std::atomic<const wchar_t*> testFolder{nullptr};
std::atomic<SourceCsvReader> testReader{nullptr};

std::wstring userSourcesFolder() {
    const wchar_t* folder = testFolder.load();
    return folder ? std::wstring(folder) : sourcesFolder();
}

void readUserSource(InstrumentMap& result, const std::wstring& path, Metric metric, const Config& config,
                    uint64_t now) {
    const SourceCsvReader reader = testReader.load();
    if (reader)
        reader(result, path, metric, config, now);
    else
        readSourceCsv(result, path, metric, config, now);
}

bool sourceFileExists(const wchar_t* fileName) {
    const std::wstring folder = userSourcesFolder();
    if (folder.empty()) return false;
    const DWORD attributes = GetFileAttributesW((folder + fileName).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The user's CSV reading for the group's override file, when it holds anything.
bool readOverride(FetchGroup group, const Config& config, Seconds1601 now, InstrumentMap& result) {
    for (const SourceOverride& row : kSourceOverrides) {
        if (row.reading != group) continue;
        const std::wstring folder = userSourcesFolder();
        if (folder.empty()) return false;
        InstrumentMap fromFile;
        readUserSource(fromFile, folder + row.fileName, row.reading, config, now);
        const auto found = fromFile.find(row.reading);
        if (found == fromFile.end() || found->second.isEmpty()) return false;
        result = std::move(fromFile);
        return true;
    }
    return false;
}

// APRS traffic: the TCP servers when the user named a callsign, the user's file alone when
// there is one, else the web service.
void fetchAprsTraffic(InstrumentMap& readings, const Config& config, Seconds1601 now, FetchFunction fetch) {
    if (fetch == &defaultFetch) {
        if (sourceFileExists(L"aprs-call.txt")) {
            readings[kAprsTraffic] = fetchAprsIsTraffic(config, now);
            return;
        }
        if (sourceFileExists(L"aprs.csv")) return;
    }
    readings[kAprsTraffic] = fetchAprsWebTraffic(config, fetch, now);
}

void dispatch(FetchGroup group, const Config& config, Seconds1601 now, FetchFunction fetch, InstrumentMap& readings) {
    const Place& place = config.place;
    switch (group) {
        case kAmFmRadio:
        case kCellTowers: fetchInfrastructure(readings, group, fetch, place); break;
        case kHfPropagation: fetchHfPropagation(readings, fetch); break;
        case kAprsTraffic: fetchAprsTraffic(readings, config, now, fetch); break;
        case kSolarActivity: fetchSolarActivity(readings, fetch, now); break;
        case kEarthquakes: fetchEarthquakes(readings, fetch, place, now); break;
        case kFireHotspots: fetchFireHotspots(readings, fetch, place, now); break;
        case kActiveFires: fetchActiveFires(readings, fetch, place, now); break;
        case kLightning: fetchLightning(readings, fetch, place, now); break;
        case kAirQuality: fetchAirQuality(readings, fetch, place, now); break;
        case kWeatherRadar: fetchWeatherRadar(readings, fetch, place, now); break;
        case kVolcanoes: fetchVolcanoes(readings, fetch, place); break;
        case kOceanBuoys: fetchOceanBuoys(readings, fetch, config, now); break;
        case kTides: fetchTides(readings, fetch, place, now); break;
        case kWeatherAlerts: fetchWeatherAlerts(readings, fetch, place, now); break;
        case kRadiation: fetchRadiation(readings, fetch, place, now); break;
        case kAsteroids: fetchAsteroidApproaches(readings, fetch, now); break;
        case kReentries: fetchReentries(readings, fetch, now); break;
        case kVoyager: fetchVoyagerRange(readings, fetch, now); break;
        case kDeepSpaceNetwork: fetchDeepSpaceNetwork(readings, fetch, now); break;
        case kJunoDashboard: readings[kJunoDashboard] = fetchJuno(fetch, place, now); break;
        case kWorldFlights: fetchWorldFlights(readings, fetch); break;
        case kInternetOutages: fetchInternetOutages(readings, fetch, now); break;
        case kSubseaCables: fetchSubseaCables(readings, fetch, place); break;
        case kGridLoad: fetchGridReadings(readings, fetch); break;
        case kReservoirs:
            if (place.longitude > -127 && place.longitude < -112 && place.latitude > 30 && place.latitude < 44)
                fetchInfrastructure(readings, kReservoirs, fetch, place);
            break;
        case kPassengerTrains: fetchPassengerTrains(readings, fetch, place, now); break;
        case kHighwayTraffic: fetchHighwayIncidents(readings, fetch, place); break;
        case kSnowpack: fetchSnowPressureSolar(readings, fetch, place, now); break;
        case kAirportWeather: fetchAviationWeather(readings, fetch, config, now); break;
        case kPowerPlants: readings[kPowerPlants] = nearbyPowerPlants(place); break;
        case kFlightRestrictions: readings[kFlightRestrictions] = fetchFlightRestrictions(place, now, fetch); break;
        case kCruiseShips: readings[kCruiseShips] = fetchCruiseShips(place, now, fetch); break;
        default: break;
    }
}

}  // namespace

void fetchDeepSpaceNetwork(InstrumentMap& readings, FetchFunction fetch, Seconds1601 now) {
    const std::string body = fetchFromRole(fetch, ServiceRole::DeepSpaceNetwork, L"/dsn/data/dsn.xml");
    readings[kDeepSpaceNetwork] = parseDsnXml(body, now);
}

InstrumentMap fetchWebReading(FetchGroup group, const Config& config, Seconds1601 now, FetchFunction fetch) {
    InstrumentMap readings;
    // Packet traffic is produced only while its reading is on, whatever its source.
    if (group == kAprsTraffic && !config.isEnabled(kAprsTraffic)) return readings;
    try {
        if (readOverride(group, config, now, readings)) return readings;
        dispatch(group, config, now, fetch, readings);
    } catch (...) {
        return {};  // a feed that broke off part-way leaves no half-made reading
    }
    for (auto it = readings.begin(); it != readings.end();) {
        if (it->second.isEmpty())
            it = readings.erase(it);
        else
            ++it;
    }
    return readings;
}

void setUserSourcesForTesting(const wchar_t* folder, SourceCsvReader reader) {
    testFolder = folder;
    testReader = reader;
}

}  // namespace hud
