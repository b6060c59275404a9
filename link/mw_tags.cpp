// xirr_mw::process_tagged_data: every tag the server sends, to its handler.
#include "window/mw.h"

#include "config/vx_config.h"
#include "foundation/log.h"
#include "foundation/text.h"
#include "link/tag_table.h"
#include "panels/status_display.h"

#include <string>

// classify_tag maps the tag name to one handler. A null name is ignored, and null data becomes "".
// Only map receives the length.
void xirr_mw::process_tagged_data(const char* name, const char* data, int length) {
    if (!name) return;
    if (!data) data = "";
    VxConfig& config = VxConfig::instance();
    // The missing-handler warning is logged only at debug level 2 or higher.
    auto no_handler = [name] {
        if (xirr_debug_level >= 2)
            xirr_client_log("Warning in xirr_mw::process_tagged_data(), no handler for tag '%s'.\n",
                            name);
    };
    switch (classify_tag(name)) {
    case server_tag::login:
        // Empty login data still marks the player as logged in, but it leaves the title and the
        // character config unchanged.
        if (*data) {
            SetTitle(wxString("Mirethorn - Player ") + wxString::FromUTF8(data));
            config.select_character_config(data);
        }
        // login_state is 2 here, 1 on a newcreate event, 3 on a logoff event and 0 in
        // connection_closed.
        login_state = 2;
        connection_history_set(2);
        login_show_panels();
        input_set_normal_mode();
        layout();
        Refresh();
        set_client_status_dirty();
        break;
    case server_tag::map: tag_map(data, length); break;
    case server_tag::walkfail: tag_walkfail(data); break;
    case server_tag::areaname: tag_areaname(data); break;
    case server_tag::combat: tag_combat(true); break;
    case server_tag::dirs: tag_dirs(data); break;
    case server_tag::ncombat:
        tag_combat(false);
        // Leaving combat clears the enemy's health by applying an empty tag. Each status tag
        // checks status_display_ first because it may be null.
        if (status_display_) status_display_->apply_enemyhp_tag("");
        break;
    case server_tag::uuid: config.set_uuid(data); break;
    case server_tag::enemyhp:
        if (status_display_) status_display_->apply_enemyhp_tag(data);
        break;
    case server_tag::xpp:
        if (status_display_) status_display_->apply_xpp_tag(data);
        break;
    case server_tag::hp:
        if (status_display_) status_display_->apply_hp_tag(data);
        break;
    case server_tag::event: {
        const char* arguments = nullptr;
        // classify_event fills arguments, and only colorflash reads them.
        switch (classify_event(data, &arguments)) {
        case server_event::colorflash:
            if (config.get_colorflash_enable()) target_colorflash(arguments);
            break;
        // The elapsed time is measured from the stopwatch restart made when vxping was sent by
        // //ping or by the ping timer.
        case server_event::vxpong: status_bar_ping(ping_elapsed_ms()); break;
        case server_event::newcreate: login_state = 1; break;
        case server_event::logoff: login_state = 3; break;
        case server_event::unhandled:
            if (xirr_debug_level >= 2)
                xirr_client_log("Warning in xirr_mw::process_tagged_data(), got unhandled event "
                                "'%s'.\n",
                                data);
            break;
        }
        break;
    }
    case server_tag::sound:
        // Sound tags are ignored quietly while audio is off.
        if (config.get_system_audio_enable()) no_handler();
        break;
    case server_tag::bclear: clear_hint_buttons(); break;
    case server_tag::append: text_target_lookup(data, false); break;
    case server_tag::divert: text_target_lookup(data, true); break;
    case server_tag::config: config_cmd_process(data); break;
    case server_tag::fkey_button: tag_fkey_button(name, data); break;
    case server_tag::hint_button: tag_hint_button(name, data); break;
    default: no_handler(); break;
    }
}
