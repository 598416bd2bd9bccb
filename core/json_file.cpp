#include "core/json_file.h"

#include <string_view>

#include "core/file_io.h"

namespace hud {

bool writeJsonFileAtomically(const std::wstring& path, const picojson::object& object) {
    if (path.empty()) return false;
    std::string text;
    try {
        text = picojson::value(object).serialize(true);
    } catch (...) {
        return false;
    }
    return writeFileAtomically(path, text);
}

bool readJsonObjectFile(const std::wstring& path, picojson::value& out) {
    if (path.empty()) return false;
    const std::string bytes = readFileBounded(path, kJsonFileLimit - 1);
    if (bytes.empty()) return false;
    std::string_view text(bytes);
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    try {
        picojson::value value;
        std::string error;
        picojson::parse(value, text.begin(), text.end(), &error);
        if (!error.empty() || !value.is<picojson::object>()) return false;
        out = std::move(value);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace hud
