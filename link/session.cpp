/*
 * Connects the server stream and the player's input to a view object. Server tags are classified
 * and turned into view calls, server text goes either to the main display or to a diverted
 * channel, and typed lines become client commands or are sent to the server. The session keeps
 * three pieces of its own state: the login state, whether channel output is diverted, and whether
 * the character-limit notice has been shown. config_ supplies the settings, and the optional
 * recorder_ is told of logins, lines sent to the server and connection ends. connection_closed
 * undoes the per-connection state so the next connection starts clean. Commands carry an origin,
 * so a command from a server button cannot steer the debug log or fill the scrollback.
 */
#include "link/session.h"

#include "config/vx_config.h"
#include "foundation/log.h"
#include "foundation/text.h"
#include "link/command_table.h"
#include "link/tag_table.h"

#include <cstdio>
#include <cstring>
#include <string>

// ---- Tags ----

void xirr_session::process_tagged_data(const char* name, const char* data, int length) {
    // A tag without a name is ignored. Null data becomes "", so every handler below can read data
    // without a null check.
    if (!name) return;
    if (!data) data = "";
    auto no_handler = [name] {
        XIRR_LOG(2, "Warning in xirr_mw::process_tagged_data(), no handler for tag '%s'.\n", name);
    };
    switch (classify_tag(name)) {
    case server_tag::login:
        login(data);
        break;
    case server_tag::dirs: {
        // parse_dirs yields an enable state (on, off or bad) and, separately, an optional exit
        // mask. A bad enable string is only logged, and a mask is still applied. The direction
        // buttons and the automap get the same mask.
        dirs_payload dirs = parse_dirs(data);
        if (dirs.enable == dirs_payload::on) view_.direction_buttons_enabled(true);
        if (dirs.enable == dirs_payload::off) view_.direction_buttons_enabled(false);
        if (dirs.enable == dirs_payload::bad)
            XIRR_LOG(2, "Warning in xirr_mw::process_tagged_data(), bad dirs string '%s'.\n", data);
        if (dirs.has_mask) view_.direction_exits(dirs.mask);
        if (dirs.has_mask) view_.automap_exits(dirs.mask);
        break;
    }
    case server_tag::map:
        view_.receive_map(data, length);
        break;
    case server_tag::walkfail:
        view_.walkfail(data);
        break;
    case server_tag::areaname:
        view_.set_area_name(data);
        break;
    case server_tag::combat:
        view_.set_combat(true);
        break;
    case server_tag::ncombat:
        view_.set_combat(false);
        // Leaving combat also clears the enemy's health by applying an empty enemyhp tag.
        view_.apply_enemyhp_tag("");
        break;
    case server_tag::uuid:
        config_.set_uuid(data);
        break;
    case server_tag::enemyhp:
        view_.apply_enemyhp_tag(data);
        break;
    case server_tag::xpp:
        view_.apply_xpp_tag(data);
        break;
    case server_tag::hp:
        view_.apply_hp_tag(data);
        break;
    case server_tag::event:
        event(data);
        break;
    case server_tag::sound:
        // Sound tags are ignored quietly while audio is off.
        if (config_.get_system_audio_enable()) view_.parse_audio_tag(data);
        break;
    case server_tag::bclear:
        view_.clear_hint_buttons();
        break;
    case server_tag::window_create:
        // This case measures data with strlen instead of using the passed length, so the window
        // sees the text only up to the first zero byte.
        view_.create_window(data, static_cast<int>(std::strlen(data)));
        break;
    case server_tag::append:
        text_target_lookup(data, false);
        break;
    case server_tag::unappend:
        // unappend and undivert both release the current text target; the flag tells the view
        // which kind to release.
        view_.release_text_target(false);
        break;
    case server_tag::divert:
        text_target_lookup(data, true);
        break;
    case server_tag::undivert:
        view_.release_text_target(true);
        break;
    case server_tag::config:
        view_.config_cmd_process(data);
        break;
    case server_tag::fkey_button:
        view_.setup_fkey_button(name, data);
        break;
    case server_tag::hint_button:
        view_.setup_hint_button(name, data);
        break;
    case server_tag::skystate:
        view_.update_sky_display(data);
        break;
    case server_tag::icons:
        view_.set_icons(data);
        break;
    case server_tag::group:
        // The group data is passed on with its length, as the map data is.
        view_.apply_group_tag(data, length);
        break;
    case server_tag::chdiv:
        view_.select_divert_channel(data);
        // channel_divert_ follows chdiv and chudiv so that server_text knows where plain text
        // goes.
        channel_divert_ = true;
        break;
    case server_tag::chudiv:
        view_.clear_divert_channel();
        channel_divert_ = false;
        break;
    default:
        no_handler();
        break;
    }
}

void xirr_session::server_text(const char* text, int length) {
    // Example: with the channel window disabled, diverted text reaches channel_text with the flag
    // true. With the window enabled and duplication off, the flag is false.
    if (!channel_divert_) {
        view_.display_server_text(text, length);
        return;
    }
    // A hidden channel window or duplication on: the main display shows it too.
    view_.channel_text(text, length,
                       !config_.get_channel_window_enable() || config_.get_channel_window_dupe());
}

void xirr_session::login(const char* name) {
    // The recorder, title and character config are touched only for a non-empty name.
    if (*name && recorder_) recorder_->character(name);
    if (*name) {
        std::string title = std::string("Mirethorn - Player ") + name;
        view_.set_title(title.c_str());
        // select_character_config reports unsaved once the limit of new characters is reached. The
        // notice is shown only once per session, and its text takes the number from
        // VxConfig::new_character_limit.
        if (config_.select_character_config(name) == VxConfig::character_selection::unsaved &&
            !character_limit_said_) {
            character_limit_said_ = true;
            say_notice(("The server has named " + std::to_string(VxConfig::new_character_limit) +
                        " new characters in this run, the most the client stores: further new "
                        "characters play with default settings, which are not saved.")
                           .c_str());
        }
    }
    // A login tag with empty data still marks the player as logged in and shows the panels.
    login_state_ = login_state::logged_in;
    view_.select_history_set(2);
    view_.login_show_panels();
    view_.input_password(false);
    view_.relayout();
    view_.set_client_status_dirty();
}

void xirr_session::event(const char* data) {
    const char* arguments = nullptr;
    // classify_event fills arguments, and only colorflash reads them. The colorflash case is
    // dropped silently when the config disables it.
    switch (classify_event(data, &arguments)) {
    case server_event::colorflash:
        if (config_.get_colorflash_enable()) view_.parse_colorflash(arguments);
        break;
    case server_event::vxpong:
        // The view measures the pong against the stopwatch that was restarted when vxping was
        // sent.
        view_.add_ping_time();
        break;
    case server_event::newcreate:
        login_state_ = login_state::creating;
        break;
    case server_event::logoff:
        login_state_ = login_state::logging_off;
        break;
    case server_event::unhandled:
        XIRR_LOG(2, "Warning in xirr_mw::process_tagged_data(), got unhandled event '%s'.\n", data);
        break;
    }
}

void xirr_session::text_target_lookup(const char* name, bool divert) {
    // select_popup_target returns true when a popup of that name exists; otherwise the player is
    // told and nothing changes.
    if (view_.select_popup_target(name, divert)) return;
    say_notice("Sorry, no popup window by that name has been defined.\n");
}

// Each notice starts from reset colours, is framed by newlines and is refreshed at once.
void xirr_session::say_notice(const char* text) {
    view_.main_display_reset_colors();
    view_.display_main_text("\n");
    view_.display_main_text(text);
    view_.display_main_text("\n");
    view_.refresh_main_display();
}

// ---- The end of a connection ----

void xirr_session::connection_closed(const char* message) {
    // The recorder hears of the end, with its message, before the view closes the connection.
    if (recorder_) recorder_->connection_ended(message);
    view_.close_connection();
    // A divert belongs to the connection that asked for it.
    if (channel_divert_) {
        // Without this clear, text from the next connection would still go to the channel chosen
        // on the old one.
        view_.clear_divert_channel();
        channel_divert_ = false;
    }
    view_.select_history_set(0);
    login_state_ = login_state::not_logged_in;
    view_.set_title("Mirethorn");
    view_.connection_reset_panels();

    auto normal_white = [this] {
        // This view takes one code per call, with no suffix character.
        view_.main_display_ansi_code(0x00);
        view_.main_display_ansi_code(0x37);
    };
    auto bold_yellow = [this] {
        view_.main_display_ansi_code(0x01);
        view_.main_display_ansi_code(0x33);
    };
    normal_white();
    view_.display_main_text("\n");
    view_.display_main_text("\n");
    // A null message is shown as an empty line rather than dereferenced.
    view_.display_main_text(message ? message : "");
    view_.display_main_text("\n");
    view_.display_main_text("\n");
    view_.display_main_text("To log in again, type '");
    bold_yellow();
    view_.display_main_text("connect");
    normal_white();
    view_.display_main_text("' or use the ");
    bold_yellow();
    view_.display_main_text("File / Connect");
    normal_white();
    view_.display_main_text(" menu option.\n");
    view_.display_main_text("\n");
    view_.refresh_main_display();

    view_.connection_reset_buttons();
    view_.relayout();
}

// ---- Commands ----

int xirr_session::send_command(const char* text, int echo, command_origin origin) {
    if (!text) text = "";
    bool separator = config_.get_cmd_separator() && *text;
    const bool password = view_.password_mode();
    // echoed is worked out once, so the same answer drives the echo and what the recorder is told.
    const bool echoed = !password && config_.get_local_echo() && echo == 1;
    if (echoed) local_echo(text, separator);

    command_match m = classify_command(text, view_.is_connected(), is_logged_in());
    // inject turns //icons and //soundtest into icons and sound tags handled like server tags.
    // With nothing after the command, the data is "" and the length is 0.
    auto inject = [&](const char* tag) {
        process_tagged_data(tag, m.rest ? m.rest : "", m.rest ? int(std::strlen(m.rest)) : 0);
        view_.refresh_main_display();
    };
    switch (m.rule) {
    case client_command::help:
        show_help();
        break;
    case client_command::keys_help:
        view_.show_keyboard_shortcuts();
        break;
    case client_command::version:
        view_.show_version();
        break;
    case client_command::send_break:
        view_.send_line("\x03");
        view_.unlock_main_display();
        break;
    case client_command::history:
        view_.show_history();
        break;
    case client_command::quit:
        view_.system_shutdown_handler();
        break;
    case client_command::disconnect:
        connection_closed("Disconnecting.");
        break;
    case client_command::clear:
        view_.clear_main_display();
        view_.refresh_main_display();
        break;
    case client_command::channel_clear:
        view_.channel_clear_all();
        view_.refresh_main_display();
        break;
    case client_command::ping:
        view_.send_line("vxping");
        view_.restart_ping_stopwatch();
        break;
    case client_command::echo:
        view_.display_main_text("\n");
        if (m.rest) view_.display_main_text(m.rest);
        view_.refresh_main_display();
        break;
    case client_command::debug_level:
    case client_command::debug_file:
        // A server could otherwise make one click write its text into a file
        // of its choosing; only the player may steer the debug log.
        if (origin == command_origin::server) {
            XIRR_LOG(2, "Warning in xirr_session::send_command(), debug command from a server "
                        "button refused.\n");
        } else if (m.rule == client_command::debug_level) {
            set_debug_level(m.rest);
        } else {
            set_debug_file(m.rest);
        }
        break;
    case client_command::debug_fill:
        // It fills the scrollback past its memory budget: the player's to ask for.
        if (origin == command_origin::server) {
            XIRR_LOG(2, "Warning in xirr_session::send_command(), //debugfill from a server "
                        "button refused.\n");
            // The break leaves the switch before the fill, so a server request shows nothing on
            // screen.
            break;
        }
        view_.main_display_debug_fill();
        view_.refresh_main_display();
        break;
    case client_command::icons:
        inject("icons");
        break;
    case client_command::sound_test:
        inject("sound");
        break;
    case client_command::send_to_server:
        // Only lines bound for the server are recorded. The recorder gets the original text,
        // whether it was echoed and whether password mode was on.
        if (recorder_) recorder_->player_line(text, echoed, password);
        // The whole typed text is sent, not m.rest.
        view_.send_line(text);
        break;
    case client_command::connect:
        view_.socket_connect(m.port);
        break;
    case client_command::quit_disconnected:
        view_.system_shutdown_handler();
        break;
    case client_command::drop:
        break;
    }
    // The result is 1 for every rule, including drop and refused commands.
    return 1;
}

// Draws the echoed line between ">" and "<" in the colour pair that connection_closed calls
// bold_yellow. With the separator on, a blank line goes before it and a dashed rule after it.
void xirr_session::local_echo(const char* text, bool separator) {
    view_.main_display_reset_colors();
    view_.display_main_text("\n");
    if (separator) view_.display_main_text("\n");
    view_.main_display_ansi_code(0x01);
    view_.main_display_ansi_code(0x33);
    view_.display_main_text(">");
    view_.main_display_reset_colors();
    view_.display_main_text(text);
    view_.main_display_ansi_code(0x01);
    view_.main_display_ansi_code(0x33);
    view_.display_main_text("<");
    if (separator) {
        view_.main_display_ansi_code(0x01);
        view_.main_display_ansi_code(0x37);
        view_.display_main_text(
            "\n-------------------------------------------------------------------------");
    }
    view_.main_display_reset_colors();
    view_.refresh_main_display();
}

// Draws a line exactly as an echo would look, without classifying or sending it. The separator
// rule is applied, but the local-echo setting and password mode are not checked.
void xirr_session::replay_echo(const char* text) {
    if (!text) text = "";
    local_echo(text, config_.get_cmd_separator() && *text);
}

void xirr_session::show_help() {
    // Each fragment begins with its own newline, so the array prints one row per entry, in order.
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
    view_.main_display_reset_colors();
    for (const char* line : lines)
        view_.display_main_text(line);
    view_.refresh_main_display();
}

// ---- The debug log ----

void xirr_session::show_debug_status() {
    view_.display_main_text("\n");
    // A failed open shows only the failed name; the level is not printed.
    if (xirr_client_debug_logfile_failed()) {
        view_.display_main_text("\n");
        view_.display_main_text(
            "Debug logging is currently DISABLED - unable to open debug file.\n");
        view_.display_main_text("The failed filename is:  ");
        view_.display_main_text(xirr_client_debug_logfile_name());
        view_.display_main_text("\n");
        view_.display_main_text("\n");
        return;
    }
    // snprintf truncates to the 80-byte buffer instead of overflowing it.
    char line[80];
    std::snprintf(line, sizeof line, "The current debug level is:     %d\n", xirr_debug_level);
    view_.display_main_text(line);
    view_.display_main_text("The current debug filename is:  ");
    view_.display_main_text(xirr_client_debug_logfile_name());
    view_.display_main_text("\n");
}

void xirr_session::set_debug_level(const char* text) {
    // With no argument the level is left unchanged and the usage line is shown.
    if (!text) {
        show_debug_status();
        view_.display_main_text("\n");
        view_.display_main_text(
            "To change the debug level, you must give a number between 0 and 3.\n");
        view_.display_main_text("\n");
        view_.refresh_main_display();
        return;
    }
    int old_level = xirr_debug_level;
    int level = 0;
    // level starts at 0, and that value is stored if parse_int leaves it unset.
    parse_int(text, &level);
    xirr_debug_level = level;
    char line[80];
    std::snprintf(line, sizeof line, "Debug level changed from %d to %d.\n", old_level, level);
    view_.display_main_text("\n");
    view_.display_main_text(line);
    view_.display_main_text("\n");
    view_.refresh_main_display();
}

void xirr_session::set_debug_file(const char* text) {
    auto framed = [this](const char* line) {
        view_.display_main_text("\n");
        view_.display_main_text(line);
        view_.display_main_text("\n");
    };
    if (!text) {
        show_debug_status();
        framed("You must give a filename to change the debug file.\n");
        view_.refresh_main_display();
        return;
    }
    // The current name counts whether or not its file is open, so a failed
    // change can fall back to it.
    std::string previous = xirr_client_debug_logfile_name();
    // Only a plain file name, and it goes into the log folder.
    const std::string path = xirr_client_debug_logfile_path_for(text);
    // An empty path means the name was refused. Nothing is closed or renamed, and the message
    // depends on whether a previous name exists.
    if (path.empty()) {
        framed(previous.empty()
                   ? "Unable to open logfile.  Please try again with a different name/path.\n"
                   : "Unable to open new logfile, old logfile not changed.\n");
        view_.refresh_main_display();
        return;
    }
    // The old file is closed before the new name is set, so at most one log file is open at a
    // time.
    if (xirr_client_debug_logfile_is_open()) xirr_client_debug_logfile_close();
    xirr_client_set_debug_logfile_name(path.c_str());
    xirr_client_try_open_debug_logfile();
    if (xirr_client_debug_logfile_is_open()) {
        framed("Debug logfile changed.\n");
    } else if (previous.empty()) {
        framed("Unable to open logfile.  Please try again with a different name/path.\n");
    } else {
        // Falling back to the previous name reopens it. The message then says whether the old log
        // survived or logging is now off.
        xirr_client_set_debug_logfile_name(previous.c_str());
        xirr_client_try_open_debug_logfile();
        framed(xirr_client_debug_logfile_is_open()
                   ? "Unable to open new logfile, old logfile not changed.\n"
                   : "Unable to open new logfile, and could not re-open old logfile.  No logfile "
                     "currently set.\n");
    }
    view_.refresh_main_display();
}
