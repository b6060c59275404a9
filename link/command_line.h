#pragma once
// The program's command line: the launcher options and the run settings that
// override the system configuration for one run.
#include <string>
#include <vector>

struct xirr_command_line {
    std::string launcher_version; // at most 256 characters; empty when absent
    // Run overrides as given ("HOST[:PORT]" for the two hosts with ports);
    // empty when not given. The configuration checks and applies them.
    std::string server;
    std::string web_host;
    std::string game_host;
    std::string tls_ca_file;
    // The session journal: a file to print as text or HTML (no window), or to replay.
    std::string journal_text;
    std::string journal_html;
    std::string replay;
    // Replay speed: 1, 2 or 8 times, or 0 for instant.
    int replay_speed = 1;
};

// Parses argv (argument 0 is the executable); every line it logs at debug
// level 2 goes through the log as the parse runs.
xirr_command_line parse_command_line(const std::vector<std::string>& args);
