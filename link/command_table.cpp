/*
 * Classifies a typed line by testing its first word against the client's own commands in a fixed
 * order, where the first match wins. After those, the rules depend on whether the client is
 * connected. The result carries the text after the first word and, for connect, a port number.
 */
#include "link/command_table.h"

#include "foundation/text.h"

command_match classify_command(const char* text, bool connected, bool logged_in) {
    // A null text is classified as if it were an empty line.
    if (!text) text = "";
    command_match m{client_command::drop, next_arg(text), 0};
    // Sets the rule on the shared match and returns a copy, so rest and port keep the values
    // already filled in.
    auto is = [&](client_command rule) {
        m.rule = rule;
        return m;
    };
    if (match_abbrev(text, "//commands", 3)) return is(client_command::help);
    if (match_abbrev(text, "//help", 3)) return is(client_command::keys_help);
    if (match_abbrev(text, "//version", 3)) return is(client_command::version);
    if (match_abbrev(text, "//break", 3)) return is(client_command::send_break);
    if (match_abbrev(text, "//history", 3)) return is(client_command::history);
    if (match_abbrev(text, "//quit", 6) || match_abbrev(text, "//exit", 6))
        return is(client_command::quit);
    if (match_abbrev(text, "//disconnect", 6)) return is(client_command::disconnect);
    if (match_abbrev(text, "//clear", 4)) return is(client_command::clear);
    if (match_abbrev(text, "//chanclear", 4) || match_abbrev(text, "//cclear", 4))
        return is(client_command::channel_clear);
    // "vxping" must be the whole first word. Every client command before this one matches whether
    // or not the client is connected.
    if (logged_in && (match_word(text, "vxping") || match_abbrev(text, "//ping", 3)))
        return is(client_command::ping);
    if (match_abbrev(text, "//echo", 3)) return is(client_command::echo);
    if (match_abbrev(text, "//debuglevel", 5)) return is(client_command::debug_level);
    if (match_abbrev(text, "//debugfilename", 8)) return is(client_command::debug_file);
    if (match_word(text, "//debugfill")) return is(client_command::debug_fill);
    if (match_word(text, "//icons")) return is(client_command::icons);
    if (match_word(text, "//soundtest")) return is(client_command::sound_test);
    // While connected, every remaining line goes to the server, "connect" and "quit" included. The
    // words below only apply while disconnected.
    if (connected) return is(client_command::send_to_server);
    if (match_prefix(text, "connect") || match_abbrev(text, "restart", 2) ||
        match_abbrev(text, "start", 2) || match_abbrev(text, "login", 4)) {
        int port = 0;
        // A port is taken only when the rest parses as an integer; otherwise port stays 0, the
        // default.
        if (m.rest && parse_int(m.rest, &port)) m.port = port;
        return is(client_command::connect);
    }
    if (match_abbrev(text, "quit", 3) || match_abbrev(text, "exit", 2))
        return is(client_command::quit_disconnected);
    return is(client_command::drop);
}
