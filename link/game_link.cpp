/*
 * Wraps one TLS socket with a fixed outgoing buffer and a stream decoder. The first service after
 * a successful connect only notes that the connection is up. Later calls read and decode pieces
 * until the socket is empty or the budget is spent, then make one write attempt. was_connected_ is
 * the flag every step checks, and close, a failed read or a failed write clears it.
 */
#include "link/game_link.h"

#include <cstring>

#include "foundation/log.h"
#include "link/tls.h"

void xirr_game_link::append_outgoing_string(const char* text) {
    if (!text) return;
    int length = (int)std::strlen(text);
    int free_space = outgoing_size - outgoing_count_;
    // Text that does not fit is cut to the free space: with 9990 bytes queued, a 20-byte line
    // keeps only its first 10 bytes. A text exactly as long as the free space is still copied
    // whole, but it is logged.
    if (length >= free_space) {
        XIRR_LOG(2, "Error in append_outgoing_string() - not enough space in outgoing buffer?\n");
        length = free_space;
    }
    std::memcpy(outgoing_ + outgoing_count_, text, length);
    outgoing_count_ += length;
}

void xirr_game_link::send_line(const char* text) {
    append_outgoing_string(text);
    append_outgoing_string("\n");
}

void xirr_game_link::outgoing_written(int written) {
    if (written <= 0) return;
    // A reported count equal to or above the queued count empties the buffer. A partial write
    // moves the unsent tail to the front, so 100 queued and 30 written leaves 70.
    if (written >= outgoing_count_) {
        outgoing_count_ = 0;
        return;
    }
    std::memmove(outgoing_, outgoing_ + written, outgoing_count_ - written);
    outgoing_count_ -= written;
}

void xirr_game_link::reset_stream() {
    outgoing_count_ = 0;
    decoder_.reset();
}

void xirr_game_link::close() {
    connection_.close();
    was_connected_ = 0;
    reset_stream();
}

link_result xirr_game_link::connect(const xirr_link_settings& settings) {
    // SSL is turned on at the first connect and stays on for later ones.
    if (!connection_.ssl_enabled()) connection_.enable_ssl();
    sockaddr_in address;
    if (!xirr_tcp_socket::lookup_address(settings.host.c_str(), &address))
        return link_result::lookup_failed;
    XIRR_LOG(2, "xirr_mw::socket_connect() - dns lookup ok, address '%s', port %d.\n",
             settings.host.c_str(), settings.port);
    xirr_ssl_trust_ca_file(settings.tls_ca_file.c_str());
    connection_.set_tls_host(settings.host.c_str());
    // The same limit bounds the TCP connect and then the TLS handshake.
    connection_.set_handshake_limit_ms(settings.connect_limit_ms);
    if (connection_.connect(address, settings.port, settings.connect_limit_ms) < 0) {
        // The socket is closed before the failure is reported, so a retry starts from a closed
        // connection.
        connection_.close();
        return link_result::connect_failed;
    }
    XIRR_LOG(2, "xirr_mw::socket_connect() - socket connect ok.\n");
    // Clears anything queued or half-decoded from an earlier session, so the identification line
    // is the first thing sent.
    reset_stream();
    std::string line = "_Vexor " + settings.identifier.substr(0, 33) + " " + client_version;
    send_line(line.c_str());
    return link_result::ok;
}

link_result xirr_game_link::service(xirr_stream_sink& sink) {
    took_data_ = false;
    took_bytes_ = false;
    int state = connection_.get_state();
    // A fresh connection is only noted here; reading starts on the next tick.
    if (!was_connected_) {
        if (state & xirr_tcp_socket::STATE_CONNECTED) was_connected_ = 1;
        return link_result::ok;
    }
    if (!(state & xirr_tcp_socket::STATE_CONNECTED)) {
        XIRR_LOG(1, "xirr_mw::socket_handler() - abnormal connection failure?\n");
        was_connected_ = 0;
        return link_result::lost;
    }
    char buffer[read_size];
    const unsigned long long received_before = connection_.bytes_received();
    const auto started = std::chrono::steady_clock::now();
    // Set one millisecond in the past so the input check can run right after the first piece.
    auto input_checked = started - std::chrono::milliseconds(1);
    long taken = 0;
    budget_spent_ = false;
    for (;;) {
        // The journal's memory, when it records: the piece is read once.
        char* room = recorder_ ? recorder_->server_piece_room(read_size) : nullptr;
        char* piece = room ? room : buffer;
        int n = connection_.nonblocking_read(piece, read_size);
        if (n == 0) break;
        if (n < 0) {
            was_connected_ = 0;
            // A read error of 0 means the server closed the connection; any other error counts as
            // lost.
            return connection_.read_error() == 0 ? link_result::closed : link_result::lost;
        }
        took_data_ = true;
        if (recorder_) recorder_->server_piece(piece, n);
        process_socket_data(piece, n, sink);
        if (recorder_) recorder_->server_piece_done();
        // Something the piece set off may have ended the connection already.
        if (!was_connected_) return link_result::ok;
        taken += n;
        const auto now = std::chrono::steady_clock::now();
        // By default a tick stops after 1 MiB or 15 ms. The check runs after each whole piece, so
        // the byte bound can be passed by up to one piece.
        if (taken >= budget_.bytes || now - started >= budget_.time) {
            budget_spent_ = true;
            break;
        }
        if (budget_.input_waiting && now - input_checked >= std::chrono::milliseconds(1)) {
            input_checked = now;
            if (budget_.input_waiting()) {
                budget_spent_ = true;
                break;
            }
        }
    }
    // Counts bytes that produced no text too, such as TLS records.
    took_bytes_ = took_data_ || connection_.bytes_received() != received_before;
    // One write attempt per tick, made after all the reading.
    if (!write_outgoing()) {
        was_connected_ = 0;
        return link_result::lost;
    }
    return link_result::ok;
}

bool xirr_game_link::write_outgoing() {
    // With nothing queued, or a connection not yet seen up, this reports success without touching
    // the socket.
    if (outgoing_count_ <= 0 || !was_connected_) return true;
    int n = connection_.nonblocking_write(outgoing_, outgoing_count_);
    if (n < 0) return false;
    outgoing_written(n);
    return true;
}

// ok, or any value not named here, gives nullptr.
const char* xirr_game_link::message(link_result result) {
    switch (result) {
    case link_result::lookup_failed:
        return lookup_failed_message;
    case link_result::connect_failed:
        return connect_failed_message;
    case link_result::lost:
        return lost_message;
    case link_result::closed:
        return closed_message;
    case link_result::ok:
        break;
    }
    return nullptr;
}
