#pragma once
// The program's command line: the launcher options, the run settings that
// override the system configuration for one run, and the two that only print.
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
    bool show_help = false;
    bool show_version = false;
    // Arguments no option took, in order (an option missing its value too):
    // ignored, since a launcher may pass others, but named on standard error.
    std::vector<std::string> unknown;
    bool speech = false; // --speech: speech on for this run
    // The session journal: a file to print as text or HTML (no window), or to replay.
    std::string journal_text;
    std::string journal_html;
    std::string replay;
    // Replay speed: 1, 2 or 8 times, or 0 for instant.
    int replay_speed = 1;
};

// One row per option. The parser knows exactly these names and --help prints
// exactly these rows, so the two cannot drift apart.
struct command_line_option {
    const char* name;  // "-l", "--server"
    const char* value; // placeholder of the value that follows; nullptr for a switch
    const char* help;  // one line
    void (*apply)(xirr_command_line& line, const std::string& value);
};
const std::vector<command_line_option>& command_line_options();

// Parses argv (argument 0 is the executable); every line it logs at debug
// level 2 goes through the log as the parse runs.
xirr_command_line parse_command_line(const std::vector<std::string>& args);

// What --help and --version print, and the one line that names the ignored
// arguments ("" when there are none); each ends in a line feed.
std::string command_line_help();
std::string command_line_version();
std::string command_line_unknown_notice(const xirr_command_line& line);
