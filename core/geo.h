#pragma once

namespace hud {

struct Place;

// Mean Earth radius used for every distance, statute miles.
constexpr double kEarthRadiusMiles = 3958.76;

// Great-circle distance in statute miles (haversine).
double distanceMiles(double lat1, double lon1, double lat2, double lon2);
// Initial great-circle bearing from the place to the point, 0 <= bearing < 360.
double bearingDegrees(const Place& place, double lat, double lon);

}  // namespace hud
