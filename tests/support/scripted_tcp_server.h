#pragma once
// A scripted TCP peer on 127.0.0.1 for client tests: each accepted connection gets a greeting,
// then the server reads the client's first line (recorded), answers, optionally streams filler
// bytes and either closes or stays silent until the client hangs up.
#include <winsock2.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/loopback_listener.h"

namespace hud::test {

struct TcpScript {
    std::string greeting;    // sent as soon as the connection is accepted
    bool readLine = true;    // wait for the client's first line (up to '\n') before answering
    std::string reply;       // sent after that line
    size_t fillerBytes = 0;  // then this many 'x' bytes with no line break, in 16 KiB pieces
    bool holdOpen = false;   // keep the connection until the client closes it
};

class ScriptedTcpServer {
public:
    explicit ScriptedTcpServer(TcpScript script) : script_(std::move(script)) {
        if (listener_.ready()) thread_ = std::thread([this] { serve(); });
    }

    ~ScriptedTcpServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

    ScriptedTcpServer(const ScriptedTcpServer&) = delete;
    ScriptedTcpServer& operator=(const ScriptedTcpServer&) = delete;

    bool running() const { return listener_.ready(); }
    uint16_t port() const { return listener_.port(); }
    std::string service() const { return listener_.service(); }

    // The first line of each connection so far, waiting up to 5 s for `count` of them.
    std::vector<std::string> receivedLines(size_t count = 1) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(5), [&] { return lines_.size() >= count; });
        return lines_;
    }

private:
    void serve() {
        while (!stop_) {
            const SOCKET client = listener_.accept(50);
            if (client == INVALID_SOCKET) continue;
            DWORD waitMs = 5000;
            setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&waitMs), sizeof(waitMs));
            setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&waitMs), sizeof(waitMs));
            play(client);
            shutdown(client, SD_SEND);
            closesocket(client);
        }
    }

    bool sendAll(SOCKET client, const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const int piece = static_cast<int>(std::min<size_t>(bytes.size() - sent, 16384));
            const int put = send(client, bytes.data() + sent, piece, 0);
            if (put <= 0) return false;
            sent += static_cast<size_t>(put);
        }
        return true;
    }

    void play(SOCKET client) {
        if (!sendAll(client, script_.greeting)) return;
        if (script_.readLine) {
            std::string line;
            char c = 0;
            while (line.size() < 4096 && recv(client, &c, 1, 0) == 1) {
                line.push_back(c);
                if (c == '\n') break;
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                lines_.push_back(line);
            }
            changed_.notify_all();
        }
        if (!sendAll(client, script_.reply)) return;
        for (size_t left = script_.fillerBytes; left > 0;) {
            const size_t piece = std::min<size_t>(left, 16384);
            if (!sendAll(client, std::string(piece, 'x'))) return;
            left -= piece;
        }
        // Silent until the client hangs up (or the test ends).
        while (script_.holdOpen && !stop_) {
            WSAPOLLFD poll{};
            poll.fd = client;
            poll.events = POLLRDNORM;
            const int ready = WSAPoll(&poll, 1, 50);
            if (ready < 0) return;
            if (ready == 0) continue;
            char sink[512];
            if (recv(client, sink, sizeof(sink), 0) <= 0) return;
        }
    }

    TcpScript script_;
    LoopbackListener listener_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    std::thread thread_;
};

// A port on 127.0.0.1 that refuses connections: bound for the object's lifetime, never listening.
class RefusingPort {
public:
    uint16_t port() const { return bound_.port(); }
    std::string service() const { return bound_.service(); }

private:
    LoopbackListener bound_{LoopbackListener::Mode::HoldPortOnly};
};

}  // namespace hud::test
