// The "HOST[:PORT]" parser behind the command line's server options and the
// system file, and the setters and overrides built on it. An accepted text has
// a host and, when it names one, a port in 1..65535; written back (an IPv6
// address in brackets) it parses to the same host and port; each setter stores
// exactly what the parser gives, and leaves its value alone when it refuses.
#include "config/vx_config.h"
#include "foundation/log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int no_port = -1;

std::string formatted(const std::string& host, int port) {
    std::string text = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    if (port != no_port) text += ":" + std::to_string(port);
    return text;
}

void check_setters(const char* text, bool accepted, const std::string& host, int port) {
    const bool plain_host = accepted && !std::strchr(text, ':');
    VxConfig config;

    // Overrides: the server keeps the port in use when the text names none, the web
    // host falls back to 80, the game host takes a bare host only.
    const std::string server_host = config.get_server_host();
    const int server_port = config.get_server_port();
    if (config.override_server(text) != accepted) std::abort();
    if (config.get_server_host() != (accepted ? host : server_host)) std::abort();
    if (config.get_server_port() != (accepted && port != no_port ? port : server_port))
        std::abort();

    const std::string web_host = config.get_web_host();
    const int web_port = config.get_web_port();
    if (config.override_web_host(text) != accepted) std::abort();
    if (config.get_web_host() != (accepted ? host : web_host)) std::abort();
    if (config.get_web_port() != (accepted ? (port != no_port ? port : 80) : web_port))
        std::abort();

    const std::string game_host = config.get_game_host();
    if (config.override_game_host(text) != plain_host) std::abort();
    if (config.get_game_host() != (plain_host ? host : game_host)) std::abort();

    // The stored values, seen through a configuration without overrides.
    VxConfig stored;
    if (stored.set_server(text) != accepted || stored.set_web_host(text) != accepted ||
        stored.set_game_host(text) != plain_host)
        std::abort();
    if (accepted && (stored.get_server_host() != host || stored.get_web_host() != host))
        std::abort();
    if (stored.get_server_port() != (accepted && port != no_port ? port : server_port) ||
        stored.get_web_port() != (accepted ? (port != no_port ? port : 80) : web_port))
        std::abort();
    if (plain_host && stored.get_game_host() != host) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    xirr_debug_level = 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The parser takes C strings: the text ends at the first NUL.
    const std::string text(reinterpret_cast<const char*>(data),
                           strnlen(reinterpret_cast<const char*>(data), size));
    std::string host = "unchanged";
    int port = no_port;
    const bool accepted = VxConfig::parse_host_port(text.c_str(), &host, &port);
    if (!accepted) {
        // A refused text leaves both outputs alone.
        if (host != "unchanged" || port != no_port) std::abort();
    } else {
        if (host.empty()) std::abort();
        if (port != no_port && (port < 1 || port > 65535)) std::abort();
        std::string host_again;
        int port_again = no_port;
        if (!VxConfig::parse_host_port(formatted(host, port).c_str(), &host_again, &port_again))
            std::abort();
        if (host_again != host || port_again != port) std::abort();
    }
    // Null pointers for the outputs answer the same.
    if (VxConfig::parse_host_port(text.c_str(), nullptr, nullptr) != accepted) std::abort();
    check_setters(text.c_str(), accepted, host, port);
    return 0;
}
