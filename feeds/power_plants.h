#pragma once
#include <cstdint>
#include <string_view>

#include "core/instrument.h"
#include "core/place.h"

namespace hud {

// One record of the built-in power-plant list: 14 fixed bytes (latitude, longitude and
// capacity as little-endian floats, fuel index, name length) followed by the UTF-8 name.
struct PowerPlantRecord {
    float latitude = 0;
    float longitude = 0;
    float capacityMw = 0;
    uint8_t fuel = 0;
    std::string_view name;
};

// Reads the record at the front of `records` and advances past it; false when fewer than
// 14 bytes remain or the name would run past the end.
bool takePowerPlantRecord(std::string_view& records, PowerPlantRecord& record);

// "Solar" ... "Storage" for fuel indexes 0 to 10, "Other" for any other.
const wchar_t* powerPlantFuelName(unsigned fuel);

// The ten nearest plants of `records` within 250 miles of the place; empty for an invalid place.
Instrument nearbyPowerPlantsIn(const Place& place, std::string_view records);

// The power-plants reading from the list compiled into the program; empty when the
// program carries no list.
Instrument nearbyPowerPlants(const Place& place);

}  // namespace hud
