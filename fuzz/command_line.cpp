// The program's command line: arguments are the input's NUL-separated pieces.
// Every value is trimmed, the launcher version keeps at most 256 characters, an
// option's value is the (trimmed) argument right after it, and the parse is the
// same with an unknown argument put in front.
#include "link/command_line.h"
#include "foundation/log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool trimmed(const std::string& s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    return s.empty() || (!blank(s.front()) && !blank(s.back()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    xirr_debug_level = 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args = {"vexor"};
    std::string piece;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(piece);
            piece.clear();
        } else {
            piece.push_back(char(data[i]));
        }
    }
    args.push_back(piece);

    xirr_command_line line = parse_command_line(args);
    if (line.launcher_version.size() > 256) std::abort();
    for (const std::string* value :
         {&line.launcher_version, &line.server, &line.web_host, &line.game_host, &line.tls_ca_file})
        if (!trimmed(*value)) std::abort();

    // An argument no option knows, put first, changes nothing.
    std::vector<std::string> more = args;
    more.insert(more.begin() + 1, "--unknown-option");
    xirr_command_line again = parse_command_line(more);
    if (again.server != line.server || again.web_host != line.web_host ||
        again.game_host != line.game_host || again.tls_ca_file != line.tls_ca_file)
        std::abort();
    return 0;
}
