#pragma once
// A transport-free HTTP/1.x exchange: a GET request becomes bytes in an
// outgoing queue, and received bytes become a status, headers and a body,
// reported through plain callbacks. The owner moves the bytes to a socket.
// One byte at a time through one switch, with state kept across calls, so a
// response may arrive split anywhere.
#include "link/socket_data_queue.h"

#include <string>

class xirr_http_data_processor_oline;

using xirr_http_close_fn = void (*)(xirr_http_data_processor_oline* processor, void* user);
using xirr_http_event_fn = bool (*)(xirr_http_data_processor_oline* processor, void* user);
using xirr_http_content_fn = bool (*)(xirr_http_data_processor_oline* processor, void* user,
                                      const char* bytes, int length);

enum xirr_http_content_type : int {
    HTTP_CONTENT_NONE = 0,
    HTTP_CONTENT_TEXT_PLAIN = 1,
    HTTP_CONTENT_TEXT_HTML = 2,
    HTTP_CONTENT_FORM = 10,
    HTTP_CONTENT_XML = 11,
    HTTP_CONTENT_RSS = 12,
    HTTP_CONTENT_JSON = 13,
    HTTP_CONTENT_OTHER = 99,
};

// The type's name as written; 99 and unknown codes give "binary/unknown".
const char* xirr_http_content_type_name(int code);
// The code of a received type token (up to ";", blank or tab); 99 when unknown.
int xirr_http_content_type_code(const char* value);

class xirr_http_data_processor_oline {
  public:
    // A stored line; longer header or chunk lines end the exchange.
    static constexpr int line_capacity = 8192;
    static constexpr int reason_capacity = 255;
    static constexpr int transfer_encoding_capacity = 255;
    static constexpr int content_type_capacity = 63;

    // Where the byte loop is. Header mode reads lines; the body states count or
    // walk the chunk framing (size line, data, the empty line after the data).
    enum class state : int {
        header_line = 1,
        body_counted = 2, // Content-Length or until the connection closes
        chunk_size = 11,  // chunk state 1
        chunk_data = 12,  // chunk state 2
        chunk_after = 13, // chunk state 3
    };

    // What feed_incoming returns; the owner compares against these numbers.
    enum feed_result : int { feed_failed = -1, feed_over = 0, feed_more = 1 };

    // What one header line did to the message.
    enum class header_result : int {
        fine = 0,
        unusable = 1, // a bad status line or content length: the exchange ends
        ignored = 2,  // a known header with a bad value, reported and skipped
    };

    xirr_http_data_processor_oline();
    ~xirr_http_data_processor_oline();
    xirr_http_data_processor_oline(const xirr_http_data_processor_oline&) = delete;
    xirr_http_data_processor_oline& operator=(const xirr_http_data_processor_oline&) = delete;

    void reset();
    void set_callbacks(void* user, xirr_http_close_fn close, xirr_http_event_fn headers_complete,
                       xirr_http_event_fn message_complete, xirr_http_content_fn content_data);
    void set_close_requested(bool on) { close_requested_ = on; }
    void set_http10(bool on) { http10_ = on; }

    bool start_http_GET(const char* host, const char* path);
    // Bytes to send (0 when nothing is left, -1 after a failure).
    int take_outgoing(char* buffer, int capacity);
    // A feed_result: more wanted, exchange over, or failure.
    int feed_incoming(const char* bytes, int length);
    // Gives the queue's buffers back.
    void release();

    bool has_body() const;
    static int try_extract_http_version_number(const char* text);
    header_result header_line_parse(const std::string& line);

    // What was received.
    int status_code() const { return status_code_; }
    const std::string& reason() const { return reason_; }
    int peer_version() const { return peer_version_; }
    int content_length() const { return content_length_; }
    long long body_received() const { return body_received_; }
    bool chunked() const { return chunked_; }
    const std::string& transfer_encoding() const { return transfer_encoding_; }
    const std::string& content_type() const { return content_type_; }
    int content_type_code() const { return content_type_code_; }

    bool failed() const { return failed_; }
    bool finished() const { return finished_; }
    bool close_after_message() const { return close_after_message_; }
    bool in_body() const { return in_body_; }
    state current_state() const { return state_; }

  private:
    // What the line reader did with one byte.
    enum class line_step {
        consumed,
        next_line, // not consumed: it starts the next line, and the current one is complete
        too_long,
    };

    // The bytes consumed, or -1 after a failure.
    int process_step(const unsigned char* bytes, int length);
    line_step line_byte(unsigned char c);
    // Hands body bytes to content_data and counts them; false when it refuses them.
    bool pass_body(const unsigned char* bytes, int length);
    // Each false when the message cannot go on.
    bool header_line_done();
    bool chunk_size_line_done();
    bool message_done();
    int fail();
    void reset_message();
    void warn(int category, const std::string& text);

    // options and conditions
    bool http10_ = false;
    bool close_requested_ = false;
    bool failed_ = false;
    bool finished_ = false;
    bool close_after_message_ = false;

    // line reader
    std::string line_;
    unsigned char line_end_ = 0; // a CR or LF waiting for its pair, else 0
    bool line_complete_ = false;

    // message being received
    state state_ = state::header_line;
    bool start_line_seen_ = false;
    int header_lines_ = 0;
    int status_code_ = 0;
    std::string reason_;
    int peer_version_ = 20;
    int content_length_ = -1;
    long long body_received_ = 0;
    bool in_body_ = false;
    bool chunked_ = false;
    long long chunk_left_ = 0;
    std::string transfer_encoding_;
    std::string content_type_;
    int content_type_code_ = 0;

    xirr_socket_data_queue outgoing_;

    void* user_ = nullptr;
    xirr_http_close_fn close_ = nullptr;
    xirr_http_event_fn headers_complete_ = nullptr;
    xirr_http_event_fn message_complete_ = nullptr;
    xirr_http_content_fn content_data_ = nullptr;
};
