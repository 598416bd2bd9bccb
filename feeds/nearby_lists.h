#pragma once
// The built-in nearby lists: repeaters (23), weather radio (25), airports (28),
// mountain peaks (79) and fire lookouts (80).
#include <map>
#include <string>
#include <string_view>

#include "core/interim_geo_types.h"

namespace hud {

// Up to four rows, each with a non-empty value (the rule of Instrument::addRow).
void addEntryRow(ReadingEntry& entry, const std::wstring& label, const std::wstring& value, const std::wstring& unit);

// Adds a repeater when its band and mode pass the radio settings.
void addRepeaterEntry(Instrument& target, const Config& config, ReadingEntry entry, double frequencyHz,
                      double offsetHz, const std::wstring& tone, const std::wstring& mode);

// The entries of one kind's geodata text for a metric, nearest first.
void addPlacesFromText(std::string_view text, Metric metric, const Config& config,
                       std::map<Metric, Instrument>& result);
void addBuiltinPlaces(char kind, Metric metric, const Config& config, std::map<Metric, Instrument>& result);

// Run by the scheduler for groups 23, 25, 28 and 79; any other group gives nothing.
std::map<Metric, Instrument> nearbyListReadings(uint32_t group, const Config& config, uint64_t now);

}  // namespace hud
