// Fuzz target for the HTTP message processor. Input: one byte k, then k bytes
// that place read boundaries, then the bytes. (1) The bytes as a response,
// fed whole and in pieces, give the same callbacks and result. (2) The bytes
// as a body, framed once with Content-Length and once as chunks whose sizes
// follow the boundaries, give that same body and a completed exchange.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/log.h"
#include "net/http_processor.h"

namespace {

// Collects, in order, the callbacks a processor makes and the content bytes it hands over; two
// recorders are compared field by field to prove that two runs behaved alike.
struct recorder {
    std::vector<std::string> events;
    std::string body;

    static recorder& of(void* user) { return *static_cast<recorder*>(user); }
    static void on_close(xirr_http_data_processor_oline*, void* user) {
        of(user).events.push_back("close");
    }
    static bool on_headers(xirr_http_data_processor_oline* p, void* user) {
        of(user).events.push_back("headers " + std::to_string(p->status_code()));
        return true;
    }
    static bool on_message(xirr_http_data_processor_oline*, void* user) {
        // The body size at completion goes into the event, so a message reported before all its
        // content arrived would differ between runs.
        of(user).events.push_back("message " + std::to_string(of(user).body.size()));
        return true;
    }
    static bool on_content(xirr_http_data_processor_oline*, void* user, const char* bytes,
                           int length) {
        // Content callbacks must carry at least one byte.
        if (length <= 0) __builtin_trap();
        of(user).body.append(bytes, length);
        return true;
    }
};

// Returns the first feed result other than 1, or 1 when every piece was taken.
int run(const std::vector<std::string>& pieces, recorder* r) {
    xirr_http_data_processor_oline p;
    p.set_callbacks(r, recorder::on_close, recorder::on_headers, recorder::on_message,
                    recorder::on_content);
    p.set_close_requested(true);
    if (!p.start_http_GET("host", "/path")) __builtin_trap();
    char sink[256];
    // The request bytes are drained and dropped; only the reading side is checked.
    while (p.take_outgoing(sink, sizeof sink) > 0) {
    }
    for (const std::string& piece : pieces) {
        // Empty pieces are skipped, so the whole and split runs feed only real bytes.
        if (piece.empty()) continue;
        int result = p.feed_incoming(piece.data(), static_cast<int>(piece.size()));
        if (result != 1) return result;
    }
    return 1;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    xirr_debug_level = 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // k is 0..7, so at most seven boundaries.
    size_t k = data[0] % 8;
    if (size < 1 + k) return 0;
    std::string bytes(reinterpret_cast<const char*>(data) + 1 + k, size - 1 - k);
    std::vector<size_t> cuts;
    for (size_t i = 0; i < k; ++i)
        cuts.push_back(data[1 + i] * (bytes.size() + 1) / 256);
    std::sort(cuts.begin(), cuts.end());

    std::vector<std::string> pieces;
    size_t at = 0;
    for (size_t cut : cuts) {
        pieces.push_back(bytes.substr(at, cut - at));
        at = cut;
    }
    pieces.push_back(bytes.substr(at));

    recorder whole, split;
    int whole_result = run({bytes}, &whole);
    int split_result = run(pieces, &split);
    if (whole_result != split_result || whole.events != split.events || whole.body != split.body)
        __builtin_trap();

    const std::string head = "HTTP/1.1 200 OK\r\n";
    std::string identity =
        head + "Content-Length: " + std::to_string(bytes.size()) + "\r\n\r\n" + bytes;
    std::string chunked = head + "Transfer-Encoding: chunked\r\n\r\n";
    for (const std::string& piece : pieces) {
        // An empty piece would write a 0 size line, which ends a chunked body early.
        if (piece.empty()) continue;
        char size_line[32];
        // The size in hex, e.g. a 26-byte piece gives "1a".
        snprintf(size_line, sizeof size_line, "%zx\r\n", piece.size());
        chunked += size_line + piece + "\r\n";
    }
    chunked += "0\r\n\r\n";
    recorder a, b;
    // Both framings must finish with result 0 and report the same headers and message events.
    if (run({identity}, &a) != 0 || run({chunked}, &b) != 0) __builtin_trap();
    if (a.body != bytes || b.body != bytes || a.events != b.events) __builtin_trap();
    return 0;
}
