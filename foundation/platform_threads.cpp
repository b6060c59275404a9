/*
 * Starts detached threads through std::thread and sleeps the caller; a failed start is logged and
 * reported as false instead of thrown.
 */
#include "foundation/threads.h"

#include "foundation/log.h"

#include <chrono>
#include <system_error>
#include <thread>

bool xirr_thread_create(const char* name, void (*function)(void*), void* argument) {
    if (!function) {
        log_channel("Error in xirr_thread_create(), thread create failed?", LOG_CONSTRUCTION);
        return false;
    }
    try {
        // Nothing joins the thread, so argument must stay valid for as long as function uses it.
        std::thread(function, argument).detach();
    } catch (const std::system_error&) {
        log_channel("Error in xirr_thread_create(), thread create failed?", LOG_CONSTRUCTION);
        return false;
    }
    return true;
}

void xirr_sleep(int milliseconds) {
    // Zero or negative waits return at once.
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
