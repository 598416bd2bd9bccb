#pragma once
#include <cmath>

namespace hud {

// Rounds to the nearest whole number, halves away from zero. x - trunc(x) is exact, so values
// just below a half (0.49999999999999994) are not pushed up as with floor(x + 0.5).
inline double roundHalfAwayFromZero(double value) {
    const double whole = std::trunc(value);
    return std::fabs(value - whole) >= 0.5 ? whole + std::copysign(1.0, value) : whole;
}

}  // namespace hud
