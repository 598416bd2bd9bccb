#include "feeds/web_policy.h"

#include <algorithm>

#include "feeds/service_hosts.h"

namespace hud {

WebRequestPolicy webRequestPolicy(const wchar_t* host, bool slow, bool wantsRetryAfter, size_t maxBytes) {
    WebRequestPolicy policy;
    const bool catalogueHost = isServiceHost(host, ServiceRole::ElementCatalogue);
    if (maxBytes != 0) {
        policy.maxBytes = maxBytes;
        const bool patientHost = isServiceHost(host, ServiceRole::WorldFlightCount) ||
                                 isServiceHost(host, ServiceRole::CloseApproach) ||
                                 isServiceHost(host, ServiceRole::InternetOutage);
        policy.receiveTimeoutMs = slow ? 45000 : patientHost ? 35000 : 10000;
    } else {
        if (catalogueHost)
            policy.maxBytes = 8 * kMiB;
        else if (isServiceHost(host, ServiceRole::VesselData))
            policy.maxBytes = 4 * kMiB;
        else if (slow)
            policy.maxBytes = 3 * kMiB;
        else if (wantsRetryAfter)
            policy.maxBytes = 1 * kMiB;
        else
            policy.maxBytes = 256 * kKiB;
        policy.receiveTimeoutMs = slow ? 45000 : 6000;
    }
    policy.gzip = wantsRetryAfter || slow || maxBytes != 0 || catalogueHost;
    return policy;
}

uint32_t retryAfterSeconds(std::wstring_view header, bool present) {
    constexpr uint32_t kFloor = 300;
    // A hostile or broken answer must not pause a feed until the program restarts.
    constexpr uint32_t kCeiling = 3600;
    while (!header.empty() && (header.front() == L' ' || header.front() == L'\t')) header.remove_prefix(1);
    while (!header.empty() && (header.back() == L' ' || header.back() == L'\t')) header.remove_suffix(1);
    if (!present || header.empty()) return kFloor;
    uint64_t value = 0;
    for (wchar_t c : header) {
        if (c < L'0' || c > L'9') return kFloor;
        value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(c - L'0'), UINT32_MAX);
    }
    return std::clamp<uint32_t>(static_cast<uint32_t>(value), kFloor, kCeiling);
}

}  // namespace hud
