#pragma once
// The server's tag vocabulary: which handler a tag name reaches, and the small
// payloads the dispatcher reads itself. Names are compared exactly.

enum class server_tag {
    login,
    map,
    walkfail,
    dirs,
    areaname,
    combat,
    ncombat,
    uuid,
    enemyhp,
    group,
    xpp,
    event,
    hp,
    sound,
    bclear,
    window_create,
    append,
    unappend,
    chdiv,
    chudiv,
    divert,
    undivert,
    config,
    skystate,
    icons,
    fkey_button, // "bf" + n, n > 0
    hint_button, // "b" + n, n > 0
    unknown,
};

server_tag classify_tag(const char* name);

// "dirs": "on" / "off" (anything else is bad) and an optional exits word whose
// first two letters carry five bits each.
struct dirs_payload {
    enum { off, on, bad } enable;
    bool has_mask;
    int mask;
};
dirs_payload parse_dirs(const char* data);

enum class server_event { colorflash, vxpong, newcreate, logoff, unhandled };

// The event of an "event" tag; for colorflash, *arguments gets the text after
// the first word (or nullptr).
server_event classify_event(const char* data, const char** arguments);
