#pragma once
// A result worked out on a thread of its own while start-up goes on: the
// first caller that needs it waits for it, and so does the exit path should
// nobody have asked.
#include <functional>
#include <system_error>
#include <thread>

template <typename T> class xirr_background_result {
  public:
    xirr_background_result() = default;
    ~xirr_background_result() {
        if (thread_.joinable()) thread_.join();
    }
    xirr_background_result(const xirr_background_result&) = delete;
    xirr_background_result& operator=(const xirr_background_result&) = delete;

    // Starts the work unless some is under way already; false when no thread
    // could be had (the caller then does the work itself, when it needs it).
    bool begin(std::function<T()> work) {
        if (thread_.joinable()) return true;
        try {
            thread_ = std::thread([this, work = std::move(work)] { result_ = work(); });
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }
    // Whether work was begun and its result not taken yet.
    bool pending() const { return thread_.joinable(); }
    // Waits for the work begun and gives its result.
    T take() {
        thread_.join();
        return result_;
    }

  private:
    std::thread thread_;
    T result_{};
};
