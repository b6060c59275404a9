/*
 * Holds received bytes in a singly linked chain of fixed-size buffers and hands them out again as
 * lines or blocks. Writers append at the tail through last_, which is null whenever a new buffer
 * is needed; readers consume from first_ by advancing each buffer's read offset. A buffer goes
 * back to the process-wide free list once it is both full and fully read. The free list is the
 * only state shared between queues and is guarded by a mutex; a queue itself takes no lock, so
 * each queue must be used by one thread at a time.
 */
#include "link/socket_data_queue.h"

#include <cstring>
#include <mutex>
#include <new>

#include "foundation/log.h"

// length counts bytes written and read is the offset of the next unconsumed byte, so read <=
// length <= buffer_size. Only the tail can be less than full, because a new buffer is added only
// after last_ was cleared on filling the previous one.
struct xirr_queue_buffer {
    char data[xirr_socket_data_queue::buffer_size];
    int length;
    int read;
    xirr_queue_buffer* next;
};

namespace {

// The free list is shared by every queue of the process; queues of different
// threads (the downloads) may take and return buffers at once, hence the lock.
struct free_list {
    std::mutex lock;
    xirr_queue_buffer* head = nullptr;
    int count = 0;
};
// The list lives on the heap for the whole process and never shrinks: released buffers are kept
// for reuse and never deleted.
free_list& buffers() {
    static free_list* list = new free_list; // never destroyed: queues may outlive static teardown
    return *list;
}

// Pops under the lock but allocates outside it; returns null only when the allocation fails. The
// fields are reset after the lock is dropped, since the buffer is no longer reachable from the
// list.
xirr_queue_buffer* get_buffer() {
    free_list& f = buffers();
    xirr_queue_buffer* b = nullptr;
    {
        std::lock_guard<std::mutex> hold(f.lock);
        if (f.head) {
            b = f.head;
            f.head = b->next;
            --f.count;
        }
    }
    if (!b) b = new (std::nothrow) xirr_queue_buffer;
    if (b) {
        b->length = 0;
        b->read = 0;
        b->next = nullptr;
    }
    return b;
}

// The buffer's bytes are left as they are; get_buffer resets the counters when the buffer is
// reused.
void release_buffer(xirr_queue_buffer* b) {
    free_list& f = buffers();
    std::lock_guard<std::mutex> hold(f.lock);
    b->next = f.head;
    f.head = b;
    ++f.count;
}

void warn(const char* message) {
    log_channel(message, LOG_FAILURE);
}

} // namespace

int xirr_socket_data_queue::free_buffer_count() {
    free_list& f = buffers();
    std::lock_guard<std::mutex> hold(f.lock);
    return f.count;
}

xirr_socket_data_queue::xirr_socket_data_queue(int max_buffers) : max_buffers_(max_buffers) {}

xirr_socket_data_queue::~xirr_socket_data_queue() {
    while (first_) {
        xirr_queue_buffer* next = first_->next;
        release_buffer(first_);
        first_ = next;
    }
}

// limit_reached_ is set only here and cleared by any successful creation or drop. The tail is
// found by walking from first_, because last_ is null once the tail is full.
bool xirr_socket_data_queue::try_create_new_buffer() {
    if (max_buffers_ > 0 && count_ >= max_buffers_) {
        limit_reached_ = true;
        return false;
    }
    xirr_queue_buffer* b = get_buffer();
    if (!b) {
        warn("Error in xirr_socket_data_queue::try_create_new_buffer(), memory allocation fail in "
             "private_socket_queue_buffer::get_buffer().");
        return false;
    }
    if (!first_) {
        first_ = b;
    } else {
        xirr_queue_buffer* tail = first_;
        while (tail->next)
            tail = tail->next;
        tail->next = b;
    }
    last_ = b;
    ++count_;
    limit_reached_ = false;
    return true;
}

int xirr_socket_data_queue::store_byte(char c) {
    if (!last_ && !try_create_new_buffer()) return 0;
    last_->data[last_->length++] = c;
    if (last_->length == buffer_size) last_ = nullptr;
    return 1;
}

// Stops short when no buffer can be added. For example, with max_buffers 1 and an empty queue,
// storing 5000 bytes stores 4072 and sets limit_reached. A zero or negative length stores nothing.
int xirr_socket_data_queue::store_block(const char* data, int length) {
    if (!data) return 0;
    int stored = 0;
    while (stored < length) {
        if (!last_ && !try_create_new_buffer()) break;
        int n = buffer_size - last_->length;
        if (n > length - stored) n = length - stored;
        std::memcpy(last_->data + last_->length, data + stored, n);
        last_->length += n;
        stored += n;
        if (last_->length == buffer_size) last_ = nullptr;
    }
    return stored;
}

int xirr_socket_data_queue::store_string(const char* text) {
    return text ? store_block(text, (int)std::strlen(text)) : 0;
}

// Called only for a first buffer that is full and fully read, so the queue's count and the limit
// both gain room.
void xirr_socket_data_queue::drop_used_first_buffer() {
    xirr_queue_buffer* b = first_;
    first_ = b->next;
    if (last_ == b) last_ = nullptr;
    release_buffer(b);
    --count_;
    limit_reached_ = false;
}

// Bytes are consumed as they are copied, so data without a newline is returned and removed as
// well. For "ab\ncd", the first call returns 2 ("ab") and the second returns 2 ("cd"). An empty
// line returns 0, the same as an empty queue.
int xirr_socket_data_queue::get_line(char* dest, int size) {
    if (!dest || size <= 0) return 0;
    dest[0] = 0;
    if (!first_) {
        if (count_ != 0)
            warn("Error in xirr_socket_data_queue::get_line(), null top buffer should be empty "
                 "instead.");
        return 0;
    }
    if (first_->read >= first_->length) {
        if (first_->next)
            warn("Warning in xirr_socket_data_queue::get_line(), top buffer empty in list of other "
                 "buffers.");
        return 0;
    }
    int copied = 0;
    while (first_) {
        xirr_queue_buffer* b = first_;
        bool done = false;
        while (b->read < b->length) {
            char c = b->data[b->read];
            if (c == '\n') {
                ++b->read;
                done = true;
                break;
            }
            if (copied >= size - 1) {
                warn("Warning in xirr_socket_data_queue::get_line(), dest buffer full.");
                done = true;
                break;
            }
            dest[copied++] = c;
            ++b->read;
        }
        // A read-out buffer that is not full stays in place as the write target, and its consumed
        // bytes keep occupying it until it fills.
        bool used_up = b->read >= b->length;
        bool full = b->length == buffer_size;
        if (used_up && full) {
            drop_used_first_buffer();
        } else if (used_up && b->next) {
            warn("Warning in xirr_socket_data_queue::get_line(), top buffer empty in list of other "
                 "buffers.");
            break;
        }
        // The loop moves on to the next buffer only after a full buffer was read out and dropped.
        if (done || !full) break;
    }
    if (count_ < 0)
        warn("Warning in xirr_socket_data_queue::get_line(), more buffers in list than expected.");
    dest[copied] = 0;
    return copied;
}

// Copies across full buffers and stops at the partly written tail, whose read offset is kept for
// the next call.
int xirr_socket_data_queue::read_block(char* dest, int length) {
    if (!dest || length <= 0) return 0;
    if (!first_) {
        if (count_ != 0)
            warn("Error in xirr_socket_data_queue::read_block(), null top buffer should be empty "
                 "instead.");
        return 0;
    }
    int moved = 0;
    while (first_ && moved < length) {
        xirr_queue_buffer* b = first_;
        int n = b->length - b->read;
        if (n > length - moved) n = length - moved;
        std::memcpy(dest + moved, b->data + b->read, n);
        b->read += n;
        moved += n;
        if (b->read < b->length) break;
        if (b->length == buffer_size) {
            drop_used_first_buffer();
        } else {
            if (b->next)
                warn("Warning in xirr_socket_data_queue::read_block(), top buffer empty in list of "
                     "other buffers.");
            break;
        }
    }
    if (count_ < 0)
        warn(
            "Warning in xirr_socket_data_queue::read_block(), more buffers in list than expected.");
    return moved;
}

int xirr_socket_data_queue::available() const {
    int total = 0;
    for (xirr_queue_buffer* b = first_; b; b = b->next)
        total += b->length - b->read;
    return total;
}

// Read bytes in buffers still held count as used. With max_buffers 2 and one buffer holding 100
// written bytes, all of them read, the result is 2*4072-100 = 8044.
int xirr_socket_data_queue::get_remaining_space() const {
    if (max_buffers_ <= 0) return -1;
    int held = 0;
    for (xirr_queue_buffer* b = first_; b; b = b->next)
        held += b->length;
    int space = max_buffers_ * buffer_size - held;
    if (space < 0) {
        warn("Warning in xirr_socket_data_queue::get_remaining_space(), negative available space?");
        return 0;
    }
    return space;
}

// Returns 0, with dest holding the prefix copied so far, when a zero byte is met or dest is too
// small. dest needs available()+1 bytes.
int xirr_socket_data_queue::copy_text_without_remove(char* dest, int size) const {
    if (!dest || size <= 0) return 0;
    dest[0] = 0;
    int copied = 0;
    for (xirr_queue_buffer* b = first_; b; b = b->next) {
        if (b == first_ && b->read >= b->length && b->next)
            warn("Warning in xirr_socket_data_queue::copy_text_without_remove(), top buffer empty "
                 "in list of other buffers.");
        for (int i = b->read; i < b->length; ++i) {
            if (b->data[i] == 0) {
                warn("Warning in xirr_socket_data_queue::copy_text_without_remove(), bailing on "
                     "data zero.");
                dest[copied] = 0;
                return 0;
            }
            if (copied >= size - 1) {
                warn("Warning in xirr_socket_data_queue::copy_text_without_remove(), dest buffer "
                     "full.");
                dest[copied] = 0;
                return 0;
            }
            dest[copied++] = b->data[i];
        }
    }
    dest[copied] = 0;
    return 1;
}
