#pragma once
// Plain TCP listeners on free loopback ports, for tests of the connection code.
#include <netinet/in.h>

// The loopback address with the given port.
sockaddr_in loopback_address(int port);

// A listening socket on a free loopback port, closed when the object dies.
struct loopback_listener {
    explicit loopback_listener(int backlog);
    ~loopback_listener();
    loopback_listener(const loopback_listener&) = delete;
    loopback_listener& operator=(const loopback_listener&) = delete;

    int fd = -1;
    int port = 0;
};
