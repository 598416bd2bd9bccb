#include "core/text.h"
#include "feeds/feed_json.h"
#include "feeds/feed_toolkit.h"
#include "feeds/hazard_feeds.h"
#include "feeds/inline_feeds.h"

namespace hud {

void fetchWeatherAlerts(InstrumentMap& readings, FetchFunction fetch, const Place& place, Seconds1601 now) {
    if (!(place.longitude <= -60 && place.latitude >= 16)) return;
    const picojson::value root =
        parseJson(fetchFromRole(fetch, ServiceRole::WeatherAlerts,
                                formatWide(L"/alerts/active?point=%.4f,%.4f", place.latitude, place.longitude)));
    if (!root.is<picojson::object>()) return;

    Instrument& reading = readings[kWeatherAlerts];
    reading.layout = kList;
    for (const picojson::value& feature : jsonArrayOrEmpty(jsonMember(root, "features"))) {
        const picojson::value& properties = jsonMember(feature, "properties");
        ReadingEntry entry;
        entry.title = jsonWideMember(properties, "event");
        std::wstring expiresText = jsonWideMember(properties, "expires");
        const Seconds1601 expires = parseIsoLenient(expiresText);
        if (jsonWideMember(properties, "status") != L"Actual" || !(now < expires) || entry.title.empty()) continue;
        // Cancellations, acknowledgements and error notices withdraw or annotate an alert: they are not one.
        const std::wstring messageType = jsonWideMember(properties, "messageType");
        if (messageType == L"Cancel" || messageType == L"Ack" || messageType == L"Error") continue;

        std::wstring effectiveText = jsonWideMember(properties, "effective");
        entry.subtitle = jsonWideMember(properties, "severity");
        entry.time = expires;
        entry.addTimeRow(L"ISSUED", parseIsoLenient(effectiveText), true);
        entry.addTimeRow(L"EXPIRES", expires, true);
        entry.addRow(L"OFFICE", jsonWideMember(properties, "senderName"), L"");

        if (entry.subtitle == L"Severe" || entry.subtitle == L"Extreme") {
            reading.alertText = entry.title;
            reading.alert = true;
            reading.alertUntil = expires;
            reading.entries.insert(reading.entries.begin(), std::move(entry));
        } else {
            reading.entries.push_back(std::move(entry));
        }
    }
}

}  // namespace hud
