#pragma once
// Hand-built geodata records for the tests, made with the packer's own encoder.
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/geo/xpress_huffman_encoder.h"
#include "tests/support/test_paths.h"

namespace hud::test {

inline void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
inline void putU64(std::vector<uint8_t>& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// A Compression API buffer of one block, compressed unless `stored`.
inline std::vector<uint8_t> compressionBuffer(const std::string& raw, bool stored = false) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(raw.data());
    std::vector<uint8_t> block =
        stored ? std::vector<uint8_t>(bytes, bytes + raw.size()) : xpressHuffmanEncode(bytes, raw.size());
    std::vector<uint8_t> out = {0x0A, 0x51, 0xE5, 0xC0, 24, 0, 0x5A, 4};
    putU64(out, raw.size());
    putU64(out, raw.size());
    putU32(out, uint32_t(block.size()));
    out.insert(out.end(), block.begin(), block.end());
    return out;
}

inline void appendRecord(std::vector<uint8_t>& blob, char kind, uint8_t latCell, uint8_t lonCell,
                         const std::vector<uint8_t>& buffer, uint32_t rawSize) {
    blob.push_back(uint8_t(kind));
    blob.push_back(latCell);
    blob.push_back(lonCell);
    putU32(blob, uint32_t(buffer.size()));
    putU32(blob, rawSize);
    blob.insert(blob.end(), buffer.begin(), buffer.end());
}

inline void appendRecord(std::vector<uint8_t>& blob, char kind, uint8_t latCell, uint8_t lonCell,
                         const std::string& text, bool stored = false) {
    appendRecord(blob, kind, latCell, lonCell, compressionBuffer(text, stored), uint32_t(text.size()));
}

// A committed resource file, read from the repository.
inline std::vector<uint8_t> readResourceFile(const std::string& name) {
    std::ifstream in(dataPath("../../resources/" + name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    std::string bytes = s.str();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace hud::test
