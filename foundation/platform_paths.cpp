/*
 * Works out the client's folders from environment variables, falling back step by step when a
 * variable is unset, empty or not absolute, and opens log files so that the path cannot be bent to
 * another file. The fallback list comes back in the order callers should try it, and only the
 * per-user state folder is created along the way.
 */
#include "foundation/platform_paths.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An unset variable and one set to "" both give "", so callers only test for emptiness.
std::string env_value(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Calls mkdir for each prefix that ends before a '/' and for the whole path, so "/a/b" tries "/a"
// then "/a/b"; starting at 1 skips the bare root, and folders that already exist simply fail.
void make_private_dirs(const std::string& path) {
    // mkdir -p with 0700; failures show up when the log cannot be opened.
    for (size_t i = 1; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0700);
}

} // namespace

std::string xirr_application_data_folder() {
    std::string appdata = env_value("APPDATA");
    if (!appdata.empty()) return appdata;
    std::string xdg = env_value("XDG_CONFIG_HOME");
    // A relative value is ignored and the next fallback is used.
    if (!xdg.empty() && xdg[0] == '/') return xdg;
    std::string home = env_value("HOME");
    if (!home.empty()) return home + "/.config";
    return "";
}

std::string xirr_user_data_folder() {
    std::string xdg = env_value("XDG_DATA_HOME");
    if (!xdg.empty() && xdg[0] == '/') return xdg;
    std::string home = env_value("HOME");
    if (!home.empty()) return home + "/.local/share";
    return "";
}

std::vector<std::string> xirr_log_fallback_folders() {
    std::vector<std::string> folders;
    std::string state = env_value("XDG_STATE_HOME");
    if (state.empty() || state[0] != '/') {
        std::string home = env_value("HOME");
        if (!home.empty()) state = home + "/.local/state";
    }
    if (!state.empty()) {
        std::string own = state + "/Mirethorn";
        make_private_dirs(own);
        folders.push_back(own + "/");
    }
    std::string tmpdir = env_value("TMPDIR");
    if (!tmpdir.empty()) folders.push_back(tmpdir.back() == '/' ? tmpdir : tmpdir + "/");
    folders.push_back("/tmp/");
    folders.push_back("/var/tmp/");
    return folders;
}

FILE* xirr_open_private_append(const std::string& path) {
    // O_NOFOLLOW refuses a symbolic link as the last path element and O_CLOEXEC keeps the
    // descriptor out of child processes; 0600 applies only when the file is created.
    int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    struct stat st;
    // The checks run on the open descriptor, not on the path, so they describe the very file that
    // will be written.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        close(fd);
        return nullptr;
    }
    FILE* file = fdopen(fd, "ab");
    // On success the FILE owns the descriptor and fclose closes it; only a failed fdopen closes it
    // here.
    if (!file) close(fd);
    return file;
}
