#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/fetch_function.h"
#include "core/instrument.h"
#include "core/place.h"
#include "sky/jovian_view.h"

namespace hud {

// The Juno dashboard reading.
Instrument fetchJuno(FetchFunction fetch, const Place& place, Seconds1601 now);

// The ephemeris query time of a second count: a quoted, URL-escaped "YYYY-MM-DD HH:00".
std::wstring formatHorizonsTime(Seconds1601 time);
// The ephemeris request: 6 hours before the current hour to 48 hours after it, every 10 minutes.
std::wstring junoEphemerisPath(Seconds1601 now);
// The states of an ephemeris body; none at all when anything in it is out of shape.
std::vector<JunoSample> parseJunoEphemeris(std::string_view body);
// The perijoves of the predicted orbit list from an hour ago to a year ahead, by orbit and time.
std::vector<Perijove> parsePerijoves(std::string_view body, Seconds1601 now);

}  // namespace hud
