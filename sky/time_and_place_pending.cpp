// Temporary body until the time-and-place readings land: no reading.
#include "sky/time_and_place.h"

namespace hud {

void updateTimeAndPlace(std::map<Metric, Instrument>&, const Config&, Seconds1601) {}

}  // namespace hud
