#pragma once

// A token server of the tests' own on the loopback address: nothing leaves the machine.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace querytests {

/// A socket listening on 127.0.0.1 at a free port (closed by its owner).
struct LoopbackListener {
    int socket = -1;
    int port = 0;

    LoopbackListener() {
        socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        if (socket < 0 || ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(socket, 8) != 0)
            throw std::runtime_error("loopback server could not listen");
        socklen_t length = sizeof address;
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
};

/// A one-connection-at-a-time HTTP server on 127.0.0.1 with a fixed answer; it records the
/// requests it received. Nothing leaves the machine.
class LoopbackServer {
public:
    explicit LoopbackServer(std::string answer) : answer_(std::move(answer)) {
        const LoopbackListener listener;
        listener_ = listener.socket;
        port_ = listener.port;
        thread_ = std::jthread([this] { serve(); });
    }
    ~LoopbackServer() {
        ::shutdown(listener_, SHUT_RDWR); // ends the accept
        thread_.join();
        ::close(listener_);
    }

    int port() const { return port_; }
    std::vector<std::string> requests() {
        std::lock_guard hold(mutex_);
        return requests_;
    }

private:
    void serve() {
        while (true) {
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0) return;
            std::string request;
            char buffer[4096];
            std::size_t expected = std::string::npos;
            while (request.size() < 1 << 20) {
                const auto n = ::recv(connection, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<std::size_t>(n));
                if (request[0] < 'A' || request[0] > 'Z') break; // no HTTP (a TLS handshake): answer at once
                const auto headerEnd = request.find("\r\n\r\n");
                if (headerEnd == std::string::npos) continue;
                if (expected == std::string::npos) {
                    expected = headerEnd + 4;
                    const auto field = request.find("Content-Length: ");
                    if (field != std::string::npos && field < headerEnd)
                        expected += std::stoul(request.substr(field + 16));
                }
                if (request.size() >= expected) break;
            }
            {
                std::lock_guard hold(mutex_);
                requests_.push_back(request);
            }
            ::send(connection, answer_.data(), answer_.size(), MSG_NOSIGNAL);
            ::shutdown(connection, SHUT_RDWR);
            ::close(connection);
        }
    }

    std::string answer_;
    int listener_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::vector<std::string> requests_;
    std::jthread thread_;
};

inline std::string httpAnswer(const std::string& status, const std::string& body, const std::string& extra = "") {
    return "HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n" + extra + "\r\n" + body;
}

} // namespace querytests
