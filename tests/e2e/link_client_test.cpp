// The real client binary against the demo server over TLS on loopback: the
// server script asserts what the client sends, and refuses to be trusted
// when its certificate is from another CA or for another name.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/scripted_server.h"
#include "tests/support/test_support.h"

namespace {

// The client binary pointed at the server, with every user folder in t.
std::vector<std::string> client_args(const scripted_server& server) {
    return {vexor_binary(), "--server", server.address(), "--ca-file", server.ca_file()};
}

TEST(LinkClient, FirstLineIsTheIdentificationAndAClosedLinkStaysClosed) {
    // After the close the server keeps listening for a while: a client that
    // reconnected would be seen there and fail the script.
    scripted_server server("timeout 30000\n"
                           "expect-prefix _Vexor \n"
                           "send Welcome to the test.\\n;tbclear;\n"
                           "close\n"
                           "expect-no-connection 1500\n");
    ASSERT_GT(server.port(), 0);
    temp_dir t;
    child_process client(client_args(server), client_env(t), t / "client.txt");
    ASSERT_EQ(server.finish(30000), 0) << server.log() << client.report(t / "client.txt");

    std::vector<std::string> lines = server.received_lines();
    ASSERT_EQ(lines.size(), 1u);
    // Exactly the identification: the default identifier, the version, a
    // line feed and no carriage return (the log shows one as \x0d).
    EXPECT_TRUE(std::regex_match(lines[0], std::regex("_Vexor DFLT[0-9a-f]{28} 1\\.095-w32-rc4")))
        << lines[0];

    // The end of the connection is no reason to exit.
    EXPECT_TRUE(client.running()) << read_file(t / "client.txt");
}

TEST(LinkClient, CertificateFromAnotherCaOrForAnotherNameIsRefused) {
    const std::vector<std::vector<std::string>> variants = {{"--other-ca"},
                                                            {"--cert-host", "wrong.example"}};
    for (const auto& options : variants) {
        SCOPED_TRACE(options[0]);
        scripted_server server("timeout 20000\nexpect-prefix _Vexor \n", options);
        ASSERT_GT(server.port(), 0);
        temp_dir t;
        child_process client(client_args(server), client_env(t), t / "client.txt");
        int status = server.finish(20000);
        std::string log = server.log();
        EXPECT_GT(status, 0) << log;
        // The client broke off the handshake: no line ever reached the server.
        EXPECT_NE(log.find("handshake failed"), std::string::npos) << log;
        EXPECT_TRUE(server.received_lines().empty());
    }
}

} // namespace
