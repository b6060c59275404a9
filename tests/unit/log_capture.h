#pragma once
// Sends the debug log to a file of its own for the life of the object, at level 3,
// so a test can read back the messages the code under test wrote.
#include "foundation/log.h"
#include "tests/support/test_support.h"

#include <cstdio>
#include <string>

class log_capture {
  public:
    log_capture() : saved_level_(xirr_debug_level) {
        xirr_debug_level = 3;
        restart();
    }
    ~log_capture() {
        if (xirr_client_debug_logfile_is_open()) xirr_client_debug_logfile_close();
        xirr_debug_level = saved_level_;
    }
    log_capture(const log_capture&) = delete;
    log_capture& operator=(const log_capture&) = delete;

    // Everything logged since construction or the last take(); starts afresh.
    std::string take() {
        if (xirr_client_debug_logfile_is_open()) xirr_client_debug_logfile_close();
        std::string text = file_exists(path()) ? read_file(path()) : std::string();
        restart();
        return text;
    }

  private:
    std::string path() const { return dir_ / "log.txt"; }
    void restart() {
        if (xirr_client_debug_logfile_is_open()) xirr_client_debug_logfile_close();
        std::remove(path().c_str());
        xirr_client_set_debug_logfile_name(path().c_str());
    }

    temp_dir dir_;
    int saved_level_;
};
