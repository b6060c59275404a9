// xirr_mw::process_tagged_data: every tag the server sends, to its handler.
#include "window/mw.h"

#include "config/vx_config.h"
#include "foundation/log.h"
#include "foundation/text.h"
#include "link/tag_table.h"
#include "panels/status_display.h"

#include <string>

void xirr_mw::process_tagged_data(const char* name, const char* data, int length) {
    if (!name) return;
    if (!data) data = "";
    VxConfig& config = VxConfig::instance();
    auto no_handler = [name] {
        XIRR_LOG(2, "Warning in xirr_mw::process_tagged_data(), no handler for tag '%s'.\n", name);
    };
    switch (classify_tag(name)) {
    case server_tag::login:
        if (*data) {
            SetTitle(wxString("Mirethorn - Player ") + wxString::FromUTF8(data));
            config.select_character_config(data);
        }
        login_state = 2;
        connection_history_set(2);
        login_show_panels();
        input_set_normal_mode();
        layout();
        Refresh();
        set_client_status_dirty();
        break;
    case server_tag::dirs: tag_dirs(data); break;
    case server_tag::ncombat:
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
        switch (classify_event(data, &arguments)) {
        case server_event::colorflash:
            if (config.get_colorflash_enable()) target_colorflash(arguments);
            break;
        case server_event::vxpong: status_bar_ping(ping_elapsed_ms()); break;
        case server_event::newcreate: login_state = 1; break;
        case server_event::logoff: login_state = 3; break;
        case server_event::unhandled:
            XIRR_LOG(2, "Warning in xirr_mw::process_tagged_data(), got unhandled event '%s'.\n",
                     data);
            break;
        }
        break;
    }
    case server_tag::sound: tag_sound(data); break;
    case server_tag::bclear: clear_hint_buttons(); break;
    case server_tag::append: text_target_lookup(data, false); break;
    case server_tag::divert: text_target_lookup(data, true); break;
    case server_tag::config: config_cmd_process(data); break;
    case server_tag::fkey_button: tag_fkey_button(name, data); break;
    case server_tag::hint_button: tag_hint_button(name, data); break;
    case server_tag::skystate: tag_skystate(data); break;
    case server_tag::icons: tag_icons(data); break;
    case server_tag::group: tag_group(data, length); break;
    default: no_handler(); break;
    }
    (void)length;
}
