#pragma once
// A TCP socket bound to 127.0.0.1 on a free port, for the scripted peers of the tests: it starts
// Winsock and owns the socket, and either listens or (to make a refusing port) only holds the port.
#include <winsock2.h>

#include <cstdint>
#include <string>

namespace hud::test {

class LoopbackListener {
public:
    enum class Mode { Listen, HoldPortOnly };

    explicit LoopbackListener(Mode mode = Mode::Listen, int backlog = 8) {
        WSADATA data;
        started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
        if (!started_) return;
        socket_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (socket_ == INVALID_SOCKET) return;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int length = sizeof(address);
        if (bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            (mode == Mode::Listen && listen(socket_, backlog) != 0) ||
            getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            closesocket(socket_);
            socket_ = INVALID_SOCKET;
            return;
        }
        port_ = ntohs(address.sin_port);
    }

    ~LoopbackListener() {
        if (socket_ != INVALID_SOCKET) closesocket(socket_);
        if (started_) WSACleanup();
    }

    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    bool ready() const { return port_ != 0; }
    uint16_t port() const { return port_; }
    std::string service() const { return std::to_string(port_); }

    // The next connection, or INVALID_SOCKET when none arrives within `waitMs`. The caller closes it.
    SOCKET accept(int waitMs) const {
        if (!ready()) return INVALID_SOCKET;
        WSAPOLLFD poll{socket_, POLLRDNORM, 0};
        if (WSAPoll(&poll, 1, waitMs) <= 0) return INVALID_SOCKET;
        return ::accept(socket_, nullptr, nullptr);
    }

private:
    bool started_ = false;
    SOCKET socket_ = INVALID_SOCKET;
    uint16_t port_ = 0;
};

}  // namespace hud::test
