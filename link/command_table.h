#pragma once
// Which rule a command line falls under: the client's own "//" commands, the
// words that work while disconnected, or a line for the server. Only the first
// word is looked at, ignoring letter case.

enum class client_command {
    help,              // //commands
    keys_help,         // //help
    version,           // //version
    send_break,        // //break
    history,           // //history
    quit,              // //quit, //exit
    disconnect,        // //disconnect
    clear,             // //clear
    channel_clear,     // //chanclear, //cclear
    ping,              // vxping, //ping (logged in only)
    echo,              // //echo
    debug_level,       // //debuglevel
    debug_file,        // //debugfilename
    debug_fill,        // //debugfill
    icons,             // //icons
    sound_test,        // //soundtest
    send_to_server,    // anything else while connected
    connect,           // connect, restart, start, login while disconnected
    quit_disconnected, // quit, exit while disconnected
    drop,              // anything else while disconnected
};

struct command_match {
    client_command rule;
    const char* rest; // the text after the first word and its blanks, or nullptr
    int port;         // connect: the next word's value, 0 for the default port
};

command_match classify_command(const char* text, bool connected, bool logged_in);
