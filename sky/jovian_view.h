#pragma once
#include <array>
#include <vector>

#include "core/clock.h"
#include "core/instrument.h"
#include "core/jovian_view.h"
#include "core/place.h"

namespace hud {

// Recomputes the Juno dashboard's view for the place and time, creating the view when missing.
void updateJovianView(Instrument& reading, const Place& place, Seconds1601 now);

using Vec3 = std::array<double, 3>;
double vec3Length(const Vec3& v);
// Juno's position (km) at a time by cubic Hermite interpolation; false outside the samples.
bool interpolateJunoState(const std::vector<JunoSample>& samples, double time, Vec3& position);
// A Jupiter-centred position (km) on the view: `lineOfSight` is the unit vector to Jupiter at
// `jupiterDistanceKm`, `right` and `up` span the view.
DiscPoint projectOntoJupiter(const Vec3& lineOfSight, double jupiterDistanceKm, const Vec3& right, const Vec3& up,
                             const Vec3& position);
// The view's right and up vectors for the line of sight, the observer's zenith and Jupiter's
// pole (J2000), and the pole's position angle in degrees; the pole stands in for the zenith
// when Jupiter is overhead.
struct JovianFrame {
    Vec3 right;
    Vec3 up;
    float poleAngleDeg;
};
JovianFrame jovianViewFrame(const Vec3& lineOfSight, const Vec3& zenith, const Vec3& pole);
// Drawing units per Jupiter radius that keep every moon (in Jupiter radii) in the drawing box.
float jovianScale(const std::array<DiscPoint, 4>& moons);
// Pulls a scaled point in to the edge of Juno's drawing box; true when it was outside.
bool clipToJunoBox(DiscPoint& point);

}  // namespace hud
