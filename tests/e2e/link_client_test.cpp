// The real client binary against the demo server over TLS on loopback: the
// server script asserts what the client sends, and refuses to be trusted
// when its certificate is from another CA or for another name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/test_support.h"

namespace {

// The lines the scripted server received ("< " lines of its log).
std::vector<std::string> received_lines(const std::string& log) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("< ", 0) == 0) lines.push_back(line.substr(2));
    return lines;
}

struct scripted_run {
    temp_dir t;
    std::unique_ptr<child_process> server;
    int port = 0;

    scripted_run(const std::string& script, const std::vector<std::string>& options = {}) {
        write_file(t / "script", script);
        std::vector<std::string> argv = {demo_server_binary(),
                                         "--listen",
                                         "127.0.0.1:0",
                                         "--state",
                                         t / "server",
                                         "--port-file",
                                         t / "port",
                                         "--script",
                                         t / "script"};
        argv.insert(argv.end(), options.begin(), options.end());
        server.reset(new child_process(argv, {}, t / "server.log"));
        if (wait_for_file(t / "port", 10000)) port = std::atoi(read_file(t / "port").c_str());
    }
    std::vector<std::string> client_args() {
        return {vexor_binary(), "--server", "localhost:" + std::to_string(port),
                "--ca-file", t / "server/ca.pem"};
    }
};

TEST(LinkClient, FirstLineIsTheIdentificationAndAClosedLinkStaysClosed) {
    scripted_run run("timeout 30000\n"
                     "expect-prefix _Vexor \n"
                     "send Welcome to the test.\\n;tbclear;\n"
                     "close\n");
    ASSERT_GT(run.port, 0);
    child_process client(run.client_args(), client_env(run.t), run.t / "client.txt");
    ASSERT_TRUE(run.server->wait(30000));
    ASSERT_EQ(run.server->exit_status(), 0) << read_file(run.t / "server.log");

    std::vector<std::string> lines = received_lines(read_file(run.t / "server.log"));
    ASSERT_EQ(lines.size(), 1u);
    // Exactly the identification: the default identifier, the version, a
    // line feed and no carriage return (the log shows one as \x0d).
    EXPECT_TRUE(std::regex_match(lines[0], std::regex("_Vexor DFLT[0-9a-f]{28} 1\\.095-w32-rc4")))
        << lines[0];

    // The end of the connection is no reason to exit, and nothing reconnects.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(client.running()) << read_file(run.t / "client.txt");
}

TEST(LinkClient, CertificateFromAnotherCaOrForAnotherNameIsRefused) {
    const std::vector<std::vector<std::string>> variants = {{"--other-ca"},
                                                            {"--cert-host", "wrong.example"}};
    for (const auto& options : variants) {
        SCOPED_TRACE(options[0]);
        scripted_run run("timeout 20000\nexpect-prefix _Vexor \n", options);
        ASSERT_GT(run.port, 0);
        child_process client(run.client_args(), client_env(run.t), run.t / "client.txt");
        ASSERT_TRUE(run.server->wait(20000));
        std::string log = read_file(run.t / "server.log");
        EXPECT_NE(run.server->exit_status(), 0) << log;
        // The client broke off the handshake: no line ever reached the server.
        EXPECT_NE(log.find("handshake failed"), std::string::npos) << log;
        EXPECT_TRUE(received_lines(log).empty());
    }
}

} // namespace
