// Temporary bodies until the satellite readings land: no pass, no station.
#include "sky/satellite_passes.h"

namespace hud {

void buildSatelliteGrid(OrbitCatalog&, const Place&, Seconds1601, std::map<Metric, Instrument>&) {}

Instrument buildStationView(const SatelliteGridState&, Seconds1601) { return {}; }

}  // namespace hud
