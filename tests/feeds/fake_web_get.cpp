#include "tests/feeds/fake_web_get.h"

#include <map>
#include <utility>

namespace hud::test {
namespace {

struct Answer {
    std::string body;
    uint32_t retryAfter = 0;
};

std::map<std::wstring, Answer>& answers() {
    static std::map<std::wstring, Answer> table;
    return table;
}

std::vector<WebGetCall>& calls() {
    static std::vector<WebGetCall> log;
    return log;
}

}  // namespace

void fakeWebGetReset() {
    answers().clear();
    calls().clear();
}

void fakeWebGetServe(const std::wstring& path, std::string body, uint32_t retryAfter) {
    answers()[path] = Answer{std::move(body), retryAfter};
}

const std::vector<WebGetCall>& fakeWebGetCalls() { return calls(); }

std::string fakeWebGet(const wchar_t* host, const std::wstring& pathAndQuery, bool slow, uint32_t* retryAfter,
                       size_t maxBytes) {
    calls().push_back({host, pathAndQuery, slow, retryAfter != nullptr, maxBytes});
    const auto found = answers().find(pathAndQuery);
    if (found == answers().end()) return {};
    if (retryAfter && found->second.retryAfter) *retryAfter = found->second.retryAfter;
    return found->second.body;
}

}  // namespace hud::test
