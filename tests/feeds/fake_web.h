#pragma once
#include <string>
#include <vector>

namespace hud::test {

// A stand-in for the network behind a FetchFunction: a table of {host, path} -> body,
// and a record of every request made. One process-wide instance (FetchFunction has no state).
struct FakeRequest {
    std::wstring host;
    std::wstring path;
    bool operator==(const FakeRequest&) const = default;
};

void fakeWebReset();
void fakeWebServe(const std::wstring& host, const std::wstring& path, std::string body);
// Serves a file under tests/data/feeds/.
void fakeWebServeFile(const std::wstring& host, const std::wstring& path, const std::string& fixture);
const std::vector<FakeRequest>& fakeWebRequests();
// The FetchFunction: the table's body, or an empty body for anything unknown.
std::string fakeFetch(const wchar_t* host, const std::wstring& pathAndQuery);

// Bytes of a file under tests/data/feeds/ (empty when missing).
std::string readFixture(const std::string& name);

}  // namespace hud::test
