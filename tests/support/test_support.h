#pragma once
// Helpers shared by the test suites.
#include <string>

// A fresh folder under $TMPDIR, removed with its contents when the object dies.
class temp_dir {
  public:
    temp_dir();
    ~temp_dir();
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// Sets an environment variable for the life of the object, then restores it.
class scoped_env {
  public:
    scoped_env(const char* name, const std::string& value);
    ~scoped_env();
    scoped_env(const scoped_env&) = delete;
    scoped_env& operator=(const scoped_env&) = delete;

  private:
    std::string name_;
    std::string old_;
    bool had_old_;
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& text);
bool file_exists(const std::string& path);

// The source tree and the built binaries (environment variables of the same
// names override the paths the build recorded).
std::string source_dir();
std::string vexor_binary();       // VEXOR_BINARY
std::string demo_server_binary(); // VEXOR_DEMO_SERVER
