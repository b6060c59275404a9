#pragma once
// A tiny HTTP server on a loopback port for the downloader and updater tests:
// it answers each connection's request from a table of path -> raw response
// bytes (404 when absent) and records the requests it saw.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A listening socket on a free loopback port (header-only, so the end-to-end
// tests can serve a pack without the unit tests' support files).
struct net_test_listener {
    net_test_listener() {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, (sockaddr*)&a, sizeof a);
        listen(fd, 16);
        socklen_t size = sizeof a;
        getsockname(fd, (sockaddr*)&a, &size);
        port = ntohs(a.sin_port);
    }
    ~net_test_listener() { close(fd); }
    int fd = -1;
    int port = 0;
};

struct net_test_server {
    // A response whose bytes end with this marker is cut off by a reset, not a close.
    static constexpr const char* reset_marker = "\x01RESET";
    // A response whose bytes end with this marker stops there and keeps the
    // connection open, sending nothing more, until the client closes it.
    static constexpr const char* stall_marker = "\x01STALL";

    net_test_server() {
        thread = std::thread([this] { run(); });
    }
    ~net_test_server() {
        stop = true;
        thread.join();
    }

    void set(const std::string& path, const std::string& response) {
        std::lock_guard<std::mutex> lock(mutex);
        responses[path] = response;
    }
    std::vector<std::string> requests() {
        std::lock_guard<std::mutex> lock(mutex);
        return seen;
    }
    // Request paths only, in order.
    std::vector<std::string> paths() {
        std::vector<std::string> out;
        for (const std::string& r : requests()) {
            size_t a = r.find(' ');
            size_t b = r.find(' ', a + 1);
            out.push_back(r.substr(a + 1, b - a - 1));
        }
        return out;
    }

    static std::string ok(const std::string& body) {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }

    net_test_listener listener;
    std::atomic<bool> stop{false};
    std::thread thread;
    std::mutex mutex;
    std::map<std::string, std::string> responses;
    std::vector<std::string> seen;

  private:
    void run() {
        while (!stop) {
            pollfd p{listener.fd, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            int fd = accept(listener.fd, nullptr, nullptr);
            if (fd < 0) continue;
            serve(fd);
        }
    }
    void serve(int fd) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 2000) <= 0) break;
            ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, n);
        }
        std::string response = "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found";
        {
            std::lock_guard<std::mutex> lock(mutex);
            seen.push_back(request);
            size_t a = request.find(' ');
            size_t b = request.find(' ', a + 1);
            if (a != std::string::npos && b != std::string::npos) {
                auto it = responses.find(request.substr(a + 1, b - a - 1));
                if (it != responses.end()) response = it->second;
            }
        }
        auto take_marker = [&response](const char* marker) {
            bool found =
                response.size() >= 6 && response.compare(response.size() - 6, 6, marker) == 0;
            if (found) response.resize(response.size() - 6);
            return found;
        };
        bool reset = take_marker(reset_marker);
        bool stall = take_marker(stall_marker);
        for (size_t at = 0; at < response.size();) {
            ssize_t n = send(fd, response.data() + at, response.size() - at, MSG_NOSIGNAL);
            if (n <= 0) break;
            at += n;
        }
        if (stall) {
            while (!stop) {
                pollfd p{fd, POLLIN, 0};
                if (poll(&p, 1, 20) > 0 && recv(fd, buffer, sizeof buffer, 0) <= 0) break;
            }
        } else if (reset) {
            linger l{1, 0};
            setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        } else {
            shutdown(fd, SHUT_WR);
            // Let the client see the close before the descriptor goes away.
            pollfd p{fd, POLLIN, 0};
            while (poll(&p, 1, 2000) > 0 && recv(fd, buffer, sizeof buffer, 0) > 0) {
            }
        }
        close(fd);
    }
};
