#include "tests/feeds/loopback_server.h"

#include <winsock2.h>

#include <algorithm>

#include "tests/support/loopback_listener.h"

namespace hud::test {

LoopbackServer::LoopbackServer() : listener_(std::make_unique<LoopbackListener>()) {
    if (listener_->ready()) thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

bool LoopbackServer::running() const { return listener_->ready(); }

uint16_t LoopbackServer::port() const { return listener_->port(); }

void LoopbackServer::route(const std::string& path, CannedResponse response) {
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[path] = std::move(response);
}

std::vector<SeenRequest> LoopbackServer::requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
}

void LoopbackServer::serve() {
    while (!stop_) {
        const SOCKET client = listener_->accept(50);
        if (client == INVALID_SOCKET) continue;
        // A client that never finishes its request (a TLS hello, say) is dropped after a while.
        DWORD waitMs = 2000;
        setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&waitMs), sizeof(waitMs));
        answer(static_cast<uintptr_t>(client));
        shutdown(client, SD_SEND);
        closesocket(client);
    }
}

void LoopbackServer::answer(uintptr_t handle) {
    const SOCKET client = static_cast<SOCKET>(handle);
    std::string request;
    char piece[2048];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        const int got = recv(client, piece, sizeof(piece), 0);
        if (got <= 0) return;
        request.append(piece, static_cast<size_t>(got));
    }
    const size_t pathStart = request.find(' ');
    const size_t pathEnd = pathStart == std::string::npos ? pathStart : request.find(' ', pathStart + 1);
    if (pathEnd == std::string::npos) return;
    const std::string path = request.substr(pathStart + 1, pathEnd - pathStart - 1);

    CannedResponse response{404, "Not Found", "", ""};
    {
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.push_back({path, request.substr(0, request.find("\r\n\r\n"))});
        const auto found = routes_.find(path);
        if (found != routes_.end()) response = found->second;
    }
    std::string reply = "HTTP/1.1 " + std::to_string(response.status) + " " + response.reason + "\r\n" +
                        response.headers + "Content-Length: " + std::to_string(response.body.size()) +
                        "\r\nConnection: close\r\n\r\n" + response.body;
    size_t sent = 0;
    while (sent < reply.size()) {
        const int put =
            send(client, reply.data() + sent, static_cast<int>(std::min<size_t>(reply.size() - sent, 65536)), 0);
        if (put <= 0) return;
        sent += static_cast<size_t>(put);
    }
}

}  // namespace hud::test
