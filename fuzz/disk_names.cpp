// Fuzz target for the names that reach the disk from outside: a manifest name
// from the web host (the updater) and a sound name from the game server (the
// sound pack). The input is one name. Every name either accepts lands inside
// its folder, walked as the file system would walk it, with no "..", "\\",
// ":" or control byte; and both accept the same files: the sound plays the
// file name + ".ogg", which the updater installs exactly when the sound is
// accepted, and every ".ogg" the updater installs is a sound that plays.
#include "foundation/disk_names.h"
#include "foundation/log.h"
#include "net/file_manifest.h"
#include "sound/soundpack.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> split(const std::string& path) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t end = path.find('/', start);
        out.push_back(path.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) return out;
        start = end + 1;
    }
}

// The path below its folder as the file system resolves it, or false when it
// climbs out or starts at the root.
bool resolve(const std::string& path, std::vector<std::string>* resolved) {
    if (!path.empty() && path[0] == '/') return false;
    resolved->clear();
    for (const std::string& part : split(path)) {
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (resolved->empty()) return false;
            resolved->pop_back();
            continue;
        }
        resolved->push_back(part);
    }
    return true;
}

void check_plain_bytes(const std::string& path) {
    for (unsigned char c : path)
        if (c < 0x20 || c == '\\' || c == ':') __builtin_trap();
    for (const std::string& part : split(path))
        if (part == "..") __builtin_trap();
}

// A name the updater or the sound pack writes or reads below its folder.
void check_file_inside(const std::string& path) {
    check_plain_bytes(path);
    std::vector<std::string> resolved;
    if (!resolve(path, &resolved) || resolved.empty()) __builtin_trap();
    // The walk the updater takes is the one the file system takes, and ends
    // on the file's own name, not on a folder.
    if (disk_name_components(path) != resolved) __builtin_trap();
    const std::string last = path.substr(path.rfind('/') + 1);
    if (last.empty() || last == "." || resolved.back() != last) __builtin_trap();
}

bool ends_with_ogg(const std::string& name) {
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".ogg") == 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    xirr_debug_level = 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name(reinterpret_cast<const char*>(data), size);

    // The updater.
    const std::optional<std::string> disk = mzu_disk_name(name);
    if (disk) {
        check_file_inside(*disk);
        if (!disk_name_is_safe(*disk)) __builtin_trap();
        if (ends_with_ogg(*disk) && !xirr_sound_name_is_safe(disk->substr(0, disk->size() - 4)))
            __builtin_trap();
    }
    if (disk_name_is_safe(name) && (!disk || *disk != name)) __builtin_trap();

    // The sound pack: its file and the player's override of it.
    const bool sound = xirr_sound_name_is_safe(name);
    if (!name.empty() && name[0] == '/') {
        if (sound) __builtin_trap();
    } else if (sound != mzu_disk_name(name + ".ogg").has_value()) {
        __builtin_trap();
    }
    if (sound) {
        check_file_inside(name + ".ogg");
        const size_t slash = name.find('/');
        const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
        std::vector<std::string> resolved;
        const std::string custom = "custom/" + last + ".ogg";
        check_plain_bytes(custom);
        if (!resolve(custom, &resolved) || resolved.size() < 2 || resolved[0] != "custom")
            __builtin_trap();
    }
    return 0;
}
