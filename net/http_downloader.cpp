/*
 * Fetches one HTTP or HTTPS resource over a blocking socket and hands its body either to a file or
 * to a data callback. set_connection resolves the address once. Each download then connects, has
 * the processor build a GET that asks for a close, and writes it. It reads until the processor
 * reports the answer done, the peer closes, or the stall limit passes. The processor's static
 * callbacks get this object back through the user pointer and record status, lengths and
 * completion for transfer to judge. The mode depends on whether file_name_ is set, and that name
 * stays set for later calls.
 */
#include "net/http_downloader.h"

#include "foundation/log.h"
#include "net/http_processor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

const char* const download_error = "Error in xirr_http_downloader::download(), ";

void report(const std::string& text, int category) {
    log_channel(text.c_str(), category);
}

} // namespace

xirr_http_downloader::~xirr_http_downloader() {
    close_file();
    release();
}

void xirr_http_downloader::release() {
    socket_.close();
}

// Both setters store into the one user_ field, so the pointer from the last call goes to both
// callbacks.
void xirr_http_downloader::set_progress_callback(xirr_download_progress_fn fn, void* user) {
    progress_fn_ = fn;
    user_ = user;
}

void xirr_http_downloader::set_data_callback(xirr_download_data_fn fn, void* user) {
    data_fn_ = fn;
    user_ = user;
}

// Only the address is resolved here; the Host line and the TLS host come from the host given to
// download. A failed lookup is remembered and makes each later transfer fail at connect.
bool xirr_http_downloader::set_connection(const char* host, int port, bool use_tls) {
    if (!host) {
        log_channel("Error in xirr_http_downloader::set_connection(), NULL host name.", LOG_CALLER);
        return false;
    }
    port_ = port;
    use_tls_ = use_tls;
    address_ok_ = xirr_tcp_socket::lookup_address(host, &address_) == 1;
    return address_ok_;
}

bool xirr_http_downloader::download(const char* host, const char* path, const char* file_name) {
    if (!host) {
        report(std::string(download_error) + "NULL host.", LOG_CALLER);
        return false;
    }
    if (!path) {
        report(std::string(download_error) + "NULL path.", LOG_CALLER);
        return false;
    }
    if (!file_name) {
        report(std::string(download_error) + "NULL destination file name.", LOG_CALLER);
        return false;
    }
    // File and callback modes cannot be mixed. Once a data callback is set, only download(host,
    // path) can be used.
    if (data_fn_) {
        report(std::string(download_error) +
                   "attempt to do file based download after setting data callback.",
               LOG_CALLER);
        return false;
    }
    // The name is kept after this call, so a later download(host, path) writes to the same file.
    file_name_ = file_name;
    return download(host, path);
}

bool xirr_http_downloader::download(const char* host, const char* path) {
    // Needs a destination from an earlier call: a stored file name or a data callback. A null host
    // or path fails without a log line.
    if (file_name_.empty() && !data_fn_) {
        report(std::string(download_error) +
                   "NULL destination file name and NULL download data callback.",
               LOG_CALLER);
        return false;
    }
    if (!host || !path) return false;
    bool ok = transfer(host, path);
    // The file is closed on every path; a file that is not known to be whole
    // has been dropped already.
    close_file();
    release();
    return ok;
}

bool xirr_http_downloader::close_file() {
    // True when no file is open or fclose succeeded. file_ is cleared either way, so a second call
    // does nothing.
    bool ok = !file_ || fclose(file_) == 0;
    file_ = nullptr;
    return ok;
}

void xirr_http_downloader::drop_file() {
    close_file();
    // Only a file that this transfer opened is deleted.
    if (file_created_) remove(file_name_.c_str());
    file_created_ = false;
}

bool xirr_http_downloader::transfer(const char* host, const char* path) {
    // Per-transfer state is reset first. expected_ stays -1 until a header announces a length, and
    // the callbacks fill in the rest.
    expected_ = -1;
    received_ = 0;
    status_code_ = 0;
    message_complete_ = false;
    body_until_close_ = false;
    file_created_ = false;
    const bool file_mode = !file_name_.empty();

    socket_.close();
    if (use_tls_) {
        if (!socket_.ssl_enabled()) socket_.enable_ssl();
        socket_.set_tls_host(host);
    } else {
        socket_.disable_ssl();
    }
    if (!address_ok_ || socket_.connect(address_, port_, socket_timeout_ms) != 1) {
        report(std::string(download_error) + "connect failed.", LOG_DECLARATION);
        return false;
    }

    xirr_http_data_processor_oline processor;
    processor.set_callbacks(this, callback_close, callback_message_received,
                            callback_message_complete, callback_content_data_received);
    processor.set_close_requested(true);
    // HTTP/1.1 names a port other than the default in the Host line.
    std::string host_line = host;
    // With host "h", port 8080 and no TLS the line is "h:8080"; with port 443 and TLS it is just
    // "h".
    if (port_ != (use_tls_ ? 443 : 80)) host_line += ":" + std::to_string(port_);
    if (!processor.start_http_GET(host_line.c_str(), path)) {
        report(std::string(download_error) + "unable to start HTTP GET?", LOG_FAILURE);
        return false;
    }

    char buffer[block_size];
    while (socket_.get_state() & xirr_tcp_socket::STATE_CONNECTED) {
        // The whole request is sent before any reading, resuming after a partial write, until the
        // processor has nothing left.
        int n = processor.take_outgoing(buffer, sizeof buffer);
        if (n <= 0) break;
        for (int at = 0; at < n;) {
            int written = socket_.timed_write(buffer + at, n - at, socket_timeout_ms);
            if (written <= 0) {
                report(std::string(download_error) + "blocking write failed.", LOG_FAILURE);
                return false;
            }
            at += written;
        }
    }

    using clock = std::chrono::steady_clock;
    clock::time_point last_data = clock::now();
    while (!(socket_.get_state() & xirr_tcp_socket::STATE_CLOSED)) {
        int wait = socket_timeout_ms;
        // The read waits no longer than the stall time left. With a 30000 ms limit and 25000 ms
        // since the last data, it waits at most 5000 ms. A limit of 0 or less turns the check off.
        if (stall_timeout_ms_ > 0) {
            auto quiet =
                std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - last_data);
            long long left = stall_timeout_ms_ - static_cast<long long>(quiet.count());
            if (left <= 0) {
                report(std::string(download_error) + "no data received for " +
                           std::to_string(stall_timeout_ms_) + " ms.  Aborting download.",
                       LOG_FAILURE);
                drop_file();
                return false;
            }
            wait = static_cast<int>(std::min<long long>(wait, left));
        }
        int n = socket_.timed_read(buffer, sizeof buffer, wait);
        if (n == 0) continue; // no overall deadline, only the stall limit
        if (n > 0) {
            last_data = clock::now();
            // 1 asks for more data and 0 means the processor finished the answer. Anything else,
            // including a callback refusing data, aborts and deletes a partial file.
            int result = processor.feed_incoming(buffer, n);
            if (result == 1) continue;
            if (result == 0) return true;
            report(std::string(download_error) + "http data fetch failed.", LOG_FAILURE);
            drop_file();
            return false;
        }
        // A failed read with no error code is an orderly close; the loop ends and completion is
        // judged below. On a real error, a file is kept only when the bytes received equal the
        // announced length.
        if (socket_.read_error() == 0) break; // closed in order
        if (!file_mode) {
            report(std::string(download_error) +
                       (received_ == expected_ ? "blocking read failed but all data received."
                                               : "blocking read failed, not all bytes read."),
                   LOG_FAILURE);
        } else if (received_ != expected_) {
            report(std::string(download_error) +
                       "blocking read failed, unknown file state.  Deleting file.",
                   LOG_FAILURE);
            drop_file();
        } else {
            report(std::string(download_error) +
                       "blocking read failed but file seems ok.  Keeping file.",
                   LOG_FAILURE);
        }
        return false;
    }

    // The peer closed. Whole only when the message completed, or when its body
    // was announced to run until the close.
    if (message_complete_ || (status_code_ != 0 && body_until_close_)) return true;
    report(std::string(download_error) + "connection closed before the whole answer arrived.",
           LOG_FAILURE);
    drop_file();
    return false;
}

void xirr_http_downloader::callback_close(xirr_http_data_processor_oline*, void* user) {
    // Closing here makes the read loop see STATE_CLOSED and stop.
    static_cast<xirr_http_downloader*>(user)->socket_.close();
}

bool xirr_http_downloader::callback_message_received(xirr_http_data_processor_oline* p,
                                                     void* user) {
    xirr_http_downloader* d = static_cast<xirr_http_downloader*>(user);
    const bool file_mode = !d->file_name_.empty();
    if (!file_mode && !d->data_fn_) {
        log_channel("Error in xirr_http_downloader::callback_message_received(), NULL destination "
                    "file name and NULL download data callback.",
                    LOG_CALLER);
        return false;
    }
    // Counters restart with each message, so the length and status of the latest message are what
    // transfer checks.
    d->received_ = 0;
    d->expected_ = p->content_length();
    d->status_code_ = p->status_code();
    // A body with neither a length nor chunked framing runs until the peer closes, and transfer
    // then accepts the close as its end.
    d->body_until_close_ = p->in_body() && !p->chunked() && p->content_length() < 0;
    // Only a 200 answer is held to the limit; any other fails with its own message.
    auto announced_too_long = [d]() {
        // A negative limit means no limit. An unannounced length (-1) passes here and is caught
        // piece by piece later. With a limit of 1000, a length of 1500 aborts.
        if (d->body_limit_ < 0 || d->expected_ <= d->body_limit_) return false;
        log_channel(("Error in xirr_http_downloader::callback_message_received(), content length " +
                     std::to_string(d->expected_) + " above the limit of " +
                     std::to_string(d->body_limit_) + " bytes.  Aborting download.")
                        .c_str(),
                    LOG_FAILURE);
        return true;
    };
    if (!file_mode) {
        if (p->status_code() == 200) return !announced_too_long();
        log_channel("Warning in xirr_http_downloader::callback_message_received(), download failed "
                    "in callback mode.",
                    LOG_FAILURE);
        return false;
    }
    // The status is checked before the file is opened, so a failed request leaves any existing
    // file unchanged.
    if (p->status_code() != 200) {
        report("Warning in xirr_http_downloader::callback_message_received(), download failed for "
               "file '" +
                   d->file_name_ + "'.  Aborting download.",
               LOG_FAILURE);
        return false;
    }
    if (announced_too_long()) return false;
    // Any file from an earlier message is closed first. "wb" truncates, and file_created_ lets a
    // failed transfer delete the result.
    d->close_file();
    d->file_ = fopen(d->file_name_.c_str(), "wb");
    if (!d->file_) {
        report("Warning in xirr_http_downloader::callback_message_received(), unable to open "
               "output file '" +
                   d->file_name_ + "'.  Aborting download.",
               LOG_FAILURE);
        return false;
    }
    d->file_created_ = true;
    return true;
}

bool xirr_http_downloader::callback_message_complete(xirr_http_data_processor_oline*, void* user) {
    xirr_http_downloader* d = static_cast<xirr_http_downloader*>(user);
    // A file that cannot be flushed to disk is not a finished download.
    d->message_complete_ = d->close_file();
    return d->message_complete_;
}

bool xirr_http_downloader::callback_content_data_received(xirr_http_data_processor_oline*,
                                                          void* user, const char* bytes,
                                                          int length) {
    xirr_http_downloader* d = static_cast<xirr_http_downloader*>(user);
    // An empty piece is refused, which aborts the transfer.
    if (length <= 0) return false;
    // Written as a subtraction so received_ + length cannot overflow. With a limit of 1000, 900
    // bytes received and a 150-byte piece, 150 > 100 and it aborts.
    if (d->body_limit_ >= 0 && length > d->body_limit_ - d->received_) {
        log_channel(("Error in xirr_http_downloader::callback_content_data_received(), more than " +
                     std::to_string(d->body_limit_) + " bytes received.  Aborting download.")
                        .c_str(),
                    LOG_FAILURE);
        return false;
    }
    // Progress reports 0 of expected_ before the first byte of each message, then the new total
    // after each accepted piece; expected_ is -1 when no length was given.
    if (d->received_ == 0 && d->progress_fn_) d->progress_fn_(d->user_, 0, d->expected_);
    if (d->file_name_.empty()) {
        // A data callback that returns false aborts the transfer.
        if (!d->data_fn_ || !d->data_fn_(d->user_, bytes, length)) return false;
    } else {
        if (!d->file_) {
            log_channel(
                "Warning in xirr_http_downloader::callback_content_data_received(), attempt "
                "to download data via callback, only no callback set.",
                LOG_FAILURE);
            return false;
        }
        // A short write fails the transfer, and transfer then deletes the file.
        if (fwrite(bytes, 1, static_cast<size_t>(length), d->file_) !=
            static_cast<size_t>(length)) {
            log_channel("Warning in xirr_http_downloader::callback_content_data_received(), unable "
                        "to write all data to disk.  Bailing.",
                        LOG_FAILURE);
            return false;
        }
    }
    d->received_ += length;
    if (d->progress_fn_) d->progress_fn_(d->user_, d->received_, d->expected_);
    return true;
}
