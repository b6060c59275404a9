// Menu commands, web links, the help and version texts and the font dialogs.
#include "window/mw.h"

#include "config/shared_fonts.h"
#include "config/vx_config.h"
#include "foundation/browser.h"
#include "foundation/directories.h"
#include "foundation/log.h"
#include "foundation/toolkit_text.h"
#include "window/menus.h"
#include "window/web_links.h"

#include <wx/fontdlg.h>
#include <wx/menu.h>

namespace {

// A check item's setting flipped through its setter (which moves the mark).
void toggle(int (VxConfig::*get)() const, void (VxConfig::*set)(int)) {
    // Any nonzero value counts as on, so the flip always writes 0 or 1; a stored 2, for example,
    // becomes 0.
    VxConfig& c = VxConfig::instance();
    (c.*set)((c.*get)() ? 0 : 1);
}

} // namespace

// Ids of zero or less, ids not found in the menu bar and items that are not check items are all
// ignored, so callers may pass any id.
void xirr_mw::set_menu_check(int id, bool checked) {
    wxMenuBar* bar = GetMenuBar();
    if (!bar || id <= 0) return;
    wxMenuItem* item = bar->FindItem(id);
    if (item && item->IsCheckable()) item->Check(checked);
}

// Each theme group spans nine consecutive ids starting at its first id. The id that theme_item
// gives for the current code gets the mark and the other eight are cleared; if that id lies
// outside the nine, no item in the group is marked.
void xirr_mw::sync_theme_marks() {
    const VxConfig& c = VxConfig::instance();
    auto one_of = [this](int first, int code) {
        int item = config_menu::theme_item(first, code);
        for (int i = 0; i < 9; ++i)
            set_menu_check(first + i, first + i == item);
    };
    one_of(config_menu::button_color_first, c.get_current_theme());
    one_of(config_menu::background_color_first, c.get_current_background_theme());
}

// Commands with a fixed id are handled in the switch and return. Any other id breaks out to the
// range checks after it.
void xirr_mw::OnMenu(wxCommandEvent& event) {
    VxConfig& c = VxConfig::instance();
    int id = event.GetId();
    using namespace config_menu;
    switch (id) {
    case menu_id::connect:
        menu_connect();
        return;
    case menu_id::disconnect:
        menu_disconnect();
        return;
    case menu_id::save_and_quit:
        menu_file_save_and_quit();
        return;
    case menu_id::save_logfile:
        save_main_logfile();
        return;
    case menu_id::verify_exit:
        verify_program_exit();
        return;
    // The main and channel texts are both cleared before the notice is printed as a client
    // message, and the display is refreshed last so the notice shows.
    case menu_id::clear_scrollback:
        clear_main_display();
        channel_clear_all();
        begin_client_message();
        print("\n");
        print("\n");
        print("Scrollback cleared.\n");
        print("\n");
        refresh_main_display();
        return;
    // The three layout items store layout numbers 0, 1 and 2, and the three group items below
    // store display modes 0, 1 and 2 in the same way.
    case layout_embedded:
        c.set_current_layout(0);
        return;
    case layout_left_top:
        c.set_current_layout(1);
        return;
    case layout_left_bottom:
        c.set_current_layout(2);
        return;
    case group_off:
        c.set_group_status_display(0);
        return;
    case group_vertical:
        c.set_group_status_display(1);
        return;
    case group_horizontal:
        c.set_group_status_display(2);
        return;
    case group_bar_invert:
        toggle(&VxConfig::get_group_status_inverted_bars,
               &VxConfig::set_group_status_inverted_bars);
        return;
    case status_bar:
        toggle(&VxConfig::get_status_bar, &VxConfig::set_status_bar);
        return;
    case sky_bar:
        toggle(&VxConfig::get_sky_bar, &VxConfig::set_sky_bar);
        return;
    case hp_bar:
        toggle(&VxConfig::get_hpbar_enable, &VxConfig::set_hpbar_enable);
        return;
    case enemy_hp_bar:
        toggle(&VxConfig::get_enemy_hpbar_enable, &VxConfig::set_enemy_hpbar_enable);
        return;
    case exp_bar:
        toggle(&VxConfig::get_exp_display, &VxConfig::set_exp_display);
        return;
    case color_flash:
        toggle(&VxConfig::get_colorflash_enable, &VxConfig::set_colorflash_enable);
        return;
    case channel_window:
        toggle(&VxConfig::get_channel_window_enable, &VxConfig::set_channel_window_enable);
        return;
    case channel_dupe:
        toggle(&VxConfig::get_channel_window_dupe, &VxConfig::set_channel_window_dupe);
        return;
    case popup_buttons:
        toggle(&VxConfig::get_popup_display, &VxConfig::set_popup_display);
        return;
    case function_key_buttons:
        toggle(&VxConfig::get_fkey_button_display, &VxConfig::set_fkey_button_display);
        return;
    case config_menu::direction_buttons:
        toggle(&VxConfig::get_direction_button_enable, &VxConfig::set_direction_button_enable);
        return;
    case config_menu::hint_buttons:
        toggle(&VxConfig::get_hint_button_enable, &VxConfig::set_hint_button_enable);
        return;
    case select_last_command:
        toggle(&VxConfig::get_cmd_pushthrough, &VxConfig::set_cmd_pushthrough);
        return;
    case local_echo:
        toggle(&VxConfig::get_local_echo, &VxConfig::set_local_echo);
        return;
    case command_separator:
        toggle(&VxConfig::get_cmd_separator, &VxConfig::set_cmd_separator);
        return;
    case number_pad:
        toggle(&VxConfig::get_keypad_walking, &VxConfig::set_keypad_walking);
        return;
    case main_scrollbar:
        toggle(&VxConfig::get_mw_scrollbar_enable, &VxConfig::set_mw_scrollbar_enable);
        return;
    case locking_scrollback:
        toggle(&VxConfig::get_locking_scrollback_enable, &VxConfig::set_locking_scrollback_enable);
        return;
    case split_scrollback:
        toggle(&VxConfig::get_split_scrollback, &VxConfig::set_split_scrollback);
        return;
    case url_linking:
        toggle(&VxConfig::get_url_hotlinking, &VxConfig::set_url_hotlinking);
        return;
    case compact_font:
        toggle(&VxConfig::get_compact_mode, &VxConfig::set_compact_mode);
        return;
    // These four settings are flipped directly rather than through toggle, and they give the same
    // 0 or 1 result.
    case enable_sounds:
        c.SetSystemAudio(c.GetSystemAudio() ? 0 : 1);
        return;
    case keep_journal:
        c.set_journal_enable(c.get_journal_enable() ? 0 : 1);
        return;
    case config_menu::speech:
        c.set_speech_enable(c.get_speech_enable() ? 0 : 1);
        return;
    case speech_stop_on_typing:
        c.set_speech_stop_on_typing(c.get_speech_stop_on_typing() ? 0 : 1);
        return;
    case config_menu::speech_filters:
        edit_speech_filters();
        return;

    case menu_id::use_default_preferences:
        c.reset_to_defaults();
        return;
    // Default colours store fixed codes for three settings together: the button theme, the
    // background theme and the background style.
    case menu_id::default_color_background:
        c.set_current_theme(1);
        c.set_current_background_theme(2);
        c.set_theme_bg_setting(3);
        return;
    // The font size moves one point per command through change_text_font_size, which refuses any
    // size below 3.
    case menu_id::bigger_font:
        change_text_font_size(+1);
        return;
    case menu_id::smaller_font:
        change_text_font_size(-1);
        return;
    // The dialog starts from the current text font. Cancelling leaves everything unchanged; on OK
    // the shared font is replaced and then applied.
    case menu_id::change_font: {
        wxFontData data;
        data.SetInitialFont(xirr_shared_fonts::instance().text_font());
        wxFontDialog dialog(this, data);
        if (dialog.ShowModal() != wxID_OK) return;
        xirr_shared_fonts::instance().text_font() = dialog.GetFontData().GetChosenFont();
        apply_text_font();
        return;
    }
    // The large button font is derived from the chosen one at two points bigger, so a 9 point
    // choice gives 11. Both fonts are stored before apply_button_font runs.
    case menu_id::change_button_font: {
        wxFontData data;
        data.SetInitialFont(xirr_shared_fonts::instance().button_font());
        wxFontDialog dialog(this, data);
        if (dialog.ShowModal() != wxID_OK) return;
        wxFont chosen = dialog.GetFontData().GetChosenFont();
        xirr_shared_fonts::instance().button_font() = chosen;
        wxFont large = chosen;
        large.SetPointSize(chosen.GetPointSize() + 2);
        xirr_shared_fonts::instance().large_button_font() = large;
        apply_button_font();
        return;
    }
    case menu_id::automap:
        toggle_automap();
        return;
    case menu_id::docked_map:
        toggle_automap_docked();
        return;
    // The map presets pass fixed cell sizes of 15, 11 and 7.
    case menu_id::big_map:
        set_automap_cell_size(15);
        return;
    case menu_id::medium_map:
        set_automap_cell_size(11);
        return;
    case menu_id::small_map:
        set_automap_cell_size(7);
        return;
    case menu_id::increase_map:
        change_automap_size(1);
        return;
    case menu_id::decrease_map:
        change_automap_size(-1);
        return;
    case menu_id::keyboard_shortcuts:
        show_keyboard_shortcuts();
        return;
    case menu_id::basic_commands:
        show_in_game_help(false);
        return;
    case menu_id::more_commands:
        show_in_game_help(true);
        return;
    case menu_id::about:
        show_version();
        return;
    default:
        break;
    }
    // Range checks cover nine button colours, nine backgrounds, six background styles and four
    // font colours. The offset from the group's first id indexes that group's code table, so
    // button_color_first + 2 stores theme_codes[2]. Only the two colour groups resync their marks.
    if (id >= button_color_first && id < button_color_first + 9) {
        c.set_current_theme(config_menu::theme_codes[id - button_color_first]);
        sync_theme_marks(); // choosing the current item again must not clear it
    } else if (id >= background_color_first && id < background_color_first + 9) {
        c.set_current_background_theme(config_menu::theme_codes[id - background_color_first]);
        sync_theme_marks();
    } else if (id >= background_style_first && id < background_style_first + 6) {
        c.set_theme_bg_setting(config_menu::background_style_codes[id - background_style_first]);
    } else if (id >= config_menu::font_colors_first && id < config_menu::font_colors_first + 4) {
        c.set_font_colors_setting(
            config_menu::font_color_codes[id - config_menu::font_colors_first]);
        // The setting is read back after it is stored, and that value is what colour_scheme_chosen
        // receives.
        colour_scheme_chosen(c.get_font_colors_setting());
    } else if (find_web_link(id)) {
        open_web_link(id);
    } else {
        menu_popup_command(id);
    }
}

// Neither callback captures this: both look up the main frame when they run and do nothing when
// xirr_main_frame returns null. A failure that xirr_open_browser reports at once by returning
// false also goes through apologise, so the apology is queued on the frame in both cases.
void xirr_mw::open_url_now(const std::string& url, std::function<void()> on_opened) {
    // The opener reports back after this event; the frame may be gone by then.
    auto apologise = [](const std::string& failed_url) {
        if (xirr_mw* frame = xirr_main_frame()) frame->queue_browser_apology(failed_url);
    };
    // on_opened is copied into the lambda and runs only if it is non-empty and the frame still
    // exists. This guards callers whose callback captures the frame, as open_web_link's does.
    auto opened = [on_opened](const std::string&) {
        if (on_opened && xirr_main_frame()) on_opened();
    };
    if (!xirr_open_browser(url, apologise, opened)) apologise(url);
}

// Unknown ids return silently. Only the link's message pointer is captured, so the callback prints
// that text once the opener reports the page opened.
void xirr_mw::open_web_link(int menu_id) {
    const web_link* link = find_web_link(menu_id);
    if (!link) return;
    const VxConfig& c = VxConfig::instance();
    const char* message = link->message;
    // The URL is built from the link together with the configured web host, web port and game
    // host.
    open_url_now(web_link_url(*link, c.get_web_host(), c.get_web_port(), c.get_game_host()),
                 [this, message] {
                     begin_client_message();
                     print("\n");
                     print(message);
                     print("\n");
                     refresh_main_display();
                 });
}

void xirr_mw::show_keyboard_shortcuts() {
    begin_client_message();
    // The shortcut text differs by login state.
    print_steps(keyboard_shortcuts_text(is_logged_in()));
    refresh_main_display();
}

// When logged in, help comes from the server as "help" or "help me". Otherwise a local text
// explains why help is unavailable, worded according to whether a connection exists.
void xirr_mw::show_in_game_help(bool more) {
    if (is_logged_in()) {
        send_line(more ? "help me" : "help");
        return;
    }
    begin_client_message();
    print_steps(in_game_help_unavailable_text(is_connected()));
    refresh_main_display();
}

// The client's own version text is always printed. The server's version is requested only when
// connected and logged in; otherwise a line says it cannot be retrieved.
void xirr_mw::show_version() {
    begin_client_message();
    print_steps(version_text(xirr_state().launcher_version, xirr_client_config_directory()));
    if (is_connected() && is_logged_in())
        send_line("version");
    else
        print("\nUnable to retrieve server version.");
    refresh_main_display();
}

void xirr_mw::menu_connect() {
    if (is_connected()) {
        begin_client_message();
        print("\nYou are already connected to the server.\n");
    } else {
        send_command("connect", 0);
    }
    refresh_main_display();
}

// When not connected, a notice is printed. A logged-in or creating session must be confirmed
// through verify_disconnect. A connection in neither state is dropped at once with "//disconnect".
void xirr_mw::menu_disconnect() {
    if (!is_connected()) {
        begin_client_message();
        print("\nYou are not connected to the server.\n");
    } else if (is_logged_in() || is_creating()) {
        verify_disconnect();
    } else {
        send_command("//disconnect", 0);
    }
    refresh_main_display();
}

// Does nothing when not connected. Character creation gets its own confirmation dialog, separate
// from the ordinary disconnect dialog.
void xirr_mw::verify_disconnect() {
    XIRR_LOG(2, "xirr_mw::verify_disconnect\n");
    if (!is_connected()) return;
    if (is_creating())
        confirmation(newbie_disconnect_dialog_).raise();
    else
        confirmation(disconnect_dialog_).raise();
}

// During creation the newbie quit dialog is raised. When logged in, "quit -check" is sent to the
// server and the exit dialog is raised. In any other case the program shuts down at once.
void xirr_mw::verify_program_exit() {
    XIRR_LOG(2, "xirr_mw::verify_program_exit()\n");
    if (is_connected() && is_creating()) {
        XIRR_LOG(2, "xirr_mw::verify_program_exit() - raising dialog for newbie create "
                    "mode\n");
        confirmation(newbie_quit_dialog_).raise();
    } else if (is_connected() && is_logged_in()) {
        send_command("quit -check", 0);
        confirmation(pgm_exit_dialog_).raise();
    } else {
        system_shutdown_handler();
    }
}

// Creation is checked before login, so a creating session always gets the newbie dialog. A
// connection that is neither creating nor logged in shuts down without asking.
void xirr_mw::menu_file_save_and_quit() {
    XIRR_LOG(2, "xirr_mw::menu_file_save_and_quit()\n");
    if (!is_connected())
        system_shutdown_handler();
    else if (is_creating())
        confirmation(newbie_quit_dialog_).raise();
    else if (is_logged_in())
        confirmation(save_quit_dialog_).raise();
    else
        system_shutdown_handler();
}

// Returns -1 when there is no Popups menu or when 16 items have already been added. Ids run from
// popup_first upward by count, and each new item is inserted at the top. The placeholder shown
// while not connected is removed, and the separator with the reset item is appended only once.
int xirr_mw::add_popup_menu_item(const char* name) {
    wxMenuBar* bar = GetMenuBar();
    int index = bar ? bar->FindMenu("&Popups") : wxNOT_FOUND;
    if (index == wxNOT_FOUND) return -1;
    wxMenu* menu = bar->GetMenu(index);
    if (popup_menu_count_ >= 16) {
        XIRR_LOG(2, "xirr_mw::add_popup_menu_item : too many popup windows!\n");
        return -1;
    }
    if (menu->FindItem(menu_id::popups_not_connected)) menu->Destroy(menu_id::popups_not_connected);
    if (!menu->FindItem(menu_id::popups_reset_positions)) {
        menu->AppendSeparator();
        menu->Append(menu_id::popups_reset_positions, "&Reset Window Positions");
    }
    int id = menu_id::popup_first + popup_menu_count_;
    // A null name gives an empty label.
    menu->InsertCheckItem(0, id, game_wx_menu_label(name ? name : ""));
    ++popup_menu_count_;
    return id;
}

// The whole Popups menu is swapped for a freshly built one, and the old menu returned by Replace
// is deleted. The count goes back to zero, so the next added item again takes popup_first.
void xirr_mw::reset_popup_menu() {
    wxMenuBar* bar = GetMenuBar();
    int index = bar ? bar->FindMenu("&Popups") : wxNOT_FOUND;
    if (index == wxNOT_FOUND) return;
    delete bar->Replace(static_cast<size_t>(index), build_popups_menu(), "&Popups");
    popup_menu_count_ = 0;
}
