/*
 * Maps server tag names, and the text of two tags, onto the enums the dispatcher switches on.
 * classify_tag tries the exact names first and then the numbered button forms. parse_dirs and
 * classify_event read a "dirs" or "event" payload with the shared word helpers.
 */
#include "link/tag_table.h"

#include "foundation/text.h"

#include <cstring>

namespace {

// The decimal number right after prefix, or 0 when there is none.
int number_after(const char* name, const char* prefix) {
    size_t n = std::strlen(prefix);
    if (std::strncmp(name, prefix, n) != 0) return 0;
    int value = 0;
    const char* digits = name + n;
    // Only the first character after the prefix is checked here; parse_int reads the number. With
    // prefix "b", "b12" gives 12, while "bf3" and a bare "b" give 0.
    if (!(*digits >= '0' && *digits <= '9')) return 0;
    parse_int(digits, &value);
    return value;
}

} // namespace

server_tag classify_tag(const char* name) {
    static const struct {
        const char* name;
        server_tag tag;
    } named[] = {
        {"login", server_tag::login},
        {"map", server_tag::map},
        {"walkfail", server_tag::walkfail},
        {"dirs", server_tag::dirs},
        {"areaname", server_tag::areaname},
        {"combat", server_tag::combat},
        {"ncombat", server_tag::ncombat},
        {"uuid", server_tag::uuid},
        {"enemyhp", server_tag::enemyhp},
        {"group", server_tag::group},
        {"xpp", server_tag::xpp},
        {"event", server_tag::event},
        {"hp", server_tag::hp},
        {"sound", server_tag::sound},
        {"bclear", server_tag::bclear},
        {"window_create", server_tag::window_create},
        {"append", server_tag::append},
        {"unappend", server_tag::unappend},
        {"chdiv", server_tag::chdiv},
        {"chudiv", server_tag::chudiv},
        {"divert", server_tag::divert},
        {"undivert", server_tag::undivert},
        {"config", server_tag::config},
        {"skystate", server_tag::skystate},
        {"icons", server_tag::icons},
    };
    // Comparison is exact and case-sensitive, so "Map" and nullptr both give unknown.
    if (!name) return server_tag::unknown;
    for (const auto& row : named)
        if (std::strcmp(name, row.name) == 0) return row.tag;
    // Listed names never reach these checks. Only one of the two can match a name, because a "bf"
    // name has 'f', not a digit, after "b". "b0" and "bf0" give 0 and stay unknown.
    if (number_after(name, "bf") > 0) return server_tag::fkey_button;
    if (number_after(name, "b") > 0) return server_tag::hint_button;
    return server_tag::unknown;
}

dirs_payload parse_dirs(const char* data) {
    // Starts as bad with no mask. enable changes only for "on" or "off", and the mask is set only
    // when a second word exists.
    dirs_payload p{dirs_payload::bad, false, 0};
    if (!data) return p;
    if (match_word(data, "on"))
        p.enable = dirs_payload::on;
    else if (match_word(data, "off"))
        p.enable = dirs_payload::off;
    const char* exits = next_arg(data);
    if (exits) {
        // A one-letter word has its terminator as the second character.
        int c0 = static_cast<unsigned char>(exits[0]);
        int c1 = static_cast<unsigned char>(exits[1]);
        p.has_mask = true;
        // Each letter's offset from 'A' fills five bits, with the first letter above the second:
        // "CB" gives (2 << 5) | 1 = 65.
        p.mask = static_cast<int>((static_cast<unsigned>(c0 - 65) << 5) |
                                  static_cast<unsigned>(c1 - 65));
    }
    return p;
}

server_event classify_event(const char* data, const char** arguments) {
    // Cleared first, so every result but colorflash leaves *arguments at nullptr. colorflash only
    // has to be the first word; the other events must equal the whole data.
    if (arguments) *arguments = nullptr;
    if (!data) return server_event::unhandled;
    if (match_word(data, "colorflash")) {
        if (arguments) *arguments = next_arg(data);
        return server_event::colorflash;
    }
    if (std::strcmp(data, "vxpong") == 0) return server_event::vxpong;
    if (std::strcmp(data, "newcreate") == 0) return server_event::newcreate;
    if (std::strcmp(data, "logoff") == 0) return server_event::logoff;
    return server_event::unhandled;
}
