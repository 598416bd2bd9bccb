#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hud::test {

// A stand-in for webGet: bodies by path, an optional Retry-After per path, and a record of
// every call with its arguments. One process-wide instance.
struct WebGetCall {
    std::wstring host;
    std::wstring path;
    bool slow = false;
    bool hadRetryAfter = false;
    size_t maxBytes = 0;
};

void fakeWebGetReset();
void fakeWebGetServe(const std::wstring& path, std::string body, uint32_t retryAfter = 0);
const std::vector<WebGetCall>& fakeWebGetCalls();
std::string fakeWebGet(const wchar_t* host, const std::wstring& pathAndQuery, bool slow, uint32_t* retryAfter,
                       size_t maxBytes);

}  // namespace hud::test
