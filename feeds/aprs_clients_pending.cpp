// TEMPORARY: produces nothing until the packet-network clients land; delete this file then.
#include "feeds/aprs_clients.h"

namespace hud {

Instrument fetchAprsIsTraffic(const Config&, Seconds1601) { return {}; }
Instrument fetchAprsWebTraffic(const Config&, FetchFunction, Seconds1601) { return {}; }
std::wstring fetchAprsRawPackets(const std::wstring&, FetchFunction) { return {}; }

}  // namespace hud
