#pragma once
// Names of files below a folder, as outsiders give them (the web host's
// manifest, the game server's sound tags): which may reach the disk, and the
// folders a name walks through. The updater and the sound pack share this
// rule, so every file the updater installs is one a sound tag can play.
#include <string>
#include <vector>

// A "/"-separated name, relative to its folder, that names a file inside it:
// every byte from 0x20 up except "\\" and ":"; no leading "/"; no ".."
// component; and a last component that is neither empty nor "." (those name
// a folder). "." and empty components before the last stay where they are.
bool disk_name_is_safe(const std::string& name);

// The components of a safe name that lead somewhere, "." and empty ones
// dropped; the last one is the file's own name.
std::vector<std::string> disk_name_components(const std::string& name);
