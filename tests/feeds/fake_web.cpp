#include "tests/feeds/fake_web.h"

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <utility>

#include "tests/support/test_paths.h"

namespace hud::test {
namespace {

std::map<std::pair<std::wstring, std::wstring>, std::string>& table() {
    static std::map<std::pair<std::wstring, std::wstring>, std::string> bodies;
    return bodies;
}

std::vector<FakeRequest>& log() {
    static std::vector<FakeRequest> requests;
    return requests;
}

}  // namespace

void fakeWebReset() {
    table().clear();
    log().clear();
}

void fakeWebServe(const std::wstring& host, const std::wstring& path, std::string body) {
    table()[{host, path}] = std::move(body);
}

void fakeWebServeFile(const std::wstring& host, const std::wstring& path, const std::string& fixture) {
    fakeWebServe(host, path, readFixture(fixture));
}

const std::vector<FakeRequest>& fakeWebRequests() { return log(); }

std::string fakeFetch(const wchar_t* host, const std::wstring& pathAndQuery) {
    log().push_back({host, pathAndQuery});
    const auto found = table().find({host, pathAndQuery});
    return found == table().end() ? std::string() : found->second;
}

std::string readFixture(const std::string& name) {
    std::ifstream file(dataPath("feeds/" + name), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

}  // namespace hud::test
