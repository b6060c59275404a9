#include "link/command_line.h"

#include "foundation/log.h"

namespace {

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

void log2(const char* format, const std::string& value) {
    XIRR_LOG(2, format, value.c_str());
}

} // namespace

xirr_command_line parse_command_line(const std::vector<std::string>& args) {
    xirr_command_line result;
    if (args.empty()) return result;
    log2("DEBUG - Command line executable name:  %s\n", trim(args[0]));
    for (size_t i = 1; i < args.size(); ++i) {
        std::string arg = trim(args[i]);
        bool has_value = i + 1 < args.size();
        if (arg == "-l") {
            log2("DEBUG - Command line launcher flag:    %s\n", arg);
            if (!has_value) continue;
            std::string value = trim(args[++i]);
            log2("DEBUG - Command line launcher version: %s\n", value);
            result.launcher_version = value.substr(0, 256);
        } else if (arg == "-n") {
            log2("DEBUG - Command line old launcher:     %s\n", arg);
            result.launcher_version = "(old style launcher)";
        } else if (arg == "--server" && has_value) {
            result.server = trim(args[++i]);
        } else if (arg == "--web-host" && has_value) {
            result.web_host = trim(args[++i]);
        } else if (arg == "--game-host" && has_value) {
            result.game_host = trim(args[++i]);
        } else if (arg == "--ca-file" && has_value) {
            result.tls_ca_file = trim(args[++i]);
        } else if (arg == "--journal-text" && has_value) {
            result.journal_text = args[++i];
        } else if (arg == "--journal-html" && has_value) {
            result.journal_html = args[++i];
        } else if (arg == "--replay" && has_value) {
            result.replay = args[++i];
        } else if (arg == "--speed" && has_value) {
            std::string value = trim(args[++i]);
            if (value == "1" || value == "2" || value == "8")
                result.replay_speed = value[0] - '0';
            else if (value == "instant")
                result.replay_speed = 0;
            else
                log2("DEBUG - Unknown replay speed, 1 used: %s\n", value);
        } else {
            log2("DEBUG - Unknown command line arg:      %s\n", arg);
        }
    }
    return result;
}
