#pragma once
// Sends the debug log to a file of its own for the life of the object, so a test
// can read back the messages the code under test wrote.
#include "foundation/log.h"
#include "tests/support/test_support.h"

#include <string>

class log_capture {
  public:
    explicit log_capture(int level = 3);
    ~log_capture();
    log_capture(const log_capture&) = delete;
    log_capture& operator=(const log_capture&) = delete;

    // Everything logged since construction or the last take(); starts afresh.
    std::string take();
    // Everything logged since construction or the last take(); the log stays open.
    std::string text() const;
    // Whether `line` (with its line feed, if it has one) was logged.
    // Whether a message beginning a line of the log held this text.
    bool saw(const std::string& line) const {
        const std::string logged = text();
        for (size_t at = 0; (at = logged.find(line, at)) != std::string::npos; ++at)
            if (at == 0 || logged[at - 1] == '\n') return true;
        return false;
    }

  private:
    std::string path() const { return dir_ / "log.txt"; }
    void restart();

    temp_dir dir_;
    int saved_level_;
};

// The log without the lines the log writes about opening its own file.
std::string without_open_line(const std::string& log);
