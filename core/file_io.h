#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace hud {

// The program's files (settings, caches, totals) are written and read only through these.

// Writes the bytes to path + "." + process id + ".tmp", flushes it and moves it over the target;
// on any failure the temporary file is removed and the target is left as it was.
bool writeFileAtomically(const std::wstring& path, std::string_view bytes);
// The whole file; empty when it cannot be opened, is empty or larger than `limit`, or
// reads short.
std::string readFileBounded(const std::wstring& path, uint64_t limit);
// Last-write time of a file in seconds since 1601; 0 when it does not exist.
uint64_t fileWriteSeconds(const std::wstring& path);

}  // namespace hud
