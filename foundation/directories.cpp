/*
 * Creates folder paths piece by piece and settles the client's configuration folder.
 * xirr_recursive_mkdir keeps any network, root or drive prefix and then creates the path one
 * component at a time. xirr_create_and_check_writeable_directory calls it and proves the result
 * writable. xirr_client_set_up_config_directory runs both under the application-data folder and
 * records the outcome in the two file-scope fields that xirr_client_config_directory reads.
 */
#include "foundation/directories.h"

#include "foundation/log.h"
#include "foundation/platform_paths.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace {

// These are set only by xirr_client_set_up_config_directory; have_config_directory says whether
// config_directory holds a usable path.
std::string config_directory;
bool have_config_directory = false;

bool is_separator(char c) {
    return c == '/' || c == '\\';
}

// An existing entry counts as success only when stat shows it is a directory, so a plain file with
// that name fails.
bool make_one_directory(const std::string& path, int mode) {
    if (mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0) return true;
    if (errno != EEXIST) return false;
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

int xirr_recursive_mkdir(const char* path, int mode, std::string* error_text) {
    if (!path) {
        log_channel("Error in xirr_recursive_mkdir(), NULL path.", LOG_CONSTRUCTION);
        return 0;
    }
    std::string result;
    size_t i = 0;
    size_t n = 0;
    while (path[n])
        ++n;

    if (n >= 2 && is_separator(path[0]) && is_separator(path[1])) {
        // A network path: "//server/" is a prefix that is never created.
        i = 2;
        size_t start = i;
        while (i < n && !is_separator(path[i]))
            ++i;
        // Fails when no separator follows the server name or the name is empty, as with "//" or
        // "//server".
        if (i >= n || i == start) {
            if (error_text) error_text->append(path);
            return 0;
        }
        result = "//" + std::string(path + start, i - start) + "/";
        ++i;
    } else if (n >= 1 && is_separator(path[0])) {
        result = "/";
        i = 1;
    } else {
        size_t j = 0;
        while (j < n && !is_separator(path[j]))
            ++j;
        // A first component ending in ':' (such as "C:") is kept as a prefix and never created.
        if (j < n && j > 0 && path[j - 1] == ':') {
            result = std::string(path, j) + "/";
            i = j + 1;
        }
    }

    while (i < n) {
        size_t start = i;
        while (i < n && !is_separator(path[i]))
            ++i;
        if (i >= n) break; // a last component without a separator is not created
        // Empty components from doubled separators are skipped, so "a//b/" makes "a" and then
        // "a/b".
        if (i > start) {
            result.append(path + start, i - start);
            if (!make_one_directory(result, mode)) {
                if (error_text) error_text->append(result);
                return 0;
            }
            result += "/";
        }
        ++i;
    }
    return 1;
}

int xirr_create_and_check_writeable_directory(const char* path, int mode, std::string* error_text) {
    if (!path) {
        log_channel("Error in xirr_create_and_check_writeable_directory(), NULL path.",
                    LOG_CONSTRUCTION);
        return 0;
    }
    std::string dir = path;
    if (!dir.empty()) {
        // The trailing "/" makes the last component of path one that xirr_recursive_mkdir creates.
        dir += "/";
        if (!xirr_recursive_mkdir(dir.c_str(), mode, error_text)) return 0;
        // A folder made by an older version keeps the configuration private from now on.
        chmod(path, static_cast<mode_t>(mode));
    }
    // An empty path probes the current working folder.
    std::string probe = dir + "xx-rw-test.qqq";
    FILE* file = std::fopen(probe.c_str(), "wb");
    if (!file) {
        if (error_text) error_text->append(probe);
        return 0;
    }
    std::fclose(file);
    std::remove(probe.c_str());
    return 1;
}

int xirr_client_set_up_config_directory(const char* base_name) {
    if (!base_name) return 0;
    // A second call is logged but still goes ahead and may replace the earlier folder.
    if (have_config_directory) {
        XIRR_LOG(1, "Error in xirr_client_set_up_config_directory(), attempt to change config "
                    "directory path after initial configuration.\n");
        XIRR_LOG(3, "Old path '%s', new base name '%s'\n", config_directory.c_str(), base_name);
    }
    std::string appdata = xirr_application_data_folder();
    if (appdata.empty()) {
        XIRR_LOG(1, "Error in xirr_client_set_up_config_directory(), no %%APPDATA%% environment "
                    "variable, cannot continue.\n");
        return 0;
    }
    std::string path = appdata + "/" + base_name;
    std::string error_text;
    // Mode 0700 keeps the folder private to the user.
    int ok = xirr_create_and_check_writeable_directory(path.c_str(), 0700, &error_text);
    XIRR_LOG(3, "Checking config directory: %s%s\n", path.c_str(), ok ? "" : " [FAIL]");
    if (!ok) {
        XIRR_LOG(2,
                 "Warning in xirr_client_set_up_config_directory(), unable to create '%s' "
                 "directory in %%APPDATA%%?\n",
                 base_name);
        config_directory.clear();
        have_config_directory = false;
    } else {
        config_directory = path;
        have_config_directory = true;
    }
    XIRR_LOG(3, "xirr_client_set_up_config_directory() - got final config directory '%s'\n",
             config_directory.c_str());
    return 1;
}

const char* xirr_client_config_directory() {
    // This is nullptr after a failed setup, since the failing branch clears the flag.
    return have_config_directory ? config_directory.c_str() : nullptr;
}
