#pragma once
// The game connection without its window: the TLS socket, the outgoing
// buffer every command goes through, the stream decoder, and the per-tick
// service that reads everything available and makes one write attempt. The
// main window drives it and shows what it reports.
#include <chrono>
#include <string>

#include "foundation/version.h"
#include "link/session_recorder.h"
#include "link/socket.h"
#include "link/stream_decoder.h"

constexpr int xirr_game_link_connect_limit_ms = 5000;

// Where and as whom to connect.
struct xirr_link_settings {
    std::string host;
    int port = 3102;
    std::string tls_ca_file; // empty: system roots only
    // Bound of the TCP connect and, again, of the TLS handshake.
    int connect_limit_ms = xirr_game_link_connect_limit_ms;
    std::string identifier; // at most 33 characters are sent
};

// How much one tick may read and decode. What is left waits in the kernel,
// where TCP holds the sender back, so a flooding server cannot keep the GUI
// thread from painting and taking keys. A real session's bursts are far below
// both bounds and are still consumed in one tick.
struct xirr_read_budget {
    long bytes = 1L << 20;
    std::chrono::milliseconds time{15};
    // Whether the player's input waits for the GUI thread (a key press):
    // asked after the first piece and then about once a millisecond, and a
    // yes ends the tick there, so the key is handled (and drawn) at once and
    // the rest is read after it. nullptr: never asked.
    bool (*input_waiting)() = nullptr;
};

// How a connect or a tick ended: all well, or why the connection is gone.
enum class link_result { ok, lookup_failed, connect_failed, lost, closed };

class xirr_game_link {
  public:
    static constexpr int outgoing_size = 10000;
    static constexpr int read_size = 10000;
    static constexpr int connect_limit_ms = xirr_game_link_connect_limit_ms;
    static constexpr const char* client_version = ::client_version;

    static constexpr const char* lookup_failed_message =
        "Unable to look up address for game server.";
    static constexpr const char* connect_failed_message = "Unable to connect to server.";
    static constexpr const char* lost_message = "Connection to server lost.";
    static constexpr const char* closed_message = "Connection closed by server.";
    // The text shown for a result; nullptr for ok.
    static const char* message(link_result result);

    // Appends what fits of the text (without its NUL); logs when some is dropped.
    void append_outgoing_string(const char* text);
    // The text and one line feed; never a carriage return.
    void send_line(const char* text);
    // Drops the first `written` bytes after a write, keeping the rest in order.
    void outgoing_written(int written);
    const char* outgoing() const { return outgoing_; }
    int outgoing_count() const { return outgoing_count_; }

    // Empties the outgoing buffer and puts the decoder back to its text state.
    void reset_stream();

    // Look-up, connect (5 s) with verified TLS, then the identification line
    // as the first outgoing bytes. nullptr on success, else the message to show.
    link_result connect(const xirr_link_settings& settings);

    // One tick: notes a fresh connection; then reads until nothing is left or
    // the read budget is spent, decoding each piece into the sink, and writes
    // the outgoing buffer once.
    // nullptr while all is well, else the message for the end of the connection.
    link_result service(xirr_stream_sink& sink);

    // Writes what the outgoing buffer holds now, as far as the socket takes
    // it, on a connection the service has seen up; false when the write
    // failed (the next service reports the lost connection).
    bool write_outgoing();

    // Decodes one received piece.
    void process_socket_data(const char* bytes, int length, xirr_stream_sink& sink) {
        decoder_.process(bytes, length, sink);
    }

    // Closes the connection and forgets it was up; the outgoing buffer is emptied.
    void close();
    bool is_connected() {
        return (connection_.get_state() & xirr_tcp_socket::STATE_CONNECTED) != 0;
    }
    bool was_connected() const { return was_connected_ != 0; }

    void set_read_budget(const xirr_read_budget& budget) { budget_ = budget; }
    // Who records every piece read (the journal); nullptr for none.
    void set_recorder(session_recorder* recorder) { recorder_ = recorder; }
    // Whether the last service stopped at the budget with data possibly left.
    bool budget_spent() const { return budget_spent_; }
    // Whether the last service received anything.
    bool took_data() const { return took_data_; }
    // Whether it took anything off the socket, text or not (TLS records
    // such as session tickets carry no text).
    bool took_bytes() const { return took_bytes_; }

    xirr_tcp_socket& connection() { return connection_; }
    xirr_stream_decoder& decoder() { return decoder_; }

  private:
    xirr_tcp_socket connection_;
    xirr_stream_decoder decoder_;
    char outgoing_[outgoing_size];
    int outgoing_count_ = 0;
    int was_connected_ = 0;
    xirr_read_budget budget_;
    session_recorder* recorder_ = nullptr;
    bool budget_spent_ = false;
    bool took_data_ = false;
    bool took_bytes_ = false;
};
