// Fuzz target for the manifest line parser and the name check. Each input line
// is parsed; an entry must keep the line syntax's invariants, survive a write
// in the saved format and a second parse unchanged, and a name that passes
// the check can never climb out of the folder (fuzz/disk_names.cpp says more).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "foundation/log.h"
#include "net/file_manifest.h"

namespace {

bool lower_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

void check_name(const std::string& name) {
    std::optional<std::string> disk = mzu_disk_name(name);
    if (!disk) return;
    if (disk->empty() || (*disk)[0] == '/' || disk->back() == '/') __builtin_trap();
    if (disk->find('\\') != std::string::npos || disk->find(':') != std::string::npos ||
        disk->find('\0') != std::string::npos)
        __builtin_trap();
    if (("/" + *disk + "/").find("/../") != std::string::npos) __builtin_trap();
}

void check_line(const std::string& line) {
    mzu_manifest_entry e;
    int result = mzu_parse_manifest_line(line, "downloaded data", &e);
    if (result < -1 || result > 1) __builtin_trap();
    check_name(line);
    if (result != 1) return;
    if (e.hash.size() < 10 || e.name.empty() || e.name[0] == ' ' || e.name[0] == '\t')
        __builtin_trap();
    for (int i = 0; i < 10; ++i)
        if (!lower_hex(e.hash[i])) __builtin_trap();
    check_name(e.name);
    char size[16];
    snprintf(size, sizeof size, "%10d", e.size);
    mzu_manifest_entry again;
    if (mzu_parse_manifest_line(e.hash + " " + size + " " + e.name, "file manifest", &again) != 1)
        __builtin_trap();
    if (again.hash != e.hash || again.size != e.size || again.name != e.name) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    xirr_debug_level = 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        check_line(text.substr(start, end - start));
        start = end + 1;
    }
    return 0;
}
