#include <windows.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/model.h"
#include "core/satellite_types.h"
#include "core/text.h"
#include "core/tile_geometry.h"
#include "core/traffic_types.h"
#include "core/translation.h"
#include "feeds/service_hosts.h"
#include "render/basemap.h"
#include "render/layer_cache.h"
#include "render/painter.h"
#include "render/renderer.h"
#include "render/scope_drawers.h"
#include "render/traffic_layout.h"
#include "sky/satellite_class.h"

namespace hud {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kBackingColour = 0xC00C161E;
constexpr uint32_t kSatelliteBackingColour = 0xDC0C161E;

std::wstring tr(const Painter& p, const wchar_t* english) { return translateToString(*p.config, english); }

struct TitleTab {
    const wchar_t* title;
    float tabTop, tabBottom, titleWidth, placeLeft;
};

void drawTitleRow(const Painter& p, const TitleTab& tab) {
    const DesignPoint shape[4] = {{7, 7}, {tab.tabTop, 7}, {tab.tabBottom, 25}, {7, 25}};
    p.fillPolygon(shape, 4, p.accent);
    p.drawText(tr(p, tab.title), 11, 16, tab.titleWidth, 11.5f, textColorOn(primaryColorOf(p.config->primaryBGR)),
               false, kFontCaption, true, false);
    p.drawText(p.config->place.name, tab.placeLeft, 16, 180 - tab.placeLeft, 12.6f, kInfoColor, true, kFontFallback,
               true, false);
}

struct GridStyle {
    float centreY, spacing, top, bottom;
    uint32_t centreAlpha, otherAlpha;
};

void drawGrid(const Painter& p, const GridStyle& g) {
    for (int i = -4; i <= 4; ++i)
        p.drawLine(kScopeCentreX + g.spacing * i, g.top, kScopeCentreX + g.spacing * i, g.bottom,
                   withAlpha(kInfoColor, i == 0 ? g.centreAlpha : g.otherAlpha), 0.7f);
    for (int i = -2; i <= 2; ++i)
        p.drawLine(8, g.centreY + g.spacing * i, 180, g.centreY + g.spacing * i,
                   withAlpha(kInfoColor, i == 0 ? g.centreAlpha : g.otherAlpha), 0.7f);
}

// A circle dashed as a pen's default dash: three widths on, one off.
void drawDashedCircle(const Painter& p, float cx, float cy, float radius, uint32_t colour, float width) {
    const double period = 4 * width;
    const int dashes = std::max(8, static_cast<int>(std::lround(2 * kPi * radius / period)));
    const double step = 2 * kPi / dashes;
    for (int k = 0; k < dashes; ++k) {
        const double a = k * step, b = a + 0.75 * step;
        p.drawLine(cx + radius * static_cast<float>(std::cos(a)), cy + radius * static_cast<float>(std::sin(a)),
                   cx + radius * static_cast<float>(std::cos(b)), cy + radius * static_cast<float>(std::sin(b)), colour,
                   width);
    }
}

void drawTrafficNorth(const Painter& p) {
    p.drawText(tr(p, L"N"), 9, 36, 15, 10, kInfoColor, false, kFontMono, false, false);
    p.drawLine(12, 43, 12, 55, kInfoColor, 1);
    p.drawLine(9, 46, 12, 42, kInfoColor, 1);
    p.drawLine(12, 42, 15, 46, kInfoColor, 1);
}

void drawSatelliteNorth(const Painter& p) {
    p.drawText(tr(p, L"N"), 10, 39, 18, 10, kInfoColor, false, kFontMono, false, false);
    p.drawLine(13, 45, 13, 56, kInfoColor, 1);
    p.drawLine(10, 48, 13, 44, kInfoColor, 1);
    p.drawLine(13, 44, 16, 48, kInfoColor, 1);
}

void fillDiamond(const Painter& p, float cx, float cy, float half, uint32_t colour) {
    const DesignPoint shape[4] = {{cx - half, cy}, {cx, cy - half}, {cx + half, cy}, {cx, cy + half}};
    p.fillPolygon(shape, 4, colour);
}

void drawTrafficCentre(const Painter& p, float cy) {
    fillDiamond(p, kScopeCentreX, cy, 4, kGoodColor);
    fillDiamond(p, kScopeCentreX, cy, 2, 0xFF142B26);
}

void drawStatus(const Painter& p, const std::wstring& englishStatus, float y) {
    p.drawText(tr(p, englishStatus.c_str()), 10, y, 168, 11.7f, kInfoColor, false, kFontFallback, true, false);
}

void drawRangeText(const Painter& p, int range, float x, float y, float width) {
    const std::wstring miles = tr(p, L"MI");
    p.drawText(formatWide(L"%d %ls", range, miles.c_str()), x, y, width, 10, kInfoColor, true, kFontMono, true, false);
}

std::wstring counter(size_t index, size_t count) {
    return formatWide(L"%02u/%02u", static_cast<unsigned>(index + 1), static_cast<unsigned>(count));
}

std::vector<DesignPoint> designPoints(const std::vector<ScopePoint>& positions) {
    std::vector<DesignPoint> out;
    out.reserve(positions.size());
    for (const ScopePoint& s : positions) out.push_back({s.x, s.y});
    return out;
}

bool finite(const ScopePoint& s) { return std::isfinite(s.x) && std::isfinite(s.y); }

void drawBacking(const Painter& p, uint32_t disc) {
    p.fillCircle(0, 0, 8, disc);
    p.strokeCircle(0, 0, 8, kInfoColor, 1.1f);
}

void drawAircraftGlyph(const Painter& p, const std::vector<Aircraft>& aircraft,
                       const std::vector<ScopePoint>& positions, size_t index, bool selected) {
    if (!finite(positions[index])) return;
    PainterState saved(p);
    p.translate(positions[index].x, positions[index].y);
    const uint32_t colour = selected ? kInfoColor : p.primary;
    if (selected) drawBacking(p, kBackingColour);
    const GlyphPlan plan =
        aircraftGlyphPlan(aircraft[index].trackDeg, selected, nearestSquaredDistance(positions, index));
    if (plan.scale != 1) p.scale(plan.scale, plan.scale);
    if (!plan.outline) {
        p.fillCircle(0, 0, 2.7f, colour);
        return;
    }
    p.rotate(plan.angle);
    if (plan.tail) {
        p.drawLine(0, 6.3f, 0, 9, withAlpha(colour, 167), 1.1f);
        p.drawLine(0, 10, 0, 12, withAlpha(colour, 115), 1);
    }
    static const DesignPoint kOutline[18] = {{0, -6.3f},    {1, -5},       {1, -2.1f},   {5.6f, 0.8f}, {5.6f, 2},
                                             {1, 1},        {0.7f, 4},     {2.4f, 5.1f}, {2.4f, 6},    {0, 5.5f},
                                             {-2.4f, 6},    {-2.4f, 5.1f}, {-0.7f, 4},   {-1, 1},      {-5.6f, 2},
                                             {-5.6f, 0.8f}, {-1, -2.1f},   {-1, -5}};
    p.fillPolygon(kOutline, 18, colour);
}

void drawVesselGlyph(const Painter& p, const std::vector<Vessel>& vessels, const std::vector<ScopePoint>& positions,
                     size_t index, bool selected) {
    if (!finite(positions[index])) return;
    PainterState saved(p);
    p.translate(positions[index].x, positions[index].y);
    const uint32_t colour = selected ? kInfoColor : p.primary;
    if (selected) drawBacking(p, kBackingColour);
    const GlyphPlan plan = vesselGlyphPlan(vessels[index], selected, nearestSquaredDistance(positions, index));
    if (plan.scale != 1) p.scale(plan.scale, plan.scale);
    if (!plan.outline) {
        p.fillCircle(0, 0, 2.7f, colour);
        return;
    }
    p.rotate(plan.angle);
    static const DesignPoint kHull[5] = {{0, -6.5f}, {3, -2}, {2.7f, 5}, {-2.7f, 5}, {-3, -2}};
    p.fillPolygon(kHull, 5, colour);
    p.fillRect(-1.8f, 0.4f, 3.6f, 1.8f, 0xFF122735);
    if (plan.tail) {
        p.drawLine(-2, 6, -4, 9, withAlpha(colour, 145), 1);
        p.drawLine(2, 6, 4, 9, withAlpha(colour, 145), 1);
    }
}

void drawSatelliteGlyph(const Painter& p, const std::vector<ScopePoint>& positions, size_t index, bool selected) {
    if (!finite(positions[index])) return;
    PainterState saved(p);
    p.translate(positions[index].x, positions[index].y);
    const uint32_t colour = selected ? kInfoColor : p.primary;
    if (!selected && satelliteCrowded(positions, index)) {
        p.fillCircle(0, 0, 1.7f, colour);
        return;
    }
    if (selected) drawBacking(p, kSatelliteBackingColour);
    p.rotate(-32);
    if (!selected) p.scale(0.85f, 0.85f);
    p.drawLine(-4, 0, 4, 0, colour, 1);
    p.fillRect(-6, -1.7f, 3.4f, 3.4f, colour);
    p.fillRect(2.6f, -1.7f, 3.4f, 3.4f, colour);
    p.fillRect(-1.4f, -2.3f, 2.8f, 4.6f, colour);
    p.drawLine(0, 2, 0, 4, colour, 1);
}

// Whether the base map can be drawn (rendering it into its cache when the range changed).
bool basemapReady(const Painter& p, bool wanted, BasemapCache& cache, int range, bool compact) {
    return wanted && renderBasemap(cache, p.config->place, range, p.renderer->surfaceTileWidth, compact);
}

// What a panel's unchanging part shows: title, map, grid, rings, marks and range.
uint64_t panelKey(const Painter& p, Metric panel, int range, bool mapDrawn) {
    LayerKey key;
    key.add(panel);
    key.add(range);
    key.add(mapDrawn);
    key.add(p.primary);
    key.add(p.accent);
    key.add(p.config->primaryBGR);
    key.add(p.config->language);
    key.add(p.config->place.name);
    key.add(p.config->place.latitude);
    key.add(p.config->place.longitude);
    return key.value;
}

// The status text in place of the symbols when there is one or the list is empty; whether it was drawn.
bool drawStatusInstead(const Painter& p, BasemapCache& cache, bool mapDrawn, bool compactMap,
                       const std::wstring& status, bool empty, const wchar_t* emptyText, float y) {
    if (status.empty() && !empty) return false;
    if (mapDrawn) p.drawPlaceLabels(cache, compactMap, nullptr, 0);
    drawStatus(p, status.empty() ? std::wstring(emptyText) : status, y);
    return true;
}

// The base map's place labels, kept clear of the symbols.
void drawPlaceLabelsAround(const Painter& p, BasemapCache& cache, bool mapDrawn, bool compactMap,
                           const std::vector<ScopePoint>& positions) {
    if (!mapDrawn) return;
    const std::vector<DesignPoint> symbols = designPoints(positions);
    p.drawPlaceLabels(cache, compactMap, symbols.data(), static_cast<int>(symbols.size()));
}

// Every symbol, the chosen one last so that it lies on top.
template <typename DrawGlyph>
void drawChosenLast(size_t count, size_t chosen, DrawGlyph glyph) {
    for (size_t i = 0; i < count; ++i)
        if (i != chosen) glyph(i, false);
    glyph(chosen, true);
}

// Where the air and marine scopes differ.
struct TrafficScope {
    Metric panel;
    TitleTab title;
    const wchar_t* emptyText;
    int rangeCap;
    bool compactMap;
    float centreY, unit;
    float gridBottom, innerRing, outerRing, ruleY;  // the cached background
    float clockY, clipHeight, statusY;              // the moving part
    void (*credits)(const Painter&);                // on the cached background, when set
};

void drawVesselCredits(const Painter& p) {
    p.drawText(L"Data: AISHub contributors", 9, 154, 119, 9.7f, kInfoColor, false, kFontCaption, true, false);
    p.drawText(serviceHost(ServiceRole::VesselData), 130, 154, 49, 9.5f, kInfoColor, true, kFontCaption, true, false);
}

constexpr TrafficScope kAirScope{.panel = kFlightGrid,
                                 .title = {L"AIR TRAFFIC", 91, 83, 71, 91},
                                 .emptyText = L"No aircraft reported",
                                 .rangeCap = 25,
                                 .compactMap = false,
                                 .centreY = 84,
                                 .unit = 48,
                                 .gridBottom = 137,
                                 .innerRing = 19.2f,
                                 .outerRing = 38.4f,
                                 .ruleY = 140,
                                 .clockY = 130,
                                 .clipHeight = 112,
                                 .statusY = 152,
                                 .credits = nullptr};
constexpr TrafficScope kMarineScope{.panel = kMarineTraffic,
                                    .title = {L"MARINE TRAFFIC", 109, 101, 89, 109},
                                    .emptyText = L"No recent vessels",
                                    .rangeCap = 50,
                                    .compactMap = true,
                                    .centreY = 78,
                                    .unit = 43,
                                    .gridBottom = 125,
                                    .innerRing = 17.2f,
                                    .outerRing = 34.4f,
                                    .ruleY = 128,
                                    .clockY = 119,
                                    .clipHeight = 100,
                                    .statusY = 138,
                                    .credits = drawVesselCredits};

template <typename Item>
using TrafficGlyph = void (*)(const Painter&, const std::vector<Item>&, const std::vector<ScopePoint>&, size_t, bool);

// A traffic scope up to its symbols: background, then the status text or the fetch time, place labels and symbols.
// The chosen item's index, or nothing when the status text stands in place of the list.
template <typename Item>
std::optional<size_t> drawTrafficScope(const Painter& p, const TrafficScope& s, bool mapWanted, BasemapCache& cache,
                                       const std::vector<Item>& list, double Item::*bearingDeg,
                                       TrafficGlyph<Item> glyph, const std::wstring& status, uint64_t fetchedAt,
                                       uint64_t current) {
    std::vector<double> distances;
    for (const Item& item : list) distances.push_back(item.distanceMi);
    const int range = trafficRangeMiles(distances, s.rangeCap, !status.empty());
    const bool mapDrawn = basemapReady(p, mapWanted, cache, range, s.compactMap);
    drawCachedLayer(p, panelKey(p, s.panel, range, mapDrawn), 0, 0, kDetailBoxWidth, kDetailBoxHeight, [&] {
        drawTitleRow(p, s.title);
        if (mapDrawn) p.drawBasemap(cache, range, s.compactMap, nullptr);
        drawGrid(p, {s.centreY, 0.4f * s.unit, 30, s.gridBottom, mapDrawn ? 89u : 129u, mapDrawn ? 38u : 55u});
        p.strokeCircle(kScopeCentreX, s.centreY, s.innerRing, withAlpha(kInfoColor, 100), 0.7f);
        drawDashedCircle(p, kScopeCentreX, s.centreY, s.outerRing, withAlpha(kInfoColor, 100), 0.7f);
        drawTrafficNorth(p);
        drawTrafficCentre(p, s.centreY);
        p.drawLine(8, s.ruleY, 180, s.ruleY, withAlpha(p.accent, 185), 1);
        if (s.credits) s.credits(p);
        drawRangeText(p, range, 132, 36, 47);
    });
    if (drawStatusInstead(p, cache, mapDrawn, s.compactMap, status, list.empty(), s.emptyText, s.statusY))
        return std::nullopt;
    p.drawText(formatClock(*p.config, fetchedAt), 137, s.clockY, 42, 10.4f, kGoodColor, true, kFontMono, false, false);
    const size_t n = list.size(), k = static_cast<size_t>(current % n);
    std::vector<ScopePoint> positions;
    for (const Item& item : list)
        positions.push_back(trafficPoint(item.distanceMi, range, s.unit, s.centreY, item.*bearingDeg));
    drawPlaceLabelsAround(p, cache, mapDrawn, s.compactMap, positions);
    PainterState clip(p);
    p.clipRect(6, 27, 176, s.clipHeight);
    drawChosenLast(n, k, [&](size_t i, bool selected) { glyph(p, list, positions, i, selected); });
    return k;
}

}  // namespace

void drawAirTrafficPanel(const Painter& p) {
    if (!p.model || !p.config || !p.renderer) return;
    const FlightGridState& state = p.model->flights;
    const std::vector<Aircraft>& list = state.aircraft;
    const std::optional<size_t> chosen =
        drawTrafficScope(p, kAirScope, p.config->aircraftMap, p.renderer->aircraftMap, list, &Aircraft::directionDeg,
                         drawAircraftGlyph, state.statusText(GetTickCount64()), state.fetchedAt, state.current);
    if (!chosen) return;
    const size_t n = list.size(), k = *chosen;
    const DesignPoint pointer[3] = {{9, 148}, {14, 152}, {9, 156}};
    p.fillPolygon(pointer, 3, kInfoColor);
    p.drawText(counter(k, n), 17, 152, 39, 11.4f, kInfoColor, false, kFontMono, false, false);
    p.drawText(list[k].callsign, 60, 152, 61, 13.2f, kInfoColor, false, kFontMono, true, false);
    const std::wstring miles = tr(p, L"MI");
    p.drawText(formatWide(L"%.1f %ls", list[k].distanceMi, miles.c_str()), 122, 152, 57, 12.6f, kInfoColor, true,
               kFontMono, true, false);
}

void drawMarineTrafficPanel(const Painter& p) {
    if (!p.model || !p.config || !p.renderer) return;
    const MarineTrafficState& state = p.model->marine;
    const std::vector<Vessel>& list = state.hideStationary ? state.moving : state.recent;
    const std::optional<size_t> chosen =
        drawTrafficScope(p, kMarineScope, p.config->marineMap, p.renderer->vesselMap, list, &Vessel::bearingDeg,
                         drawVesselGlyph, state.statusText(GetTickCount64()), state.fetchedAt, state.current);
    if (!chosen) return;
    const size_t n = list.size(), k = *chosen;
    p.drawText(counter(k, n), 9, 119, 40, 10.4f, kGoodColor, false, kFontMono, false, false);
    p.drawText(list[k].name, 9, 138, 108, 12.6f, kInfoColor, false, kFontCaption, true, false);
    const std::wstring miles = tr(p, L"MI");
    p.drawText(formatWide(L"%.1f %ls", list[k].distanceMi, miles.c_str()), 121, 138, 58, 12, kInfoColor, true,
               kFontMono, true, false);
}

void drawSatellitePanel(const Painter& p) {
    if (!p.model || !p.config || !p.renderer) return;
    const SatelliteGridState& state = p.model->satellites;
    const std::vector<SkyEntry>& entries = state.sky.entries;
    const std::wstring status = state.statusText(nowSeconds());
    const bool hasStatus = !status.empty();
    const int range = satelliteRangeMiles(entries, hasStatus);
    BasemapCache& cache = p.renderer->satelliteMap;
    const bool mapDrawn = basemapReady(p, p.config->satelliteMap, cache, range, true);
    const int zenith = zenithRangeDegrees(entries, hasStatus);
    constexpr float cy = 78, unit = 43;
    drawCachedLayer(p, panelKey(p, kSatelliteGrid, range, mapDrawn), 0, 0, kDetailBoxWidth, kDetailBoxHeight, [&] {
        drawTitleRow(p, {L"SATELLITES", 91, 83, 71, 91});
        if (mapDrawn) p.drawBasemap(cache, range, true, nullptr);
        drawGrid(p, {cy, 0.5f * unit, 31, 125, mapDrawn ? 80u : 110u, mapDrawn ? 34u : 46u});
        p.strokeCircle(kScopeCentreX, cy, 43, withAlpha(kInfoColor, 139), 0.8f);
        drawDashedCircle(p, kScopeCentreX, cy, 21.5f, withAlpha(kInfoColor, 139), 0.8f);
        drawSatelliteNorth(p);
        fillDiamond(p, kScopeCentreX, cy, 3, kGoodColor);
        p.drawLine(8, 129, 180, 129, withAlpha(p.accent, 185), 1);
    });
    if (drawStatusInstead(p, cache, mapDrawn, true, status, entries.empty(), L"No satellites above horizon", 146))
        return;
    const size_t n = entries.size(), k = static_cast<size_t>(state.highlightIndex % n);
    const std::wstring miles = tr(p, L"MI");
    if (mapDrawn)
        p.drawText(formatWide(L"%d %ls", range, miles.c_str()), 130, 39, 49, 10, kInfoColor, true, kFontMono, true,
                   false);
    else
        p.drawText(formatWide(L"\u2265%d\u00B0", 90 - zenith), 145, 39, 34, 10.6f, kInfoColor, true, kFontMono, false,
                   false);
    p.drawText(counter(k, n), 143, 119, 36, 10.9f, kGoodColor, true, kFontMono, false, false);
    if (state.sky.stale) p.drawText(tr(p, L"CACHED"), 9, 119, 40, 9.5f, kGoodColor, false, kFontMono, true, false);
    std::vector<ScopePoint> positions;
    for (const SkyEntry& e : entries) {
        const double distance = mapDrawn ? groundRangeMiles(e.rangeMi, e.elevationDeg) : 90 - e.elevationDeg;
        positions.push_back(trafficPoint(distance, mapDrawn ? range : zenith, unit, cy, e.azimuthDeg));
    }
    drawPlaceLabelsAround(p, cache, mapDrawn, true, positions);
    drawChosenLast(n, k, [&](size_t i, bool selected) { drawSatelliteGlyph(p, positions, i, selected); });
    const SkyEntry& chosen = entries[k];
    const DesignPoint pointer[3] = {{9, 134}, {14, 138}, {9, 142}};
    p.fillPolygon(pointer, 3, kInfoColor);
    p.drawText(satelliteDisplayName(chosen.name), 17, 138, 105, 12.4f, kInfoColor, false, kFontMono, true, false);
    p.drawText(formatWide(L"%.0f %ls", chosen.rangeMi, miles.c_str()), 123, 138, 56, 12.1f, kInfoColor, true, kFontMono,
               true, false);
    const wchar_t* kind = satelliteClassOf(chosen);
    const std::wstring classText = kind ? tr(p, kind) : formatWide(L"NORAD %u", static_cast<unsigned>(chosen.noradId));
    p.drawText(classText, 17, 153, 114, 10.7f, p.primary, false, kFontCaption, true, false);
    p.drawText(formatWide(L"\u2191 %.0f\u00B0", chosen.elevationDeg), 132, 153, 47, 11.4f, p.primary, true, kFontMono,
               true, false);
}

}  // namespace hud
