/*
 * Keeps the one installed store opener and the integer helpers that work over any xirr_key_store.
 * open_registry_store returns null until set_registry_store_opener has installed a function. Reads
 * and writes join the prefix and name into a single key.
 */
#include "config/registry_store.h"

#include "foundation/log.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

namespace {

registry_store_opener installed_opener = nullptr;

// Prefix "main" with name "uuid_create_time" gives "main_uuid_create_time"; a null prefix gives
// the name alone.
std::string key_of(const char* prefix, const char* name) {
    return prefix ? std::string(prefix) + "_" + name : std::string(name);
}

} // namespace

// Returning the previous opener lets a caller install its own opener and put the old one back
// afterwards.
registry_store_opener set_registry_store_opener(registry_store_opener opener) {
    registry_store_opener previous = installed_opener;
    installed_opener = opener;
    return previous;
}

std::unique_ptr<xirr_key_store> open_registry_store() {
    return installed_opener ? installed_opener() : nullptr;
}

bool config_read_int(xirr_key_store& store, const char* prefix, const char* name, int* out) {
    if (!name) {
        XIRR_LOG(1, "Error in config_read_int(), NULL name?");
        return false;
    }
    std::string text;
    // A missing or empty value fails without touching *out.
    if (!store.read(key_of(prefix, name), &text) || text.empty()) return false;
    // The whole value must be one decimal number that fits an int.
    errno = 0;
    char* end = nullptr;
    long value = strtol(text.c_str(), &end, 10);
    // *end rejects trailing text such as "12x", errno catches overflow reported by strtol, and the
    // range test rejects longs that do not fit an int.
    if (*end || errno || value < INT_MIN || value > INT_MAX) return false;
    // out may be null, in which case the call only checks that the value parses.
    if (out) *out = static_cast<int>(value);
    return true;
}

void config_write_int(xirr_key_store& store, const char* prefix, const char* name, int value) {
    // Unlike the reader, the writer refuses a null prefix.
    if (!prefix) {
        XIRR_LOG(1, "Error in config_write_int(), NULL prefix?");
        return;
    }
    if (!name) {
        XIRR_LOG(1, "Error in config_write_int(), NULL name?");
        return;
    }
    store.write(key_of(prefix, name), std::to_string(value));
}
