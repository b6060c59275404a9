// The game connection over real TLS on loopback: the demo server in scripted
// mode asserts what the client sends; the client side is the headless link
// that the main window drives each tick.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "link/game_link.h"
#include "link/tls.h"
#include "tests/support/log_capture.h"
#include "tests/support/loopback.h"
#include "tests/support/scripted_server.h"
#include "tests/support/test_support.h"

namespace {

struct collecting_sink : xirr_stream_sink {
    std::string text;
    std::vector<std::string> tags;
    int echo_off_count = 0, echo_on_count = 0;
    void server_text(const char* t, int length) override { text.append(t, length); }
    void tagged_data(const char* name, const char* data, int length) override {
        tags.push_back(std::string(name) + "|" + std::string(data, length));
    }
    void echo_off() override { ++echo_off_count; }
    void echo_on() override { ++echo_on_count; }
};

class LinkConnection : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_EQ(init_ssl(), 1); }

    xirr_link_settings settings(const scripted_server& server,
                                const std::string& host = "localhost") {
        xirr_link_settings s;
        s.host = host;
        s.port = server.port();
        s.tls_ca_file = server.ca_file();
        s.identifier = "DFLT0123456789abcdef0123456789ab";
        return s;
    }

    // Ticks (without the 20 ms pause) until the link reports an end.
    static link_result run_until_end(xirr_game_link& link, xirr_stream_sink& sink, int ms) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < deadline) {
            link_result ended = link.service(sink);
            if (ended != link_result::ok) return ended;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return link_result::ok;
    }
};

TEST(LinkOutgoing, OverflowKeepsFirstBytesAndPartialWriteKeepsOrder) {
    xirr_game_link link;
    std::string big(12000, 'x');
    for (int i = 0; i < 12000; ++i)
        big[i] = (char)('a' + i % 26);
    log_capture log;
    link.append_outgoing_string(big.c_str());
    const std::string overflow =
        "Error in append_outgoing_string() - not enough space in outgoing buffer?\n";
    std::string logged = log.take();
    size_t first = logged.find(overflow);
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(logged.find(overflow, first + 1), std::string::npos); // once
    ASSERT_EQ(link.outgoing_count(), xirr_game_link::outgoing_size);
    EXPECT_EQ(std::string(link.outgoing(), link.outgoing_count()),
              big.substr(0, xirr_game_link::outgoing_size));
    link.append_outgoing_string("more");
    EXPECT_EQ(link.outgoing_count(), xirr_game_link::outgoing_size);

    link.reset_stream();
    EXPECT_EQ(link.outgoing_count(), 0);
    link.append_outgoing_string("0123456");
    link.send_line("89");
    ASSERT_EQ(std::string(link.outgoing(), link.outgoing_count()), "012345689\n");
    link.outgoing_written(3);
    EXPECT_EQ(std::string(link.outgoing(), link.outgoing_count()), "345689\n");
    link.outgoing_written(0);
    EXPECT_EQ(link.outgoing_count(), 7);
    link.outgoing_written(7);
    EXPECT_EQ(link.outgoing_count(), 0);
}

TEST_F(LinkConnection, IdentificationFirstThenDialogueAndOrderlyClose) {
    // A long identifier is cut at 33 characters.
    const std::string identifier = "DFLT0123456789abcdef0123456789abXYZ-too-long";
    const std::string identification =
        "_Vexor " + identifier.substr(0, 33) + " " + xirr_game_link::client_version;
    scripted_server server("timeout 10000\n"
                           "expect " +
                           identification +
                           "\n"
                           "send Welcome\\n;slogin;Bob;elogin;Password: \\xff\\xfe\\x01\n"
                           "expect secret\n"
                           "send \\xff\\xfd\\x01Hello;;there\\n\n"
                           "expect look\n"
                           "close\n");
    xirr_link_settings s = settings(server);
    s.identifier = identifier;
    xirr_game_link link;
    ASSERT_EQ(link.connect(s), link_result::ok);
    EXPECT_TRUE(link.is_connected());
    ASSERT_EQ(std::string(link.outgoing(), link.outgoing_count()), identification + "\n");

    collecting_sink sink;
    // The first tick only notes the connection; the second writes.
    EXPECT_EQ(link.service(sink), link_result::ok);
    EXPECT_EQ(link.outgoing_count(), (int)identification.size() + 1);
    EXPECT_EQ(link.service(sink), link_result::ok);
    EXPECT_EQ(link.outgoing_count(), 0);

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (sink.echo_off_count == 0 && std::chrono::steady_clock::now() < deadline) {
        ASSERT_EQ(link.service(sink), link_result::ok);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    link.send_line("secret");
    while (sink.echo_on_count == 0 && std::chrono::steady_clock::now() < deadline) {
        ASSERT_EQ(link.service(sink), link_result::ok);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    link.send_line("look");
    EXPECT_EQ(run_until_end(link, sink, 10000), link_result::closed);
    EXPECT_FALSE(link.is_connected());
    // DONT ECHO puts out its line break before the password mode starts.
    EXPECT_EQ(sink.text, "Welcome\nPassword: \nHello;there\n");
    EXPECT_EQ(sink.tags, (std::vector<std::string>{"login|Bob"}));
    EXPECT_EQ(server.finish(5000), 0) << server.log();
}

TEST_F(LinkConnection, UnknownHostIsALookupFailure) {
    xirr_game_link link;
    xirr_link_settings s;
    s.host = "no-such-host.invalid";
    EXPECT_EQ(link.connect(s), link_result::lookup_failed);
    EXPECT_FALSE(link.is_connected());
}

TEST_F(LinkConnection, ScriptSkipsIgnoredLines) {
    scripted_server server(
        "timeout 10000\nignore vxping\nexpect-prefix _Vexor \nexpect look\nclose\n");
    xirr_game_link link;
    ASSERT_EQ(link.connect(settings(server)), link_result::ok);
    link.send_line("vxping");
    link.send_line("look");
    collecting_sink sink;
    EXPECT_EQ(run_until_end(link, sink, 10000), link_result::closed);
    EXPECT_EQ(server.finish(5000), 0) << server.log();
}

TEST_F(LinkConnection, ResetIsLostNotClosed) {
    scripted_server server("timeout 10000\nexpect-prefix _Vexor DFLT\nsend bye\\n\nreset\n");
    xirr_game_link link;
    ASSERT_EQ(link.connect(settings(server)), link_result::ok);
    collecting_sink sink;
    EXPECT_EQ(run_until_end(link, sink, 10000), link_result::lost);
    EXPECT_EQ(server.finish(5000), 0) << server.log();
}

TEST_F(LinkConnection, UntrustedOrMisnamedCertificateIsRefused) {
    struct row {
        const char* why;
        std::vector<std::string> server_options;
        const char* host;
        long verify_error; // X509_V_OK: accepted
    };
    const row rows[] = {
        {"own CA, name", {}, "localhost", X509_V_OK},
        {"own CA, address", {}, "127.0.0.1", X509_V_OK},
        {"unknown CA", {"--other-ca"}, "localhost", X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY},
        {"other host name",
         {"--cert-host", "wrong.example"},
         "localhost",
         X509_V_ERR_HOSTNAME_MISMATCH},
        {"name only, reached by address",
         {"--cert-host", "localhost"},
         "127.0.0.1",
         X509_V_ERR_IP_ADDRESS_MISMATCH},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.why);
        scripted_server server("timeout 10000\nexpect-prefix _Vexor \n", r.server_options);
        xirr_game_link link;
        log_capture log;
        link_result result = link.connect(settings(server, r.host));
        const bool accepted = r.verify_error == X509_V_OK;
        if (!accepted) {
            // Why the certificate was refused is in the debug log.
            EXPECT_NE(log.take().find(X509_verify_cert_error_string(r.verify_error)),
                      std::string::npos);
        }
        if (accepted) {
            EXPECT_EQ(result, link_result::ok);
            collecting_sink sink;
            link.service(sink);
            link.service(sink);
            EXPECT_EQ(server.finish(10000), 0) << server.log();
            link.close();
        } else {
            EXPECT_EQ(result, link_result::connect_failed);
            EXPECT_FALSE(link.is_connected());
            EXPECT_EQ(link.outgoing_count(), 0); // nothing was ever meant for that peer
            EXPECT_NE(server.finish(10000), 0);
        }
    }
}

TEST_F(LinkConnection, BackedUpWritesKeepTheirOrder) {
    // The server does not read for a while and has a small window, so the
    // outgoing buffer backs up and later writes resume where they stopped.
    const int lines = 30000;
    auto line_text = [](int i) {
        return "line " + std::to_string(i) + " " + std::string(180, (char)('a' + i % 26));
    };
    std::string script = "timeout 60000\nexpect-prefix _Vexor \nsleep 3000\n";
    for (int i = 0; i < lines; ++i)
        script += "expect " + line_text(i) + "\n";
    script += "close\n";
    scripted_server server(script, {"--rcvbuf", "4096"});
    xirr_game_link link;
    ASSERT_EQ(link.connect(settings(server)), link_result::ok);
    collecting_sink sink;
    int next = 0, backed_up_ticks = 0;
    link_result ended = link_result::ok;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ended == link_result::ok && std::chrono::steady_clock::now() < deadline) {
        while (next < lines) {
            std::string text = line_text(next);
            if (link.outgoing_count() + (int)text.size() + 1 > xirr_game_link::outgoing_size) break;
            link.send_line(text.c_str());
            ++next;
        }
        ended = link.service(sink);
        if (link.outgoing_count() > 0 && link.was_connected()) ++backed_up_ticks;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_EQ(ended, link_result::closed);
    EXPECT_EQ(next, lines);
    EXPECT_GT(backed_up_ticks, 0);
    EXPECT_EQ(server.finish(10000), 0) << server.log().substr(0, 2000);
}

TEST_F(LinkConnection, DemoModeSpeaksTheClientsWireFormat) {
    // The demo dialogue decoded without a single warning: escapes, telnet and
    // tags all as the client expects them.
    struct strict_sink : collecting_sink {
        std::vector<std::string> warnings;
        bool warnings_wanted() const override { return true; }
        void warning(const char* line) override { warnings.push_back(line); }
    } sink;
    scripted_server server("");
    xirr_game_link link;
    xirr_link_settings s = settings(server);
    ASSERT_EQ(link.connect(s), link_result::ok);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto tick_until = [&](auto done) {
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            link_result ended = link.service(sink);
            ASSERT_EQ(ended, link_result::ok)
                << xirr_game_link::message(ended) << " (read_error "
                << link.connection().read_error() << ", error " << link.connection().error()
                << ")\n"
                << server.log() << "server status " << server.finish(100);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(done());
    };
    tick_until([&] { return sink.text.find("known? ") != std::string::npos; });
    link.send_line("tester");
    tick_until([&] { return sink.echo_off_count == 1; });
    link.send_line("a secret");
    tick_until([&] { return !sink.tags.empty(); });
    EXPECT_EQ(sink.tags[0], "login|Tester");
    EXPECT_EQ(sink.echo_on_count, 1);
    link.send_line("vxping");
    tick_until([&] {
        for (const std::string& t : sink.tags)
            if (t == "event|vxpong") return true;
        return false;
    });
    // The lively part: scenery with a status tag follows on its own.
    tick_until([&] {
        for (const std::string& t : sink.tags)
            if (t.rfind("hp|", 0) == 0) return true;
        return false;
    });
    EXPECT_TRUE(sink.warnings.empty()) << sink.warnings.front();
    EXPECT_EQ(sink.text.find("secret"), std::string::npos);
    link.send_line("quit");
    EXPECT_EQ(run_until_end(link, sink, 10000), link_result::closed);
}

// A loopback port whose accept queue is full: connects to it are never answered.
struct unanswering_port : loopback_listener {
    int filler = -1;
    unanswering_port() : loopback_listener(0) {
        sockaddr_in a = loopback_address(port);
        filler = socket(AF_INET, SOCK_STREAM, 0);
        connect(filler, (sockaddr*)&a, sizeof a);
    }
    ~unanswering_port() { close(filler); }
};

// A loopback port that completes TCP but never says a word of TLS.
struct silent_port : loopback_listener {
    silent_port() : loopback_listener(4) {}
};

TEST_F(LinkConnection, SilentPeersGiveUpAtTheConnectBound) {
    EXPECT_EQ(xirr_link_settings().connect_limit_ms, 5000);
    unanswering_port never;
    silent_port silent;
    for (int port : {never.port, silent.port}) {
        SCOPED_TRACE(port == never.port ? "TCP never answers" : "TLS never answers");
        xirr_game_link link;
        xirr_link_settings s;
        s.host = "localhost";
        s.port = port;
        // A short bound: the outcome is the timeout code, whatever the bound.
        s.connect_limit_ms = 200;
        EXPECT_EQ(link.connect(s), link_result::connect_failed);
        EXPECT_EQ(link.connection().error(), -41);
    }
}

} // namespace

// Connects the link and lets it say who it is; returns once the server has
// sent its whole burst, which then waits on the socket for the next tick.
void start_burst(xirr_game_link& link, collecting_sink& sink, scripted_server& server) {
    ASSERT_EQ(link.service(sink), link_result::ok); // notes the connection
    ASSERT_EQ(link.service(sink), link_result::ok); // sends the identification
    auto sent_by = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (server.log().find("> repeat of") == std::string::npos &&
           std::chrono::steady_clock::now() < sent_by)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

TEST_F(LinkConnection, OneTickReadsNoMoreThanItsBudgetAndTheRestFollows) {
    // 400 kB in one burst, four times the budget, so later ticks must take the rest.
    const std::string line = "flood 0123456789abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ\n";
    const int lines = 6000;
    scripted_server server("timeout 20000\n"
                           "expect-prefix _Vexor\n"
                           "repeat " +
                           std::to_string(lines) + " " + line.substr(0, line.size() - 1) +
                           "\\n\n"
                           "send done\\n\n"
                           "expect bye\n");
    xirr_game_link link;
    ASSERT_EQ(link.connect(settings(server)), link_result::ok);
    xirr_read_budget budget;
    budget.bytes = 100000;
    budget.time = std::chrono::minutes(1);
    link.set_read_budget(budget);

    collecting_sink sink;
    start_burst(link, sink, server);
    const size_t total = line.size() * lines + 5;
    size_t largest_tick = sink.text.size();
    int spent = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (sink.text.size() < total && std::chrono::steady_clock::now() < deadline) {
        size_t before = sink.text.size();
        ASSERT_EQ(link.service(sink), link_result::ok);
        largest_tick = std::max(largest_tick, sink.text.size() - before);
        spent += link.budget_spent() ? 1 : 0;
    }
    ASSERT_EQ(sink.text.size(), total);
    EXPECT_EQ(sink.text.substr(sink.text.size() - 5), "done\n");
    // The budget is checked after each read of at most read_size bytes.
    EXPECT_LT(largest_tick, (size_t)budget.bytes + xirr_game_link::read_size);
    EXPECT_GT(spent, 0);
    link.send_line("bye");
    link.service(sink);
    EXPECT_EQ(server.finish(10000), 0) << server.log();
}

// A key waiting for the GUI thread ends a tick after its first piece, with the
// budget reported spent so the rest is read right after the key.
TEST_F(LinkConnection, WaitingInputEndsATickAfterOnePiece) {
    const std::string line = "flood 0123456789abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ\n";
    scripted_server server("timeout 20000\n"
                           "expect-prefix _Vexor\n"
                           "repeat 3000 " +
                           line.substr(0, line.size() - 1) +
                           "\\n\n"
                           "send done\\n\n"
                           "expect bye\n");
    xirr_game_link link;
    ASSERT_EQ(link.connect(settings(server)), link_result::ok);
    // The budget takes a plain function, so its state is static: set afresh
    // for each run of the test.
    static int asked;
    static bool waiting;
    asked = 0;
    waiting = true;
    xirr_read_budget budget;
    budget.time = std::chrono::minutes(1);
    budget.input_waiting = [] {
        ++asked;
        return waiting;
    };
    link.set_read_budget(budget);

    collecting_sink sink;
    start_burst(link, sink, server);
    const size_t total = line.size() * 3000 + 5;
    // Wait for a tick that finds text: each then stops after one piece.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (sink.text.empty() && std::chrono::steady_clock::now() < deadline) {
        ASSERT_EQ(link.service(sink), link_result::ok);
        if (sink.text.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(sink.text.empty());
    EXPECT_LE(sink.text.size(), (size_t)xirr_game_link::read_size);
    EXPECT_TRUE(link.budget_spent());
    EXPECT_GE(asked, 1);
    // With nothing waiting the ticks take the rest as before.
    waiting = false;
    while (sink.text.size() < total && std::chrono::steady_clock::now() < deadline)
        ASSERT_EQ(link.service(sink), link_result::ok);
    ASSERT_EQ(sink.text.size(), total);
    link.send_line("bye");
    link.service(sink);
    EXPECT_EQ(server.finish(10000), 0) << server.log();
}

namespace {

// Whether a context loaded with the system roots trusts the certificate
// (a self-signed root verifies exactly when the store can find it).
bool system_roots_trust(X509* cert) {
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    EXPECT_EQ(xirr_ssl_load_system_roots(context), 1);
    X509_STORE_CTX* check = X509_STORE_CTX_new();
    X509_STORE_CTX_init(check, SSL_CTX_get_cert_store(context), cert, nullptr);
    const bool trusted = X509_verify_cert(check) == 1;
    X509_STORE_CTX_free(check);
    SSL_CTX_free(context);
    return trusted;
}

X509* first_certificate(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return nullptr;
    X509* cert = PEM_read_X509(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    return cert;
}

} // namespace

// The system roots come from the library's default places, the roots file
// read on first need; SSL_CERT_FILE and SSL_CERT_DIR still choose other roots.
TEST_F(LinkConnection, SystemRootsAreFoundLazilyAndTheEnvironmentIsHonoured) {
    scripted_server server("timeout 1000\n");
    ASSERT_GT(server.port(), 0);
    X509* private_ca = first_certificate(server.ca_file());
    ASSERT_NE(private_ca, nullptr);
    {
        // The library's own defaults: a root of the system bundle is trusted
        // once a chain asks for it, the private CA is not.
        scoped_env file("SSL_CERT_FILE", X509_get_default_cert_file());
        scoped_env dir("SSL_CERT_DIR", X509_get_default_cert_dir());
        if (X509* system_root = first_certificate(X509_get_default_cert_file())) {
            EXPECT_TRUE(system_roots_trust(system_root));
            X509_free(system_root);
        }
        EXPECT_FALSE(system_roots_trust(private_ca));
    }
    {
        scoped_env file("SSL_CERT_FILE", server.ca_file());
        EXPECT_TRUE(system_roots_trust(private_ca));
    }
    {
        temp_dir folder;
        char name[32];
        std::snprintf(name, sizeof name, "/%08lx.0", X509_subject_name_hash(private_ca));
        write_file(folder.path() + name, read_file(server.ca_file()));
        scoped_env dir("SSL_CERT_DIR", folder.path());
        EXPECT_TRUE(system_roots_trust(private_ca));
    }
    X509_free(private_ca);
    server.finish(5000);
}
