#pragma once
#include <cmath>
#include <string>

namespace hud {

struct Place {
    std::wstring name;
    double latitude = 0;
    double longitude = 0;
    std::wstring region;

    bool operator==(const Place&) const = default;

    bool valid() const {
        return !name.empty() && std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) <= 90 &&
               std::fabs(longitude) <= 180;
    }
};

}  // namespace hud
