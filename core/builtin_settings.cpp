#include "core/builtin_settings.h"

#include <atomic>

namespace hud {
namespace {
constexpr const wchar_t* kResolverV4 = L"1.1.1.1";
constexpr const wchar_t* kResolverV6 = L"2606:4700:4700::1111";
std::atomic<const wchar_t*> resolverV4Override{nullptr};
std::atomic<const wchar_t*> resolverV6Override{nullptr};
}  // namespace

const wchar_t* resolverAddressV4() {
    const wchar_t* value = resolverV4Override.load();
    return value ? value : kResolverV4;
}

const wchar_t* resolverAddressV6() {
    const wchar_t* value = resolverV6Override.load();
    return value ? value : kResolverV6;
}

void overrideResolverAddresses(const wchar_t* v4, const wchar_t* v6) {
    resolverV4Override = v4;
    resolverV6Override = v6;
}

const wchar_t* worldFlightsDomain() { return L"adsb.lol"; }

}  // namespace hud
