/*
 * Builds IPv4 loopback addresses and listening sockets on ports the system picks.
 */
#include "tests/support/loopback.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

sockaddr_in loopback_address(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    return a;
}

loopback_listener::loopback_listener(int backlog) {
    fd = socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets bind choose a free port; getsockname then reads back which one it chose, and
    // that is stored in port.
    sockaddr_in a = loopback_address(0);
    bind(fd, (sockaddr*)&a, sizeof a);
    listen(fd, backlog);
    socklen_t size = sizeof a;
    getsockname(fd, (sockaddr*)&a, &size);
    port = ntohs(a.sin_port);
}

loopback_listener::~loopback_listener() {
    close(fd);
}
