#pragma once
// Opening web addresses in the user's browser. The opener runs on its own and
// reports back later, so a browser that fails to start is still seen.
#include <functional>
#include <string>

// Called on the GUI thread with the address when the opener could not show it
// (failure) or has shown it (success).
using browser_failure_callback = std::function<void(const std::string& url)>;
using browser_success_callback = std::function<void(const std::string& url)>;

// The address as the browser gets it: "http://" in front when it holds no "://";
// empty when its scheme is not http, https or ftp (any case).
std::string xirr_browser_address(const std::string& address);

// Starts "xdg-open url" without a shell. false when the opener cannot be started;
// a start that later exits non-zero calls on_failure from the event loop, one
// that exits zero calls on_success.
bool xirr_open_browser(const std::string& url, browser_failure_callback on_failure,
                       browser_success_callback on_success = nullptr);

// Logs the request, then opens only http, https and ftp addresses. Always true:
// every failure to open reaches on_failure instead (at once or later).
bool xirr_http_fork(const char* address, browser_failure_callback on_failure = nullptr);
