#include "core/config.h"
#include "render/basemap.h"
#include "render/basemap_draw.h"
#include "render/canvas.h"
#include "render/painter.h"
#include "render/renderer.h"

namespace hud {

bool Painter::drawBasemap(BasemapCache& cache, int rangeMiles, bool compact, const Place* place) const {
    const Place& centre = place ? *place : config->place;
    if (!renderBasemap(cache, centre, rangeMiles, renderer->surfaceTileWidth, compact)) return false;
    if (Gdiplus::Graphics* g = canvas().gdi()) drawBasemapImage(*g, cache, compact);
    return true;
}

void Painter::drawPlaceLabels(BasemapCache& cache, bool compact, const DesignPoint* symbols, int count) const {
    std::vector<BasemapPoint> points;
    for (int i = 0; i < count; ++i) points.push_back({symbols[i].X, symbols[i].Y});
    PlaceLabelOptions options;
    options.compact = compact;
    if (Gdiplus::Graphics* g = canvas().gdi())
        drawPlaceLabelsOn(*g, cache, options, points.data(), points.size());
}

}  // namespace hud
