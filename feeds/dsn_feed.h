#pragma once
#include <cstdint>
#include <string_view>

#include "core/instrument.h"

namespace hud {

// The Deep Space Network reading from the network's XML status document; an empty
// Instrument when the document is unusable.
Instrument parseDsnXml(std::string_view body, uint64_t now);

// Carries each link's recent power values from the previous reading into the fresh one.
void carryDsnPowerHistory(Instrument& fresh, const Instrument& previous);

// Same dish, spacecraft, band and direction.
bool sameDsnLink(const DsnLink& a, const DsnLink& b);

// The whole text as a decimal number; NaN when empty, not wholly read or not finite.
double parseWideNumber(std::wstring_view text);

}  // namespace hud
