#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace hud {

// Splits one line into cells: double quotes toggle quoting (two quotes inside
// quotes give one), the delimiter outside quotes starts a new cell, carriage
// returns are dropped. An empty line gives one empty cell.
std::vector<std::string> splitCsvLine(std::string_view line, char delimiter);

// value always receives strtod of the cell; true only when the whole, non-empty
// cell was consumed and the value is finite.
bool parseNumberStrict(const std::string& cell, double& value);

}  // namespace hud
