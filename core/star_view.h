#pragma once
#include <string>
#include <vector>

namespace hud {

// Chart coordinates: the zenith at (0, 0), the horizon on the unit circle, north up (y < 0).
struct StarPoint {
    float x = 0;
    float y = 0;
    float magnitude = 0;
};

struct StarSegment {
    float x1 = 0, y1 = 0, magnitude1 = 0;
    float x2 = 0, y2 = 0, magnitude2 = 0;
};

struct StarFigure {
    std::wstring name;
    std::vector<StarSegment> segments;
    double priority = 0;
};

// The sky above a place for the star chart.
struct StarView {
    std::vector<StarPoint> stars;     // catalogue stars above the horizon, brighter than 3.51, table order
    std::vector<StarFigure> figures;  // figures wholly above the horizon, highest priority first
    double sunAltitudeDeg = 0;
};

}  // namespace hud
