#include <cmath>
#include <string_view>

#include "core/text.h"
#include "feeds/csv_line.h"
#include "feeds/feed_toolkit.h"
#include "feeds/inline_feeds.h"
#include "feeds/xml_text.h"

namespace hud {

void fetchHighwayIncidents(InstrumentMap& readings, FetchFunction fetch, const Place& place) {
    if (!(place.latitude >= 31 && place.latitude <= 44 && place.longitude >= -127 && place.longitude <= -112)) return;
    const std::string body = fetchFromRole(fetch, ServiceRole::HighwayIncidents, L"/sa_xml/sa.xml");

    constexpr std::string_view kRecordEnd = "</Log>";
    std::string_view rest = body;
    for (size_t end = rest.find(kRecordEnd); end != std::string_view::npos; end = rest.find(kRecordEnd)) {
        const std::string_view record = rest.substr(0, end);
        rest.remove_prefix(end + kRecordEnd.size());

        const std::vector<std::string> latlon = splitCsvLine(textBetween(record, "<LATLON>", "<"), ':');
        if (latlon.size() != 2) continue;
        ReadingEntry entry;
        entry.latitude = parseNumber(latlon[0]) / 1000000.0;
        entry.longitude = -std::fabs(parseNumber(latlon[1])) / 1000000.0;
        entry.title = utf8ToShortText(decodeXmlText(textBetween(record, "<LogType>", "<")));
        entry.subtitle = utf8ToShortText(decodeXmlText(textBetween(record, "<Location>", "<")));
        entry.addRow(L"AREA", utf8ToShortText(decodeXmlText(textBetween(record, "<Area>", "<"))), L"");
        entry.addRow(L"ROAD", entry.subtitle, L"");
        entry.addRow(L"PT", utf8ToShortText(decodeXmlText(textBetween(record, "<LogTime>", "<"))), L"");
        readings[kHighwayTraffic].addNearby(place, std::move(entry), 10, 90);
    }
}

}  // namespace hud
