#pragma once
#include <map>
#include <string>

#include "core/instrument.h"
#include "core/metric.h"

namespace hud {

// Network access of a catalogue feed: host and path-with-query in, response body out.
// The body is the raw bytes the service sent (after gzip decoding); empty means failure.
// A plain function pointer, so a feed carries no hidden state.
using FetchFunction = std::string (*)(const wchar_t* host, const std::wstring& pathAndQuery);

// The readings one fetch produces, by Metric.
using InstrumentMap = std::map<Metric, Instrument>;

// The real network: webGet with slow off, no Retry-After, 16 MiB for the fire-hotspot
// host and 4 MiB for every other host.
std::string defaultFetch(const wchar_t* host, const std::wstring& pathAndQuery);

}  // namespace hud
