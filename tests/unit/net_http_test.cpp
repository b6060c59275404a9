// The HTTP message processor: the request bytes, and a table of responses
// (bytes in -> callbacks and result out), each fed whole, split once at every
// offset, and byte by byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/http_processor.h"
#include "tests/support/log_capture.h"
#include "tests/support/split_feeding.h"

namespace {

// Collects each callback as one text event, so a whole exchange can be compared with a single
// vector. The callbacks are static and find their recorder through the user pointer given to
// set_callbacks.
struct recorder {
    std::vector<std::string> events;
    // Returned by on_headers. With false, OutgoingAndIncomingResults expects feed_incoming to give
    // -1 and no event after the headers.
    bool accept_headers = true;

    // Precondition: user is the recorder pointer that was passed to set_callbacks.
    static recorder& of(void* user) { return *static_cast<recorder*>(user); }
    static void on_close(xirr_http_data_processor_oline*, void* user) {
        of(user).events.push_back("close");
    }
    // Content length reads -1 whenever the response gave no Content-Length header, as in the
    // chunked case "headers 200 -1". For 204 and 304 the header's 5 is reported even though no
    // body follows.
    static bool on_headers(xirr_http_data_processor_oline* p, void* user) {
        of(user).events.push_back("headers " + std::to_string(p->status_code()) + " " +
                                  std::to_string(p->content_length()));
        return of(user).accept_headers;
    }
    static bool on_message(xirr_http_data_processor_oline*, void* user) {
        of(user).events.push_back("message");
        return true;
    }
    static bool on_content(xirr_http_data_processor_oline*, void* user, const char* bytes,
                           int length) {
        // rfind at position 0 only tests whether the last event starts with "data ". A headers or
        // message event in between therefore starts a new data entry, and the two bodies of a
        // 100-then-200 exchange stay apart.
        std::vector<std::string>& e = of(user).events;
        // Pieces of one body are joined: where the reads split it is not behaviour.
        if (!e.empty() && e.back().rfind("data ", 0) == 0)
            e.back().append(bytes, length);
        else
            e.push_back("data " + std::string(bytes, length));
        return true;
    }
};

// ASSERT_TRUE in a void helper returns only from the helper on failure, so the calling test goes
// on with an unstarted processor. reset() comes first so that a processor which has already failed
// can be used again, as WarningsAndParsedFields does with `bad`.
void prepare(xirr_http_data_processor_oline& p, recorder& r) {
    p.reset();
    p.set_callbacks(&r, recorder::on_close, recorder::on_headers, recorder::on_message,
                    recorder::on_content);
    // With close requested, the request carries "Connection: close", as
    // RequestBytesAndPercentEncoding shows.
    p.set_close_requested(true);
    ASSERT_TRUE(p.start_http_GET("example.org", "/x"));
}

// Feeds the pieces; the result is the first result that is not 1, or 1.
int feed(xirr_http_data_processor_oline& p, const std::vector<std::string>& pieces) {
    for (const std::string& piece : pieces) {
        // Empty pieces are skipped because feed_incoming with a length of 0 returns -1 (see
        // OutgoingAndIncomingResults).
        if (piece.empty()) continue;
        int result = p.feed_incoming(piece.data(), static_cast<int>(piece.size()));
        // 1 means more input is wanted, 0 means the exchange is complete and -1 means failure.
        // Stopping here leaves later pieces unfed, so splits that end after the exchange are not
        // fed again.
        if (result != 1) return result;
    }
    return 1;
}

// Reads the queued outgoing bytes in 7-byte blocks until take_outgoing stops returning a positive
// count, and returns them all joined.
std::string drain(xirr_http_data_processor_oline& p) {
    std::string out;
    char buffer[7]; // small, so the queue is read in several blocks
    int n;
    while ((n = p.take_outgoing(buffer, sizeof buffer)) > 0)
        out.append(buffer, n);
    // 0 means the queue is empty. -1 would mean a zero-size buffer or a spent processor, and that
    // fails the test here.
    EXPECT_EQ(n, 0);
    return out;
}

// The events of a good 200 reply carrying the 5-byte body "hello". Many rows of the table share
// them.
const std::vector<std::string> hello = {"headers 200 5", "data hello", "message", "close"};

struct response_case {
    const char* name;
    std::string bytes;
    std::vector<std::string> events;
    // The value feed() should end with. 1 is expected only where the body has no length, because
    // such a body ends only when the connection closes and the processor still waits.
    int result;
};

// A failing row lists the events up to the failure. For example, chunk size "2" delivers "he", and
// then "llo" stands where the empty line should be, giving -1. In the hex row, "3;x=1" is a 3-byte
// chunk whose extension is ignored, and "A" is 10 bytes.
const std::vector<response_case> responses = {
    {"content length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", hello, 0},
    {"chunked",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
     {"headers 200 -1", "data hello", "message", "close"},
     0},
    {"chunked in pieces with extensions and capital hex",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;x=1\r\nhel\r\n2\r\nlo\r\n"
     "A\r\n0123456789\r\n0\r\n\r\n",
     {"headers 200 -1", "data hello0123456789", "message", "close"},
     0},
    {"204 has no body even with a length",
     "HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\n",
     {"headers 204 5", "message", "close"},
     0},
    {"304 has no body",
     "HTTP/1.1 304 Not Modified\r\nContent-Length: 5\r\n\r\n",
     {"headers 304 5", "message", "close"},
     0},
    {"content length 0",
     "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n",
     {"headers 200 0", "message", "close"},
     0},
    {"a body without length runs until the connection closes",
     "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nhello and more",
     {"headers 200 -1", "data hello and more"},
     1},
    {"LF line ends", "HTTP/1.1 200 OK\nContent-Length: 5\n\nhello", hello, 0},
    {"LF CR line ends", "HTTP/1.1 200 OK\n\rContent-Length: 5\n\r\n\rhello", hello, 0},
    {"lone CR line ends", "HTTP/1.1 200 OK\rContent-Length: 5\r\rhello", hello, 0},
    {"blank lines before the status line",
     "\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", hello, 0},
    {"header names ignore case, other headers are ignored",
     "HTTP/1.1 200 OK\r\nserver: x\r\ncontent-length:   5  \r\nX-A: b\r\n\r\nhello", hello, 0},
    {"bytes after the exchange are ignored",
     "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloHTTP/1.1 abc\r\n\r\n", hello, 0},
    {"HTTP/1.0 status line", "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello", hello, 0},
    {"a 100 status goes on to the real answer",
     "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello",
     {"headers 100 -1", "message", "headers 200 5", "data hello", "message", "close"},
     0},
    {"Connection: upgrade is only questionable",
     "HTTP/1.1 200 OK\r\nConnection: upgrade\r\nContent-Length: 5\r\n\r\nhello", hello, 0},
    {"empty optional headers are ignored",
     "HTTP/1.1 200 OK\r\nContent-Type:\r\nConnection:\r\nTransfer-Encoding:\r\nContent-Length: "
     "5\r\n"
     "\r\nhello",
     hello, 0},
    {"status without a number", "HTTP/1.1 abc\r\n\r\n", {}, -1},
    {"status 0", "HTTP/1.1 0 Zero\r\n\r\n", {}, -1},
    {"bad content length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", {}, -1},
    {"content length beyond an int",
     "HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n",
     {},
     -1},
    {"not a status line, three words", "GET / HTTP/1.1\r\n\r\n", {}, -1},
    {"not a status line, two words", "hello there\r\n", {}, -1},
    {"chunk size not hexadecimal",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
     {"headers 200 -1"},
     -1},
    {"empty chunk size line",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n\r\n",
     {"headers 200 -1"},
     -1},
    {"chunk data not followed by an empty line",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nhello\r\n",
     {"headers 200 -1", "data he"},
     -1},
    {"chunk size beyond an int",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n100000000\r\n",
     {"headers 200 -1"},
     -1},
};

// Every row is fed whole, then split once at each offset, then byte by byte, with f.how naming the
// split in the trace. A fresh processor and recorder per run keep the runs independent.
TEST(NetHttpProcessor, ResponsesWholeAndSplitAnywhere) {
    log_capture log(0);
    for (const response_case& c : responses) {
        for_each_split(c.bytes, [&](const fed_pieces& f) {
            SCOPED_TRACE(std::string(c.name) + ", " + f.how);
            xirr_http_data_processor_oline p;
            recorder r;
            prepare(p, r);
            // The GET request queued by prepare is drained so that only the incoming side is under
            // test.
            drain(p);
            EXPECT_EQ(feed(p, f.pieces), c.result);
            EXPECT_EQ(r.events, c.events);
            // Failure is sticky: after -1 even a valid single byte is refused.
            if (c.result < 0) {
                EXPECT_TRUE(p.failed());
                EXPECT_EQ(p.feed_incoming("x", 1), -1) << "failed is final";
            }
        });
    }
}

// The path is percent-encoded in lowercase hex: space becomes %20, 0xe9 %e9, 0x7f %7f and 0x01
// %01, while '%' and '~' pass through unchanged.
TEST(NetHttpProcessor, RequestBytesAndPercentEncoding) {
    xirr_http_data_processor_oline p;
    recorder r;
    p.set_callbacks(&r, recorder::on_close, recorder::on_headers, recorder::on_message,
                    recorder::on_content);
    p.set_close_requested(true);
    ASSERT_TRUE(p.start_http_GET("web.example:8080", "/a b\xe9\x7f%~\x01"));
    EXPECT_EQ(drain(p), "GET /a%20b%e9%7f%~%01 HTTP/1.1\r\nHost: web.example:8080\r\n"
                        "Content-Length: 0\r\nAccept-Encoding: identity\r\n"
                        "Connection: close\r\n\r\n");
    // True because set_close_requested(true) was called before the request.
    EXPECT_TRUE(p.close_after_message());
    // The first exchange asked for the connection to close: no second request.
    EXPECT_FALSE(p.start_http_GET("web.example", "/b"));
    EXPECT_EQ(drain(p), "");

    xirr_http_data_processor_oline plain;
    // An empty path is sent as "/". With no close requested, no Connection header is sent and
    // close_after_message stays false.
    ASSERT_TRUE(plain.start_http_GET("h", ""));
    EXPECT_EQ(drain(plain), "GET / HTTP/1.1\r\nHost: h\r\nContent-Length: 0\r\n"
                            "Accept-Encoding: identity\r\n\r\n");
    EXPECT_FALSE(plain.close_after_message());

    xirr_http_data_processor_oline old;
    // An HTTP/1.0 request adds "Connection: close" even though set_close_requested was never
    // called.
    old.set_http10(true);
    ASSERT_TRUE(old.start_http_GET("h", "/p"));
    EXPECT_EQ(drain(old), "GET /p HTTP/1.0\r\nHost: h\r\nContent-Length: 0\r\n"
                          "Accept-Encoding: identity\r\nConnection: close\r\n\r\n");
}

// Both calls refuse empty work: a zero-size buffer and zero input bytes each give -1.
TEST(NetHttpProcessor, OutgoingAndIncomingResults) {
    xirr_http_data_processor_oline p;
    recorder r;
    prepare(p, r);
    char buffer[8];
    EXPECT_EQ(p.take_outgoing(buffer, 0), -1);
    drain(p);
    EXPECT_EQ(p.feed_incoming("x", 0), -1);
    std::string response = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";
    // The first 10 bytes are "HTTP/1.1 2", an unfinished status line, so the processor asks for
    // more with 1.
    EXPECT_EQ(p.feed_incoming(response.data(), 10), 1);
    EXPECT_EQ(p.feed_incoming(response.data() + 10, (int)response.size() - 10), 0);
    EXPECT_TRUE(p.finished());
    // Over: the queue is empty, so asking for more marks the processor spent.
    EXPECT_EQ(p.take_outgoing(buffer, sizeof buffer), 0);
    EXPECT_EQ(p.take_outgoing(buffer, sizeof buffer), -1);

    xirr_http_data_processor_oline refusing;
    recorder no;
    no.accept_headers = false;
    prepare(refusing, no);
    // The refusal from on_headers ends the exchange with -1 before any body or message callback.
    EXPECT_EQ(refusing.feed_incoming(response.data(), (int)response.size()), -1);
    EXPECT_EQ(no.events, std::vector<std::string>{"headers 200 5"});
}

// line_capacity bytes of 'a' plus the "X-Long: " prefix cannot fit the line buffer, so -1 comes
// without any line end ever arriving.
TEST(NetHttpProcessor, LongLinesEndTheExchange) {
    log_capture log(0);
    xirr_http_data_processor_oline p;
    recorder r;
    prepare(p, r);
    std::string line = "HTTP/1.1 200 OK\r\nX-Long: " +
                       std::string(xirr_http_data_processor_oline::line_capacity, 'a');
    EXPECT_EQ(p.feed_incoming(line.data(), (int)line.size()), -1);
}

// Neither warning stops the exchange: "0\r\n\r\n" still ends it with 0. The later empty
// Content-Type line is logged as bad but leaves the first value in place. In the Transfer-Encoding
// value, ';' and ',' become spaces, so ", " yields two spaces.
TEST(NetHttpProcessor, WarningsAndParsedFields) {
    log_capture log(1);
    xirr_http_data_processor_oline p;
    recorder r;
    prepare(p, r);
    std::string response = "HTTP/1.1 200 Fine and dandy\r\nConnection: keep-alive, upgrade\r\n"
                           "Content-Type: application/json; charset=utf-8\r\nContent-Type:\r\n"
                           "Transfer-Encoding: chunked;q=1, gzip\r\n\r\n0\r\n\r\n";
    EXPECT_EQ(p.feed_incoming(response.data(), (int)response.size()), 0);
    EXPECT_EQ(p.reason(), "Fine and dandy");
    EXPECT_EQ(p.peer_version(), 11);
    EXPECT_EQ(p.content_type(), "application/json; charset=utf-8");
    EXPECT_EQ(p.content_type_code(), HTTP_CONTENT_JSON);
    EXPECT_EQ(p.transfer_encoding(), "chunked q=1  gzip");
    std::string text = log.take();
    const std::string w = "Warning in xirr_http_data_processor_oline::header_line_parse(), ";
    EXPECT_NE(text.find(w + "got questionable Connection: line: Connection: keep-alive, upgrade\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(w + "got bad content type line: Content-Type:\n"), std::string::npos);

    // prepare() resets `bad` between the two failing feeds; without that the second feed would
    // meet the final failed state.
    xirr_http_data_processor_oline bad;
    prepare(bad, r);
    std::string abc = "HTTP/1.1 abc\r\n";
    EXPECT_EQ(bad.feed_incoming(abc.data(), (int)abc.size()), -1);
    std::string length = "HTTP/1.1 200 OK\r\nContent-Length: x\r\n";
    prepare(bad, r);
    EXPECT_EQ(bad.feed_incoming(length.data(), (int)length.size()), -1);
    text = log.take();
    EXPECT_NE(text.find(w + "failed to parse response line 'HTTP/1.1 abc'.\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find(w + "got bad content length, line: Content-Length: x\n"),
              std::string::npos);
}

// Only 1.0, 1.1 and 0.9 map to their own numbers. "HTTP/2", "HTTP/1.2" and "FTP/1.1" all give 20,
// and only the FTP case is checked for a warning.
TEST(NetHttpProcessor, VersionNumbersAndContentTypes) {
    log_capture log(1);
    struct {
        const char* text;
        int version;
    } versions[] = {{"HTTP/1.0", 10}, {"http/1.1", 11}, {"HTTP/0.9", 0},
                    {"HTTP/2", 20},   {"HTTP/1.2", 20}, {"FTP/1.1", 20}};
    for (const auto& v : versions)
        EXPECT_EQ(xirr_http_data_processor_oline::try_extract_http_version_number(v.text),
                  v.version)
            << v.text;
    EXPECT_NE(log.take().find("Warning in xirr_http_data_processor_oline::try_extract_http_version_"
                              "number(), got bad http version 'FTP/1.1'.\n"),
              std::string::npos);
    // Parameters after ';' do not affect the code. An unknown type maps to HTTP_CONTENT_OTHER,
    // whose name is "binary/unknown".
    EXPECT_EQ(xirr_http_content_type_code("text/html;charset=x"), HTTP_CONTENT_TEXT_HTML);
    EXPECT_EQ(xirr_http_content_type_code("image/png"), HTTP_CONTENT_OTHER);
    EXPECT_STREQ(xirr_http_content_type_name(HTTP_CONTENT_OTHER), "binary/unknown");
    EXPECT_STREQ(xirr_http_content_type_name(12), "application/rss+xml");
}

} // namespace
