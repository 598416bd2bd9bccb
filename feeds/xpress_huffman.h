#pragma once
#include <cstddef>
#include <cstdint>

namespace hud {

// Decodes one LZ77+Huffman ("XPRESS Huffman") stream as published in [MS-XCA]
// into exactly outSize bytes. Returns false on any malformed or short input;
// the output is then unspecified.
bool xpressHuffmanDecode(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize);

}  // namespace hud
