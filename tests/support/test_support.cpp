/*
 * Test helpers for the suites. temp_dir makes a new folder with mkdtemp under $TMPDIR, or under
 * /tmp when that is unset or empty, and deletes it with its contents on destruction. scoped_env
 * sets a variable and later restores or unsets it. The file helpers read and write whole files in
 * binary mode. The path getters prefer an environment variable over the path the build recorded.
 */
#include "tests/support/test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

temp_dir::temp_dir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vexor-test-XXXXXX";
    // mkdtemp rewrites the trailing XXXXXX in place, so afterwards pattern holds the created path;
    // a failure throws instead of leaving path_ empty.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

temp_dir::~temp_dir() {
    std::error_code ec;
    // Owner permissions are added first so remove_all can enter and delete folders a test left
    // unreadable or unwritable; errors go to ec so the destructor never throws.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

scoped_env::scoped_env(const char* name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name);
    // had_old_ tells an unset variable from a set one, so the destructor can unset it rather than
    // leave a value behind.
    had_old_ = old != nullptr;
    if (old) old_ = old;
    setenv(name, value.c_str(), 1);
}

scoped_env::~scoped_env() {
    if (had_old_)
        setenv(name_.c_str(), old_.c_str(), 1);
    else
        unsetenv(name_.c_str());
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

bool file_exists(const std::string& path) {
    return std::filesystem::exists(path);
}

namespace {

// An unset or empty variable falls back to the recorded path.
std::string from_env_or(const char* name, const char* recorded) {
    const char* value = std::getenv(name);
    return value && *value ? value : recorded;
}

} // namespace

std::string source_dir() {
    return from_env_or("VEXOR_SOURCE_DIR", VEXOR_SOURCE_DIR_PATH);
}
std::string vexor_binary() {
    return from_env_or("VEXOR_BINARY", VEXOR_BINARY_PATH);
}
std::string demo_server_binary() {
    return from_env_or("VEXOR_DEMO_SERVER", VEXOR_DEMO_SERVER_PATH);
}
