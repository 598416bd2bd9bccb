#pragma once
// A scripted NUT peer on 127.0.0.1: answers request lines from a table, records every line it
// receives, and can stay silent or stream endless bytes instead.
#include <winsock2.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/loopback_listener.h"

namespace hud::test {

struct NutScript {
    std::map<std::string, std::string> replies;  // request line (without LF) -> answer
    size_t fillerBytes = 0;                      // sent instead of any answer, without a line break
};

class FakeNutServer {
public:
    explicit FakeNutServer(NutScript script) : script_(std::move(script)) {
        if (listener_.ready()) thread_ = std::thread([this] { serve(); });
    }
    ~FakeNutServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    FakeNutServer(const FakeNutServer&) = delete;
    FakeNutServer& operator=(const FakeNutServer&) = delete;

    std::string service() const { return listener_.service(); }

    // Every line received, once the client has hung up (waiting up to 5 s for that).
    std::vector<std::string> lines() {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait_for(lock, std::chrono::seconds(5), [&] { return closed_; });
        return lines_;
    }

private:
    void serve() {
        while (!stop_) {
            const SOCKET client = listener_.accept(50);
            if (client == INVALID_SOCKET) continue;
            talk(client);
            closesocket(client);
            std::lock_guard<std::mutex> lock(mutex_);
            closed_ = true;
            done_.notify_all();
        }
    }

    void talk(SOCKET client) {
        std::string pending;
        while (!stop_) {
            WSAPOLLFD poll{client, POLLRDNORM, 0};
            const int ready = WSAPoll(&poll, 1, 50);
            if (ready < 0) return;
            if (ready == 0) continue;
            char piece[512];
            const int got = recv(client, piece, sizeof(piece), 0);
            if (got <= 0) return;
            pending.append(piece, static_cast<size_t>(got));
            for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
                const std::string line = pending.substr(0, end);
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    lines_.push_back(line);
                }
                if (script_.fillerBytes > 0) {
                    const std::string filler(16384, 'x');
                    for (size_t sent = 0; sent < script_.fillerBytes && !stop_; sent += filler.size())
                        if (send(client, filler.data(), static_cast<int>(filler.size()), 0) <= 0) return;
                    continue;
                }
                auto reply = script_.replies.find(line);
                if (reply != script_.replies.end())
                    send(client, reply->second.data(), static_cast<int>(reply->second.size()), 0);
            }
        }
    }

    NutScript script_;
    LoopbackListener listener_{LoopbackListener::Mode::Listen, 4};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable done_;
    bool closed_ = false;
    std::vector<std::string> lines_;
    std::thread thread_;
};

}  // namespace hud::test
