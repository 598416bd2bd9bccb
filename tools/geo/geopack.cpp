// Host tool: packs the per-kind point lists (K.tsv from extract-geodata.mjs) into
// the geodata resource: records of {kind, latitude cell, longitude cell,
// compressed size, raw size} each followed by a Compression API buffer of one
// XPRESS Huffman block.
//
//   geopack IN_DIR OUT_FILE
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tools/geo/xpress_huffman_encoder.h"

namespace {

constexpr size_t kMaxRaw = 1u << 20;
constexpr char kKinds[] = {'a', 'h', 'c', 'p', 'w', 'l', 't', 'e'};

void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void putU64(std::vector<uint8_t>& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

int cellOf(double degrees) { return int(std::floor((degrees + 360.0) / 4.0)); }

// Compression API buffer: signature, header size 24, a zero byte, a check byte,
// algorithm 4 (XPRESS Huffman), raw size, block size; then the single block.
std::vector<uint8_t> compressedBuffer(const std::string& raw) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(raw.data());
    std::vector<uint8_t> block = hud::xpressHuffmanEncode(bytes, raw.size());
    if (block.size() >= raw.size()) block.assign(bytes, bytes + raw.size());  // stored
    std::vector<uint8_t> out = {0x0A, 0x51, 0xE5, 0xC0, 24, 0, 0, 4};
    putU64(out, raw.size());
    putU64(out, raw.size());
    uint8_t check = 0;
    for (size_t i = 0; i < out.size(); ++i) check = uint8_t(check + out[i] * (i + 1));
    out[6] = check;  // the readers do not depend on it
    putU32(out, uint32_t(block.size()));
    out.insert(out.end(), block.begin(), block.end());
    return out;
}

bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: geopack IN_DIR OUT_FILE\n");
        return 2;
    }
    std::string inDir = argv[1];
    std::vector<uint8_t> out;
    size_t records = 0, stored = 0;
    for (char kind : kKinds) {
        std::string text;
        if (!readFile(inDir + "/" + kind + ".tsv", text)) {
            std::fprintf(stderr, "missing %c.tsv\n", kind);
            return 1;
        }
        // Lines grouped by cell, in the order of the cells.
        std::map<std::pair<int, int>, std::vector<std::string>> cells;
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.empty()) continue;
            std::pair<int, int> cell{90, 90};  // the outline is one record
            if (kind != 'e') {
                double lat = 0, lon = 0;
                if (std::sscanf(line.c_str(), "%lf\t%lf", &lat, &lon) != 2) continue;
                cell = {cellOf(lat), cellOf(lon)};
            }
            cells[cell].push_back(line + "\n");
        }
        for (const auto& [cell, cellLines] : cells) {
            std::string raw;
            auto flush = [&]() {
                if (raw.empty()) return;
                std::vector<uint8_t> buffer = compressedBuffer(raw);
                if (buffer.size() == 24 + 4 + raw.size()) ++stored;
                out.push_back(uint8_t(kind));
                out.push_back(uint8_t(cell.first));
                out.push_back(uint8_t(cell.second));
                putU32(out, uint32_t(buffer.size()));
                putU32(out, uint32_t(raw.size()));
                out.insert(out.end(), buffer.begin(), buffer.end());
                ++records;
                raw.clear();
            };
            for (const std::string& l : cellLines) {
                if (raw.size() + l.size() > kMaxRaw) flush();
                raw += l;
            }
            flush();
        }
    }
    std::ofstream file(argv[2], std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    if (!file) return 1;
    std::printf("geodata: %zu records (%zu stored), %zu bytes\n", records, stored, out.size());
    return 0;
}
