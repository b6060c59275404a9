// The HTTP downloader against a tiny HTTP server on loopback: file and
// data-callback modes, progress, and every way an answer can go wrong.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "net/http_downloader.h"
#include "tests/support/log_capture.h"
#include "tests/support/loopback.h"
#include "tests/support/net_test_server.h"
#include "tests/support/test_support.h"

namespace {

// Collects what the downloader's callbacks report through the user pointer. on_data appends each
// piece and returns accept, and a false return ends the transfer.
struct progress_log {
    std::vector<std::pair<long long, long long>> reports;
    std::string data;
    bool accept = true;
    static void on_progress(void* user, long long received, long long expected) {
        static_cast<progress_log*>(user)->reports.push_back({received, expected});
    }
    static bool on_data(void* user, const char* bytes, int length) {
        progress_log* p = static_cast<progress_log*>(user);
        p->data.append(bytes, length);
        return p->accept;
    }
};

// message is a piece of text that must appear in the captured log. A file of nullptr means no file
// may exist afterwards. body_limit -1 is the default the downloader is given when no limit is
// tested.
struct downloader_case {
    const char* name;
    std::string response;
    bool ok;
    const char* file; // expected content, nullptr: no file
    const char* message;
    long long body_limit = -1;
    int stall_timeout_ms = xirr_http_downloader::default_stall_timeout_ms;
};

// The shared prefix of download()'s error messages, for building the exact texts expected.
const std::string E = "Error in xirr_http_downloader::download(), ";

TEST(NetDownloader, FileModeAnswers) {
    // Repeating the alphabet makes any lost, doubled or reordered bytes across the several reads
    // change the content.
    std::string body(20000, 'x');
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>('a' + i % 26);
    // With a limit of 5, a body of exactly 5 bytes passes. A 6-byte Content-Length is refused
    // before any body is read. Bodies with no length, or chunked, fail once more than 5 bytes have
    // arrived. A 404 past the limit still fails as a 404. The reset case checks no message.
    const std::vector<downloader_case> cases = {
        {"200 with a length", net_test_server::ok("hello"), true, "hello", nullptr},
        {"a body larger than one read", net_test_server::ok(body), true, body.c_str(), nullptr},
        {"content length 0 makes an empty file", net_test_server::ok(""), true, "", nullptr},
        {"chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nhel\r\n2\r\nlo\r\n0\r\n\r\n",
         true, "hello", nullptr},
        {"a body without length ends at the close",
         "HTTP/1.0 200 OK\r\nContent-Type: audio/ogg\r\n\r\nhello", true, "hello", nullptr},
        {"404 creates no file", "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nnop", false,
         nullptr,
         "Warning in xirr_http_downloader::callback_message_received(), download failed "
         "for file '"},
        {"a close before the announced length",
         "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello", false, nullptr,
         "connection closed before the whole answer arrived."},
        {"a chunked body cut short",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n", false, nullptr,
         "connection closed before the whole answer arrived."},
        {"a close before any answer", "", false, nullptr,
         "connection closed before the whole answer arrived."},
        {"a garbled status line", "HTTP/1.1 abc\r\n\r\n", false, nullptr,
         "http data fetch failed."},
        {"a reset in the body",
         std::string("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello") +
             net_test_server::reset_marker,
         false, nullptr, nullptr},
        {"a body at its limit", net_test_server::ok("hello"), true, "hello", nullptr, 5},
        {"a 404 past the limit fails as a 404",
         "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found", false, nullptr,
         "Warning in xirr_http_downloader::callback_message_received(), download failed for "
         "file '",
         5},
        {"a Content-Length past the limit", net_test_server::ok("hello!"), false, nullptr,
         "Error in xirr_http_downloader::callback_message_received(), content length 6 above the "
         "limit of 5 bytes.  Aborting download.",
         5},
        {"a body without length past the limit", "HTTP/1.0 200 OK\r\n\r\nhello!", false, nullptr,
         "Error in xirr_http_downloader::callback_content_data_received(), more than 5 bytes "
         "received.  Aborting download.",
         5},
        {"a chunked body past the limit",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nhel\r\n3\r\nlo!\r\n0\r\n\r\n",
         false, nullptr, "more than 5 bytes received.", 5},
        {"a body that stalls",
         std::string("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello") +
             net_test_server::stall_marker,
         false, nullptr, "no data received for 300 ms.  Aborting download.", -1, 300},
    };
    // One server and directory serve every case. Each case puts its answer at "/f" and downloads
    // to the same file name.
    net_test_server server;
    temp_dir dir;
    for (const downloader_case& c : cases) {
        SCOPED_TRACE(c.name);
        server.set("/f", c.response);
        log_capture log(1);
        std::string file = dir / "out.bin";
        xirr_http_downloader d;
        progress_log progress;
        d.set_progress_callback(progress_log::on_progress, &progress);
        d.set_body_limit(c.body_limit);
        d.set_stall_timeout_ms(c.stall_timeout_ms);
        ASSERT_TRUE(d.set_connection("127.0.0.1", server.listener.port, false));
        EXPECT_EQ(d.download("127.0.0.1", "/f", file.c_str()), c.ok);
        // Every failed case expects no file, so a failure must not leave a partial file behind.
        EXPECT_EQ(file_exists(file), c.file != nullptr);
        if (c.file) {
            EXPECT_EQ(read_file(file), c.file);
        }
        // Cleared so the next case starts with no file present.
        remove(file.c_str());
        std::string text = log.take();
        if (c.message) {
            EXPECT_NE(text.find(c.message), std::string::npos) << text;
        }
        if (c.ok && !progress.reports.empty()) {
            // Once with 0 before the data, then after every piece, ending at the total.
            long long expected = progress.reports[0].second;
            EXPECT_EQ(progress.reports.front(), std::make_pair(0LL, expected));
            // The final report must equal the length of the expected content.
            EXPECT_EQ(progress.reports.back().first, (long long)strlen(c.file));
            for (size_t i = 1; i < progress.reports.size(); ++i)
                EXPECT_GT(progress.reports[i].first, progress.reports[i - 1].first);
        }
    }
}

// The space and the byte 0xE9 in the path must go out as %20 and %e9, with lowercase hex. The
// request text is checked exactly: the Host header carries the port, and Accept-Encoding is set to
// identity. Progress starts at (0, 10) and ends at (10, 10).
TEST(NetDownloader, RequestAndProgress) {
    net_test_server server;
    server.set("/sound%20pack/a%e9.ogg", net_test_server::ok("0123456789"));
    temp_dir dir;
    xirr_http_downloader d;
    progress_log progress;
    d.set_progress_callback(progress_log::on_progress, &progress);
    ASSERT_TRUE(d.set_connection("127.0.0.1", server.listener.port, false));
    ASSERT_TRUE(d.download("127.0.0.1", "/sound pack/a\xe9.ogg", (dir / "a").c_str()));
    EXPECT_EQ(read_file(dir / "a"), "0123456789");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0], "GET /sound%20pack/a%e9.ogg HTTP/1.1\r\nHost: 127.0.0.1:" +
                                        std::to_string(server.listener.port) +
                                        "\r\nContent-Length: 0\r\nAccept-Encoding: identity\r\n"
                                        "Connection: close\r\n\r\n");
    ASSERT_GE(progress.reports.size(), 2u);
    EXPECT_EQ(progress.reports.front(), std::make_pair(0LL, 10LL));
    EXPECT_EQ(progress.reports.back(), std::make_pair(10LL, 10LL));
}

// A download without a file name delivers the body through the data callback. A 500 answer fails
// with a warning naming callback mode. A callback returning false fails the download. Once a data
// callback is set, a file download is refused.
TEST(NetDownloader, DataCallbackMode) {
    net_test_server server;
    server.set("/list", net_test_server::ok("abc"));
    server.set("/gone", "HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n");
    log_capture log(1);
    {
        xirr_http_downloader d;
        progress_log got;
        d.set_data_callback(progress_log::on_data, &got);
        ASSERT_TRUE(d.set_connection("127.0.0.1", server.listener.port, false));
        EXPECT_TRUE(d.download("127.0.0.1", "/list"));
        EXPECT_EQ(got.data, "abc");
        EXPECT_FALSE(d.download("127.0.0.1", "/gone"));
        EXPECT_NE(log.take().find("Warning in xirr_http_downloader::callback_message_received(), "
                                  "download failed in callback mode."),
                  std::string::npos);
        // A refusing data callback ends the transfer.
        got.accept = false;
        EXPECT_FALSE(d.download("127.0.0.1", "/list"));
        // A file download after a data callback was set is refused.
        EXPECT_FALSE(d.download("127.0.0.1", "/list", "x"));
        EXPECT_NE(log.take().find(E + "attempt to do file based download after setting data "
                                      "callback."),
                  std::string::npos);
    }
}

// Each missing argument gives its own newline-ended error line. A download with neither a file nor
// a data callback also fails.
TEST(NetDownloader, ArgumentAndConnectFailures) {
    log_capture log(1);
    xirr_http_downloader d;
    EXPECT_FALSE(d.set_connection(nullptr, 80, false));
    EXPECT_FALSE(d.download(nullptr, "/", "f"));
    EXPECT_FALSE(d.download("h", nullptr, "f"));
    EXPECT_FALSE(d.download("h", "/", nullptr));
    EXPECT_FALSE(d.download("h", "/"));
    std::string text = log.take();
    for (const std::string& m :
         {std::string("Error in xirr_http_downloader::set_connection(), NULL host name."),
          E + "NULL host.", E + "NULL path.", E + "NULL destination file name.",
          E + "NULL destination file name and NULL download data callback."})
        EXPECT_NE(text.find(m + "\n"), std::string::npos) << m;

    int port;
    {
        loopback_listener gone(1);
        port = gone.port;
    }
    temp_dir dir;
    // set_connection succeeds even for a port nobody listens on, so the connect failure only shows
    // up in download(), which creates no file.
    ASSERT_TRUE(d.set_connection("127.0.0.1", port, false));
    EXPECT_FALSE(d.download("127.0.0.1", "/", (dir / "f").c_str()));
    EXPECT_FALSE(file_exists(dir / "f"));
    EXPECT_NE(log.take().find(E + "connect failed."), std::string::npos);
}

} // namespace
