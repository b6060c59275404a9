/*
 * Opens an address in the desktop's browser by running xdg-open asynchronously, with the address
 * as its only argument. Before starting, it checks for a running wx application and an executable
 * xdg-open on PATH. The process object reports the child's exit status through the success or
 * failure callback and then deletes itself. xirr_http_fork turns a raw address into a browser
 * address and reports a refused start through the failure callback.
 */
#include "foundation/browser.h"

#include "foundation/log.h"

#include <wx/app.h>
#include <wx/process.h>
#include <wx/utils.h>

#include <cstdlib>
#include <unistd.h>

namespace {

const char* const opener = "xdg-open";

bool opener_on_path() {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string dirs = path;
    size_t start = 0;
    // The bound start <= size lets a trailing colon yield a final empty entry, and an empty entry
    // means the current folder: "/usr/bin::/bin" checks /usr/bin, "." and /bin.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + opener;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Deletes itself when the opener ends; reports a non-zero exit.
class opener_process : public wxProcess {
  public:
    opener_process(const std::string& url, browser_failure_callback on_failure,
                   browser_success_callback on_success)
        : url_(url), on_failure_(std::move(on_failure)), on_success_(std::move(on_success)) {}

    void OnTerminate(int pid, int status) override {
        if (status != 0 && on_failure_) on_failure_(url_);
        if (status == 0 && on_success_) on_success_(url_);
        // It was created with new and handed to wxExecute, and nothing else frees it after a
        // successful start.
        delete this;
    }

  private:
    std::string url_;
    browser_failure_callback on_failure_;
    browser_success_callback on_success_;
};

} // namespace

bool xirr_open_browser(const std::string& url, browser_failure_callback on_failure,
                       browser_success_callback on_success) {
    // The opener's end is seen through the application's event loop.
    if (url.empty() || !wxTheApp || !opener_on_path()) return false;
    // The address travels as one argument, never through a shell.
    const char* argv[] = {opener, url.c_str(), nullptr};
    opener_process* process = new opener_process(url, std::move(on_failure), std::move(on_success));
    if (wxExecute(argv, wxEXEC_ASYNC, process) <= 0) {
        // wxExecute returns 0 when it cannot start, and then no termination call follows, so the
        // object is freed here.
        delete process;
        return false;
    }
    return true;
}

bool xirr_http_fork(const char* address, browser_failure_callback on_failure) {
    std::string given = address ? address : "";
    log_channel(("xirr_http_fork() - '" + given + "'.").c_str(), LOG_VERBOSE);
    std::string url = xirr_browser_address(given);
    // The result is always true; an empty address calls nothing, and failure shows only through
    // on_failure.
    if (url.empty()) return true;
    if (!xirr_open_browser(url, on_failure) && on_failure) on_failure(url);
    return true;
}
