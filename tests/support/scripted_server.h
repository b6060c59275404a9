#pragma once
// The demo server as a test's peer: one script (or, with an empty script, the
// demo) in a folder of its own, on a free loopback port, its log kept.
#include "tests/support/process.h"
#include "tests/support/test_support.h"

#include <memory>
#include <string>
#include <vector>

class scripted_server {
  public:
    // Starts the server and waits (polling) until it names its port.
    explicit scripted_server(const std::string& script,
                             const std::vector<std::string>& options = {});

    int port() const { return port_; } // 0 when the server did not start
    std::string address() const { return "localhost:" + std::to_string(port_); }
    std::string ca_file() const { return dir_ / "state/ca.pem"; }
    std::string log() const { return read_file(dir_ / "server.log"); }
    // The lines the server received, in order (its log's "< " lines).
    std::vector<std::string> received_lines() const;
    // The exit status (128 + signal when killed), waiting up to ms; -1 while it runs.
    int finish(int ms);

  private:
    temp_dir dir_;
    std::unique_ptr<child_process> process_;
    int port_ = 0;
};
