#pragma once

namespace hud {

// Built-in settings that are not in the settings file.

// A public anycast DNS resolver: the sampler finds the active adapter by the routes to
// these addresses and the latency probe pings the IPv4 one.
const wchar_t* resolverAddressV4();
const wchar_t* resolverAddressV6();
// Tests point the probes at loopback; null restores the built-in values.
void overrideResolverAddresses(const wchar_t* v4, const wchar_t* v6);

// Domain of the flight-tracking community whose aggregate feeds the world-flights reading.
const wchar_t* worldFlightsDomain();

}  // namespace hud
