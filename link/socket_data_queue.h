#pragma once
// A chain of fixed 4072-byte buffers with line and block extraction, used to
// collect what a plain socket delivers. Buffers come from one process-wide
// free list and go back to it when released.

struct xirr_queue_buffer;

class xirr_socket_data_queue {
  public:
    static constexpr int buffer_size = 4072;

    // max_buffers 0 or negative: unlimited.
    explicit xirr_socket_data_queue(int max_buffers = 0);
    ~xirr_socket_data_queue();
    xirr_socket_data_queue(const xirr_socket_data_queue&) = delete;
    xirr_socket_data_queue& operator=(const xirr_socket_data_queue&) = delete;

    int store_byte(char c); // bytes stored: 1 or 0
    int store_block(const char* data, int length);
    int store_string(const char* text);

    // Copies up to (not including) the next "\n", which is consumed; stops early
    // when dest (size bytes, NUL-terminated) is full. Returns the bytes copied.
    int get_line(char* dest, int size);
    int read_block(char* dest, int length); // bytes moved
    int available() const;
    int get_remaining_space() const; // -1 when unlimited
    // Copies all held bytes (NUL-terminated) without consuming them; 1 on success.
    int copy_text_without_remove(char* dest, int size) const;

    int buffer_count() const { return count_; }
    bool limit_reached() const { return limit_reached_; }

    // Buffers waiting on the process-wide free list (for tests and statistics).
    static int free_buffer_count();

  private:
    bool try_create_new_buffer();
    void drop_used_first_buffer();

    xirr_queue_buffer* first_ = nullptr;
    xirr_queue_buffer* last_ = nullptr; // null when the last buffer is full
    int max_buffers_;
    int count_ = 0;
    bool limit_reached_ = false;
};
