#pragma once
// One blocking HTTP GET over a plain (or TLS) socket, the body going into a
// file or to a data callback, with progress reports. Runs on the calling
// thread (the sound pack updater's); a downloader serves one transfer.
#include "link/socket.h"

#include <cstdio>
#include <string>

class xirr_http_data_processor_oline;

// Returns success; false ends the transfer.
using xirr_download_data_fn = bool (*)(void* user, const char* bytes, int length);
using xirr_download_progress_fn = void (*)(void* user, long long received, long long expected);

class xirr_http_downloader {
  public:
    // Every socket operation waits at most this long.
    static constexpr int socket_timeout_ms = 5000;
    static constexpr int block_size = 8192;
    // A transfer that receives nothing for this long fails (the caller tries
    // again later) rather than holding its thread for ever.
    static constexpr int default_stall_timeout_ms = 60000;

    xirr_http_downloader() = default;
    ~xirr_http_downloader();
    xirr_http_downloader(const xirr_http_downloader&) = delete;
    xirr_http_downloader& operator=(const xirr_http_downloader&) = delete;

    bool set_connection(const char* host, int port, bool use_tls);
    // File mode: the body goes to file_name, created only for a 200 answer.
    bool download(const char* host, const char* path, const char* file_name);
    // The transfer itself; in data-callback mode called directly.
    bool download(const char* host, const char* path);

    void set_progress_callback(xirr_download_progress_fn fn, void* user);
    void set_data_callback(xirr_download_data_fn fn, void* user);
    // A body longer than this, by its announced length or by what arrives,
    // ends the transfer as a failure; negative: no bound.
    void set_body_limit(long long bytes) { body_limit_ = bytes; }
    // 0 or less: wait for data for ever.
    void set_stall_timeout_ms(int ms) { stall_timeout_ms_ = ms; }
    void release();

    long long expected() const { return expected_; }
    long long received() const { return received_; }
    // The status of the last answer (0 when none arrived).
    int status_code() const { return status_code_; }

  private:
    static void callback_close(xirr_http_data_processor_oline* p, void* user);
    static bool callback_message_received(xirr_http_data_processor_oline* p, void* user);
    static bool callback_message_complete(xirr_http_data_processor_oline* p, void* user);
    static bool callback_content_data_received(xirr_http_data_processor_oline* p, void* user,
                                               const char* bytes, int length);
    bool transfer(const char* host, const char* path);
    bool close_file();
    void drop_file();

    bool use_tls_ = false;
    int port_ = 0;
    bool address_ok_ = false;
    sockaddr_in address_{};
    std::string file_name_;
    xirr_tcp_socket socket_;
    FILE* file_ = nullptr;
    bool file_created_ = false;
    long long expected_ = -1;
    long long received_ = 0;
    long long body_limit_ = -1;
    int stall_timeout_ms_ = default_stall_timeout_ms;
    int status_code_ = 0;
    bool message_complete_ = false;
    bool body_until_close_ = false;
    xirr_download_data_fn data_fn_ = nullptr;
    xirr_download_progress_fn progress_fn_ = nullptr;
    void* user_ = nullptr;
};
