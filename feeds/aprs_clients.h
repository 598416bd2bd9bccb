#pragma once
#include <string>
#include <string_view>

#include "core/clock.h"
#include "core/config.h"
#include "core/fetch_function.h"
#include "core/instrument.h"
#include "core/place.h"
#include "feeds/service_hosts.h"

namespace hud {

// APRS traffic from the packet network's internet servers (APRS-IS) over TCP: a receive-only
// login with the callsign of "HUD-sources\aprs-call.txt" and everything heard within 12 s.
Instrument fetchAprsIsTraffic(const Config& config, Seconds1601 now);

// Where the APRS-IS client reads its callsign and which server it talks to.
struct AprsIsSetup {
    std::wstring callsignFile;
    std::string host;
    std::string port = "14580";
};
Instrument fetchAprsIsTrafficWith(const Config& config, Seconds1601 now, const AprsIsSetup& setup);

// The regional APRS-IS server for a place.
ServiceRole aprsIsRegion(const Place& place);
// The callsign of the file's first line; empty unless it is 3..9 letters, digits or '-'.
std::string readAprsCallsign(const std::wstring& path);
// The login line of a receive-only client with a range filter of 820 km around the place.
std::string aprsIsLoginLine(const std::string& callsign, const Place& place);

// APRS traffic from what an APRS-IS server sent: the 10 nearest stations within 500 miles.
Instrument parseAprsIsStream(std::string_view data, const Config& config, Seconds1601 now);
// Degrees of a position field ("4903.50N"), NaN when malformed. The text must be long enough.
double parseAprsCoordinate(std::string_view packet, size_t start, int degreeDigits, char positive, char negative);

// APRS traffic from the packet-network web service, queried box by box around the place.
Instrument fetchAprsWebTraffic(const Config& config, FetchFunction fetch, Seconds1601 now);
Instrument fetchAprsWebTrafficFrom(const wchar_t* host, const Config& config, FetchFunction fetch, Seconds1601 now);

// The last raw packets of one station from the web service, separated by blank lines; empty on failure.
std::wstring fetchAprsRawPackets(const std::wstring& callsign, FetchFunction fetch);
std::wstring fetchAprsRawPacketsFrom(const wchar_t* host, const std::wstring& callsign, FetchFunction fetch);

}  // namespace hud
