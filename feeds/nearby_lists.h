#pragma once
// The built-in nearby lists: repeaters (23), weather radio (25), airports (28),
// mountain peaks (79) and fire lookouts (80).
#include <map>
#include <string>
#include <string_view>

#include "core/config.h"
#include "core/instrument.h"
#include "core/metric.h"

namespace hud {

// Adds a repeater when its band and mode pass the radio settings.
void addRepeaterEntry(Instrument& target, const Config& config, ReadingEntry entry, double frequencyHz, double offsetHz,
                      const std::wstring& tone, const std::wstring& mode);

// The entries of one kind's geodata text for a metric, nearest first.
void addPlacesFromText(std::string_view text, Metric metric, const Config& config,
                       std::map<Metric, Instrument>& result);
void addBuiltinPlaces(char kind, Metric metric, const Config& config, std::map<Metric, Instrument>& result);

// Run by the scheduler for groups kHamRepeaters, kWeatherRadio, kAirports and kMountainPeaks; others give nothing.
std::map<Metric, Instrument> nearbyListReadings(uint32_t group, const Config& config, uint64_t now);

}  // namespace hud
