/*
 * Checks a relative file name component by component, then splits a name into the components that
 * lead somewhere.
 */
#include "foundation/disk_names.h"

bool disk_name_is_safe(const std::string& name) {
    if (name.empty() || name[0] == '/') return false;
    size_t start = 0; // of the current component
    // The loop runs one step past the end so the last component is checked like the others; for
    // example, "a/.." fails at the end.
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size()) {
            const unsigned char c = static_cast<unsigned char>(name[i]);
            if (c < 0x20 || c == '\\' || c == ':') return false;
            if (c != '/') continue;
        }
        if (name.compare(start, i - start, "..") == 0) return false;
        if (i == name.size() && (i == start || name.compare(start, i - start, ".") == 0))
            return false;
        start = i + 1;
    }
    return true;
}

std::vector<std::string> disk_name_components(const std::string& name) {
    std::vector<std::string> out;
    size_t start = 0;
    // The <= means a trailing empty component is still visited and then dropped.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string part = name.substr(start, end - start);
        if (!part.empty() && part != ".") out.push_back(std::move(part));
        start = end + 1;
    }
    return out;
}
