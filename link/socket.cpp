/*
 * Wraps POSIX TCP sockets and OpenSSL into a client connection that connects without blocking,
 * checks the server certificate against the requested host, and reads and writes in nonblocking or
 * time-limited steps. xirr_network_socket owns the raw descriptor and turns errno values into
 * XIRR_SOCKET_* codes. xirr_tcp_socket builds on it a state machine that runs from closed, through
 * connecting and the TLS handshake, to connected; a failure closes the descriptor and leaves its
 * code in error_ (connect and write side) or read_error_ (read side). Callers choose TLS and its
 * host while closed, then either call connect with a time limit, or call start_nonblocking_connect
 * and then poll_connect or get_state until the result is 1 or -1. lookup_address resolves IPv4
 * names on a helper thread that the caller waits on for a bounded time.
 */
#include "link/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "foundation/log.h"
#include "link/tls.h"

namespace {

void log_error(const char* message) {
    log_channel(message, LOG_CONSTRUCTION);
}
void log_verbose(const char* message) {
    log_channel(message, LOG_VERBOSE);
}

// Waits on one descriptor and returns 0 on timeout, 1 when something is ready, or the mapped error
// code. An interrupted poll is retried only for an unlimited wait (ms < 0). With a finite limit,
// the interruption comes back as XIRR_SOCKET_INTERRUPTED, which callers treat as transient.
int poll_events(int handle, short events, int ms, short* revents) {
    pollfd p{handle, events, 0};
    int r;
    do {
        r = ::poll(&p, 1, ms);
    } while (r < 0 && errno == EINTR && ms < 0);
    if (r < 0) return xirr_socket_map_errno(errno);
    *revents = p.revents;
    return r;
}

} // namespace

// Turns an errno value into the socket layer's own code; every value not listed becomes
// XIRR_SOCKET_UNKNOWN, and 0 becomes XIRR_SOCKET_NO_ERROR.
int xirr_socket_map_errno(int e) {
    switch (e) {
    case 0:
        return XIRR_SOCKET_NO_ERROR;
    case EBADF:
    case EINVAL:
    case ENOTSOCK:
        return XIRR_SOCKET_BAD_ARGUMENT;
    case EFAULT:
        return XIRR_SOCKET_FAULT;
    case EMFILE:
    case ENFILE:
        return XIRR_SOCKET_NO_DESCRIPTORS;
    case ENOBUFS:
    case ENOMEM:
        return XIRR_SOCKET_NO_BUFFERS;
    case EMSGSIZE:
        return XIRR_SOCKET_TOO_BIG;
    case EADDRINUSE:
        return XIRR_SOCKET_ADDRESS_IN_USE;
    case EPIPE:
    case ESHUTDOWN:
        return XIRR_SOCKET_BROKEN_PIPE;
    case ECONNABORTED:
    case ECONNRESET:
        return XIRR_SOCKET_RESET;
    case EHOSTDOWN:
        return XIRR_SOCKET_HOST_DOWN;
    case EHOSTUNREACH:
        return XIRR_SOCKET_HOST_UNREACHABLE;
    case ENETDOWN:
        return XIRR_SOCKET_NETWORK_DOWN;
    case ENETUNREACH:
        return XIRR_SOCKET_NETWORK_UNREACHABLE;
    case ENETRESET:
        return XIRR_SOCKET_NETWORK_RESET;
#if EAGAIN != EWOULDBLOCK
    case EAGAIN:
#endif
    case EWOULDBLOCK:
        return XIRR_SOCKET_WOULD_BLOCK;
    case EINPROGRESS:
        return XIRR_SOCKET_IN_PROGRESS;
    case EINTR:
        return XIRR_SOCKET_INTERRUPTED;
    case ECONNREFUSED:
        return XIRR_SOCKET_REFUSED;
    case ETIMEDOUT:
        return XIRR_SOCKET_TIMEOUT;
    case EALREADY:
        return XIRR_SOCKET_ALREADY;
    case EISCONN:
        return XIRR_SOCKET_IS_CONNECTED;
    case ENOTCONN:
        return XIRR_SOCKET_NOT_CONNECTED;
    default:
        return XIRR_SOCKET_UNKNOWN;
    }
}

// NO_ERROR counts as transient too, so callers treat "nothing happened" the same as "try again
// later".
bool xirr_socket_error_is_transient(int code) {
    return code == XIRR_SOCKET_WOULD_BLOCK || code == XIRR_SOCKET_IN_PROGRESS ||
           code == XIRR_SOCKET_INTERRUPTED || code == XIRR_SOCKET_NO_ERROR;
}

// Ignores SIGPIPE once per process, even when called from several threads, so that writing to a
// peer that has gone away returns EPIPE instead of ending the program. It always returns 1.
int check_socket_stack_startup() {
    static std::once_flag once;
    std::call_once(once, [] {
        std::signal(SIGPIPE, SIG_IGN);
        log_verbose("check_socket_stack_startup(), WSAStartup success.");
    });
    return 1;
}

// ---- xirr_network_socket ----

xirr_network_socket::xirr_network_socket() : handle_(-1) {
    // handle_ of -1 means no descriptor; each socket makes sure the process-wide signal setting is
    // in place before any socket exists.
    check_socket_stack_startup();
}

xirr_network_socket::~xirr_network_socket() {
    close();
}

// Any descriptor already held is closed first, so open can be called again to start over.
// SOCK_CLOEXEC keeps the descriptor out of programs started with exec.
int xirr_network_socket::open() {
    close();
    handle_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (handle_ < 0) return xirr_socket_map_errno(errno);
    // A typed command is a small write that must leave at once, not wait for
    // the peer to acknowledge the one before (up to its 40 ms delayed ACK).
    int on = 1;
    setsockopt(handle_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return 1;
}

void xirr_network_socket::close() {
    if (handle_ < 0) return;
    ::close(handle_);
    handle_ = -1;
}

// Returns the count of bytes accepted, which may be less than length, or a mapped error code.
// MSG_NOSIGNAL keeps this send from raising SIGPIPE.
int xirr_network_socket::send(const void* data, int length) {
    ssize_t n = ::send(handle_, data, length, MSG_NOSIGNAL);
    if (n < 0) return xirr_socket_map_errno(errno);
    return (int)n;
}

// Returns the count of bytes read, 0 when the peer has closed its side, or a mapped error code.
int xirr_network_socket::receive(void* buffer, int size) {
    ssize_t n = ::recv(handle_, buffer, size, 0);
    if (n < 0) return xirr_socket_map_errno(errno);
    return (int)n;
}

// The file status flags are read, changed and written back, so that only O_NONBLOCK changes and
// the other flags stay as they were.
int xirr_network_socket::set_blocking() {
    int flags = fcntl(handle_, F_GETFL, 0);
    if (flags < 0 || fcntl(handle_, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        log_error("Error in xirr_network_socket::set_blocking(), setting blocking mode failed.");
        return 0;
    }
    return 1;
}

int xirr_network_socket::set_nonblocking() {
    int flags = fcntl(handle_, F_GETFL, 0);
    if (flags < 0 || fcntl(handle_, F_SETFL, flags | O_NONBLOCK) < 0) {
        log_error(
            "Error in xirr_network_socket::set_nonblocking(), setting nonblocking mode failed.");
        return 0;
    }
    return 1;
}

// Maps the three wanted conditions onto poll events. The return value counts how many of the three
// output flags ended up true (0 to 3), or is the mapped error from the poll.
int xirr_network_socket::select(bool want_read, bool want_write, bool want_except, int ms,
                                bool* readable, bool* writable, bool* exceptional) {
    short events =
        (want_read ? POLLIN : 0) | (want_write ? POLLOUT : 0) | (want_except ? POLLPRI : 0);
    short revents = 0;
    int r = poll_events(handle_, events, ms, &revents);
    // POLLHUP counts as readable, so that a hang-up leads the caller to a read, and the read
    // reports the end of the stream.
    if (r < 0) return r;
    *readable = want_read && (revents & (POLLIN | POLLHUP));
    *writable = want_write && (revents & POLLOUT);
    // A hang-up or socket error counts as exceptional even when not asked, so a
    // failed connect never looks like a quiet one.
    *exceptional = (want_except && (revents & POLLPRI)) || (revents & (POLLERR | POLLNVAL));
    return (*readable ? 1 : 0) + (*writable ? 1 : 0) + (*exceptional ? 1 : 0);
}

// SO_ERROR gives the error left by a nonblocking connect and clears it in the kernel. A failure to
// read the option is reported through errno instead.
int xirr_network_socket::pending_error() {
    int e = 0;
    socklen_t size = sizeof e;
    if (getsockopt(handle_, SOL_SOCKET, SO_ERROR, &e, &size) < 0)
        return xirr_socket_map_errno(errno);
    return xirr_socket_map_errno(e);
}

// ---- xirr_tcp_socket ----

xirr_tcp_socket::xirr_tcp_socket() = default;

// A socket still open at destruction is logged and then closed here; the SSL object goes with it.
xirr_tcp_socket::~xirr_tcp_socket() {
    if (socket_.is_open()) {
        log_error("Error in ~xirr_tcp_socket(), socket not closed.");
        socket_.close();
    }
    if (ssl_) SSL_free(ssl_);
}

// Allowed only while closed. A second call logs a message but still succeeds and leaves TLS on.
int xirr_tcp_socket::enable_ssl() {
    if (state_ != STATE_CLOSED) {
        log_error("Error in xirr_tcp_socket::enable_ssl(), socket not in unconnected state.");
        return 0;
    }
    if (use_ssl_)
        log_error("Error in xirr_server_socket_writeable::make_ssl_capable(), socket already SSL "
                  "enabled.");
    use_ssl_ = 1;
    return 1;
}

// Allowed only while closed; the SSL object from an earlier connection is freed at once.
int xirr_tcp_socket::disable_ssl() {
    if (state_ != STATE_CLOSED) {
        log_error("Error in xirr_tcp_socket::disable_ssl(), socket not in unconnected state.");
        return 0;
    }
    use_ssl_ = 0;
    if (ssl_) {
        SSL_free(ssl_);
        ssl_ = nullptr;
    }
    return 1;
}

void xirr_tcp_socket::set_tls_host(const char* host) {
    // A null host is stored as empty, and ssl_try_connect refuses to start a handshake with an
    // empty host.
    tls_host_ = host ? host : "";
}

// Marks an acknowledgement renewal as due, so that the first read on a later connection turns
// quick ACKs on again.
void xirr_tcp_socket::close() {
    state_ = STATE_CLOSED;
    ack_renewal_due_ = true;
    socket_.close();
}

// Stores code in the given field (error_ or read_error_), closes the socket and returns -1. This
// lets each caller fail with a single return statement.
int xirr_tcp_socket::fail(int code, int* field) {
    *field = code;
    close();
    return -1;
}

// Returns 1 when connected at once (plain TCP), 0 while the connect or TLS handshake is still
// pending, -1 when refused because a connection is already in progress or up, and otherwise the
// failing error code, with the socket closed. For example, port 4000 is stored in network byte
// order through htons.
int xirr_tcp_socket::start_nonblocking_connect(const sockaddr_in& address, int port) {
    if (state_ == STATE_CONNECTING || state_ == STATE_TLS_HANDSHAKE) {
        error_ = XIRR_SOCKET_IN_PROGRESS;
        return -1;
    }
    if (state_ == STATE_CONNECTED) {
        error_ = XIRR_SOCKET_IS_CONNECTED;
        return -1;
    }
    if (socket_.is_open()) {
        log_error("Error in xirr_tcp_socket::start_nonblocking_connect(), socket not closed.");
        socket_.close();
    }
    if (socket_.open() != 1) {
        log_error(
            "Error in xirr_tcp_socket::start_nonblocking_connect(), unable to create new socket?");
        error_ = XIRR_SOCKET_NO_DESCRIPTORS;
        return -1;
    }
    state_ = STATE_CONNECTING;
    address_ = address;
    address_.sin_family = AF_INET;
    address_.sin_port = htons((uint16_t)port);
    socket_.set_nonblocking();
    int code = 0;
    if (::connect(socket_.handle(), (const sockaddr*)&address_, sizeof address_) < 0)
        code = xirr_socket_map_errno(errno);
    // The connect finished at once, as it can on a local connection. For TLS, the handshake starts
    // here without waiting, and it may return 0 while it is still in progress.
    if (code == 0 || code == XIRR_SOCKET_IS_CONNECTED) {
        error_ = 0;
        return ssl_try_connect(false);
    }
    // EINPROGRESS is the usual answer from a nonblocking connect; the state stays connecting until
    // poll_connect or connect sees the descriptor become writable.
    if (xirr_socket_error_is_transient(code) || code == XIRR_SOCKET_ALREADY) {
        state_ = STATE_CONNECTING;
        return 0;
    }
    error_ = code;
    close();
    return code;
}

// A blocking connect. The TCP part waits at most ms, and the TLS handshake that follows is bounded
// separately by handshake_ms_. It returns only 1 or -1, and on -1 the socket is closed and error_
// holds the reason.
int xirr_tcp_socket::connect(const sockaddr_in& address, int port, int ms) {
    int r = start_nonblocking_connect(address, port);
    if (r == 1) return 1;
    if (r < 0) return -1;
    if (state_ == STATE_TLS_HANDSHAKE) {
        // TCP was up at once and the handshake has begun.
        if (finish_handshake() == 1) return 1;
        close();
        return -1;
    }
    bool readable = false, writable = false, exceptional = false;
    // A connect that completes shows up as writable; a failed one may show up as an error
    // condition instead. The wait watches for both.
    int s = socket_.select(false, true, true, ms, &readable, &writable, &exceptional);
    int code;
    if (s > 0 && writable && !exceptional) {
        // Here a refused or unreachable connect also reports writable; its
        // pending error tells the two apart.
        code = socket_.pending_error();
        // A nonzero pending error falls through to the common failure tail below with that code,
        // for example XIRR_SOCKET_REFUSED.
        if (code == XIRR_SOCKET_NO_ERROR) {
            r = ssl_try_connect(true);
            if (r == 1) return 1;
            close();
            return -1;
        }
    } else if (s < 0 && xirr_socket_error_is_transient(s)) {
        r = ssl_try_connect(true);
        if (r == 1) return 1;
        close();
        return -1;
    } else if (s < 0) {
        code = s;
    } else if (exceptional) {
        code = socket_.pending_error();
        // An error condition with nothing pending is still a failure, and is reported as a reset.
        if (code == XIRR_SOCKET_NO_ERROR) code = XIRR_SOCKET_RESET;
    } else {
        // s is 0: neither condition arrived within ms.
        code = XIRR_SOCKET_TIMEOUT;
    }
    error_ = code;
    close();
    return -1;
}

// The nonblocking step of a connect, meant to be called repeatedly. It returns 1 once connected, 0
// while still pending, and -1 on failure, after which the socket is closed.
int xirr_tcp_socket::poll_connect() {
    switch (state_) {
    case STATE_CONNECTED:
        error_ = XIRR_SOCKET_IS_CONNECTED;
        return -1;
    case STATE_TLS_HANDSHAKE: {
        int r = ssl_retry_connect();
        // A failed handshake must not leave the socket stuck half open.
        if (r < 0) close();
        return r;
    }
    case STATE_CONNECTING:
        break;
    default:
        error_ = XIRR_SOCKET_NOT_CONNECTED;
        return -1;
    }
    bool readable = false, writable = false, exceptional = false;
    // A zero timeout makes this a check only: if the connect is not finished yet, the call returns
    // 0 at the end.
    int s = socket_.select(false, true, true, 0, &readable, &writable, &exceptional);
    if (s < 0) {
        if (xirr_socket_error_is_transient(s)) return 0;
        return fail(s, &error_);
    }
    if (exceptional) {
        int code = socket_.pending_error();
        // As in connect, an error condition with no pending error is reported as a reset.
        return fail(code == XIRR_SOCKET_NO_ERROR ? XIRR_SOCKET_RESET : code, &error_);
    }
    if (writable) {
        int code = socket_.pending_error();
        if (code != XIRR_SOCKET_NO_ERROR) return fail(code, &error_);
        // TCP is up. For TLS this starts the handshake, and later calls go through the
        // STATE_TLS_HANDSHAKE case above.
        int r = ssl_try_connect(false);
        if (r < 0) close();
        return r;
    }
    return 0;
}

int xirr_tcp_socket::get_state() {
    // Reading the state advances a pending connect first, so polling get_state alone is enough to
    // drive a nonblocking connect forward.
    if (state_ == STATE_CONNECTING || state_ == STATE_TLS_HANDSHAKE) poll_connect();
    return state_;
}

// Completes the connect for plain TCP, or creates a fresh SSL object on the descriptor and sets up
// verification of the host. blocking picks between one handshake step (ssl_retry_connect) and
// waiting out the handshake (finish_handshake).
int xirr_tcp_socket::ssl_try_connect(bool blocking) {
    if (!use_ssl_) {
        state_ = STATE_CONNECTED;
        return 1;
    }
    if (state_ != STATE_CONNECTING) {
        log_error("Error in xirr_tcp_socket::ssl_try_connect(), socket not in connecting state.");
        return fail(XIRR_SOCKET_RESET, &error_);
    }
    if (ssl_) {
        SSL_free(ssl_);
        ssl_ = nullptr;
    }
    // The error queue is emptied so that anything logged later belongs to this attempt.
    ERR_clear_error();
    SSL_CTX* context = xirr_ssl_context();
    ssl_ = context ? SSL_new(context) : nullptr;
    if (!ssl_) {
        log_error("Unable to allocate SSL struct in xirr_tcp_socket::ssl_try_connect(), did you "
                  "run xirr_ssl_startup()?");
        xirr_ssl_log_errors(0);
        return 0;
    }
    // OpenSSL cipher string: only high-strength suites, ordered by strength, with unauthenticated
    // (anonymous) suites removed.
    if (SSL_set_cipher_list(ssl_, "HIGH:@STRENGTH:!aNULL") != 1) {
        log_error("Error in xirr_tcp_socket::ssl_try_connect(), unable to set cipher list?");
        return fail(XIRR_SOCKET_RESET, &error_);
    }
    if (SSL_set_fd(ssl_, socket_.handle()) != 1) {
        log_error("Error in xirr_tcp_socket::ssl_try_connect(), set_fd failed?");
        return fail(XIRR_SOCKET_RESET, &error_);
    }
    // The peer must prove it is the host we were asked to reach: a name is
    // checked (whole labels only for wildcards) and sent as SNI, an address
    // literal is checked as an address and never sent as SNI.
    if (tls_host_.empty()) {
        log_error("Error in xirr_tcp_socket::ssl_try_connect(), no host name to verify the server "
                  "against.");
        return fail(XIRR_SOCKET_RESET, &error_);
    }
    in6_addr ip6;
    in_addr ip4;
    // A host is an address literal when it parses as IPv4 or IPv6 text. Such a host is matched
    // against the certificate's IP entries rather than its names.
    bool literal = inet_pton(AF_INET, tls_host_.c_str(), &ip4) == 1 ||
                   inet_pton(AF_INET6, tls_host_.c_str(), &ip6) == 1;
    int ok;
    if (literal) {
        ok = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), tls_host_.c_str());
    } else {
        // Hostname check: with NO_PARTIAL_WILDCARDS, a wildcard such as "*" can stand only for one
        // whole leftmost label, and partial forms such as "a*" are rejected. The same name is also
        // sent as SNI.
        SSL_set_hostflags(ssl_, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        ok = SSL_set1_host(ssl_, tls_host_.c_str()) == 1 &&
             SSL_set_tlsext_host_name(ssl_, tls_host_.c_str()) == 1;
    }
    if (ok != 1) {
        log_error("Error in xirr_tcp_socket::ssl_try_connect(), unable to set the host to verify.");
        xirr_ssl_log_errors(0);
        return fail(XIRR_SOCKET_RESET, &error_);
    }
    // Partial writes let SSL_write return after sending part of the data, which fits the byte
    // counts nonblocking_write returns. The moving buffer mode allows a retry to pass the same
    // bytes from a different address.
    SSL_set_mode(ssl_, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    state_ = STATE_TLS_HANDSHAKE;
    if (!blocking) return ssl_retry_connect();
    return finish_handshake();
}

// Repeats handshake steps until one returns 1 or -1, waiting on the socket in the direction
// OpenSSL asks for, but no longer in total than handshake_ms_. On timeout it sets error_ and
// returns -1 without closing; the callers close.
int xirr_tcp_socket::finish_handshake() {
    // Waiting for the handshake in steps keeps a silent peer from holding the
    // caller longer than the limit.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(handshake_ms_);
    for (;;) {
        int r = ssl_retry_connect();
        if (r != 0) return r;
        auto rest = deadline - std::chrono::steady_clock::now();
        // The remaining time is rounded up, so a fraction of a millisecond still allows one more
        // wait. For example, 2.3 ms left becomes 3, and only a deadline actually passed counts as
        // a timeout.
        int left = rest <= std::chrono::steady_clock::duration::zero()
                       ? 0
                       : (int)std::chrono::ceil<std::chrono::milliseconds>(rest).count();
        if (left <= 0) {
            log_error("Error in xirr_tcp_socket::ssl_try_connect(), TLS handshake timed out.");
            error_ = XIRR_SOCKET_TIMEOUT;
            return -1;
        }
        short events = SSL_want_write(ssl_) ? POLLOUT : POLLIN;
        short revents = 0;
        int p = poll_events(socket_.handle(), events, left, &revents);
        // A poll that timed out or was interrupted simply loops back; the next pass either makes
        // progress or finds the deadline has passed.
        if (p < 0 && !xirr_socket_error_is_transient(p)) {
            error_ = p;
            return -1;
        }
    }
}

void xirr_tcp_socket::acknowledge_promptly() {
    // The kernel drops back to delayed ACKs by itself, so this is renewed
    // before each read from the socket.
    int on = 1;
    // TCP_QUICKACK asks the kernel to acknowledge received data at once instead of delaying the
    // ACK.
    setsockopt(socket_.handle(), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
}

// One SSL_connect step. It returns 1 when the handshake is done (and the state becomes connected),
// 0 when it needs the socket to become readable or writable again, and -1 with error_ set to a
// reset otherwise. It does not close; poll_connect and connect do.
int xirr_tcp_socket::ssl_retry_connect() {
    if (!ssl_) {
        log_error("Error in xirr_tcp_socket::ssl_retry_connect(), NULL ssl context?");
        error_ = XIRR_SOCKET_RESET;
        return -1;
    }
    ERR_clear_error();
    int r = SSL_connect(ssl_);
    if (r == 1) {
        state_ = STATE_CONNECTED;
        acknowledge_promptly();
        return 1;
    }
    int e = SSL_get_error(ssl_, r);
    if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) return 0;
    // A refused certificate is logged with its reason. The failure itself is still reported as a
    // reset, like any other handshake failure.
    long verify = SSL_get_verify_result(ssl_);
    if (verify != X509_V_OK) {
        char line[300];
        snprintf(line, sizeof line,
                 "Warning in xirr_tcp_socket::ssl_retry_connect(), server certificate refused: %s.",
                 X509_verify_cert_error_string(verify));
        log_error(line);
    }
    if (e == SSL_ERROR_ZERO_RETURN) {
        log_error("Controlled ssl close in xirr_tcp_socket::ssl_retry_connect(), bailing.");
    } else if (r == 0) {
        log_error("Warning in xirr_tcp_socket::ssl_retry_connect(), SSL connect failed due to "
                  "protocol issue.");
    } else {
        log_error("SSL connect failed in xirr_tcp_socket::ssl_retry_connect().");
        xirr_ssl_log_errors(r);
    }
    ERR_clear_error();
    error_ = XIRR_SOCKET_RESET;
    return -1;
}

namespace {
// An orderly TCP close without a TLS close alert is still an end of stream.
bool is_end_of_stream(int ssl_error) {
    if (ssl_error == SSL_ERROR_ZERO_RETURN) return true;
    // A system-call error with errno still 0 and nothing in the error queue is how OpenSSL reports
    // a peer that closed the TCP connection without a TLS close alert.
    if (ssl_error == SSL_ERROR_SYSCALL && errno == 0 && ERR_peek_error() == 0) return true;
    if (ssl_error == SSL_ERROR_SSL) {
        unsigned long e = ERR_peek_error();
        return ERR_GET_LIB(e) == ERR_LIB_SSL &&
               ERR_GET_REASON(e) == SSL_R_UNEXPECTED_EOF_WHILE_READING;
    }
    return false;
}
} // namespace

// Under TLS this counts the bytes read through the SSL object's read BIO, which includes handshake
// and record overhead. Without TLS it counts the payload bytes returned by reads.
unsigned long long xirr_tcp_socket::bytes_received() const {
    if (use_ssl_ && ssl_) return BIO_number_read(SSL_get_rbio(ssl_));
    return plain_bytes_received_;
}

// Returns the count of bytes read, 0 when nothing is available yet, or -1 when the connection is
// over, with the socket closed. read_error_ is then 0 for an orderly end of stream, or the error
// code otherwise.
int xirr_tcp_socket::nonblocking_read(char* buffer, int size) {
    if (state_ != STATE_CONNECTED) {
        read_error_ = XIRR_SOCKET_NOT_CONNECTED;
        return -1;
    }
    if (!buffer || size <= 0) return 0;
    if (use_ssl_ && ssl_) {
        ERR_clear_error();
        // errno is cleared so that is_end_of_stream tests only what this SSL_read left behind.
        errno = 0;
        // When SSL already holds decrypted bytes, this read will not touch the socket, so the
        // quick-ACK renewal waits for a read that will.
        if (SSL_pending(ssl_) == 0) acknowledge_promptly_if_due();
        int r = SSL_read(ssl_, buffer, size);
        if (r > 0) return r;
        int e = SSL_get_error(ssl_, r);
        if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
            // Nothing to read now: the next read renews quick ACKs, since the kernel may have
            // dropped back to delayed ones in the meantime.
            ack_renewal_due_ = true;
            return 0;
        }
        if (is_end_of_stream(e)) {
            read_error_ = 0;
        } else {
            log_verbose("Unexpected ssl close in xirr_tcp_socket::nonblocking_read().");
            xirr_ssl_log_errors(r);
            read_error_ = XIRR_SOCKET_RESET;
        }
        ERR_clear_error();
        close();
        return -1;
    }
    acknowledge_promptly_if_due();
    int r = socket_.receive(buffer, size);
    if (r > 0) {
        plain_bytes_received_ += unsigned(r);
        return r;
    }
    // recv returning 0 means the peer closed its side; fail(0) closes the socket and leaves
    // read_error_ at 0, marking an orderly end.
    if (r == 0) return fail(0, &read_error_);
    read_error_ = r;
    if (xirr_socket_error_is_transient(r)) {
        ack_renewal_due_ = true;
        return 0;
    }
    close();
    return -1;
}

// Returns the count of bytes written, which may be fewer than length, so the caller sends the rest
// later. It returns 0 when the socket cannot take data now, and -1 with the socket closed on
// failure.
int xirr_tcp_socket::nonblocking_write(const char* data, int length) {
    if (state_ != STATE_CONNECTED) {
        error_ = XIRR_SOCKET_NOT_CONNECTED;
        return -1;
    }
    if (!data || length <= 0) return 0;
    // Each write marks an acknowledgement renewal as due before the next read.
    ack_renewal_due_ = true;
    if (use_ssl_ && ssl_) {
        ERR_clear_error();
        int r = SSL_write(ssl_, data, length);
        if (r > 0) return r;
        int e = SSL_get_error(ssl_, r);
        if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) return 0;
        if (e == SSL_ERROR_ZERO_RETURN) {
            error_ = 0;
            log_verbose("Clean SSL shutdown in xirr_tcp_socket::nonblocking_write().");
        } else {
            error_ = XIRR_SOCKET_RESET;
            log_verbose("Unexpected ssl close in xirr_tcp_socket::nonblocking_write().");
        }
        ERR_clear_error();
        close();
        return -1;
    }
    int r = socket_.send(data, length);
    if (r >= 0) return r;
    error_ = r;
    if (xirr_socket_error_is_transient(r)) return 0;
    close();
    return -1;
}

// Waits up to ms for data. It returns what nonblocking_read returns, or 0 when nothing arrived in
// time.
int xirr_tcp_socket::timed_read(char* buffer, int size, int ms) {
    if (state_ != STATE_CONNECTED) {
        read_error_ = XIRR_SOCKET_NOT_CONNECTED;
        return -1;
    }
    if (use_ssl_ && ssl_) {
        // SSL may hold decrypted bytes that poll cannot see on the socket, so a read is tried
        // before waiting.
        int r = nonblocking_read(buffer, size);
        if (r != 0) return r;
    }
    bool readable = false, writable = false, exceptional = false;
    int s = socket_.select(true, false, true, ms, &readable, &writable, &exceptional);
    if (s < 0) {
        if (xirr_socket_error_is_transient(s)) return 0;
        return fail(s, &read_error_);
    }
    // A hang-up also reports readable, so the read that follows reports the end of the stream
    // instead of waiting.
    if (readable) return nonblocking_read(buffer, size);
    if (exceptional) return fail(XIRR_SOCKET_RESET, &read_error_);
    return 0;
}

// Waits up to ms for room in the send buffer, then makes one nonblocking_write with its
// partial-count result; it returns 0 if no room came in time.
int xirr_tcp_socket::timed_write(const char* data, int length, int ms) {
    if (state_ != STATE_CONNECTED) {
        error_ = XIRR_SOCKET_NOT_CONNECTED;
        return -1;
    }
    bool readable = false, writable = false, exceptional = false;
    int s = socket_.select(false, true, true, ms, &readable, &writable, &exceptional);
    if (s < 0) {
        if (xirr_socket_error_is_transient(s)) return 0;
        return fail(s, &error_);
    }
    if (writable) return nonblocking_write(data, length);
    if (exceptional) return fail(XIRR_SOCKET_RESET, &error_);
    return 0;
}

namespace {
// Parses the dotted form into the four numbers; false when the text is not one.
bool parse_dotted(const char* text, unsigned char octets[4]) {
    if (!text) return false;
    int dots = 0, digits = 0, value = 0, run = 0;
    for (const char* p = text;; ++p) {
        char c = *p;
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            ++digits;
            ++run;
            // At most 12 digits in total are accepted, which also bounds fields written with many
            // leading zeros.
            if (value > 255 || digits > 12) return false;
        } else if (c == '.' || c == 0) {
            // The check on dots keeps a fifth field, as in "1.2.3.4.5", from being written past
            // the four octets.
            if (run == 0 || dots > 3) return false;
            octets[dots] = (unsigned char)value;
            if (c == 0) break;
            ++dots;
            value = 0;
            run = 0;
        } else {
            return false;
        }
    }
    return dots == 3 && digits >= 4;
}
} // namespace

bool xirr_tcp_socket::is_dotted_address(const char* text) {
    unsigned char octets[4];
    return parse_dotted(text, octets);
}

namespace {

// One name lookup on a thread of its own; the caller waits a bounded time and
// an answer that comes later is dropped with the shared state.
struct pending_lookup {
    std::mutex lock;
    std::condition_variable done_signal;
    bool done = false;
    bool found = false;
    in_addr address{};
};

// Resolves one IPv4 address on a detached thread and waits at most limit_ms for it. The shared
// state and the copied name keep the thread working on memory of its own after this call has
// returned. On timeout, the caller gets false, and the late answer is stored in state that nobody
// reads.
bool resolve_bounded(const char* host, in_addr* out, int limit_ms) {
    auto pending = std::make_shared<pending_lookup>();
    std::string name(host);
    std::thread([pending, name] {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* result = nullptr;
        // Only the first IPv4 result of the lookup is used.
        bool found = getaddrinfo(name.c_str(), nullptr, &hints, &result) == 0 && result;
        std::lock_guard<std::mutex> hold(pending->lock);
        if (found) pending->address = ((const sockaddr_in*)result->ai_addr)->sin_addr;
        if (result) freeaddrinfo(result);
        pending->found = found;
        pending->done = true;
        pending->done_signal.notify_all();
    }).detach();
    std::unique_lock<std::mutex> hold(pending->lock);
    // With a predicate, wait_for returns only once done is set or the limit has passed, so
    // spurious wakeups are not mistaken for an answer.
    if (!pending->done_signal.wait_for(hold, std::chrono::milliseconds(limit_ms),
                                       [&] { return pending->done; }))
        return false;
    if (pending->found) *out = pending->address;
    return pending->found;
}

} // namespace

// Fills address with the host's IPv4 address, leaving the port for the connect, and returns 1 on
// success or 0. Dotted numbers are converted directly, without a thread or a lookup.
int xirr_tcp_socket::lookup_address(const char* host, sockaddr_in* address, int limit_ms) {
    if (!host || !address) return 0;
    std::memset(address, 0, sizeof *address);
    address->sin_family = AF_INET;
    unsigned char octets[4];
    if (parse_dotted(host, octets)) {
        std::memcpy(&address->sin_addr, octets, 4);
        return 1;
    }
    check_socket_stack_startup();
    return resolve_bounded(host, &address->sin_addr, limit_ms) ? 1 : 0;
}

// Returns fixed text for each code, with "unknown error" for any code not listed.
const char* xirr_tcp_socket::error_name(int code) {
    switch (code) {
    case XIRR_SOCKET_NO_ERROR:
        return "no error";
    case XIRR_SOCKET_UNINITIALIZED:
        return "network socket subsystem uninitialized";
    case XIRR_SOCKET_BAD_ARGUMENT:
        return "bad function argument";
    case XIRR_SOCKET_FAULT:
        return "address/segmentation fault";
    case XIRR_SOCKET_NO_DESCRIPTORS:
        return "out of file descriptors";
    case XIRR_SOCKET_NO_BUFFERS:
        return "oom or buffer space";
    case XIRR_SOCKET_TOO_BIG:
        return "data too big for operation";
    case XIRR_SOCKET_ADDRESS_IN_USE:
        return "address in use";
    case XIRR_SOCKET_BROKEN_PIPE:
        return "broken network pipe";
    case XIRR_SOCKET_RESET:
        return "connection aborted/reset";
    case XIRR_SOCKET_HOST_DOWN:
        return "remote host down";
    case XIRR_SOCKET_HOST_UNREACHABLE:
        return "remote host unreachable";
    case XIRR_SOCKET_NETWORK_DOWN:
        return "network down";
    case XIRR_SOCKET_NETWORK_UNREACHABLE:
        return "network unreachable";
    case XIRR_SOCKET_NETWORK_RESET:
        return "network was reset";
    case XIRR_SOCKET_WOULD_BLOCK:
        return "would block";
    case XIRR_SOCKET_IN_PROGRESS:
        return "in progress";
    case XIRR_SOCKET_INTERRUPTED:
        return "interrupted";
    case XIRR_SOCKET_REFUSED:
        return "connection refused";
    case XIRR_SOCKET_TIMEOUT:
        return "timeout";
    case XIRR_SOCKET_ALREADY:
        return "already done";
    case XIRR_SOCKET_IS_CONNECTED:
        return "already is connected";
    case XIRR_SOCKET_NOT_CONNECTED:
        return "is not connected";
    default:
        return "unknown error";
    }
}
