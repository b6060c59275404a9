#include "foundation/lock_file.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

// Open-file-description locks belong to this descriptor, not to the process:
// a second acquire in the same process is refused as from any other holder,
// and closing some other descriptor of the same file cannot drop the lock.
#ifdef F_OFD_SETLK
constexpr int set_lock_command = F_OFD_SETLK;
#else
constexpr int set_lock_command = F_SETLK;
#endif

bool set_lock(int fd, short type) {
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 256;
    return fcntl(fd, set_lock_command, &lock) == 0;
}

} // namespace

int lock_file_acquire(const char* path) {
    if (!path) return lock_file_none;
    // Close-on-exec keeps the lock's descriptor out of programs the client starts; a link
    // planted in its place is refused, and an existing file is left as it is.
    int fd = open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return lock_file_none;
    if (!set_lock(fd, F_WRLCK)) {
        close(fd);
        return lock_file_none;
    }
    return fd;
}

void lock_file_release(int handle) {
    if (handle < 0) return;
    set_lock(handle, F_UNLCK);
    close(handle);
}
