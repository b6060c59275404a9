// send_command: the one road of every command, with the client's own commands.
#include "window/mw.h"

#include "config/vx_config.h"
#include "foundation/log.h"
#include "foundation/text.h"
#include "link/command_table.h"

#include <cstring>

// Every line the player enters goes through here. It is echoed locally when allowed, classified
// against the connection and login state, and then runs a client action or is sent to the server.
// The result is 1 whatever the outcome.
int xirr_mw::send_command(const char* text, int echo) {
    // A null line is treated as "", so the echo and the classifier never see null.
    if (!text) text = "";
    const VxConfig& config = VxConfig::instance();
    // The separator is drawn only for non-empty lines: a bare Enter gets no blank line or dashed
    // rule, even with the option on.
    bool separator = config.get_cmd_separator() && *text;
    // The echo needs all three: no password mode, local echo on in the config, and echo exactly 1.
    // Any other echo value, such as 0 or 2, skips it.
    if (!input_password_mode() && config.get_local_echo() && echo == 1) {
        main_display_reset_colors();
        display_main_text("\n");
        if (separator) display_main_text("\n");
        // This is the same code pair that connection_closed's bold_yellow lambda sends; it frames
        // the text between ">" and "<".
        main_display_ansi_code(0x01, 'm');
        main_display_ansi_code(0x33, 'm');
        display_main_text(">");
        // Colours are reset before the typed text, so the text itself is drawn plainly between the
        // markers.
        main_display_reset_colors();
        display_main_text(text);
        main_display_ansi_code(0x01, 'm');
        main_display_ansi_code(0x33, 'm');
        display_main_text("<");
        if (separator) {
            main_display_ansi_code(0x01, 'm');
            main_display_ansi_code(0x37, 'm');
            display_main_text(
                "\n-------------------------------------------------------------------------");
        }
        main_display_reset_colors();
        refresh_main_display();
    }

    // Both flags are read before classifying so the table can choose by state. The help text lists
    // connect and quit as the commands for a disconnected client.
    bool connected = is_connected();
    command_match m = classify_command(text, connected, is_logged_in());
    switch (m.rule) {
    case client_command::help: {
        // Each fragment starts with its own newline, so the entries print one per row, in order.
        static const char* const lines[] = {
            "\n",
            "\nVexor Control Commands -------------------------------",
            "\n//commands               - this help screen",
            "\n//help                   - show keyboard shortcuts",
            "\n//version                - show client/server versions",
            "\n//break                  - send TTY *break*",
            "\n//history                - show recent client history",
            "\n//ping                   - check/update ping time",
            "\n//debug                  - display/change debug level",
            "\n//debugfile              - change name of debug file",
            "\n//cclear                 - quick clear of channel windows",
            "\n//clear                  - quick clear of all backscroll",
            "\n//quit                   - quick program exit",
            "\n//disconnect             - quick disconnect",
            "\n",
            "\nCommands Used While Disconnected -----------------------",
            "\nconnect <port>           - connect on a specified port",
            "\nquit                     - quick program exit",
            "\n",
        };
        main_display_reset_colors();
        for (const char* line : lines) display_main_text(line);
        refresh_main_display();
        break;
    }
    case client_command::keys_help: show_keyboard_shortcuts(); break;
    case client_command::version: show_version(); break;
    case client_command::send_break:
        // The single control byte goes out as a line, and the main display is then unlocked as
        // part of the same command.
        send_line("\x03");
        unlock_main_display();
        break;
    case client_command::history: input_show_history(); break;
    // Quit does not exit at once; system_shutdown_handler only starts the countdown that OnTimer
    // runs down.
    case client_command::quit: system_shutdown_handler(); break;
    // Disconnect takes the normal end-of-connection path, so the title, login state and panels
    // reset as if the server had closed.
    case client_command::disconnect: connection_closed("Disconnecting."); break;
    case client_command::clear:
        clear_main_display();
        refresh_main_display();
        break;
    case client_command::channel_clear:
        channel_clear_all();
        refresh_main_display();
        break;
    case client_command::ping:
        // The stopwatch restarts right after sending, so the time shown when the vxpong event
        // arrives measures this round trip.
        send_line("vxping");
        restart_ping_stopwatch();
        break;
    case client_command::echo:
        display_main_text("\n");
        // rest is null when nothing followed the command; then only a newline is shown.
        if (m.rest) display_main_text(m.rest);
        refresh_main_display();
        break;
    case client_command::debug_level: set_debug_level(m.rest); break;
    case client_command::debug_file: set_debug_file(m.rest); break;
    case client_command::debug_fill:
        main_display_debug_fill();
        refresh_main_display();
        break;
    case client_command::icons:
        // The test command feeds its argument into the tag handler as if the server had sent an
        // icons tag. With no argument, the data is "" and the length is 0.
        process_tagged_data("icons", m.rest ? m.rest : "", m.rest ? int(std::strlen(m.rest)) : 0);
        refresh_main_display();
        break;
    case client_command::sound_test:
        // The sound test works the same way. A sound tag is only logged while audio is on and is
        // dropped quietly while audio is off.
        process_tagged_data("sound", m.rest ? m.rest : "", m.rest ? int(std::strlen(m.rest)) : 0);
        refresh_main_display();
        break;
    // The original full text is sent, not m.rest.
    case client_command::send_to_server: send_line(text); break;
    case client_command::connect: socket_connect(m.port); break;
    case client_command::quit_disconnected: system_shutdown_handler(); break;
    // The line is dropped: nothing is sent, and nothing is shown beyond any echo already drawn.
    case client_command::drop: break;
    }
    return 1;
}

// Shows either the name of the debug file that failed to open, or the current level and file name.
// Callers add their own closing lines and the refresh.
void xirr_mw::show_debug_status() {
    display_main_text("\n");
    if (xirr_client_debug_logfile_failed()) {
        display_main_text("\n");
        display_main_text("Debug logging is currently DISABLED - unable to open debug file.\n");
        display_main_text("The failed filename is:  ");
        display_main_text(xirr_client_debug_logfile_name());
        display_main_text("\n");
        display_main_text("\n");
        return;
    }
    // snprintf truncates to the 80-byte buffer instead of overflowing it.
    char line[80];
    std::snprintf(line, sizeof line, "The current debug level is:     %d\n", xirr_debug_level);
    display_main_text(line);
    display_main_text("The current debug filename is:  ");
    display_main_text(xirr_client_debug_logfile_name());
    display_main_text("\n");
}

// With no argument nothing changes; the status and the usage line are shown.
void xirr_mw::set_debug_level(const char* text) {
    if (!text) {
        show_debug_status();
        display_main_text("\n");
        display_main_text("To change the debug level, you must give a number between 0 and 3.\n");
        display_main_text("\n");
        refresh_main_display();
        return;
    }
    int old_level = xirr_debug_level;
    int level = 0;
    // level starts at 0, and that value is stored if parse_int leaves it unset.
    parse_int(text, &level);
    xirr_debug_level = level;
    char line[80];
    std::snprintf(line, sizeof line, "Debug level changed from %d to %d.\n", old_level, level);
    display_main_text("\n");
    display_main_text(line);
    display_main_text("\n");
    refresh_main_display();
}

// Closes any open log, tries the new name and, if that fails, tries to reopen the previous one.
// The message says which outcome happened.
void xirr_mw::set_debug_file(const char* text) {
    auto framed = [this](const char* line) {
        display_main_text("\n");
        display_main_text(line);
        display_main_text("\n");
    };
    if (!text) {
        show_debug_status();
        framed("You must give a filename to change the debug file.\n");
        refresh_main_display();
        return;
    }
    // previous is kept only while a log file is open. With none open, a failed change has nothing
    // to fall back to and takes the middle branch.
    std::string previous = xirr_client_debug_logfile_is_open() ? xirr_client_debug_logfile_name() : "";
    if (xirr_client_debug_logfile_is_open()) xirr_client_debug_logfile_close();
    xirr_client_set_debug_logfile_name(text);
    xirr_client_try_open_debug_logfile();
    if (xirr_client_debug_logfile_is_open()) {
        framed("Debug logfile changed.\n");
    } else if (previous.empty()) {
        framed("Unable to open logfile.  Please try again with a different name/path.\n");
    } else {
        // The old name is restored and reopened; the message depends on whether that reopen
        // worked.
        xirr_client_set_debug_logfile_name(previous.c_str());
        xirr_client_try_open_debug_logfile();
        framed(xirr_client_debug_logfile_is_open()
                   ? "Unable to open new logfile, old logfile not changed.\n"
                   : "Unable to open new logfile, and could not re-open old logfile.  No logfile "
                     "currently set.\n");
    }
    refresh_main_display();
}
