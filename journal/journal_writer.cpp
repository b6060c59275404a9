#include "journal/journal_writer.h"

#include "foundation/log.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

bool journal_writer::open(const std::string& path, int64_t start_ms) {
    close();
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) return false;
    path_ = path;
    written_ = 0;
    buffer_ = journal_header(start_ms);
    buffer_.reserve(buffer_limit + 16 * 1024);
    return flush();
}

void journal_writer::append(journal_record_type type, uint32_t ms, const char* payload,
                            uint32_t length) {
    if (fd_ < 0) return;
    if (length > journal_format::record_payload_limit)
        length = journal_format::record_payload_limit;
    journal_append_record(buffer_, type, ms, payload, length);
    if (buffer_.size() >= buffer_limit) flush();
}

bool journal_writer::flush() {
    if (fd_ < 0) return false;
    size_t done = 0;
    while (done < buffer_.size()) {
        ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            XIRR_LOG(1, "Error in journal_writer::flush(), cannot write '%s', journal stopped.\n",
                     path_.c_str());
            written_ += done;
            buffer_.clear();
            ::close(fd_);
            fd_ = -1;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    written_ += done;
    buffer_.clear();
    return true;
}

void journal_writer::close() {
    if (fd_ < 0) return;
    flush();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}
