#include <cmath>

#include <cwchar>
#include <limits>

#include "core/geo.h"
#include "feeds/feed_json.h"
#include "feeds/feed_toolkit.h"
#include "feeds/hazard_feeds.h"
#include "feeds/inline_feeds.h"

namespace hud {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr Seconds1601 kAlertSeconds = 86400;

// Open wildfires: not out, not controlled, not contained.
constexpr const wchar_t* kQuery =
    L"/arcgis/rest/services/WFIGS_Incident_Locations_Current/FeatureServer/0/query?f=json"
    L"&where=IncidentTypeCategory%3D%27WF%27%20AND%20FireOutDateTime%20IS%20NULL%20AND%20ControlDateTime%20IS%20NULL"
    L"%20AND%20ContainmentDateTime%20IS%20NULL"
    L"&outFields=IncidentName,IncidentTypeCategory,IncidentSize,PercentContained,POOState,ModifiedOnDateTime_dt,"
    L"FireDiscoveryDateTime&returnGeometry=true&outSR=4326";

std::wstring acresText(double size) {
    if (!(size >= 0)) return L"\u2014";
    if (size > 0 && size < 0.01) return L"<0.01";
    return formatFixed(size, size < 1 ? 2 : size < 100 ? 1 : 0);
}

std::wstring containedText(double contained) {
    if (contained >= 0 && contained < 100) return formatFixed(contained, 0) + L"%";
    return L"\u2014";
}

Seconds1601 millisecondsMember(const picojson::value& attributes, const char* name) {
    return unixToSeconds1601(jsonNumberMember(attributes, name, kNaN) / 1000);
}

}  // namespace

void fetchActiveFires(InstrumentMap& readings, FetchFunction fetch, const Place& place, Seconds1601 now) {
    const wchar_t* organisation = wildfireOrganisation();
    if (!*serviceHost(ServiceRole::WildfireIncidents) || !organisation || !*organisation) return;
    const picojson::value root =
        parseJson(fetchFromRole(fetch, ServiceRole::WildfireIncidents, L"/" + std::wstring(organisation) + kQuery));
    const picojson::value& features = jsonMember(root, "features");
    const picojson::value& truncated = jsonMember(root, "exceededTransferLimit");
    if (!features.is<picojson::array>() || (truncated.is<bool>() && truncated.get<bool>())) {
        readings[kActiveFires] = unavailableReading();
        return;
    }

    Instrument& reading = readings[kActiveFires];
    for (const picojson::value& feature : features.get<picojson::array>()) {
        const picojson::value& attributes = jsonMember(feature, "attributes");
        const picojson::value& geometry = jsonMember(feature, "geometry");
        const Seconds1601 updated = millisecondsMember(attributes, "ModifiedOnDateTime_dt");
        if (jsonWideMember(attributes, "IncidentTypeCategory") != L"WF" || !isFresh(updated, now, 1209600)) continue;
        // No fire has burnt ten million acres: a larger size is no reading.
        const double size = withinRange(jsonNumberMember(attributes, "IncidentSize", kNaN), -1e300, 10000000);
        const double contained = jsonNumberMember(attributes, "PercentContained", kNaN);
        if (contained == 100) continue;

        ReadingEntry entry;
        entry.latitude = jsonNumberMember(geometry, "y", kNaN);
        entry.longitude = jsonNumberMember(geometry, "x", kNaN);
        entry.subtitle = L"NIFC";
        const std::wstring state = jsonWideMember(attributes, "POOState");
        if (state.size() == 5 && state.compare(0, 3, L"US-") == 0) entry.subtitle += L" / " + state.substr(3);
        entry.title = jsonWideMember(attributes, "IncidentName");
        if (entry.title.empty()) entry.title = entry.subtitle;
        entry.time = updated;
        entry.addRow(L"ACRES", acresText(size), L"");
        entry.addRow(L"CONTAINED", containedText(contained), L"");
        entry.addTimeRow(L"UPDATED", updated, true);
        entry.addTimeRow(L"DISCOVERED", millisecondsMember(attributes, "FireDiscoveryDateTime"), true);

        if (size >= 100 && contained >= 0 && contained < 50 && now < updated + kAlertSeconds &&
            distanceMiles(place.latitude, place.longitude, entry.latitude, entry.longitude) <= 25)
            entry.alertUntil = updated + kAlertSeconds;
        reading.addNearby(place, std::move(entry), 10, 250);
    }

    if (!reading.entries.empty() && reading.entries.front().alertUntil != 0) {
        reading.alertText = reading.entries.front().title;
        reading.alertUntil = reading.entries.front().alertUntil;
    }
}

}  // namespace hud
