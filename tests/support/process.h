#pragma once
// Child processes for end-to-end tests: start, wait with a time limit, kill.
#include <string>
#include <vector>

class child_process {
  public:
    // Starts argv[0] with the given arguments and extra "NAME=value" environment
    // entries; stdout and stderr go to the log file when one is given.
    child_process(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                  const std::string& log_file = "");
    ~child_process(); // kills the child if it still runs
    child_process(const child_process&) = delete;
    child_process& operator=(const child_process&) = delete;

    int pid() const { return pid_; }
    // Waits up to ms milliseconds; true when the child ended (status in exit_status).
    bool wait(int ms);
    bool running();
    void kill_now();
    // Exit status, or 128 + signal when killed by one; -1 while unknown.
    int exit_status() const { return status_; }
    // For a failure message: how the child ended, or, while it runs, the
    // stacks of its threads (when gdb is at hand), then its log file.
    std::string report(const std::string& log_file);

  private:
    int pid_ = -1;
    int status_ = -1;
};

class temp_dir;

// The environment of a client run whose every user folder lies in t.
std::vector<std::string> client_env(const temp_dir& t);

// Waits until the file exists and is not empty (or ms pass); returns whether it does.
bool wait_for_file(const std::string& path, int ms);
