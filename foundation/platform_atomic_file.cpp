/*
 * Saves a whole file by writing a sibling temp file, syncing it, renaming it over the target and
 * syncing the folder. All of this runs under an exclusive flock on the folder, so two saves into
 * one folder cannot interleave. The update form first compares the current file and, when it
 * already holds the data, only resets its mode. A test hook can stop the sequence after any named
 * step, either as a plain failure that removes the temp file or as a simulated crash that leaves
 * it behind.
 */
#include "foundation/atomic_file.h"

#include "foundation/log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Process-wide test hook, set only through xirr_atomic_write_inject_fault.
bool have_fault = false;
atomic_write_fault fault = {};

// True when the writer must stop after this step.
bool stop_after(atomic_write_step step) {
    return have_fault && fault.after == step;
}

// "a/b.txt" gives "a", "b.txt" gives "." and "/b" gives "/".
std::string folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Loops over short writes and retries EINTR; any other error returns false with errno left by
// write.
bool write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Holds the folder open (for its fsync) and locked for the whole save.
class folder_lock {
  public:
    // O_DIRECTORY refuses anything but a folder. flock blocks until another save drops its lock;
    // on any error other than EINTR fd_ becomes -1, which the caller reports as open_failed.
    explicit folder_lock(const std::string& folder)
        : fd_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ < 0) return;
        while (flock(fd_, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            close(fd_);
            fd_ = -1;
            return;
        }
    }
    ~folder_lock() {
        if (fd_ >= 0) close(fd_); // closing drops the lock
    }
    folder_lock(const folder_lock&) = delete;
    folder_lock& operator=(const folder_lock&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

// True when path is a regular file holding exactly data.
bool holds_exactly(const std::string& path, const std::string& data) {
    // With O_NOFOLLOW a link at the path counts as different, so it gets replaced. A size mismatch
    // ends the check before any read, and a read that ends early or runs past the expected length
    // also counts as different.
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    bool same = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                static_cast<size_t>(info.st_size) == data.size();
    char buffer[8192];
    size_t offset = 0;
    while (same && offset < data.size()) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || offset + static_cast<size_t>(n) > data.size() ||
            memcmp(buffer, data.data() + offset, static_cast<size_t>(n)) != 0) {
            same = false;
            break;
        }
        offset += static_cast<size_t>(n);
    }
    close(fd);
    return same;
}

atomic_write_result write_whole_file(const std::string& path, const std::string& data,
                                     unsigned mode, bool keep_same) {
    const std::string temp = xirr_atomic_temp_path(path);
    folder_lock folder(folder_of(path));
    if (folder.fd() < 0) {
        XIRR_LOG(1, "Error in xirr_atomic_write_file(), unable to open folder of '%s': %s.\n",
                 path.c_str(), strerror(errno));
        return atomic_write_result::open_failed;
    }
    // A leftover of an interrupted save goes first; O_EXCL and O_NOFOLLOW then make
    // sure the data lands in a file of our own, not behind a planted link.
    if (unlink(temp.c_str()) != 0 && errno != ENOENT && errno != EISDIR) {
        // This is only a warning; the O_EXCL create below then fails on the leftover.
        XIRR_LOG(2, "Warning in xirr_atomic_write_file(), unable to remove '%s': %s.\n",
                 temp.c_str(), strerror(errno));
    }
    // The comparison runs under the folder lock, after the leftover is gone, and a match returns
    // done without writing.
    if (keep_same && holds_exactly(path, data)) {
        chmod(path.c_str(), static_cast<mode_t>(mode));
        return atomic_write_result::done;
    }
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  static_cast<mode_t>(mode));
    if (fd < 0) {
        XIRR_LOG(2, "Warning in xirr_atomic_write_file(), unable to create '%s': %s.\n",
                 temp.c_str(), strerror(errno));
        return atomic_write_result::open_failed;
    }

    const char* bytes = data.data();
    const size_t size = data.size();
    // The data is written in two halves so a fault can stop with the temp file half filled; 11
    // bytes go as 5, then 6.
    const size_t half = size / 2;
    bool ok = true;
    bool crashed = false;
    // Each step runs only while every earlier one succeeded and no fault stopped us.
    auto step = [&](atomic_write_step which, bool step_ok) {
        if (!ok) return;
        ok = step_ok;
        if (ok && stop_after(which)) {
            ok = false;
            // as_crash decides whether the cleanup below is skipped.
            crashed = fault.as_crash;
        }
    };
    step(atomic_write_step::created, fchmod(fd, static_cast<mode_t>(mode)) == 0);
    step(atomic_write_step::half_written, write_all(fd, bytes, half));
    step(atomic_write_step::written, write_all(fd, bytes + half, size - half));
    step(atomic_write_step::synced, fsync(fd) == 0);
    // The descriptor is closed even after a failure; a failed close counts only if nothing failed
    // before it.
    if (close(fd) != 0 && ok) ok = false;
    bool renamed = false;
    if (ok) {
        // renamed records whether the temp name is gone, which decides the cleanup below.
        renamed = rename(temp.c_str(), path.c_str()) == 0;
        step(atomic_write_step::renamed, renamed);
    }
    // Syncing the folder makes the rename itself durable.
    step(atomic_write_step::folder_synced, fsync(folder.fd()) == 0);
    if (ok) return atomic_write_result::done;

    // errno is saved before unlink and logging can change it.
    int error = errno;
    // A killed process cleans nothing up; the next save replaces what it left.
    if (crashed) return atomic_write_result::write_failed;
    if (!renamed) unlink(temp.c_str());
    XIRR_LOG(1, "Error in xirr_atomic_write_file(), unable to save '%s': %s.\n", path.c_str(),
             strerror(error));
    return atomic_write_result::write_failed;
}

} // namespace

std::string xirr_atomic_temp_path(const std::string& path) {
    return path + ".tmp";
}

// Null clears the fault; otherwise the fault is copied, so the caller's struct need not outlive
// the call.
void xirr_atomic_write_inject_fault(const atomic_write_fault* f) {
    have_fault = f != nullptr;
    if (f) fault = *f;
}

atomic_write_result xirr_atomic_write_file(const std::string& path, const std::string& data,
                                           unsigned mode) {
    return write_whole_file(path, data, mode, false);
}

atomic_write_result xirr_atomic_update_file(const std::string& path, const std::string& data,
                                            unsigned mode) {
    // Same path as a plain write, but an identical file is left in place with only its mode reset.
    return write_whole_file(path, data, mode, true);
}
