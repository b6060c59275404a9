/*
 * Parses the argument vector against one static table of options. Each row holds its name, its
 * value placeholder, its help line and a function that stores the value into the result. The help
 * text is built from the same table, so the parser and the help cannot disagree. The help, version
 * and notice builders only read the table and the parsed result.
 */
#include "link/command_line.h"

#include "foundation/log.h"
#include "foundation/version.h"

#include <algorithm>

namespace {

// Strips spaces, tabs, carriage returns and line feeds from both ends; an empty or all-blank
// string becomes "".
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

void log2(const char* format, const std::string& value) {
    XIRR_LOG(2, format, value.c_str());
}

// The left column of the help: the name alone for a switch, otherwise the name, a space and the
// placeholder, as in "--server HOST[:PORT]".
std::string usage(const command_line_option& o) {
    return o.value ? std::string(o.name) + " " + o.value : std::string(o.name);
}

} // namespace

const std::vector<command_line_option>& command_line_options() {
    using line = xirr_command_line;
    // A function-local static, so the table is built once on the first call and later calls return
    // the same vector.
    static const std::vector<command_line_option> options = {
        {"-l", "VERSION", "the launcher's version, shown by //version",
         [](line& c, const std::string& v) {
             log2("DEBUG - Command line launcher flag:    %s\n", "-l");
             log2("DEBUG - Command line launcher version: %s\n", v);
             // Keeps at most the first 256 characters of the value.
             c.launcher_version = v.substr(0, 256);
         }},
        {"-n", nullptr, "started by an old launcher",
         [](line& c, const std::string&) {
             log2("DEBUG - Command line old launcher:     %s\n", "-n");
             c.launcher_version = "(old style launcher)";
         }},
        {"--server", "HOST[:PORT]", "the game server for this run (default localhost:3102)",
         [](line& c, const std::string& v) { c.server = v; }},
        {"--ca-file", "PATH", "a CA certificate trusted besides the system's, for this run",
         [](line& c, const std::string& v) { c.tls_ca_file = v; }},
        {"--web-host", "HOST[:PORT]", "the game's web pages and sound pack (default localhost:80)",
         [](line& c, const std::string& v) { c.web_host = v; }},
        {"--game-host", "HOST", "the host of the game's port-8080 links (default localhost)",
         [](line& c, const std::string& v) { c.game_host = v; }},
        {"--speech", nullptr, "speak the game through speech-dispatcher for this run",
         [](line& c, const std::string&) { c.speech = true; }},
        {"--replay", "FILE", "play a session journal again, with no connection",
         [](line& c, const std::string& v) { c.replay = v; }},
        {"--speed", "1|2|8|instant", "the replay's speed (default 1)",
         [](line& c, const std::string& v) {
             // Only "1", "2", "8" and "instant" are accepted. Any other speed is only logged and
             // leaves replay_speed unchanged, which is 1 unless an earlier --speed set it.
             if (v == "1" || v == "2" || v == "8")
                 c.replay_speed = v[0] - '0';
             else if (v == "instant")
                 c.replay_speed = 0;
             else
                 log2("DEBUG - Unknown replay speed, 1 used: %s\n", v);
         }},
        {"--journal-text", "FILE", "print a session journal's text and exit",
         [](line& c, const std::string& v) { c.journal_text = v; }},
        {"--journal-html", "FILE", "print a session journal as the HTML of Save Logfile and exit",
         [](line& c, const std::string& v) { c.journal_html = v; }},
        {"--help", nullptr, "print these options and exit",
         [](line& c, const std::string&) { c.show_help = true; }},
        {"--version", nullptr, "print the client's version and exit",
         [](line& c, const std::string&) { c.show_version = true; }},
    };
    return options;
}

xirr_command_line parse_command_line(const std::vector<std::string>& args) {
    xirr_command_line result;
    // An empty vector gives the default settings and logs nothing.
    if (args.empty()) return result;
    log2("DEBUG - Command line executable name:  %s\n", trim(args[0]));
    const std::vector<command_line_option>& options = command_line_options();
    // Index 0 is the executable, so the scan starts at 1. A repeated option overwrites the value
    // it set earlier.
    for (size_t i = 1; i < args.size(); ++i) {
        std::string arg = trim(args[i]);
        auto option = std::find_if(options.begin(), options.end(),
                                   [&](const command_line_option& o) { return arg == o.name; });
        // Matching is exact and case-sensitive, so "--Server" is unknown. An option that needs a
        // value but is the last argument is also unknown: {exe, "--server"} puts "--server" in
        // unknown.
        bool usable = option != options.end() && (!option->value || i + 1 < args.size());
        if (!usable) {
            log2("DEBUG - Unknown command line arg:      %s\n", arg);
            result.unknown.push_back(arg);
            continue;
        }
        // The next argument is taken as the value, trimmed, even if it looks like an option:
        // "--server --help" sets server to "--help".
        option->apply(result, option->value ? trim(args[++i]) : std::string());
    }
    return result;
}

std::string command_line_help() {
    size_t width = 0;
    for (const command_line_option& o : command_line_options())
        width = std::max(width, usage(o).size());
    std::string text = "Usage: vexor [OPTION]...\n"
                       "The desktop client of the Mirethorn text adventure.\n\n";
    for (const command_line_option& o : command_line_options()) {
        std::string u = usage(o);
        // Each usage is padded to the widest one plus three spaces. The widest is "--web-host
        // HOST[:PORT]" at 22 characters, so "-n" gets 23 spaces and every help text begins after
        // 27 characters.
        text += "  " + u + std::string(width - u.size() + 3, ' ') + o.help + "\n";
    }
    text += "\nThe server settings override those of the system configuration file\n"
            "(~/.config/Mirethorn/mirethorn.cfg, or $APPDATA/Mirethorn/ when APPDATA is set).\n";
    return text;
}

std::string command_line_version() {
    return std::string("vexor ") + client_version + "\n";
}

std::string command_line_unknown_notice(const xirr_command_line& line) {
    // With no unknown arguments the notice is an empty string rather than a line.
    if (line.unknown.empty()) return "";
    std::string text = "vexor: ignoring unknown arguments:";
    for (const std::string& arg : line.unknown)
        text += " " + arg;
    return text + " (see vexor --help)\n";
}
