#include "feeds/xpress_huffman.h"

#include <vector>

namespace hud {

namespace {

constexpr size_t kTableBytes = 256;
constexpr size_t kSymbolCount = 512;
constexpr int kMaxCodeBits = 15;
constexpr size_t kChunkBytes = 65536;

uint32_t read16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }

// Canonical decoding table: every 15-bit prefix maps to its symbol. The code
// must be complete (the lengths fill the 2^15 entries exactly).
bool buildDecodingTable(const uint8_t* packed, uint8_t* lengths, uint16_t* table) {
    for (size_t i = 0; i < kTableBytes; ++i) {
        lengths[2 * i] = packed[i] & 15;
        lengths[2 * i + 1] = packed[i] >> 4;
    }
    size_t entry = 0;
    for (int bits = 1; bits <= kMaxCodeBits; ++bits) {
        size_t span = size_t(1) << (kMaxCodeBits - bits);
        for (size_t symbol = 0; symbol < kSymbolCount; ++symbol) {
            if (lengths[symbol] != bits) continue;
            if (entry + span > (size_t(1) << kMaxCodeBits)) return false;
            for (size_t k = 0; k < span; ++k) table[entry + k] = uint16_t(symbol);
            entry += span;
        }
    }
    return entry == (size_t(1) << kMaxCodeBits);
}

struct BitReader {
    const uint8_t* in;
    size_t size;
    size_t pos;
    uint32_t bits = 0;
    int extra = 0;

    bool start() {
        if (size - pos < 4) return false;
        bits = read16(in + pos) << 16 | read16(in + pos + 2);
        pos += 4;
        extra = 16;
        return true;
    }
    // Drops `count` (0..15) bits and reloads one 16-bit word when needed.
    bool consume(int count) {
        if (count == 0) return true;
        bits <<= count;
        extra -= count;
        if (extra < 0) {
            if (size - pos < 2) return false;
            bits |= read16(in + pos) << (-extra);
            pos += 2;
            extra += 16;
        }
        return true;
    }
};

}  // namespace

bool xpressHuffmanDecode(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize) {
    if (outSize == 0) return true;
    if (!in || !out) return false;
    std::vector<uint16_t> table(size_t(1) << kMaxCodeBits);
    uint8_t lengths[kSymbolCount];
    size_t inPos = 0;
    size_t outPos = 0;
    while (outPos < outSize) {
        if (inSize - inPos < kTableBytes) return false;
        if (!buildDecodingTable(in + inPos, lengths, table.data())) return false;
        BitReader reader{in, inSize, inPos + kTableBytes};
        if (!reader.start()) return false;
        size_t blockEnd = outSize - outPos > kChunkBytes ? outPos + kChunkBytes : outSize;
        while (outPos < blockEnd) {
            unsigned symbol = table[reader.bits >> (32 - kMaxCodeBits)];
            if (!reader.consume(lengths[symbol])) return false;
            if (symbol < 256) {
                out[outPos++] = uint8_t(symbol);
                continue;
            }
            symbol -= 256;
            size_t length = symbol & 15;
            int offsetBits = int(symbol >> 4);
            if (length == 15) {
                if (reader.pos >= inSize) return false;
                length = in[reader.pos++];
                if (length == 255) {
                    if (inSize - reader.pos < 2) return false;
                    length = read16(in + reader.pos);
                    reader.pos += 2;
                    if (length == 0) {
                        if (inSize - reader.pos < 4) return false;
                        length = read16(in + reader.pos) | size_t(read16(in + reader.pos + 2)) << 16;
                        reader.pos += 4;
                    }
                    if (length < 15) return false;
                    length -= 15;
                }
                length += 15;
            }
            length += 3;
            size_t offset = 1;
            if (offsetBits > 0) {
                offset = (size_t(reader.bits >> (32 - offsetBits))) | (size_t(1) << offsetBits);
                if (!reader.consume(offsetBits)) return false;
            }
            if (offset > outPos || length > outSize - outPos) return false;
            // Byte by byte: a match may overlap the bytes it produces.
            const uint8_t* from = out + outPos - offset;
            for (size_t k = 0; k < length; ++k) out[outPos + k] = from[k];
            outPos += length;
        }
        inPos = reader.pos;
    }
    return true;
}

}  // namespace hud
