#include "feeds/csv_line.h"

#include <cmath>
#include <cstdlib>

namespace hud {

std::vector<std::string> splitCsvLine(std::string_view line, char delimiter) {
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '\r') continue;
        if (c == '"') {
            if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                cells.back() += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == delimiter && !quoted) {
            cells.emplace_back();
        } else {
            cells.back() += c;
        }
    }
    return cells;
}

bool parseNumberStrict(const std::string& cell, double& value) {
    const char* begin = cell.c_str();
    char* end = nullptr;
    value = std::strtod(begin, &end);
    return end != begin && *end == '\0' && end == begin + cell.size() && std::isfinite(value);
}

}  // namespace hud
