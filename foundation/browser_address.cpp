#include "foundation/browser.h"

#include <strings.h>

std::string xirr_browser_address(const std::string& address) {
    std::string url = address;
    size_t marker = url.find("://");
    if (marker == std::string::npos) {
        url = "http://" + url;
        // This is where "://" now sits, so the scheme read below is "http".
        marker = 4;
    }
    std::string scheme = url.substr(0, marker);
    for (const char* allowed : {"http", "https", "ftp"})
        if (strcasecmp(scheme.c_str(), allowed) == 0) return url;
    return std::string();
}
