#pragma once
// The program's command line: the launcher options and the run settings that
// override the system configuration for one run.
#include <string>
#include <vector>

struct xirr_command_line {
    std::string launcher_version;  // at most 256 characters; empty when absent
    // Run overrides; empty (or 0 for ports) when not given.
    std::string server_host;
    int server_port = 0;
    std::string web_host;
    int web_port = 0;
    std::string game_host;
    std::string tls_ca_file;
};

// Splits "HOST[:PORT]"; the port stays as given when there is none or it is not a number.
void split_host_port(const std::string& text, std::string* host, int* port);

// Parses argv (argument 0 is the executable); every line it logs at debug
// level 2 goes through the log as the parse runs.
xirr_command_line parse_command_line(const std::vector<std::string>& args);
