#pragma once
// One accepted TLS connection of the demo server, with deadline-bounded line
// reads and whole writes, and the two ways of ending it the tests tell apart.
#include <openssl/ssl.h>

#include <chrono>
#include <string>
#include <vector>

using demo_clock = std::chrono::steady_clock;

class demo_connection {
  public:
    demo_connection(SSL_CTX* ctx, int fd);
    ~demo_connection();
    demo_connection(const demo_connection&) = delete;
    demo_connection& operator=(const demo_connection&) = delete;

    bool handshake(demo_clock::time_point deadline);
    // One line without its "\n" (a "\r" stays in it). False on time-out or close.
    bool read_line(std::string& line, demo_clock::time_point deadline);
    // True when the client closed its side before the deadline.
    bool wait_closed(demo_clock::time_point deadline);
    bool send(const std::string& bytes);
    // The complete lines received so far and not yet read, without waiting or
    // consuming them (a flood uses it to note what the client sent meanwhile).
    std::vector<std::string> lines_waiting();
    // Close alert, then FIN: the client sees an orderly end of stream.
    void close_orderly();
    // Zero linger: the client sees a connection reset.
    void reset();
    bool closed() const { return fd_ < 0; }
    // The client ended the connection (or it failed), as seen by a read.
    bool peer_closed() const { return peer_closed_; }

  private:
    enum class fill_result { data, timeout, closed };
    fill_result fill(demo_clock::time_point deadline);
    bool wait_fd(short events, demo_clock::time_point deadline);

    SSL* ssl_ = nullptr;
    int fd_ = -1;
    std::string pending_;
    bool peer_closed_ = false;
};

// One step of a test script.
struct script_step {
    enum kind {
        send,
        expect,
        expect_prefix,
        sleep,
        close,
        reset,
        expect_close,
        timeout,
        ignore,
        repeat,
        no_second_connection
    } what;
    std::string text;
    int ms = 0; // milliseconds, or the count of a repeat
};

// Parses a script; false (with the message in error) on a line it does not know.
// Lines: "send TEXT" (escapes \n \r \t \e \\ \xNN), "expect LINE", "expect-prefix TEXT",
// "sleep MS", "close", "reset", "expect-close", "timeout MS", "ignore PREFIX" (later
// expects skip lines that begin so, e.g. "vxping"), "repeat COUNT TEXT",
// "expect-no-connection MS" (the listener stays open that long and fails the
// script if a client connects again); "#" starts a comment.
bool parse_script(const std::string& text, std::vector<script_step>& steps, std::string& error);
std::string unescape(const std::string& text);

// Runs the steps on one connection; true when every expectation was met in time.
// listener is the still open listening socket (for "expect-no-connection").
bool run_script(demo_connection& connection, const std::vector<script_step>& steps,
                demo_clock::time_point deadline, int listener);

// The demo: login dialogue with the echo switch, the login tag, then lively text.
void run_demo(demo_connection& connection);
