#pragma once
// The built-in geodata: compressed tab-separated point lists in 4 x 4 degree cells.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/instrument.h"
#include "core/place.h"

namespace hud {

constexpr size_t kGeoRecordHeadBytes = 11;
constexpr uint32_t kGeoMaxRawBytes = 1u << 20;
constexpr double kGeoReachMiles = 470;

// One record head as stored: kind letter, cell, and where its compressed buffer lies.
struct GeoRecord {
    char kind = 0;
    uint8_t latitudeCell = 0;
    uint8_t longitudeCell = 0;
    uint32_t rawSize = 0;
    const uint8_t* buffer = nullptr;
    uint32_t bufferSize = 0;
};

// Centre of a cell in degrees (cell 80 spans -40 to -36, centre -38).
inline double geoCellCentre(uint8_t cell) { return 4.0 * cell - 358.0; }
// The cell whose 4-degree span holds the coordinate.
inline uint8_t geoCellOf(double degrees) { return uint8_t(std::floor((degrees + 360.0) / 4.0)); }

// The records from the start of the blob, up to the first malformed head
// (compressed size 0, raw size above 1 MiB, or a buffer beyond the end).
std::vector<GeoRecord> walkGeoRecords(const uint8_t* data, size_t size);

// Decodes a Compression API buffer (24-byte header, then blocks of {32-bit size,
// data}) that must yield exactly rawSize bytes, appending them to out. On failure
// out is left as it was.
bool appendCompressedBuffer(const uint8_t* buffer, size_t size, uint32_t rawSize, std::string& out);

// The concatenated text of every record of a kind; with a valid place only
// records whose cell centre lies within 470 miles of it.
std::string loadGeoChunksFrom(const uint8_t* data, size_t size, char kind, const Place& place);
// The same over the executable's geodata resource; empty when it is missing.
std::string loadGeoChunks(char kind, const Place& place);

using OutlinePolyline = std::vector<MapPoint>;
// One polyline per line; cells of "lon lat" integers in tenths of a degree.
std::vector<OutlinePolyline> parseWorldOutline(std::string_view text);
std::vector<OutlinePolyline> buildWorldOutline();
// The process-wide outline, built on first use.
const std::vector<OutlinePolyline>& worldOutline();

}  // namespace hud
