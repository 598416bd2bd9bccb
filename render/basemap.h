#pragma once
// The "HUD1" world base map: land polygons at two levels and prioritised place
// names in 3 x 3 degree cells, projected around a place into a small bitmap.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/place.h"

namespace hud {

constexpr int kBasemapBands = 60;
constexpr int kBasemapColumns = 120;
constexpr int kBasemapCells = kBasemapBands * kBasemapColumns;
constexpr int kBasemapCellSpan = 12288;  // 3 degrees in 1/4096 degree
constexpr size_t kBasemapHeaderBytes = 4 + (kBasemapCells + 1) * 4;
constexpr size_t kBasemapMaxLabels = 48;
constexpr int kBasemapFineRangeMiles = 240;  // below this range the fine polygons are used

struct BasemapLabel {
    float x = 0, y = 0;  // map units from the map centre, y downwards
    int priority = 0;
    std::wstring name;
};

struct BasemapCache {
    std::vector<BasemapLabel> labels;
    std::vector<uint32_t> pixels;  // premultiplied ARGB, width x height
    int width = 0, height = 0;
    int range = 0;  // miles; 0 while invalid
    double centreLatitude = 0, centreLongitude = 0;
};

struct BasemapProjection {
    double sinLatitude = 0, cosLatitude = 1;
    double longitude = 0;  // degrees
    double unitsPerRadian = 1;
};

struct BasemapPoint {
    float x = 0, y = 0;
};

// The resource as found: offset table and payload.
struct BasemapData {
    const uint8_t* offsets = nullptr;
    const uint8_t* payload = nullptr;
    uint32_t payloadSize = 0;
    bool usable = false;
};

// Usable when at least the header is there and it begins with "HUD1".
BasemapData parseBasemapData(const uint8_t* data, size_t size);
// RCDATA 3 of the executable, found once per process.
const BasemapData& basemapResource();

inline uint16_t readU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Reads the zigzag deltas of one polygon block.
struct DeltaCursor {
    const uint8_t* current;
    const uint8_t* end;
    // Adds the next delta to the coordinate; false at the end of the block, on a
    // cut two-byte value, or when the result leaves 0..12288.
    bool next(int& coordinate);
};

struct CellPoint {
    int x = 0, y = 0;
};
// Both ends on the same cell border: a cut edge between cells, not coast.
bool isCellBorderSegment(CellPoint a, CellPoint b);

BasemapProjection makeBasemapProjection(double latitude, double longitude, double unitsPerRadian);
BasemapPoint projectAzimuthalEquidistant(const BasemapProjection& projection, double latitude, double longitude);

// Ground distance to a satellite's sub-point from its slant range and elevation.
double groundRangeMiles(double slantMiles, double elevationDegrees);

// What the cells around a place hold, projected: land polygons, coast figures
// and the best labels. False on malformed cell data.
struct BasemapGeometry {
    std::vector<std::vector<BasemapPoint>> land;
    std::vector<std::vector<BasemapPoint>> coast;
    std::vector<BasemapLabel> labels;
};
bool collectBasemap(const BasemapData& data, double latitude, double longitude, int rangeMiles, bool compact,
                    BasemapGeometry& geometry);

// Inserts a label after every one of equal or higher priority, keeping the best 48.
void insertBasemapLabel(std::vector<BasemapLabel>& labels, BasemapLabel label);

// Multiplies the corners where panels put their texts down to a quarter.
void dimBasemapCorners(std::vector<uint32_t>& pixels, int width, int height, bool compact);

bool renderBasemapFrom(const BasemapData& data, BasemapCache& cache, const Place& place, int rangeMiles,
                       int tileWidthPx, bool compact);
bool renderBasemap(BasemapCache& cache, const Place& place, int rangeMiles, int tileWidthPx, bool compact);

// Label placement on a drawn map, in detail-box units.
struct LabelBox {
    float x = 0, y = 0, width = 0, height = 0;
};
struct PlacedLabel {
    std::wstring name;
    LabelBox box;  // the name's w x 11 box
    float dotX = 0, dotY = 0;
};
struct PlaceLabelOptions {
    bool compact = false;
    bool nearSymbolsOnly = false;   // flight restrictions and cruise ships panels
    bool reserveLowerLeft = false;  // compact vessels map, or a stale satellite sky
};
bool labelBoxesOverlap(const LabelBox& a, const LabelBox& b);
// Up to four names, best first, that fit beside their dots without covering the
// reserved corners, the centre mark or the symbols.
std::vector<PlacedLabel> choosePlaceLabels(const BasemapCache& cache, const PlaceLabelOptions& options,
                                           const BasemapPoint* symbols, size_t symbolCount,
                                           const std::function<float(const std::wstring&)>& measureWidth);

}  // namespace hud
