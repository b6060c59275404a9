#include "tests/support/scripted_server.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

scripted_server::scripted_server(const std::string& script,
                                 const std::vector<std::string>& options) {
    const std::string binary = demo_server_binary();
    // A missing binary counts as a test failure, but the object is left with no process and port
    // 0, so finish then returns -1.
    if (access(binary.c_str(), X_OK) != 0) {
        ADD_FAILURE() << "vexor-demo-server not built (looked for " << binary << ")";
        return;
    }
    std::vector<std::string> argv = {binary,         "--listen",    "127.0.0.1:0", "--state",
                                     dir_ / "state", "--port-file", dir_ / "port"};
    if (!script.empty()) {
        write_file(dir_ / "script", script);
        argv.push_back("--script");
        argv.push_back(dir_ / "script");
    }
    argv.insert(argv.end(), options.begin(), options.end());
    process_ =
        std::make_unique<child_process>(argv, std::vector<std::string>{}, dir_ / "server.log");
    // The port file is written whole (renamed into place) once the server listens.
    if (wait_for_file(dir_ / "port", 20000)) port_ = std::atoi(read_file(dir_ / "port").c_str());
    EXPECT_GT(port_, 0) << "the demo server did not start: " << log();
}

std::vector<std::string> scripted_server::received_lines() const {
    std::vector<std::string> lines;
    std::istringstream in(log());
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("< ", 0) == 0) lines.push_back(line.substr(2));
    return lines;
}

int scripted_server::finish(int ms) {
    if (!process_) return -1;
    // Returns -1 both when the server never started and when it still runs after ms.
    if (!process_->wait(ms)) return -1;
    return process_->exit_status();
}
