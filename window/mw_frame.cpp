// The main window's construction, layout, background, focus and close handling.
#include "window/mw.h"

#include "config/shared_fonts.h"
#include "config/vx_config.h"
#include "foundation/log.h"
#include "foundation/random.h"
#include "graphics/screen_blit.h"
#include "input/button_bars_widgets.h"
#include "input/input_window.h"
#include "input/platform_echo.h"
#include "link/app.h"
#include "panels/button.h"
#include "panels/channel_window.h"
#include "panels/embedded_window.h"
#include "panels/group_display.h"
#include "panels/status_bar.h"
#include "panels/status_display.h"
#include "panels/themes.h"
#include "window/layout.h"
#include "window/main_display.h"
#include "window/menus.h"
#include "window/web_links.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

namespace {

// The one live main window, set by the constructor and cleared by its own destructor;
// xirr_main_frame and current_app_window return it.
xirr_mw* main_frame = nullptr;

// The generator of the background pattern; restored before every row.
xirr_random& background_random() {
    // A single function-local generator, so every paint draws the pattern from the same generator.
    static xirr_random generator;
    return generator;
}

} // namespace

xirr_mw* xirr_main_frame() {
    return main_frame;
}

app_window* create_app_window() {
    // Opens at 984 by 728 in the default position; the constructor moves it only when a position
    // is given.
    return new xirr_mw("Mirethorn", wxDefaultPosition, wxSize(984, 728));
}

app_window* current_app_window() {
    return main_frame;
}

xirr_mw::xirr_mw(const wxString& title, const wxPoint& position, const wxSize& size)
    : xirr_frame(nullptr, wxID_ANY, title, size), main_timer_(this, main_timer_id),
      ping_timer_(this, ping_timer_id), save_timer_(this, save_timer_id) {
    main_frame = this;
    // wxDefaultPosition means leave placement to the toolkit, so Move is only called for an
    // explicit position.
    if (position != wxDefaultPosition) Move(position);
    // A flood's reading makes way for a key as soon as one waits.
    xirr_read_budget budget;
    // The link's read budget asks the toolkit whether input waits, so a long read ends early when
    // a key is pending.
    budget.input_waiting = toolkit_input_waiting;
    game_link_.set_read_budget(budget);
    Bind(wxEVT_SIZE, &xirr_mw::OnResize, this);
    Bind(wxEVT_PAINT, &xirr_mw::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &xirr_mw::OnLeftDown, this);
    // The erase event is swallowed so OnPaint draws every uncovered pixel itself without a prior
    // erase.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_MENU, &xirr_mw::OnMenu, this);
    // The three timers share one event type and are told apart by their ids.
    Bind(wxEVT_TIMER, &xirr_mw::OnTimer, this, main_timer_id);
    Bind(wxEVT_TIMER, &xirr_mw::OnPingTimer, this, ping_timer_id);
    Bind(wxEVT_TIMER, &xirr_mw::OnSaveTimer, this, save_timer_id);
    Bind(wxEVT_CLOSE_WINDOW, &xirr_mw::OnClose, this);
    // The animation list wakes the main timer through this window; the destructor clears the hook
    // before the window goes.
    animation_list_set_wake([](void* frame) { static_cast<xirr_mw*>(frame)->wake_main_timer(); },
                            this);
}

xirr_mw::~xirr_mw() {
    // Timers and the socket watch are stopped first, so no event reaches a half-destroyed window.
    main_timer_.Stop();
    ping_timer_.Stop();
    save_timer_.Stop();
    socket_watch_.reset();
    animation_list_set_wake(nullptr, nullptr);
    // The configuration stops calling back into this window once it is gone.
    VxConfig::instance().set_listener(nullptr);
    // A newer main window may already have taken the global; only this window's own entry is
    // cleared.
    if (main_frame == this) main_frame = nullptr;
    // Buttons made after this window must not draw with its caption glyphs.
    if (large_button_font() == large_button_glyphs_.get()) set_large_button_font(nullptr);
}

// The panels are made in this order on every start; the channel window exists before the status
// display and the map, and the status bar and group display get hooks back into this window as
// plain function pointers with this as data.
void xirr_mw::create_panels() {
    // The panel adds " input window" to the command line's name.
    input_window_ = new xirr_input_window(this, "main", this);
    direction_buttons_ = std::make_unique<xirr_direction_buttons>(this, this);
    // Empty and hidden until the first connect attempt fills it.
    hint_buttons_ = std::make_unique<xirr_hint_buttons>(this, this);
    hint_buttons_->set_shown(false);
    fkey_manager_ = std::make_unique<xirr_fkey_manager>(this, this);
    popup_manager_ = std::make_unique<xirr_popup_manager>(this, this);
    create_channel_window();
    status_display_ = new xirr_status_display(this);
    status_display_->SetName("main status display");
    status_display_->Hide();
    create_automap();
    status_bar_ = new xirr_status_bar(this);
    status_bar_->set_pictures(xirr_images().scroll_lock, xirr_images().indicator);
    // The status bar asks whether the main display is live and can unlock its scrolling, both
    // through this window.
    status_bar_->set_main_display_hooks(
        [](void* mw) { return static_cast<xirr_mw*>(mw)->main_display_is_live(); },
        [](void* mw) { static_cast<xirr_mw*>(mw)->unlock_main_display(); }, this);
    group_display_ = new xirr_group_display(this);
    group_display_->set_focus_handler(
        [](wxWindow* from, void* mw) {
            return static_cast<xirr_mw*>(mw)->transfer_focus_main(from);
        },
        this);
}

// Runs after construction: panels, then the menu bar, and only then the configuration listener and
// menu marks, since the marks need the menu items to exist.
void xirr_mw::delayed_initialization() {
    create_panels();
    SetMenuBar(build_menu_bar());
    VxConfig& config = VxConfig::instance();
    config.set_listener(this);
    config.sync_menu_marks();
    start_journal();
    sync_theme_marks();
    set_menu_check(config_menu::font_colors_item(config.get_font_colors_setting()), true);
    // The saved scheme colours the first text too (banner, login dialogue).
    select_colour_scheme(config.get_font_colors_setting());
    SetBackgroundColour(*wxBLACK);
    apply_text_font();
    apply_button_font();
    focus_input_window();
    place_group_display();
    // Stored before the first layout so layout has a fallback size while the client area reports
    // zero.
    last_client_size_ = GetClientSize();
    // The map is sized and placed before the first layout, which reserves room from its extent.
    apply_automap_settings();
    layout();
    Refresh();

    // Until this flag is set OnResize ignores size events; it is set before the timers start.
    xirr_state().constructor_finished = true;
    // The main timer ticks every 20 ms, the ping every 15 seconds and the state save every 300
    // seconds.
    main_timer_.Start(20);
    ping_timer_.Start(15000);
    save_timer_.Start(300000);
    start_audio_output();
    start_speech();
}

void xirr_mw::layout() {
    wxSize client = GetClientSize();
    // A zero client size, as while minimised, falls back to the last good size so the panels keep
    // their places.
    int W = client.x > 0 ? client.x : last_client_size_.x;
    int H = client.y > 0 ? client.y : last_client_size_.y;
    // A replay's bar takes the top; everything else lays out below it.
    const int top = replay_bar_ ? replay_bar_->bar_height() : 0;
    if (replay_bar_) replay_bar_->SetSize(0, 0, W, top);
    H -= top;
    // Unforced, so the background is only rebuilt when background_needs_rebuild finds a reason.
    update_background(false);

    const VxConfig& c = VxConfig::instance();
    layout_settings s;
    s.current_layout = c.get_current_layout();
    s.direction_button_enable = c.get_direction_button_enable();
    s.hint_button_enable = c.get_hint_button_enable();
    s.fkey_button_display = c.get_fkey_button_display();
    s.popup_display = c.get_popup_display();
    s.status_bar = c.get_status_bar();
    s.input_height = c.get_input_height();
    s.hpbar_enable = c.get_hpbar_enable();
    s.exp_display = c.get_exp_display();
    s.enemy_hpbar_enable = c.get_enemy_hpbar_enable();
    s.group_status_display = c.get_group_status_display();
    s.automap_docked = c.get_automap_docked();
    s.automap_display = c.get_automap_display();
    s.logged_in = is_logged_in();
    s.channel_window_enable = c.get_channel_window_enable();
    s.channel_window_height = c.get_channel_window_height();

    layout_panel_sizes z;
    // compute_layout works from the configuration snapshot s and the panel sizes z alone; the
    // results are then handed to each panel.
    z.direction_width = xirr_direction_buttons::preferred_size().x;
    z.direction_height = xirr_direction_buttons::preferred_size().y;
    z.fkey_width = xirr_fkey_manager::preferred_width(46);
    z.automap_width = automap_panel_extent().width;
    z.automap_height = automap_panel_extent().height;
    if (group_display_) z.group_height = group_display_->preferred_height();
    layout_result r = compute_layout(W, H, s, z);
    // Every place computed by compute_layout is shifted, including the map's, so nothing lands
    // under the replay bar.
    for (layout_place* p :
         {&r.direction, &r.hint, &r.automap, &r.group, &r.fkey, &r.popup, &r.status_bar, &r.input,
          &r.status_display, &r.channel, &r.main_display})
        p->y += top;

    auto place_bar = [](xirr_transparent_window* bar, const layout_place& p) {
        if (!bar) return;
        // A bar keeps its old rectangle when its place is not placed, but its shown state always
        // follows the layout.
        if (p.placed) bar->set_rect(p.x, p.y, p.width, p.height);
        bar->set_shown(p.shown);
    };
    place_bar(direction_buttons_.get(), r.direction);
    place_bar(hint_buttons_.get(), r.hint);
    place_bar(fkey_manager_.get(), r.fkey);
    place_bar(popup_manager_.get(), r.popup);
    if (input_window_)
        input_window_->set_size_and_position(r.input.x, r.input.y, r.input.width, r.input.height);
    place_channel_window(r.channel);
    place_main_display(r.main_display.x, r.main_display.y, r.main_display.width,
                       r.main_display.height);
    // The map is placed after the main display, since the embedded case reads the text control's
    // new client size.
    place_automap_in_layout(r.automap.placed, r.automap.x, r.automap.y);

    if (status_display_) {
        status_display_->set_show_flags(r.status_hp, r.status_exp, r.status_enemy);
        status_display_->set_edge_mask(edge_all);
        if (r.status_display.placed)
            status_display_->set_size_and_position(r.status_display.x, r.status_display.y,
                                                   r.status_display.width, r.status_display.height);
        status_display_->Refresh();
    }

    if (status_bar_ && r.status_bar.placed) {
        status_bar_->set_size_and_position(r.status_bar.x, r.status_bar.y, r.status_bar.width,
                                           r.status_bar.height);
        status_bar_->Refresh();
    }
    if (group_display_) {
        // In layout 0 the group display sits inside the game text, as place_group_display set up,
        // and the layout's own group place is not used.
        if (s.current_layout == 0) {
            // Over the top-right corner of the text, below where a docked map goes.
            wxSize text = main_display()->text_control()->GetClientSize();
            // Example: text 800 wide gives ow = 160, so the panel sits at x = 800 - 160 - 10 =
            // 630, y = 10.
            const int m = 10, ow = text.x / 5;
            // Hidden when the setting is off or the group has no members.
            if (s.group_status_display == 0 || group_display_->members().empty()) {
                group_display_->Hide();
            } else {
                group_display_->set_size_and_position(text.x - ow - m, m, ow,
                                                      group_display_->preferred_height());
                group_display_->Show();
            }
        } else if (r.group.placed) {
            group_display_->set_size_and_position(r.group.x, r.group.y, r.group.width,
                                                  r.group.height);
        }
        group_display_->Refresh();
    }
}

void xirr_mw::place_group_display() {
    if (!group_display_) return;
    // Layout 0 puts the group display into the text control and registers it as an overlay; the
    // other layouts give it back to this window and drop the overlay.
    if (VxConfig::instance().get_current_layout() == 0) {
        wxWindow* text = main_display()->text_control();
        if (group_display_->GetParent() != text) group_display_->Reparent(text);
        main_display()->set_overlays(nullptr, group_display_);
        group_display_->set_row_mode(2);
    } else {
        if (group_display_->GetParent() != this) group_display_->Reparent(this);
        main_display()->set_overlays(nullptr, nullptr);
        group_display_->set_row_mode(1);
    }
}

void xirr_mw::rebuild_layout() {
    // Reparenting the map and group display comes before layout, since layout positions them
    // within their parents.
    place_automap();
    place_group_display();
    update_background(false);
    layout();
    Refresh();
}

void xirr_mw::OnResize(wxSizeEvent& event) {
    // Skipped so the toolkit still handles the size event itself.
    event.Skip();
    if (!xirr_state().constructor_finished) {
        XIRR_LOG(2, "xirr_mw::OnResize() - windows bug triggered, constructor not yet "
                    "finished.  Ignoring.\n");
        return;
    }
    wxSize size = GetClientSize();
    // A repeated event for the same size does no work.
    if (size == last_client_size_) {
        XIRR_LOG(2, "xirr_mw::OnResize() - ignoring double resize.\n");
        return;
    }
    // A zero size is not stored, so layout keeps the last real size as its fallback.
    if (size.x != 0 && size.y != 0) last_client_size_ = size;
    layout();
    Refresh();
}

// Only records the background's extent, style and theme; the pattern itself is drawn in OnPaint.
void xirr_mw::update_background(bool forced) {
    const VxConfig& c = VxConfig::instance();
    wxSize client = GetClientSize();
    int style = c.get_theme_bg_setting();
    int theme = c.get_current_background_theme();
    if (!background_needs_rebuild(background_state_, client.x, client.y, style, theme, forced))
        return;
    // Growing keeps the larger size so the pattern reaching past the window's
    // edge stays where it was; a forced rebuild (new theme, new character)
    // sizes it for the window as it is. Only the extent is kept: the pattern
    // is drawn where it shows when it is painted.
    int width = background_bitmap_extent(client.x, forced ? 0 : background_state_.width);
    int height = background_bitmap_extent(client.y, forced ? 0 : background_state_.height);
    background_state_ = {true, width, height, style, theme};
}

void xirr_mw::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    // Nothing is painted until update_background has run once.
    if (!background_state_.built) {
        XIRR_LOG(1, "Error in xirr_mw::repaint_handler() - no background image?\n");
        return;
    }
    // The panels paint themselves opaquely; the background is only drawn
    // where none of them lies (the toolkit asks for the whole damaged area
    // whenever a panel repaints).
    wxRegion uncovered = GetUpdateRegion();
    // Shown embedded windows are cut out of the region; other children are painted over by the
    // background.
    for (wxWindow* child : GetChildren())
        if (child->IsShown() && dynamic_cast<xirr_embedded_window*>(child))
            uncovered.Subtract(child->GetRect());
    if (uncovered.IsEmpty()) return;
    const background_state& b = background_state_;
    const xirr_background_theme& theme = current_background_theme();
    const xirr_color three[3] = {theme.color[0], theme.color[1], theme.color[2]};
    const wxRect pattern(0, 0, b.width, b.height);
    // Each uncovered rectangle is clipped to the pattern's extent, so no area beyond the bitmap
    // size is drawn.
    for (wxRegionIterator piece(uncovered); piece; ++piece)
        xirr_paint_drawn(dc, piece.GetRect().Intersect(pattern),
                         [&](const pixel_view& view, int x, int y) {
                             draw_background_part(view, x, y, b.width, b.height, b.style, three,
                                                  background_random());
                         });

    // The caption font is made once on first paint and kept.
    static const wxFont caption_font(9, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL,
                                     wxFONTWEIGHT_NORMAL, true);
    const wxBitmap& logo = xirr_images().logo;
    int lw = logo.IsOk() ? logo.GetWidth() : 0;
    int lh = logo.IsOk() ? logo.GetHeight() : 0;
    wxString host = VxConfig::instance().get_web_host();
    dc.SetFont(caption_font);
    dc.SetTextForeground(*wxWHITE);
    dc.SetBackgroundMode(wxTRANSPARENT);
    wxSize text = dc.GetTextExtent(host);
    int tw = text.x, th = text.y;
    wxSize client = GetClientSize();
    int W = client.x, H = client.y;
    int bw = std::max(lw, tw);
    // The host text overlaps the logo's bottom 5 pixels, so the block is lh - 5 + th high.
    // Example: a 100 by 40 logo and 90 by 12 text give bw = 100, bh = 47, c = 50.
    int bh = lh - 5 + th;
    int c = bw / 2;
    int logo_x, logo_y, text_x, text_y;
    // Layout 2 puts the block at the top left under any replay bar, layout 1 at the bottom left,
    // and the rest at the bottom right.
    switch (VxConfig::instance().get_current_layout()) {
    case 2: {
        // Below a replay's bar.
        const int top = replay_bar_ ? replay_bar_->GetSize().y : 0;
        logo_x = c - lw / 2, logo_y = top, text_x = c - tw / 2, text_y = top + lh - 5;
        logo_rect_ = wxRect(0, top, bw, bh);
        break;
    }
    case 1:
        logo_x = c - lw / 2, logo_y = H - lh - th + 10, text_x = c - tw / 2, text_y = H - th;
        logo_rect_ = wxRect(0, H - bh, bw, bh);
        break;
    default:
        // Example: with W = 984 and H = 728, the 100 by 40 logo goes to (884, 686), the text to
        // (889, 716) and logo_rect_ to (884, 681, 100, 47).
        logo_x = W - c - lw / 2, logo_y = H - lh - th + 10, text_x = W - c - tw / 2,
        text_y = H - th;
        // logo_rect_ is recorded while painting, so OnLeftDown tests clicks against where the
        // block was last drawn.
        logo_rect_ = wxRect(W - bw, H - bh, bw, bh);
        break;
    }
    if (logo.IsOk()) dc.DrawBitmap(logo, logo_x, logo_y, true);
    dc.DrawText(host, text_x, text_y);
}

void xirr_mw::OnLeftDown(wxMouseEvent& event) {
    // Clicks outside the logo block are skipped on to the toolkit.
    if (!logo_rect_.Contains(event.GetPosition())) {
        event.Skip();
        return;
    }
    open_web_link(79);
}

// Prepares the main display for the client's own text: scrolling returns to live, colours reset, a
// new line starts and the stream decoder is reset.
void xirr_mw::begin_client_message() {
    unlock_main_display();
    main_display_reset_colors();
    display_main_text("\n");
    game_link_.decoder().reset();
}

// Unlike begin_client_message, this keeps the scroll position and the decoder state.
void xirr_mw::say_client_notice(const std::string& text) {
    main_display_reset_colors();
    display_main_text("\n");
    display_main_text(text.c_str());
    display_main_text("\n");
    refresh_main_display();
}

void xirr_mw::print_steps(const text_steps& steps) {
    for (const text_step& step : steps) {
        // Text steps are printed; every other step goes out as an SGR code with final character
        // 'm'.
        if (step.kind == text_step::text)
            display_main_text(step.value.c_str());
        else
            main_display_ansi_code(step.code, 'm');
    }
}

void xirr_mw::transfer_focus_main() {
    // Only marks a focus request; focus moves when the pending flag is acted on.
    xirr_state().focus_request_pending = true;
}

bool xirr_mw::transfer_focus_main(wxWindow* w) {
    if (!w) {
        XIRR_LOG(1, "Error in transfer_focus_main() - null w?\n");
        return false;
    }
    wxWindow* parent = w->GetParent();
    // Walks up from w: reaching this window focuses the command input, while meeting a window that
    // floats on its parent ends the walk with no focus change.
    for (wxWindow* at = w; at; at = at->GetParent()) {
        if (at == this) {
            focus_input_window();
            xirr_state().focus_request_pending = true;
            return true;
        }
        if (at->GetWindowStyleFlag() & wxFRAME_FLOAT_ON_PARENT) return false;
    }
    // A window outside this one hands focus to its own parent.
    if (parent) parent->SetFocus();
    return false;
}

void xirr_mw::tick_animations(int elapsed_ms) {
    animation_list_tick_all(elapsed_ms);
    // Scrolling back or returning to live shows or hides the scroll-lock picture.
    if (status_bar_ && status_bar_->IsShown()) status_bar_->main_live_changed();
}

void xirr_mw::save_state() {
    // Popup placements are saved before the system configuration is written.
    if (popup_manager_) popup_manager_->save_placements();
    VxConfig::instance().save_system_config();
}

// A copy of the current settings, read afresh on each call.
client_status_values xirr_mw::current_client_status() {
    const VxConfig& c = VxConfig::instance();
    client_status_values v;
    v.system_audio_enable = c.get_system_audio_enable();
    v.cmd_separator = c.get_cmd_separator();
    v.direction_button_enable = c.get_direction_button_enable();
    v.hint_button_enable = c.get_hint_button_enable();
    v.fkey_button_display = c.get_fkey_button_display();
    v.status_bar = c.get_status_bar();
    v.sky_bar = c.get_sky_bar();
    v.exp_display = c.get_exp_display();
    v.hpbar_enable = c.get_hpbar_enable();
    v.enemy_hpbar_enable = c.get_enemy_hpbar_enable();
    v.popup_display = c.get_popup_display();
    v.group_status_display = c.get_group_status_display();
    v.current_layout = c.get_current_layout();
    v.automap_display = c.get_automap_display();
    v.automap_docked = c.get_automap_docked();
    v.channel_window_enable = c.get_channel_window_enable();
    v.channel_window_dupe = c.get_channel_window_dupe();
    v.colorflash_enable = c.get_colorflash_enable();
    v.font_colors_setting = c.get_font_colors_setting();
    v.voting_reminders = c.get_voting_reminders();
    v.current_theme = c.get_current_theme();
    v.current_background_theme = c.get_current_background_theme();
    v.theme_bg_setting = c.get_theme_bg_setting();
    return v;
}

void xirr_mw::run_orderly_exit() {
    // Audio and the game link are closed before the state is saved and the window destroyed.
    journal_.shutdown();
    close_audio_output();
    game_link_.close();
    journal_.shutdown();
    save_state();
    Destroy();
}

void xirr_mw::OnClose(wxCloseEvent& event) {
    // A close that can be vetoed asks for confirmation through verify_program_exit unless
    // exit_countdown_ is 1; any other close saves state and destroys the window at once.
    if (event.CanVeto() && exit_countdown_ != 1) {
        event.Veto();
        verify_program_exit();
        return;
    }
    journal_.shutdown();
    save_state();
    Destroy();
}
