#pragma once
// Where the client keeps its files on this platform.
#include <cstdio>
#include <string>
#include <vector>

// The application-data folder: APPDATA when set and non-empty, else
// $XDG_CONFIG_HOME when absolute, else $HOME/.config; "" when none exists.
std::string xirr_application_data_folder();

// The per-user data folder: $XDG_DATA_HOME when absolute, else
// $HOME/.local/share; "" when neither exists.
std::string xirr_user_data_folder();

// Folders the debug log falls back to, in the order they are tried, each
// ending in "/": the per-user state folder (created on demand) first, then
// the shared temporary folders.
std::vector<std::string> xirr_log_fallback_folders();

// Opens a log file for appending without following a symbolic link, creating
// it 0600, and refuses a file that is not a regular file owned by this user,
// so nobody can redirect the log in a shared folder. nullptr on failure.
FILE* xirr_open_private_append(const std::string& path);
