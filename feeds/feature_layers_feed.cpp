#include <limits>
#include <string>

#include "core/text.h"
#include "feeds/feed_json.h"
#include "feeds/feed_toolkit.h"
#include "feeds/infrastructure_feeds.h"
#include "feeds/inline_feeds.h"
#include "feeds/service_hosts.h"

namespace hud {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct LayerQuery {
    const wchar_t* layer;  // empty for the reservoir levels
    bool reservoir;
};

// The query of one feature layer around the place; empty when its publisher is not configured.
std::string queryFeatureLayer(const LayerQuery& query, const Place& place, FetchFunction fetch) {
    const ServiceRole role = query.reservoir ? ServiceRole::ReservoirLayers : ServiceRole::InfrastructureLayers;
    const wchar_t* organisation = query.reservoir ? reservoirOrganisation() : infrastructureOrganisation();
    if (!*serviceHost(role) || !organisation || !*organisation) return {};
    const std::wstring service =
        L"/" + std::wstring(organisation) +
        (query.reservoir ? L"/ArcGIS/rest/services/CDEC_Reservoir_Levels_Daily_Updated_Points"
                         : L"/arcgis/rest/services/Infrastructure_HVRA_Source_Data_" + std::wstring(query.layer));
    const LatLonBox box = queryBox(place, query.reservoir ? 2.0 : 1.2);
    const std::wstring geometry = formatWide(L"%.4f,%.4f,%.4f,%.4f", box.west, box.south, box.east, box.north);
    return fetchFromRole(fetch, role,
                         service + L"/FeatureServer/0/query?where=1%3D1&geometry=" + geometry +
                             L"&geometryType=esriGeometryEnvelope&inSR=4326&outSR=4326&outFields=*"
                             L"&resultRecordCount=1000&f=json");
}

bool readReservoir(const picojson::value& a, ReadingEntry& entry) {
    const double storage = jsonNumberMember(a, "Storage", -1);
    if (!(storage >= 0)) return false;
    entry.title = jsonWideMember(a, "Station_Name");
    entry.subtitle = jsonWideMember(a, "CDEC_ID") + L"  " + formatFixed(jsonNumberMember(a, "YYYYMMDD", kNaN), 0);
    entry.addRow(L"STORAGE", formatFixed(storage / 1000, 1), L"kaf");
    entry.addRow(L"CAPACITY", formatFixed(jsonNumberMember(a, "Pct_of_Capacity", kNaN), 0), L"%");
    const double average = jsonNumberMember(a, "Pct_of_Average", kNaN);
    if (average >= 0) entry.addRow(L"AVG RATIO", formatFixed(average, 0), L"%");
    return true;
}

void readTower(const picojson::value& a, ReadingEntry& entry) {
    entry.subtitle = jsonWideMember(a, "LICENSEE");
    entry.addRow(L"LICENSEE", entry.subtitle, L"");
    entry.addRow(L"HEIGHT", formatFixed(jsonNumberMember(a, "ALLSTRUC", kNaN), 1), L"m");
    entry.addRow(L"STRUCTURE", jsonWideMember(a, "STRUCTYPE"), L"");
}

bool readTransmitter(const picojson::value& a, bool fm, ReadingEntry& entry) {
    if (jsonWideMember(a, "STATUS") != L"LIC") return false;
    entry.subtitle = jsonWideMember(a, "CITY");
    const std::wstring frequency = jsonWideMember(a, "FREQUENCY");
    entry.addRow(L"FREQUENCY", frequency.substr(0, frequency.find(L' ')), fm ? L"MHz" : L"kHz");
    entry.addRow(L"SERVICE", jsonWideMember(a, "SERVICE"), L"");
    entry.addRow(L"CLASS", jsonWideMember(a, "CLASS"), L"");
    return true;
}

void addLayerFeatures(Instrument& reading, const LayerQuery& query, const Place& place, FetchFunction fetch) {
    const picojson::value root = parseJson(queryFeatureLayer(query, place, fetch));
    for (const picojson::value& feature : jsonArrayOrEmpty(jsonMember(root, "features"))) {
        const picojson::value& a = jsonMember(feature, "attributes");
        const picojson::value& geometry = jsonMember(feature, "geometry");
        ReadingEntry entry;
        entry.latitude = jsonNumberMember(geometry, "y", kNaN);
        entry.longitude = jsonNumberMember(geometry, "x", kNaN);
        entry.title = jsonWideMember(a, "CALLSIGN");
        if (query.reservoir) {
            if (!readReservoir(a, entry)) continue;
            reading.addNearby(place, std::move(entry), 10, 140);
        } else if (std::wstring_view(query.layer) == L"CellularTowers") {
            readTower(a, entry);
            reading.addNearby(place, std::move(entry), 10, 80);
        } else {
            if (!readTransmitter(a, query.layer[0] == L'F', entry)) continue;
            reading.addNearby(place, std::move(entry), 10, 80);
        }
    }
}

}  // namespace

void fetchInfrastructure(InstrumentMap& readings, FetchGroup group, FetchFunction fetch, const Place& place) {
    if (!(place.latitude > 16 && place.latitude < 73 && place.longitude < -60)) return;
    switch (group) {
        case kReservoirs: addLayerFeatures(readings[kReservoirs], {L"", true}, place, fetch); break;
        case kCellTowers: addLayerFeatures(readings[kCellTowers], {L"CellularTowers", false}, place, fetch); break;
        case kAmFmRadio:
            addLayerFeatures(readings[kAmFmRadio], {L"FM_TransTowers", false}, place, fetch);
            addLayerFeatures(readings[kAmFmRadio], {L"AM_Transmission_Towers", false}, place, fetch);
            break;
        default: break;
    }
}

}  // namespace hud
