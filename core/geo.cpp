#include "core/geo.h"

#include <algorithm>
#include <cmath>

#include "core/place.h"

namespace hud {
namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kRadians = kPi / 180.0;
}  // namespace

double distanceMiles(double lat1, double lon1, double lat2, double lon2) {
    double phi1 = lat1 * kRadians, phi2 = lat2 * kRadians;
    double dPhi = (lat2 - lat1) * kRadians, dLambda = (lon2 - lon1) * kRadians;
    double s1 = std::sin(dPhi / 2), s2 = std::sin(dLambda / 2);
    double h = std::clamp(s1 * s1 + std::cos(phi1) * std::cos(phi2) * s2 * s2, 0.0, 1.0);
    return 2 * kEarthRadiusMiles * std::asin(std::sqrt(h));
}

double bearingDegrees(const Place& place, double lat, double lon) {
    double phi1 = place.latitude * kRadians, phi2 = lat * kRadians;
    double dLambda = (lon - place.longitude) * kRadians;
    double theta = std::atan2(std::sin(dLambda) * std::cos(phi2),
                              std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dLambda));
    double bearing = std::fmod(theta / kRadians + 360.0, 360.0);
    if (bearing >= 360.0 || bearing < 0) bearing = 0;
    return bearing;
}

}  // namespace hud
