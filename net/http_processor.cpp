/*
 * Turns a GET into request bytes queued for the owner and parses the response one byte at a time,
 * so a response may arrive split anywhere. Incoming bytes go from feed_incoming to process_step:
 * in header and chunk-framing states, line_byte builds lines that header_line_done,
 * chunk_size_line_done or the empty-line check act on, while body bytes go through pass_body to
 * the content_data callback. message_done switches back to header lines and may end the exchange.
 * The state, the partial line and a pending line end persist between calls, and set_callbacks must
 * come after reset, because a missing headers, message or content callback fails the message.
 */
#include "net/http_processor.h"

#include "foundation/log.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Prefix for every warning that header_line_parse logs.
const char* const parse_warning =
    "Warning in xirr_http_data_processor_oline::header_line_parse(), ";

bool is_line_end(unsigned char c) {
    return c == '\r' || c == '\n';
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// The rest of line after a header name (case ignored) and the blanks behind
// it; false when the line is not that header.
bool header_value(const std::string& line, const char* name, std::string* value) {
    // The name passed includes its colon, so "Content-Length:" does not match "Content-LengthX:
    // 5"; for "content-length:  42 " the value is "42", with blanks trimmed on both sides.
    size_t n = strlen(name);
    if (line.size() < n || strncasecmp(line.c_str(), name, n) != 0) return false;
    size_t at = n;
    while (at < line.size() && is_blank(line[at]))
        ++at;
    size_t end = line.size();
    while (end > at && is_blank(line[end - 1]))
        --end;
    *value = line.substr(at, end - at);
    return true;
}

// Words separated by any of the given characters.
std::vector<std::string> tokens(const std::string& text, const char* separators) {
    // Runs of separators give no empty words: "a,, b" split on " ," gives {"a", "b"}.
    std::vector<std::string> out;
    std::string word;
    for (char c : text) {
        if (strchr(separators, c)) {
            if (!word.empty()) out.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) out.push_back(word);
    return out;
}

// A non-negative decimal that fits an int, nothing else; -1 otherwise.
int plain_number(const std::string& text) {
    // Ten digits at most, so the long long cannot overflow before the INT_MAX check; "2147483648"
    // gives -1, and a sign or blank makes any text invalid.
    if (text.empty() || text.size() > 10) return -1;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value > INT_MAX ? -1 : static_cast<int>(value);
}

} // namespace

const char* xirr_http_content_type_name(int code) {
    switch (code) {
    case HTTP_CONTENT_TEXT_PLAIN:
        return "text/plain";
    case HTTP_CONTENT_TEXT_HTML:
        return "text/html";
    case HTTP_CONTENT_FORM:
        return "application/x-www-form-urlencoded";
    case HTTP_CONTENT_XML:
        return "application/xml";
    case HTTP_CONTENT_RSS:
        return "application/rss+xml";
    case HTTP_CONTENT_JSON:
        return "application/json";
    default:
        return "binary/unknown";
    }
}

int xirr_http_content_type_code(const char* value) {
    // Only the media type before parameters is compared, case ignored: "Application/JSON;
    // charset=utf-8" gives HTTP_CONTENT_JSON, and an empty value gives HTTP_CONTENT_OTHER.
    std::string token;
    for (const char* p = value; *p && *p != ';' && !is_blank(*p); ++p)
        token += *p;
    static const int codes[] = {HTTP_CONTENT_TEXT_PLAIN, HTTP_CONTENT_TEXT_HTML, HTTP_CONTENT_FORM,
                                HTTP_CONTENT_XML,        HTTP_CONTENT_RSS,       HTTP_CONTENT_JSON};
    for (int code : codes)
        if (strcasecmp(token.c_str(), xirr_http_content_type_name(code)) == 0) return code;
    return HTTP_CONTENT_OTHER;
}

xirr_http_data_processor_oline::xirr_http_data_processor_oline() {
    reset();
}

xirr_http_data_processor_oline::~xirr_http_data_processor_oline() {
    release();
}

// Clears the options and callbacks too, so set_http10, set_close_requested and set_callbacks have
// to be called again afterwards.
void xirr_http_data_processor_oline::reset() {
    release();
    http10_ = close_requested_ = false;
    failed_ = finished_ = close_after_message_ = false;
    line_.clear();
    line_end_ = 0;
    line_complete_ = false;
    header_lines_ = 0;
    reset_message();
    user_ = nullptr;
    close_ = nullptr;
    headers_complete_ = message_complete_ = nullptr;
    content_data_ = nullptr;
}

// Per-message fields, reset whenever a new start line arrives; peer_version_ stays 20 until a
// status line gives a version.
void xirr_http_data_processor_oline::reset_message() {
    state_ = state::header_line;
    start_line_seen_ = false;
    status_code_ = 0;
    reason_.clear();
    peer_version_ = 20;
    content_length_ = -1;
    body_received_ = 0;
    in_body_ = false;
    chunked_ = false;
    chunk_left_ = 0;
    transfer_encoding_.clear();
    content_type_.clear();
    content_type_code_ = 0;
}

void xirr_http_data_processor_oline::set_callbacks(void* user, xirr_http_close_fn close,
                                                   xirr_http_event_fn headers_complete,
                                                   xirr_http_event_fn message_complete,
                                                   xirr_http_content_fn content_data) {
    user_ = user;
    close_ = close;
    headers_complete_ = headers_complete;
    message_complete_ = message_complete;
    content_data_ = content_data;
}

void xirr_http_data_processor_oline::release() {
    // Reads queued request bytes into a stack buffer and discards them, stopping when the queue is
    // empty or a read yields nothing.
    char sink[xirr_socket_data_queue::buffer_size];
    while (outgoing_.available() > 0)
        if (outgoing_.read_block(sink, sizeof sink) <= 0) break;
}

void xirr_http_data_processor_oline::warn(int category, const std::string& text) {
    log_channel(text.c_str(), category);
}

bool xirr_http_data_processor_oline::start_http_GET(const char* host, const char* path) {
    // No new request once a failure has happened or a close is scheduled.
    if (close_after_message_ || failed_) return false;
    if (!path || !*path) path = "/";
    std::string request = "GET ";
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(path); *p; ++p) {
        // Bytes at or below space and from 0x7F up become lowercase %xx: a space becomes "%20",
        // which fits the four-byte buffer with its terminator.
        if (*p <= 0x20 || *p >= 0x7F) {
            char escaped[4];
            snprintf(escaped, sizeof escaped, "%%%02x", *p);
            request += escaped;
        } else {
            request += static_cast<char>(*p);
        }
    }
    request += http10_ ? " HTTP/1.0\r\n" : " HTTP/1.1\r\n";
    request += "Host: ";
    request += host ? host : "";
    request += "\r\n";
    // A request without body.
    request += "Content-Length: 0\r\n";
    request += "Accept-Encoding: identity\r\n";
    // A previous response at HTTP/1.0 or below (10, or 0 for an earlier version) also forces
    // close, and close_after_message_ then makes message_done end the exchange.
    if (close_requested_ || peer_version_ <= 10 || http10_) {
        request += "Connection: close\r\n";
        close_after_message_ = true;
    }
    request += "\r\n";
    outgoing_.store_block(request.data(), static_cast<int>(request.size()));
    return true;
}

int xirr_http_data_processor_oline::take_outgoing(char* buffer, int capacity) {
    if (capacity <= 0 || failed_) return -1;
    if (outgoing_.available() > 0) return outgoing_.read_block(buffer, capacity);
    // Once the exchange is finished and the queue drained, this call returns 0 and the next one
    // returns -1.
    if (finished_) failed_ = true;
    return 0;
}

int xirr_http_data_processor_oline::feed_incoming(const char* bytes, int length) {
    // Empty or null input reports failure without setting failed_.
    if (length <= 0 || !bytes) return feed_failed;
    if (process_step(reinterpret_cast<const unsigned char*>(bytes), length) < 0) return feed_failed;
    return finished_ ? feed_over : feed_more;
}

int xirr_http_data_processor_oline::fail() {
    failed_ = true;
    return -1;
}

xirr_http_data_processor_oline::line_step
xirr_http_data_processor_oline::line_byte(unsigned char c) {
    // A held CR or LF is decided by the next byte: its partner (LF after CR or CR after LF) joins
    // it, and anything else, including the same byte again, is left for the next line. With a lone
    // LF, the line completes only when a later byte arrives.
    if (line_end_) {
        line_complete_ = true;
        if (is_line_end(c) && c != line_end_) {
            line_end_ = 0; // CR LF or LF CR: one line end
            return line_step::consumed;
        }
        line_end_ = 0; // a lone CR or LF: this byte starts the next line
        return line_step::next_line;
    }
    if (is_line_end(c)) {
        line_end_ = c;
        return line_step::consumed;
    }
    // The byte that would go past line_capacity ends the exchange.
    if (static_cast<int>(line_.size()) >= line_capacity) {
        warn(LOG_CONTENT,
             "Warning in xirr_http_data_processor_oline::process_step(), line too long.");
        return line_step::too_long;
    }
    line_ += static_cast<char>(c);
    return line_step::consumed;
}

int xirr_http_data_processor_oline::process_step(const unsigned char* bytes, int length) {
    if (length <= 0 || failed_) return fail();
    int i = 0;
    while (i < length) {
        // Bytes after the exchange finished are reported as consumed but not parsed.
        if (finished_) return length; // the rest is ignored
        switch (state_) {
        case state::header_line:
        case state::chunk_size:
        case state::chunk_after: {
            const line_step step = line_byte(bytes[i]);
            if (step == line_step::too_long) return fail();
            // A next_line byte is not consumed, so after the line is handled it is read again,
            // possibly in a body state.
            if (step == line_step::consumed) ++i;
            if (!line_complete_) break;
            line_complete_ = false;
            bool ok = true;
            if (state_ == state::header_line) {
                ok = header_line_done();
            } else if (state_ == state::chunk_size) {
                ok = chunk_size_line_done();
            } else {
                ok = line_.empty(); // the line after a chunk's data holds nothing
                if (ok) state_ = state::chunk_size;
            }
            line_.clear();
            if (!ok) return fail();
            break;
        }
        case state::body_counted: {
            // With Content-Length 100, 90 received and 30 available, this takes 10, and the other
            // 20 are parsed as the next message's lines. Without a length (-1), everything is
            // taken and only the close ends the body.
            long long take = length - i;
            if (content_length_ >= 0 && take > content_length_ - body_received_)
                take = content_length_ - body_received_;
            if (!pass_body(bytes + i, static_cast<int>(take))) return fail();
            i += static_cast<int>(take);
            if (content_length_ >= 0 && body_received_ >= content_length_ && !message_done())
                return fail();
            break;
        }
        case state::chunk_data: {
            long long take = length - i;
            // take is at most length - i, an int, so the casts below cannot truncate.
            if (take > chunk_left_) take = chunk_left_;
            if (!pass_body(bytes + i, static_cast<int>(take))) return fail();
            i += static_cast<int>(take);
            chunk_left_ -= take;
            if (chunk_left_ == 0) state_ = state::chunk_after;
            break;
        }
        }
    }
    return length;
}

bool xirr_http_data_processor_oline::pass_body(const unsigned char* bytes, int length) {
    // Bytes count as received only after the callback accepts them.
    if (!content_data_ || !content_data_(this, user_, reinterpret_cast<const char*>(bytes), length))
        return false;
    body_received_ += length;
    return true;
}

bool xirr_http_data_processor_oline::header_line_done() {
    // Every non-empty line counts as a header line; only an unusable result fails the message.
    if (!line_.empty()) {
        ++header_lines_;
        return header_line_parse(line_) != header_result::unusable;
    }
    // This also skips the empty line that follows a chunked body's zero-size line.
    if (header_lines_ == 0) return true; // blank lines between messages
    // A first line that was not a status line leaves status_code_ at 0, so the message fails here.
    if (status_code_ <= 0) return false;
    if (has_body()) {
        in_body_ = true;
        body_received_ = 0;
        state_ = chunked_ ? state::chunk_size : state::body_counted;
    }
    if (!headers_complete_ || !headers_complete_(this, user_)) return false;
    start_line_seen_ = false;
    // No body, or a fixed Content-Length of 0, completes the message right away.
    if (!in_body_ || (!chunked_ && content_length_ == 0)) return message_done();
    return true;
}

bool xirr_http_data_processor_oline::chunk_size_line_done() {
    size_t at = 0;
    while (at < line_.size() && is_blank(line_[at]))
        ++at;
    long long size = 0;
    int digits = 0;
    // Stops at the first non-hex character, so "1A;name=x" gives 26; the check after each digit
    // keeps size at most INT_MAX before the next multiplication by 16.
    for (; at < line_.size() && digits < 20 && isxdigit(static_cast<unsigned char>(line_[at]));
         ++at, ++digits) {
        char c = static_cast<char>(tolower(static_cast<unsigned char>(line_[at])));
        size = size * 16 + (c <= '9' ? c - '0' : c - 'a' + 10);
        // A chunk never needs more than an int's worth of bytes.
        if (size > INT_MAX) return false;
    }
    if (digits == 0) return false;
    // A zero-size chunk ends the message.
    if (size == 0) return message_done();
    chunk_left_ = size;
    state_ = state::chunk_data;
    return true;
}

// Returns to header mode before the callback runs, so a refusal still leaves the state ready for a
// new message.
bool xirr_http_data_processor_oline::message_done() {
    in_body_ = false;
    state_ = state::header_line;
    header_lines_ = 0;
    start_line_seen_ = false;
    if (!message_complete_ || !message_complete_(this, user_)) return false;
    // A 1xx interim answer never ends the exchange; a final answer with close pending calls close_
    // and sets finished_, so feed_incoming returns feed_over.
    if (close_after_message_ && !(status_code_ >= 100 && status_code_ <= 199)) {
        if (close_) close_(this, user_);
        finished_ = true;
    }
    return true;
}

xirr_http_data_processor_oline::header_result
xirr_http_data_processor_oline::header_line_parse(const std::string& line) {
    // The first line of every message resets the per-message fields. "HTTP/1.1 200 OK" gives
    // version 11, status 200 and reason "OK"; a status that is not a positive number, such as
    // "abc", is unusable.
    if (!start_line_seen_) {
        reset_message();
        start_line_seen_ = true;
        std::vector<std::string> words = tokens(line, " \t");
        if (strncasecmp(line.c_str(), "HTTP/", 5) == 0) {
            int code = words.size() >= 2 ? plain_number(words[1]) : -1;
            if (code <= 0) {
                warn(LOG_CONTENT,
                     std::string(parse_warning) + "failed to parse response line '" + line + "'.");
                return header_result::unusable;
            }
            // At most 31 characters of the first word are parsed as the version.
            peer_version_ = try_extract_http_version_number(words[0].substr(0, 31).c_str());
            status_code_ = code;
            // Skips the first word, blanks, the second word and blanks, so the reason keeps its
            // inner blanks, capped at reason_capacity.
            size_t at = line.find_first_of(" \t");
            at = line.find_first_not_of(" \t", at);
            at = line.find_first_of(" \t", at);
            at = line.find_first_not_of(" \t", at);
            if (at != std::string::npos) reason_ = line.substr(at, reason_capacity);
            return header_result::fine;
        }
        // Not a status line: the message fails when its headers end.
        return words.size() < 3 ? header_result::unusable : header_result::fine;
    }

    std::string value;
    // If the header repeats, the later value wins.
    if (header_value(line, "Content-Length:", &value)) {
        int length = plain_number(value);
        if (length < 0) {
            warn(LOG_CONTENT, std::string(parse_warning) + "got bad content length, line: " + line);
            return header_result::unusable;
        }
        content_length_ = length;
    } else if (header_value(line, "Content-Type:", &value)) {
        if (value.empty()) {
            warn(LOG_CONTENT, std::string(parse_warning) + "got bad content type line: " + line);
            return header_result::ignored;
        }
        content_type_ = value.substr(0, content_type_capacity);
        content_type_code_ = xirr_http_content_type_code(content_type_.c_str());
    } else if (header_value(line, "Connection:", &value)) {
        if (value.empty()) {
            warn(LOG_CONTENT, std::string(parse_warning) + "got bad Connection: line: " + line);
            return header_result::ignored;
        }
        // "close" schedules the end of the exchange; "te" and "keep-alive" pass silently, and any
        // other token is logged but accepted.
        for (const std::string& t : tokens(value, " \t;,")) {
            if (strcasecmp(t.c_str(), "close") == 0)
                close_after_message_ = true;
            else if (strcasecmp(t.c_str(), "te") != 0 && strcasecmp(t.c_str(), "keep-alive") != 0)
                warn(LOG_DECLARATION,
                     std::string(parse_warning) + "got questionable Connection: line: " + line);
        }
    } else if (header_value(line, "Transfer-Encoding:", &value)) {
        if (value.empty()) {
            warn(LOG_CONTENT,
                 std::string(parse_warning) + "got bad transfer encoding line: " + line);
            return header_result::ignored;
        }
        transfer_encoding_ = value.substr(0, transfer_encoding_capacity);
        // Commas and semicolons become blanks, and the body counts as chunked only when the first
        // coding is "chunked": "gzip, chunked" leaves chunked_ false.
        for (char& c : transfer_encoding_)
            if (c == ',' || c == ';') c = ' ';
        std::vector<std::string> t = tokens(transfer_encoding_, " \t");
        if (!t.empty() && strcasecmp(t[0].c_str(), "chunked") == 0) chunked_ = true;
    }
    return header_result::fine;
}

int xirr_http_data_processor_oline::try_extract_http_version_number(const char* text) {
    if (!text || strncasecmp(text, "HTTP/", 5) != 0) {
        log_channel((std::string("Warning in xirr_http_data_processor_oline::try_extract_http_"
                                 "version_number(), got bad http version '") +
                     (text ? text : "") + "'.")
                        .c_str(),
                    LOG_CONTENT);
        return 20;
    }
    const char* number = text + 5;
    // 1.0 maps to 10 and 1.1 to 11. Any other number from 0 to 1 maps to 0 (so "0.9" and "1.00"
    // give 0), and anything else, such as "2", maps to 20.
    if (strcmp(number, "1.0") == 0) return 10;
    if (strcmp(number, "1.1") == 0) return 11;
    char* end = nullptr;
    double value = strtod(number, &end);
    if (end != number && *end == 0 && value >= 0 && value <= 1) return 0;
    return 20;
}

bool xirr_http_data_processor_oline::has_body() const {
    // 1xx, 204 and 304 answers never carry a body.
    if ((status_code_ >= 100 && status_code_ <= 199) || status_code_ == 204 || status_code_ == 304)
        return false;
    // From 1.1 up, including the 20 of an unknown version, a transfer coding without "identity"
    // means a body whatever the length says.
    if (peer_version_ >= 11 && !transfer_encoding_.empty()) {
        bool identity = false;
        for (const std::string& t : tokens(transfer_encoding_, " \t"))
            if (strcasecmp(t.c_str(), "identity") == 0) identity = true;
        if (!identity) return true;
    }
    // -1 means no Content-Length arrived, so the body runs until the connection closes.
    return content_length_ > 0 || content_length_ == -1;
}
