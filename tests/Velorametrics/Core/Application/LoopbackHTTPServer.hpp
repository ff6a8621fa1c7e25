#pragma once

// A tiny HTTP/1.1 server on 127.0.0.1 for tests of the download code: GET requests only, one
// connection at a time, each answered from a table of paths and closed. A path without an
// entry (its percent escapes decoded) is answered 404. An answer may pause halfway through its body to run a callback (a
// cancellation arriving during a transfer), or stop there.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class LoopbackHTTPServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
        /// Runs after the first half of the body was sent, before a pause of 1.2 s (long enough for a
        /// client to look at its stop) and the rest.
        std::function<void()> halfway;
        /// The connection is closed after the first half of the body (a server that stops mid-file).
        bool stopsHalfway = false;
        /// The length the answer announces, when not the body's (a server that claims more).
        std::optional<std::uint64_t> announcedLength = std::nullopt;
    };

    LoopbackHTTPServer() {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        ::setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        ::listen(socket_, 8);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackHTTPServer() {
        stopping_ = true;
        ::shutdown(socket_, SHUT_RDWR);
        ::close(socket_);
        thread_.join();
    }

    /// "http://127.0.0.1:<port>" followed by `path`.
    std::string url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    void set(const std::string& path, Answer answer) {
        std::lock_guard lock(mutex_);
        answers_[path] = std::move(answer);
    }
    /// Forgets every answer and request.
    void clear() {
        std::lock_guard lock(mutex_);
        answers_.clear();
        requests_.clear();
    }
    /// The paths requested so far, in order.
    std::vector<std::string> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    static const char* phrase(int status) { return status == 200 ? "OK" : "Status"; }

    void serve() {
        while (!stopping_) {
            const int client = ::accept(socket_, nullptr, nullptr);
            if (client < 0) return;
            answer(client);
            ::close(client);
        }
    }

    void answer(int client) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const auto n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        const auto first = request.find(' '), second = request.find(' ', first + 1);
        const std::string path = request.substr(first + 1, second - first - 1);
        Answer reply{404, "", {}, false};
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(path);
            if (const auto found = answers_.find(decoded(path)); found != answers_.end()) reply = found->second;
        }
        const std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + phrase(reply.status) +
                                 "\r\nContent-Length: " + std::to_string(reply.announcedLength.value_or(reply.body.size())) +
                                 "\r\nConnection: close\r\n\r\n";
        send(client, head);
        if (reply.stopsHalfway) {
            send(client, reply.body.substr(0, reply.body.size() / 2));
            return;
        }
        if (!reply.halfway) {
            send(client, reply.body);
            return;
        }
        const auto half = reply.body.size() / 2;
        send(client, reply.body.substr(0, half));
        reply.halfway();
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        send(client, reply.body.substr(half));
    }

    /// The path with its percent escapes decoded.
    static std::string decoded(const std::string& path) {
        std::string text;
        for (std::size_t i = 0; i < path.size(); ++i) {
            if (path[i] == '%' && i + 2 < path.size()) {
                text += static_cast<char>(std::stoi(path.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                text += path[i];
            }
        }
        return text;
    }

    static void send(int client, const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const auto n = ::send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
    }

    int socket_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::vector<std::string> requests_;
};

} // namespace testsupport
