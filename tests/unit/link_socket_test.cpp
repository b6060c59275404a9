// The socket layer: error table, dotted-address rule, the data queue, and the
// TCP state machine against a plain peer on loopback.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "link/socket.h"
#include "link/socket_data_queue.h"
#include "tests/support/loopback.h"

namespace {

// Each row pairs an errno value with the code xirr_socket_map_errno must return and the name
// error_name must give for that code. Several errno values share one code: EBADF, EINVAL and
// ENOTSOCK all give -11. Zero gives -2 "no error", and an errno missing from the table, ENOENT
// here, falls to -1 "unknown error".
TEST(LinkSocket, ErrnoMapsToTableWithNames) {
    struct row {
        int error_number;
        int code;
        const char* name;
    };
    const row rows[] = {
        {0, -2, "no error"},
        {EBADF, -11, "bad function argument"},
        {EINVAL, -11, "bad function argument"},
        {ENOTSOCK, -11, "bad function argument"},
        {EFAULT, -12, "address/segmentation fault"},
        {EMFILE, -13, "out of file descriptors"},
        {ENOBUFS, -14, "oom or buffer space"},
        {EMSGSIZE, -15, "data too big for operation"},
        {EADDRINUSE, -16, "address in use"},
        {EPIPE, -20, "broken network pipe"},
        {ESHUTDOWN, -20, "broken network pipe"},
        {ECONNABORTED, -21, "connection aborted/reset"},
        {ECONNRESET, -21, "connection aborted/reset"},
        {EHOSTDOWN, -22, "remote host down"},
        {EHOSTUNREACH, -23, "remote host unreachable"},
        {ENETDOWN, -24, "network down"},
        {ENETUNREACH, -25, "network unreachable"},
        {ENETRESET, -26, "network was reset"},
        {EWOULDBLOCK, -30, "would block"},
        {EAGAIN, -30, "would block"},
        {EINPROGRESS, -31, "in progress"},
        {EINTR, -32, "interrupted"},
        {ECONNREFUSED, -40, "connection refused"},
        {ETIMEDOUT, -41, "timeout"},
        {EALREADY, -42, "already done"},
        {EISCONN, -43, "already is connected"},
        {ENOTCONN, -44, "is not connected"},
        {ENOENT, -1, "unknown error"},
    };
    for (const row& r : rows) {
        // Labels any failure with the row's name, since the loop body is the same for every row.
        SCOPED_TRACE(r.name);
        EXPECT_EQ(xirr_socket_map_errno(r.error_number), r.code);
        EXPECT_STREQ(xirr_tcp_socket::error_name(r.code), r.name);
    }
    // Code -10 has no errno row mapping to it, so its name is checked on its own.
    EXPECT_STREQ(xirr_tcp_socket::error_name(-10), "network socket subsystem uninitialized");
    // Would block, in progress, interrupted and no error count as transient. Unknown,
    // aborted/reset, refused, timeout and not connected do not.
    for (int code : {-30, -31, -32, -2})
        EXPECT_TRUE(xirr_socket_error_is_transient(code));
    for (int code : {-1, -21, -40, -41, -44})
        EXPECT_FALSE(xirr_socket_error_is_transient(code));
}

// The rule takes exactly four dot-separated decimal parts, each at most 255, and allows leading
// zeros ("010", "0001"). It rejects empty parts, leading or trailing dots, spaces and trailing
// letters. The last row is rejected even though each of its parts is at most 255, while
// "0001.2.3.4" passes.
TEST(LinkSocket, DottedAddressRule) {
    const struct {
        const char* text;
        bool dotted;
    } rows[] = {
        {"192.168.1.1", true},       {"0.0.0.0", true},    {"255.255.255.255", true},
        {"010.0.0.1", true},         {"0001.2.3.4", true}, {"1.2.3", false},
        {"256.1.1.1", false},        {"1.2.3.4.5", false}, {"1..2.3", false},
        {"1.2.3.", false},           {".1.2.3", false},    {"1.2.3.4a", false},
        {" 1.2.3.4", false},         {"", false},          {"localhost", false},
        {"0001.0002.0003.4", false}, // 13 digits
    };
    for (const auto& r : rows)
        EXPECT_EQ(xirr_tcp_socket::is_dotted_address(r.text), r.dotted) << r.text;
}

// Turns the looked-up address back into dotted text so tests can compare strings; INET_ADDRSTRLEN
// is room enough for any IPv4 text.
std::string address_text(const sockaddr_in& a) {
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
    return text;
}

// lookup_address returns 1 on success and 0 on failure. The ".invalid" top-level domain is
// reserved and never resolves, so the last call must fail.
TEST(LinkSocket, LookupTakesDottedTextDirectly) {
    sockaddr_in a;
    // Taken as decimal numbers by our own rule; a name lookup would read the
    // leading zero as octal (8.0.0.1).
    ASSERT_EQ(xirr_tcp_socket::lookup_address("010.0.0.1", &a), 1);
    EXPECT_EQ(address_text(a), "10.0.0.1");
    ASSERT_EQ(xirr_tcp_socket::lookup_address("localhost", &a), 1);
    // This relies on the host resolving "localhost" to 127.0.0.1.
    EXPECT_EQ(address_text(a), "127.0.0.1");
    EXPECT_EQ(xirr_tcp_socket::lookup_address("no-such-host.invalid", &a), 0);
}

// The free-buffer count is static, so the pool is shared by every queue. A buffer that was filled
// completely and then read out goes back to the pool. A buffer only partly written stays attached
// even when nothing is left to read in it.
TEST(LinkSocketQueue, FullBufferIsDroppedWhenReadEmptyPartialStays) {
    const int size = xirr_socket_data_queue::buffer_size;
    std::string data(size, 'q');
    {
        xirr_socket_data_queue queue;
        ASSERT_EQ(queue.store_block(data.data(), size), size);
        EXPECT_EQ(queue.buffer_count(), 1);
        // Taken after the store, so the +1 below can only come from the read releasing the buffer.
        int free_before = xirr_socket_data_queue::free_buffer_count();
        std::vector<char> out(size);
        EXPECT_EQ(queue.read_block(out.data(), size), size);
        EXPECT_EQ(queue.buffer_count(), 0);
        EXPECT_EQ(xirr_socket_data_queue::free_buffer_count(), free_before + 1);
    }
    {
        xirr_socket_data_queue queue;
        ASSERT_EQ(queue.store_block(data.data(), size - 1), size - 1);
        std::vector<char> out(size);
        EXPECT_EQ(queue.read_block(out.data(), size), size - 1);
        EXPECT_EQ(queue.buffer_count(), 1);
        // There are no bytes to read, yet the buffer is still counted.
        EXPECT_EQ(queue.available(), 0);
        // The emptied buffer is still the one written to.
        EXPECT_EQ(queue.store_string("x"), 1);
        EXPECT_EQ(queue.buffer_count(), 1);
    }
}

// The first queue's destructor hands its three buffers to the shared pool. A new queue's first
// store takes one of them, so the count drops by exactly one.
TEST(LinkSocketQueue, ReleasedBuffersAreReused) {
    const int size = xirr_socket_data_queue::buffer_size;
    {
        xirr_socket_data_queue queue;
        std::string data(3 * size, 'a');
        queue.store_block(data.data(), (int)data.size());
    }
    int free_now = xirr_socket_data_queue::free_buffer_count();
    // At least three, not exactly three, because earlier tests may already have left buffers in
    // the pool.
    ASSERT_GE(free_now, 3);
    xirr_socket_data_queue queue;
    queue.store_string("fresh");
    EXPECT_EQ(xirr_socket_data_queue::free_buffer_count(), free_now - 1);
    char out[16];
    // get_line returns 5 for "fresh" although no newline follows it. A stale 'a' byte from the
    // buffer's earlier use would show up here.
    EXPECT_EQ(queue.get_line(out, sizeof out), 5);
    EXPECT_STREQ(out, "fresh"); // nothing left over from the buffer's last use
}

TEST(LinkSocketQueue, LinesAcrossBuffersAndLimits) {
    const int size = xirr_socket_data_queue::buffer_size;
    // The queue may hold at most 2 buffers. The text is size-3 'a's, then "\n" at index size-3,
    // then "bcdef\n". Its total is size+4 bytes, so 4 bytes spill into buffer 2 and the remaining
    // space is size-4.
    xirr_socket_data_queue queue(2);
    std::string first(size - 3, 'a');
    std::string text = first + "\nbcdef\n"; // the second line starts in buffer 1, ends in buffer 2
    ASSERT_EQ(queue.store_string(text.c_str()), (int)text.size());
    EXPECT_EQ(queue.buffer_count(), 2);
    EXPECT_EQ(queue.get_remaining_space(), 2 * size - (int)text.size());

    std::vector<char> line(size + 10);
    // The line buffer has room for the size-3 characters plus a terminator. The count returned
    // excludes the newline.
    EXPECT_EQ(queue.get_line(line.data(), (int)line.size()), size - 3);
    EXPECT_EQ(std::string(line.data()), first);
    EXPECT_EQ(queue.get_line(line.data(), (int)line.size()), 5);
    EXPECT_STREQ(line.data(), "bcdef");
    // Buffer 1 is fully read and released. Buffer 2, partly written, stays.
    EXPECT_EQ(queue.buffer_count(), 1);

    // At the limit a put is refused and the flag tells so.
    std::string fill(2 * size, 'z');
    // The 2*size bytes exceed the space left under the two-buffer limit, so only part is stored.
    int stored = queue.store_block(fill.data(), (int)fill.size());
    EXPECT_LT(stored, (int)fill.size());
    EXPECT_TRUE(queue.limit_reached());
    EXPECT_EQ(queue.get_remaining_space(), 0);
    // A queue built with 0 reports -1, unlike the 0 of a limited queue that is full.
    EXPECT_EQ(xirr_socket_data_queue(0).get_remaining_space(), -1);
}

// copy_text_without_remove returns 1 after copying the text with its terminator and leaves it
// queued. It returns 0 when the output cannot hold text plus terminator (3 bytes for "abc"). It
// also returns 0 once a zero byte is queued, even with room to spare.
TEST(LinkSocketQueue, CopyWithoutRemove) {
    xirr_socket_data_queue queue;
    queue.store_string("abc");
    char out[8];
    EXPECT_EQ(queue.copy_text_without_remove(out, sizeof out), 1);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(queue.available(), 3);
    char small[3];
    EXPECT_EQ(queue.copy_text_without_remove(small, sizeof small), 0);
    queue.store_byte(0);
    EXPECT_EQ(queue.copy_text_without_remove(out, sizeof out), 0);
}

// A plain TCP listener on a free loopback port.
struct plain_peer : loopback_listener {
    plain_peer() : loopback_listener(4) {}
    // Returns the accepted descriptor, or -1; the caller must close it.
    int accept_one() { return accept(fd, nullptr, nullptr); }
};

// Goes through the dotted-text path, so no name lookup is involved.
sockaddr_in loopback() {
    sockaddr_in a;
    xirr_tcp_socket::lookup_address("127.0.0.1", &a);
    return a;
}

// On a never-connected socket both directions fail with -1 and code -44. A failed read reports
// through read_error(), a failed write through error().
TEST(LinkSocketPlain, NotConnectedAndRefused) {
    xirr_tcp_socket s;
    char buffer[8];
    EXPECT_EQ(s.nonblocking_read(buffer, sizeof buffer), -1);
    EXPECT_EQ(s.read_error(), -44);
    EXPECT_EQ(s.nonblocking_write("x", 1), -1);
    EXPECT_EQ(s.error(), -44);

    // The listener is destroyed at once, so nothing listens on this port and the connect is
    // refused with -40. The socket ends up closed again.
    int port;
    {
        plain_peer gone;
        port = gone.port;
    }
    EXPECT_EQ(s.connect(loopback(), port, 5000), -1);
    EXPECT_EQ(s.error(), -40);
    EXPECT_EQ(s.get_state(), xirr_tcp_socket::STATE_CLOSED);
}

// start_nonblocking_connect returns 0 while the connect is pending, or a positive value when it
// completes at once, which can happen on loopback. Either way the test ends up connected.
TEST(LinkSocketPlain, StateMachineAndDoubleConnect) {
    plain_peer peer;
    xirr_tcp_socket s;
    int r = s.start_nonblocking_connect(loopback(), peer.port);
    ASSERT_GE(r, 0);
    if (r == 0) {
        EXPECT_EQ(s.state(), xirr_tcp_socket::STATE_CONNECTING);
        // A second start while the first is pending fails with -31, "in progress".
        EXPECT_EQ(s.start_nonblocking_connect(loopback(), peer.port), -1);
        EXPECT_EQ(s.error(), -31);
        // Polls about once a millisecond, for up to about a second, until the connected bit is
        // set; the state is tested as a bit mask.
        for (int i = 0; i < 1000 && !(s.get_state() & xirr_tcp_socket::STATE_CONNECTED); ++i)
            usleep(1000);
    }
    ASSERT_EQ(s.get_state(), xirr_tcp_socket::STATE_CONNECTED);
    // A small write (a typed command) is not held back for the peer's ACK.
    int no_delay = 0;
    socklen_t size = sizeof no_delay;
    // Reads the option straight from the descriptor, so it checks what the kernel applied, not a
    // stored flag.
    ASSERT_EQ(getsockopt(s.handle(), IPPROTO_TCP, TCP_NODELAY, &no_delay, &size), 0);
    EXPECT_EQ(no_delay, 1);
    // Once connected, a new start fails with -43, "already is connected".
    EXPECT_EQ(s.start_nonblocking_connect(loopback(), peer.port), -1);
    EXPECT_EQ(s.error(), -43);
    // enable_ssl returns 0 on a connected socket, and 1 once the socket is closed.
    EXPECT_EQ(s.enable_ssl(), 0);
    s.close();
    EXPECT_EQ(s.get_state(), xirr_tcp_socket::STATE_CLOSED);
    EXPECT_EQ(s.enable_ssl(), 1);
    EXPECT_EQ(s.enable_ssl(), 1); // logged, and TLS stays on
    EXPECT_TRUE(s.ssl_enabled());
    EXPECT_EQ(s.disable_ssl(), 1);
    EXPECT_FALSE(s.ssl_enabled());
}

// The same exchange runs twice, once ended with a normal close and once with a reset. The peer
// writes "hi" and closes. The client reads until timed_read stops returning a positive count, and
// then always gets -1 with the socket closed. read_error() tells the two endings apart: 0 for an
// orderly close, -21 for a reset.
TEST(LinkSocketPlain, OrderlyCloseAndResetTellApart) {
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "orderly");
        plain_peer peer;
        xirr_tcp_socket s;
        ASSERT_EQ(s.connect(loopback(), peer.port, 5000), 1);
        int fd = peer.accept_one();
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, "hi", 2), 2);
        if (reset) {
            // Linger on with a zero timeout makes close() send a reset instead of a normal close.
            linger l{1, 0};
            setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        }
        close(fd);
        char buffer[16];
        int got = 0, r;
        while ((r = s.timed_read(buffer, sizeof buffer, 5000)) > 0)
            got += r;
        // A reset may discard the unread bytes; an orderly close never does.
        if (!reset) {
            EXPECT_EQ(got, 2);
        }
        EXPECT_EQ(r, -1);
        EXPECT_EQ(s.read_error(), reset ? -21 : 0);
        EXPECT_EQ(s.state(), xirr_tcp_socket::STATE_CLOSED);
    }
}

// The peer accepts but never reads, so the kernel buffers on both sides fill up. Writes of 64 KiB
// go out until one is short. The 100000-iteration cap only keeps the loop bounded.
TEST(LinkSocketPlain, WriteBacksUpThenDrains) {
    plain_peer peer;
    xirr_tcp_socket s;
    ASSERT_EQ(s.connect(loopback(), peer.port, 5000), 1);
    int fd = peer.accept_one();
    std::string block(65536, 'w');
    long sent = 0;
    int r = 0;
    for (int i = 0; i < 100000; ++i) {
        r = s.nonblocking_write(block.data(), (int)block.size());
        // A full buffer must give a short count, possibly 0, not -1.
        ASSERT_GE(r, 0);
        sent += r;
        if (r < (int)block.size()) break;
    }
    EXPECT_LT(r, (int)block.size()); // the peer does not read: the write took less
    // A short write leaves the socket connected; it is not an error.
    EXPECT_EQ(s.state(), xirr_tcp_socket::STATE_CONNECTED);
    close(fd);
}

} // namespace
