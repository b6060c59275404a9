#pragma once
// The socket layer: one OS socket handle, a TCP connection with a small state
// machine and optional TLS, and the error-code table every caller reports with.
// A socket belongs to the thread that uses it; nothing here locks.
#include <netinet/in.h>

#include <string>

typedef struct ssl_st SSL;

// Error codes of the layer (negative); error_name gives their texts.
enum xirr_socket_error : int {
    XIRR_SOCKET_UNKNOWN = -1,
    XIRR_SOCKET_NO_ERROR = -2,
    XIRR_SOCKET_UNINITIALIZED = -10,
    XIRR_SOCKET_BAD_ARGUMENT = -11,
    XIRR_SOCKET_FAULT = -12,
    XIRR_SOCKET_NO_DESCRIPTORS = -13,
    XIRR_SOCKET_NO_BUFFERS = -14,
    XIRR_SOCKET_TOO_BIG = -15,
    XIRR_SOCKET_ADDRESS_IN_USE = -16,
    XIRR_SOCKET_BROKEN_PIPE = -20,
    XIRR_SOCKET_RESET = -21,
    XIRR_SOCKET_HOST_DOWN = -22,
    XIRR_SOCKET_HOST_UNREACHABLE = -23,
    XIRR_SOCKET_NETWORK_DOWN = -24,
    XIRR_SOCKET_NETWORK_UNREACHABLE = -25,
    XIRR_SOCKET_NETWORK_RESET = -26,
    XIRR_SOCKET_WOULD_BLOCK = -30,
    XIRR_SOCKET_IN_PROGRESS = -31,
    XIRR_SOCKET_INTERRUPTED = -32,
    XIRR_SOCKET_REFUSED = -40,
    XIRR_SOCKET_TIMEOUT = -41,
    XIRR_SOCKET_ALREADY = -42,
    XIRR_SOCKET_IS_CONNECTED = -43,
    XIRR_SOCKET_NOT_CONNECTED = -44,
};

// Maps a platform errno value to the table above.
int xirr_socket_map_errno(int error_number);
// Would block, in progress, interrupted and no error: nothing happened yet.
bool xirr_socket_error_is_transient(int code);

// Once per process: nothing to start on this platform, but SIGPIPE is ignored
// so a peer that goes away can never kill the process. Logs its success once.
int check_socket_stack_startup();

class xirr_network_socket {
  public:
    xirr_network_socket();
    ~xirr_network_socket();
    xirr_network_socket(const xirr_network_socket&) = delete;
    xirr_network_socket& operator=(const xirr_network_socket&) = delete;

    int open(); // 1, or a mapped error code
    void close();
    bool is_open() const { return handle_ >= 0; }
    int handle() const { return handle_; }

    int send(const void* data, int length); // bytes sent, or a mapped error code
    int receive(void* buffer, int size);    // bytes, 0 at end of stream, or a code
    int set_blocking();
    int set_nonblocking();
    // Waits up to ms (negative: no limit) for the asked conditions; returns the
    // number of ready conditions (0 on time-out) or a mapped error code.
    int select(bool want_read, bool want_write, bool want_except, int ms, bool* readable,
               bool* writable, bool* exceptional);
    // The pending error of a finished non-blocking connect, as a mapped code (-2 none).
    int pending_error();

  private:
    int handle_;
};

class xirr_tcp_socket {
  public:
    enum : int {
        STATE_CLOSED = 1,
        STATE_CONNECTING = 2,
        STATE_TLS_HANDSHAKE = 4,
        STATE_CONNECTED = 8
    };

    xirr_tcp_socket();
    ~xirr_tcp_socket();
    xirr_tcp_socket(const xirr_tcp_socket&) = delete;
    xirr_tcp_socket& operator=(const xirr_tcp_socket&) = delete;

    int enable_ssl();
    int disable_ssl();
    bool ssl_enabled() const { return use_ssl_ != 0; }
    // The host name or address text the server's certificate must be valid for;
    // also sent as SNI when it is a name. TLS connects are refused without it.
    void set_tls_host(const char* host);

    int start_nonblocking_connect(const sockaddr_in& address, int port);
    int connect(const sockaddr_in& address, int port, int ms);
    int poll_connect();
    int get_state();
    int state() const { return state_; } // no side effect

    int nonblocking_read(char* buffer, int size);
    int nonblocking_write(const char* data, int length);
    int timed_read(char* buffer, int size, int ms);
    int timed_write(const char* data, int length, int ms);
    void close();

    int read_error() const { return read_error_; }
    int error() const { return error_; }
    // The descriptor to watch for readability; -1 while closed.
    int handle() const { return socket_.handle(); }
    // Bytes taken off the socket so far, TLS records included (a session
    // ticket moves this without giving the reader any text).
    unsigned long long bytes_received() const;

    // A name the resolver cannot answer within limit_ms counts as not found,
    // so a dead name server cannot freeze the window.
    static int lookup_address(const char* host, sockaddr_in* address, int limit_ms = 5000);
    static const char* error_name(int code);
    // Dotted IPv4 text: three dots, digits otherwise, numbers 0..255, 4 to 12 digits.
    static bool is_dotted_address(const char* text);

    // The TLS handshake of a blocking connect is bounded by this many milliseconds.
    static constexpr int handshake_limit_ms = 5000;
    void set_handshake_limit_ms(int ms) { handshake_ms_ = ms > 0 ? ms : handshake_limit_ms; }

  private:
    int ssl_try_connect(bool blocking);
    int ssl_retry_connect();
    // Acknowledges what arrives at once instead of after the delayed-ACK wait:
    // a server that holds small writes until its last one is acknowledged
    // (Nagle) would otherwise keep the next text back for up to 40 ms.
    void acknowledge_promptly();
    // Renewed only when it can have lapsed: after a read that found nothing
    // or a write, which may put the kernel back to delayed ACKs. Within a
    // stream of full reads it holds, and a call per read would cost a
    // system call per TLS record.
    void acknowledge_promptly_if_due() {
        if (!ack_renewal_due_) return;
        ack_renewal_due_ = false;
        acknowledge_promptly();
    }
    int finish_handshake(); // bounded by handshake_ms_
    int fail(int code, int* field);

    SSL* ssl_ = nullptr;
    int use_ssl_ = 0;
    bool ack_renewal_due_ = true;
    unsigned long long plain_bytes_received_ = 0;
    xirr_network_socket socket_;
    sockaddr_in address_{};
    int state_ = STATE_CLOSED;
    int read_error_ = 0;
    int handshake_ms_ = handshake_limit_ms;
    int error_ = 0;
    std::string tls_host_;
};
