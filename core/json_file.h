#pragma once
#include <picojson.h>

#include <cstddef>
#include <string>

namespace hud {

// Files of this size or larger are refused by readJsonObjectFile.
constexpr size_t kJsonFileLimit = 65536;

// Writes the object, pretty-printed, to a temporary file beside `path`, flushes it and moves
// it over the target. On any failure the target is unchanged and the temporary file is gone.
bool writeJsonFileAtomically(const std::wstring& path, const picojson::object& object);

// Reads a JSON object from a file under 64 KiB (a leading UTF-8 byte-order mark is skipped).
// False when the file cannot be read, is empty or too large, is not valid JSON or is not an
// object; `out` is only meaningful on success.
bool readJsonObjectFile(const std::wstring& path, picojson::value& out);

}  // namespace hud
