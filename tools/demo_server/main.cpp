// vexor-demo-server: a small game server for the Vexor client over TLS on
// loopback. Demo mode plays a login dialogue and lively text; scripted mode
// runs one connection through a test script and exits 0 only when every
// expectation was met within the time limit.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tools/demo_server/certs.h"
#include "tools/demo_server/http_server.h"
#include "tools/demo_server/session.h"

namespace {

// Prints the command-line help; every caller then ends with status 2.
void usage() {
    fprintf(
        stderr,
        "usage: vexor-demo-server --listen HOST:PORT --state DIR [--script FILE]\n"
        "       [--port-file FILE] [--other-ca] [--cert-host NAME] [--rcvbuf BYTES]\n"
        "       [--http HOST:PORT --pack DIR]\n"
        "  --listen HOST:PORT  address to listen on (port 0: any free port, see --port-file)\n"
        "  --state DIR         folder of the private CA (ca.pem) and server certificate\n"
        "  --script FILE       serve one connection by the script, exit 0 when all expectations "
        "held\n"
        "                      steps, one a line: send TEXT (escapes \\n \\r \\t \\e \\a \\\\ "
        "\\xNN),\n"
        "                      expect LINE, expect-prefix TEXT, ignore PREFIX, sleep MS, close,\n"
        "                      reset, expect-close, timeout MS (whole run, default 20000)\n"
        "  --port-file FILE    write the port listened on into FILE\n"
        "  --other-ca          present a certificate from a CA the client does not know (tests)\n"
        "  --cert-host NAME    present a certificate for NAME instead of localhost (tests)\n"
        "  --rcvbuf BYTES      small receive buffer, so client writes back up sooner (tests)\n"
        "  --http HOST:PORT    also serve the sound pack over plain HTTP (the web host)\n"
        "  --pack DIR          the sound pack folder served by --http\n");
}

// Opens an IPv4 listening socket on HOST:PORT and stores the bound port, which differs from the
// requested one when port 0 lets the system choose. The split is at the last colon. localhost is
// the only name turned into an address. SO_RCVBUF is set before listen so that accepted sockets
// inherit the smaller buffer. Returns -1 on any failure, closing the socket once it exists.
int listen_on(const std::string& host_port, int rcvbuf, int* bound_port) {
    size_t colon = host_port.rfind(':');
    if (colon == std::string::npos) return -1;
    std::string host = host_port.substr(0, colon);
    int port = atoi(host_port.c_str() + colon + 1);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons((uint16_t)port);
    if (host == "localhost") host = "127.0.0.1";
    if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) return -1;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (rcvbuf > 0) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf);
    if (bind(fd, (sockaddr*)&address, sizeof address) < 0 || listen(fd, 16) < 0) {
        close(fd);
        return -1;
    }
    socklen_t size = sizeof address;
    getsockname(fd, (sockaddr*)&address, &size);
    *bound_port = ntohs(address.sin_port);
    return fd;
}

} // namespace

int main(int argc, char** argv) {
    // Ignoring SIGPIPE makes a write to a closed socket return an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    std::string listen_address, script_file, port_file, http_address, pack_dir;
    demo_cert_options certs;
    int rcvbuf = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the option's value; an option with nothing after it prints
        // usage and exits with 2.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                exit(2);
            }
            return argv[++i];
        };
        if (a == "--listen")
            listen_address = value();
        else if (a == "--state")
            certs.state_dir = value();
        else if (a == "--script")
            script_file = value();
        else if (a == "--port-file")
            port_file = value();
        else if (a == "--other-ca")
            certs.other_ca = true;
        else if (a == "--cert-host")
            certs.cert_host = value();
        else if (a == "--rcvbuf")
            rcvbuf = atoi(value().c_str());
        else if (a == "--http")
            http_address = value();
        else if (a == "--pack")
            pack_dir = value();
        else {
            usage();
            return 2;
        }
    }
    // Both --listen and --state are required. Every usage or setup error exits with 2, which
    // leaves 1 for a failed script or a missed connection.
    if (listen_address.empty() || certs.state_dir.empty()) {
        usage();
        return 2;
    }

    std::vector<script_step> steps;
    int limit_ms = 20000;
    if (!script_file.empty()) {
        std::ifstream in(script_file);
        if (!in) {
            fprintf(stderr, "vexor-demo-server: cannot read %s\n", script_file.c_str());
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        if (!parse_script(text.str(), steps, error)) {
            fprintf(stderr, "vexor-demo-server: %s: %s\n", script_file.c_str(), error.c_str());
            return 2;
        }
        // When several timeout steps appear, the last one sets the limit for the whole run.
        for (const script_step& s : steps)
            if (s.what == script_step::timeout) limit_ms = s.ms;
    }

    // Listening comes first: a client started as soon as ca.pem exists then
    // waits in the backlog instead of being refused.
    int port = 0;
    int listener = listen_on(listen_address, rcvbuf, &port);
    if (listener < 0) {
        fprintf(stderr, "vexor-demo-server: cannot listen on %s: %s\n", listen_address.c_str(),
                strerror(errno));
        return 2;
    }
    if (!http_address.empty() &&
        start_demo_http_server(http_address, pack_dir.empty() ? "." : pack_dir) < 0) {
        fprintf(stderr, "vexor-demo-server: cannot serve http on %s\n", http_address.c_str());
        return 2;
    }
    SSL_CTX* ctx = make_demo_server_context(certs);
    if (!ctx) return 2;
    // Written to a temporary and renamed, so a reader polling the file sees either no file or the
    // whole port number. This happens after the context is built, so by the time the file appears
    // the certificates are on disk.
    if (!port_file.empty()) {
        std::string temp = port_file + ".tmp";
        std::ofstream(temp) << port << "\n";
        rename(temp.c_str(), port_file.c_str());
    }
    fprintf(stderr, "vexor-demo-server: listening on port %d\n", port);

    // A script file with no steps still runs scripted mode: one connection, one handshake, and an
    // empty script.
    if (!steps.empty() || !script_file.empty()) {
        auto deadline = demo_clock::now() + std::chrono::milliseconds(limit_ms);
        // Everything waits against one deadline: connecting, the handshake and the script together
        // must fit in limit_ms.
        int left =
            (int)std::chrono::duration_cast<std::chrono::milliseconds>(deadline - demo_clock::now())
                .count();
        pollfd p{listener, POLLIN, 0};
        if (poll(&p, 1, left) <= 0) {
            fprintf(stderr, "vexor-demo-server: no client connected in time\n");
            return 1;
        }
        int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return 1;
        // The listener stays open while the script runs, so a second
        // connection is seen rather than refused.
        demo_connection connection(ctx, fd);
        // A failed handshake ends the run with 1, just as a failed expectation does.
        if (!connection.handshake(deadline)) return 1;
        bool ok = run_script(connection, steps, deadline, listener);
        close(listener);
        fprintf(stderr, "vexor-demo-server: script %s\n", ok ? "passed" : "failed");
        return ok ? 0 : 1;
    }

    // Demo mode starts one detached thread per connection, all sharing the one SSL_CTX, each with
    // 10 seconds for its handshake. Accept errors other than EINTR and ECONNABORTED end the
    // process with 1.
    for (;;) {
        int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            perror("accept");
            return 1;
        }
        std::thread([ctx, fd] {
            demo_connection connection(ctx, fd);
            if (connection.handshake(demo_clock::now() + std::chrono::seconds(10)))
                run_demo(connection);
        }).detach();
    }
}
