#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace hud {

// The shape of webGet: feeds that need the Retry-After output or the slow policy take one
// of these, so tests can stand in for the network.
using WebGetFunction = std::string (*)(const wchar_t* host, const std::wstring& pathAndQuery, bool slow,
                                       uint32_t* retryAfter, size_t maxBytes);

}  // namespace hud
