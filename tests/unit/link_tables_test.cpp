// The command rules and the tag vocabulary.
#include "link/command_table.h"
#include "link/tag_table.h"

#include <gtest/gtest.h>

#include <cstring>

// Each row gives a command, the connection and login states, and the rule expected. Commands match
// by abbreviation, without regard to case. "//clearall" does not match clear, so it goes to the
// server. Each command has a shortest accepted prefix: "//qui" is sent, "//quit" quits. "//c"
// means help but "//cl" means clear. "//PING" and "vxping" are pings only when logged in. While
// disconnected, plain words either connect, quit or are dropped. Once connected, "qui" goes to the
// server.
TEST(CommandTable, RulesInOrder) {
    using c = client_command;
    struct row {
        const char* text;
        bool connected;
        bool logged_in;
        client_command rule;
    };
    const row rows[] = {
        {"//c", true, true, c::help},
        {"//cl", true, true, c::clear},
        {"//ch", true, true, c::channel_clear},
        {"//cc", true, true, c::channel_clear},
        {"//clear now", false, false, c::clear},
        {"//clearall", true, false, c::send_to_server},
        {"//qui", true, false, c::send_to_server},
        {"//quit", false, false, c::quit},
        {"//EXIT", true, true, c::quit},
        {"//disc", true, true, c::disconnect},
        {"//h", true, true, c::keys_help},
        {"//", true, true, c::send_to_server},
        {"//hel", false, false, c::keys_help},
        {"//his", false, false, c::history},
        {"//ver", false, false, c::version},
        {"//bre", false, false, c::send_break},
        {"//PING", true, true, c::ping},
        {"//PING", true, false, c::send_to_server},
        {"vxping", true, true, c::ping},
        {"vxping", true, false, c::send_to_server},
        {"//ech hi", false, false, c::echo},
        {"//debug 2", false, false, c::debug_level},
        {"//debug", false, false, c::debug_level},
        {"//debugfi x", false, false, c::debug_file},
        {"//debugfill", false, false, c::debug_fill},
        {"//icons 101", false, false, c::icons},
        {"//soundtest x", false, false, c::sound_test},
        {"", true, false, c::send_to_server},
        {"c", false, false, c::connect},
        {"co 4000", false, false, c::connect},
        {"st", false, false, c::connect},
        {"re", false, false, c::connect},
        {"logi", false, false, c::connect},
        {"lo", false, false, c::drop},
        {"s", false, false, c::drop},
        {"qui", false, false, c::quit_disconnected},
        {"ex", false, false, c::quit_disconnected},
        {"qu", false, false, c::drop},
        {"look", false, false, c::drop},
        {"qui", true, false, c::send_to_server},
    };
    for (const row& r : rows)
        EXPECT_EQ(static_cast<int>(classify_command(r.text, r.connected, r.logged_in).rule),
                  static_cast<int>(r.rule))
            << "'" << r.text << "' connected " << r.connected << " logged in " << r.logged_in;

    // port comes from the number after the connect word and is 0 when there is none. rest points
    // at the text after the command word, or is nullptr when nothing follows.
    EXPECT_EQ(classify_command("co 4000", false, false).port, 4000);
    EXPECT_EQ(classify_command("connect", false, false).port, 0);
    EXPECT_STREQ(classify_command("//debug 2", false, false).rest, "2");
    EXPECT_EQ(classify_command("//debug", false, false).rest, nullptr);
}

// Tag names match exactly and with case, so "LOGIN" and "hpx" are unknown. Exact names are tried
// before the button patterns, so "bclear" is not a button. "bf" plus a digit from 1 to 9 is a
// function-key button. "b" plus a number not starting with 0 is a hint button. "bf0", "b0", "bx"
// and a bare "b" or "bf" are unknown.
TEST(TagTable, NamesAreExactAndButtonsComeLast) {
    struct row {
        const char* name;
        server_tag tag;
    };
    const row rows[] = {
        {"login", server_tag::login},
        {"LOGIN", server_tag::unknown},
        {"bclear", server_tag::bclear},
        {"bf9", server_tag::fkey_button},
        {"bf1", server_tag::fkey_button},
        {"bf0", server_tag::unknown},
        {"bf", server_tag::unknown},
        {"b12", server_tag::hint_button},
        {"b0", server_tag::unknown},
        {"bx", server_tag::unknown},
        {"b", server_tag::unknown},
        {"hp", server_tag::hp},
        {"hpx", server_tag::unknown},
        {"", server_tag::unknown},
        {"window_create", server_tag::window_create},
    };
    for (const row& r : rows)
        EXPECT_EQ(static_cast<int>(classify_tag(r.name)), static_cast<int>(r.tag)) << r.name;
}

TEST(TagTable, DirsPayload) {
    // "AB" is 0 << 5 | 1 = 1: the first letter gives the upper five bits, and "A" counts as 0.
    dirs_payload p = parse_dirs("on AB");
    EXPECT_EQ(p.enable, dirs_payload::on);
    EXPECT_TRUE(p.has_mask);
    EXPECT_EQ(p.mask, 1);

    // An unrecognised on/off word makes the result bad, but the mask is still parsed.
    p = parse_dirs("maybe AB");
    EXPECT_EQ(p.enable, dirs_payload::bad);
    EXPECT_EQ(p.mask, 1);

    // The on/off word matches without regard to case; with no letters there is no mask.
    p = parse_dirs("OFF");
    EXPECT_EQ(p.enable, dirs_payload::off);
    EXPECT_FALSE(p.has_mask);

    // Letters from "A" carry five bits each: "PA" is 15 << 5 = all of up/down and the
    // four diagonals' upper half; "BP" is 1 << 5 | 15.
    EXPECT_EQ(parse_dirs("on PA").mask, 15 << 5);
    EXPECT_EQ(parse_dirs("on BP").mask, (1 << 5) | 15);
    EXPECT_EQ(parse_dirs("").enable, dirs_payload::bad);
}

// For a recognised event, args is set to the text after the first space. Case handling differs by
// event: "COLORFLASH" is accepted, but "VXPONG" is not. A trailing space, as in "vxpong ", is
// enough to leave an event unhandled, and nullptr may be passed when the arguments are not wanted.
TEST(TagTable, Events) {
    const char* args = nullptr;
    EXPECT_EQ(classify_event("COLORFLASH 000000 FF0000 10", &args), server_event::colorflash);
    EXPECT_STREQ(args, "000000 FF0000 10");
    EXPECT_EQ(classify_event("vxpong", nullptr), server_event::vxpong);
    EXPECT_EQ(classify_event("VXPONG", nullptr), server_event::unhandled);
    EXPECT_EQ(classify_event("vxpong ", nullptr), server_event::unhandled);
    EXPECT_EQ(classify_event("newcreate", nullptr), server_event::newcreate);
    EXPECT_EQ(classify_event("logoff", nullptr), server_event::logoff);
    EXPECT_EQ(classify_event("", nullptr), server_event::unhandled);
}
