#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hud::test {

class LoopbackListener;

// A plain-HTTP server on 127.0.0.1 (a free port) that answers each path with a canned
// response and closes the connection. It records every request line and its headers.
struct CannedResponse {
    int status = 200;
    std::string reason = "OK";
    std::string headers;  // extra header lines, each ending in "\r\n"
    std::string body;
};

struct SeenRequest {
    std::string path;
    std::string headers;  // the raw header block, lower-cased names not guaranteed
};

class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool running() const;
    uint16_t port() const;
    void route(const std::string& path, CannedResponse response);
    std::vector<SeenRequest> requests();

private:
    void serve();
    void answer(uintptr_t client);

    std::unique_ptr<LoopbackListener> listener_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::map<std::string, CannedResponse> routes_;
    std::vector<SeenRequest> seen_;
    std::thread thread_;
};

}  // namespace hud::test
