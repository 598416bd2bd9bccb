#pragma once
// Drawing a rendered base map and its place names into a tile's detail box. The
// graphics' transform maps detail-box units to pixels; Painter::drawBasemap and
// Painter::drawPlaceLabels hand their graphics here.
#include <cstddef>

#include "render/basemap.h"

namespace Gdiplus {
class Graphics;
}

namespace hud {

// The cached bitmap at (8, 30) in 172 x 108 units, compact at (8, 31) in 172 x 94.
void drawBasemapImage(Gdiplus::Graphics& graphics, const BasemapCache& cache, bool compact);

// Up to four names with their dots, in Bahnschrift 8.6 with a shadow.
void drawPlaceLabelsOn(Gdiplus::Graphics& graphics, const BasemapCache& cache, const PlaceLabelOptions& options,
                       const BasemapPoint* symbols, size_t symbolCount);

}  // namespace hud
