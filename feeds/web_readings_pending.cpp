// Temporary body until the web-reading dispatcher lands: no web reading.
#include "feeds/web_readings.h"

namespace hud {

InstrumentMap fetchWebReading(FetchGroup, const Config&, Seconds1601, FetchFunction) { return {}; }

}  // namespace hud
