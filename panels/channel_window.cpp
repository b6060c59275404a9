/*
 * Builds the wxWidgets side of the tabbed channel window on top of the `channel_tabs` model. Each
 * model node gets a tab button and a text display, made lazily by `make_missing_pieces` and kept
 * in `pieces_` keyed by node pointer. Server commands and clicks first update the model. Then
 * `relayout` places every piece from `layout_channel_tabs`, and `apply_visibility` shows only the
 * current page's tabs and its current display. A placeholder tab, a blank display and a
 * page-flipping button stand in when the shown page has no channels. Every widget is a child of
 * the parent window, not of this one, so this class creates and destroys them itself.
 */
#include "panels/channel_window.h"

#include "foundation/log.h"
#include "foundation/toolkit_text.h"
#include "panels/themes.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

const xirr_color white(255, 255, 255);
const xirr_color black(0, 0, 0);
const xirr_color grey(128, 128, 128);
const xirr_color light_grey(192, 192, 192);

// The same face goes into every image slot, so the button looks the same whatever state the base
// button would otherwise draw.
void fill_all_slots(xirr_image_button& button, const xirr_bitmap& face) {
    for (int slot = 0; slot < image_slot_count; ++slot)
        button.set_image(slot, &face);
}

} // namespace

// ---- xirr_channel_paging_button ----

xirr_channel_paging_button::xirr_channel_paging_button(wxWindow* parent,
                                                       xirr_channel_window* window,
                                                       channel_node* node)
    : xirr_button(parent, wxID_ANY, "channel paging button"), window_(window), node_(node) {
    // Double clicks are bound to the same handler, so each click of a quick pair still counts as a
    // press.
    Bind(wxEVT_LEFT_DOWN, &xirr_channel_paging_button::on_left_down, this);
    Bind(wxEVT_LEFT_DCLICK, &xirr_channel_paging_button::on_left_down, this);
    rebuild_images();
}

void xirr_channel_paging_button::set_down_look(bool down) {
    if (down == down_) return;
    down_ = down;
    rebuild_images();
}

void xirr_channel_paging_button::rebuild_images() {
    // The face is sized from the button's current bitmap, so it must be rebuilt after any resize.
    xirr_bitmap face(bitmap().GetWidth(), bitmap().GetHeight());
    const int w = face.GetWidth(), h = face.GetHeight();
    if (down_) {
        face.Clear(theme_color(18));
        draw_frame_rect(face, light_grey, w, h);
        // The diagonal runs bottom-left to top-right when down and top-left to bottom-right when
        // up, so the two states differ by more than colour.
        face.DrawLine(3, h - 4, w - 4, 3, light_grey);
    } else {
        face.Clear(theme_color(3));
        draw_frame_rect(face, white, w, h);
        face.DrawLine(3, 3, w - 4, h - 4, white);
    }
    fill_all_slots(*this, face);
    Refresh(false);
}

void xirr_channel_paging_button::on_left_down(wxMouseEvent& event) {
    // Skip lets the base button's own handling of the press still run.
    event.Skip();
    if (window_) window_->click_paging(this);
}

// ---- xirr_channel_button ----

xirr_channel_button::xirr_channel_button(wxWindow* parent, xirr_channel_window* window,
                                         channel_node* node, const char* label)
    : xirr_button(parent, wxID_ANY, "channel tab"), window_(window), node_(node) {
    // The placeholder tab has no node, so it gets no page switch. `update_layout` and
    // `rebuild_images` check `page_switch_` for that reason.
    if (node_) page_switch_ = new xirr_channel_paging_button(this, window, node);
    Bind(wxEVT_LEFT_DOWN, &xirr_channel_button::on_left_down, this);
    Bind(wxEVT_LEFT_DCLICK, &xirr_channel_button::on_left_down, this);
    set_caption(label); // renders the looks
    update_layout(false);
}

channel_tab_look xirr_channel_button::look() const {
    if (selected_) return channel_tab_look::selected;
    return new_text_ ? channel_tab_look::new_text : channel_tab_look::normal;
}

void xirr_channel_button::set_selected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    rebuild_images();
}

void xirr_channel_button::set_new_text(bool marked) {
    if (marked == new_text_) return;
    new_text_ = marked;
    rebuild_images();
}

void xirr_channel_button::update_layout(bool bitmap_recreated) {
    xirr_button::update_layout(bitmap_recreated);
    if (!page_switch_) return;
    // A small square at the right end of the tab, clear of the outline.
    const int w = bitmap().GetWidth(), h = bitmap().GetHeight();
    // Worked example with a bitmap of 114×18: side is 9, the switch sits at x = max(2, 114-9-4) =
    // 101 and y = (18-9)/2 = 4.
    const int side = std::max(3, h / 2);
    page_switch_->set_size_and_position(std::max(2, w - side - 4), (h - side) / 2, side, side);
}

void xirr_channel_button::rebuild_images() {
    xirr_bitmap face(bitmap().GetWidth(), bitmap().GetHeight());
    const int w = face.GetWidth(), h = face.GetHeight();
    // These are the plain look's colours, which the new-text look only overrides for the label in
    // red.
    xirr_color fill = theme_color(18), label = light_grey, edge = grey;
    switch (look()) {
    case channel_tab_look::selected:
        fill = theme_color(3), label = theme_color(4), edge = white;
        break;
    case channel_tab_look::new_text:
        label = xirr_color(255, 0, 0);
        break;
    case channel_tab_look::normal:
        break;
    }
    face.Clear(fill);
    draw_caption(face, caption_font(), caption().c_str(), label);
    // Open at the bottom, so the tab runs into its display below.
    face.DrawLine(0, 0, 0, h, edge);
    face.DrawLine(1, 0, 1, h, edge);
    face.DrawLine(w - 1, 0, w - 1, h, edge);
    face.DrawLine(w - 2, 0, w - 2, h, edge);
    face.DrawLine(0, 0, w, 0, edge);
    face.SetPixel(2, 1, edge);
    face.SetPixel(w - 3, 1, edge);
    // The two top corners are blacked out to round them, after the edge lines have painted over
    // them.
    face.SetPixel(0, 0, black);
    face.SetPixel(w - 1, 0, black);
    fill_all_slots(*this, face);
    // The small page switch shows its down look on every tab except the selected one.
    if (page_switch_) page_switch_->set_down_look(look() != channel_tab_look::selected);
    Refresh(false);
}

void xirr_channel_button::on_left_down(wxMouseEvent& event) {
    event.Skip();
    if (window_ && node_) window_->click_tab(node_);
}

// ---- xirr_channel_display ----

xirr_channel_display::xirr_channel_display(wxWindow* parent, const wxString& name,
                                           xirr_channel_button* tab)
    : xirr_ansi_display(parent, name), tab_(tab) {}

void xirr_channel_display::render(xirr_bitmap& bitmap) {
    // The border stops before a visible scroll bar so it does not draw under it.
    const int shown = scrollbar_shown() ? scrollbar_width() : 0;
    const int w = bitmap.GetWidth() - shown, h = bitmap.GetHeight();
    xirr_color inner = grey, outer = white;
    if (flash().running()) {
        // While flashing, inner and outer lines share one colour, which alternates between white
        // and black with the parity of `flash().remaining`. A display that is not live gets a red
        // border instead.
        inner = outer = (flash().remaining & 1) ? white : black;
    } else if (!is_live()) {
        inner = xirr_color(192, 0, 0);
        outer = xirr_color(255, 0, 0);
    }
    // The gap follows the tab, which moves and resizes as channels come:
    // lines from an earlier gap must not stay behind on the kept picture.
    bitmap.Clear(black);
    int gl = 1, gr = 1;
    if (tab_) {
        // Tab and display are both children of the same parent, so subtracting their x positions
        // gives the gap relative to the display. For example, a tab at x 117 and width 114 over a
        // display at x 0 gives gl 117 and gr 231.
        gl = tab_->GetPosition().x - GetPosition().x;
        gr = gl + tab_->GetSize().x;
    }
    for (const channel_border_line& l : channel_display_border(gl, gr, w, h))
        bitmap.DrawLine(l.x0, l.y0, l.x1, l.y1, l.outer ? outer : inner);
}

// ---- xirr_channel_window ----

xirr_channel_window::xirr_channel_window(wxWindow* parent) : xirr_transparent_window(parent) {
    shown_ = false;
    // The placeholder is built selected, so the lone "(no channel)" tab is drawn with the selected
    // look.
    placeholder_ = new xirr_channel_button(parent, this, nullptr, "(no channel)");
    placeholder_->SetToolTip("There are no channels to display yet. When there are,\nuse the "
                             "buttons here to switch between channels.");
    placeholder_->set_selected(true);
    placeholder_->Hide();
    blank_ = new xirr_ansi_display(parent, "Blank Channel Tab");
    blank_->display_text(
        " \n(Tabbed channel window - messages from other players will appear here.)\n");
    blank_->SetToolTip(
        "There are no channels to display yet. When\nthere are, they will be displayed here.");
    blank_->Hide();
    paging_ = new xirr_channel_paging_button(parent, this, nullptr);
    paging_->Hide();
}

xirr_channel_window::~xirr_channel_window() {
    // The parent deletes its children itself when it goes first.
    if (parent_->IsBeingDeleted()) return;
    // The tabs and displays are children of the parent, not of this window, so each is destroyed
    // explicitly.
    for (auto& p : pieces_) {
        p.second.display->Destroy();
        p.second.tab->Destroy();
    }
    placeholder_->Destroy();
    blank_->Destroy();
    paging_->Destroy();
}

xirr_channel_button* xirr_channel_window::tab_of(const channel_node* node) const {
    auto it = pieces_.find(node);
    return it == pieces_.end() ? nullptr : it->second.tab;
}

xirr_channel_display* xirr_channel_window::display_of(const channel_node* node) const {
    auto it = pieces_.find(node);
    return it == pieces_.end() ? nullptr : it->second.display;
}

void xirr_channel_window::make_missing_pieces() {
    bool made = false;
    for (const auto& n : tabs_.nodes()) {
        channel_node* node = n.get();
        // Nodes that already have widgets are skipped, so calling this after every model change
        // only builds pieces for new nodes.
        if (pieces_.count(node)) continue;
        made = true;
        wxString name = game_wx_text(node->name);
        auto* tab = new xirr_channel_button(parent_, this, node, node->name.c_str());
        tab->Hide();
        auto* display = new xirr_channel_display(parent_, name, tab);
        display->Hide();
        // A font set earlier with `set_text_font` is applied to each new display, so late channels
        // match the others.
        if (text_font_) display->set_font(*text_font_);
        wxString tip;
        if (node->all) {
            tip = "Display of all channels combined.";
            display->display_text(" \nTabbed display for all channels combined.\n");
        } else {
            // The name is at most `max_name` (39) characters, so the formatted text fits
            // comfortably in 128 bytes.
            char text[128];
            std::snprintf(text, sizeof text, "Tabbed display for channel '%s'.",
                          node->name.c_str());
            tip = game_wx_text(text);
            display->display_text(" \nTabbed display for channel '");
            display->display_text(node->name.c_str());
            display->display_text("'\n");
        }
        tab->SetToolTip(tip);
        display->SetToolTip(tip);
        pieces_[node] = {tab, display};
    }
    // Relayout and visibility run only when something was made, because adding a tab changes every
    // tab's width.
    if (!made) return;
    relayout();
    apply_visibility(shown_);
}

bool xirr_channel_window::select_divert_channel(const char* name) {
    // The model may create both "(all)" and the named node here, so `make_missing_pieces` runs
    // after it whether or not there was room.
    const bool room = tabs_.select_divert(name);
    if (!room) {
        // The name is cut the same way the model cuts it, so the log shows the channel name the
        // model would use.
        std::string cut = std::string(name ? name : "").substr(0, channel_tabs::max_name);
        XIRR_LOG(2,
                 "Warning in xirr_channel_window::select_divert_channel(), no room for channel "
                 "'%s', its text goes to (all).\n",
                 cut.c_str());
    }
    make_missing_pieces();
    return room;
}

void xirr_channel_window::clear_divert_channel() {
    if (!tabs_.clear_divert())
        XIRR_LOG(1, "Error in xirr_channel_window::clear_divert_channel(), null divert channel?\n");
}

void xirr_channel_window::mark_new_text(channel_node* node) {
    xirr_channel_button* tab = tab_of(node);
    // The model has already set the node's flag in `route_text`. This mirrors that flag on the tab
    // and skips the current channel just as the model does.
    if (tab && node != tabs_.current()) tab->set_new_text(true);
}

void xirr_channel_window::display_socket_data(const char* bytes, int length) {
    std::vector<channel_node*> targets = tabs_.route_text();
    // An empty target list means no divert is active or "(all)" is missing, so the chunk is logged
    // and dropped.
    if (targets.empty()) {
        XIRR_LOG(1, "Error in xirr_channel_window::display_socket_data(), null divert channel?\n");
        return;
    }
    for (channel_node* node : targets) {
        if (xirr_channel_display* display = display_of(node))
            display->display_socket_data(bytes, length);
        mark_new_text(node);
    }
}

void xirr_channel_window::begin_batch() {
    // Clearing each display's flag first means `end_batch` repaints only displays that received
    // text during this batch, once each.
    for (auto& p : pieces_)
        p.second.display->clear_has_new_text();
}

void xirr_channel_window::end_batch() {
    for (auto& p : pieces_)
        if (p.second.display->has_new_text()) p.second.display->Refresh(false);
}

void xirr_channel_window::remove_all_channels() {
    // The widgets hold node pointers, so `pieces_` and the model are cleared together and the map
    // never keys a node the model has dropped.
    for (auto& p : pieces_) {
        p.second.display->Destroy();
        p.second.tab->Destroy();
    }
    pieces_.clear();
    tabs_.remove_all();
    relayout();
    apply_visibility(shown_);
}

void xirr_channel_window::set_text_font(const xirr_font& font) {
    // The font is kept as a copy so that displays made later can use it too.
    text_font_ = std::make_unique<xirr_font>(font);
    for (auto& p : pieces_)
        p.second.display->set_font(*text_font_);
    blank_->set_font(*text_font_);
}

xirr_ansi_display* xirr_channel_window::current_display() {
    xirr_channel_display* display = display_of(tabs_.current());
    if (display) return display;
    // When there is no current channel, or it has no display yet, the blank display is the one on
    // show.
    return blank_;
}

void xirr_channel_window::click_tab(channel_node* node) {
    tabs_.click_tab(node);
    // The model clears the node's flag, and this clears the tab's drawn mark to match.
    if (xirr_channel_button* tab = tab_of(node)) tab->set_new_text(false);
    apply_visibility(shown_);
}

void xirr_channel_window::click_paging(xirr_channel_paging_button* button) {
    // A button without a node is the window's own paging button, and its down look marks page 1.
    // Any other button is a tab's switch, which moves only that channel.
    if (!button->node()) {
        tabs_.flip_page();
        paging_->set_down_look(tabs_.page() == 1);
    } else {
        tabs_.move_to_other_page(button->node());
    }
    // The number of tabs on the shown page changes either way, so tab widths must be recomputed
    // before showing.
    relayout();
    apply_visibility(shown_);
}

void xirr_channel_window::apply_visibility(bool s) {
    // Settling first makes sure the current channel is on the shown page before deciding which
    // display to show.
    tabs_.settle_current();
    for (const auto& n : tabs_.nodes()) {
        auto it = pieces_.find(n.get());
        if (it == pieces_.end()) continue;
        const pieces& p = it->second;
        if (n->page == tabs_.page()) {
            const bool current = n.get() == tabs_.current();
            p.display->Show(s && current);
            p.tab->set_selected(current);
            // The tab's mark is resynced from the model here, which also covers flags set while
            // the tab was hidden.
            p.tab->set_new_text(n->new_text);
            p.tab->Show(s);
            p.tab->Refresh(false);
        } else {
            p.display->Hide();
            p.tab->Hide();
        }
    }
    // The placeholder and blank display stand in only when the shown page has no channels.
    const bool empty = tabs_.page_empty();
    placeholder_->Show(s && empty);
    blank_->Show(s && empty);
    paging_->Show(s);
}

void xirr_channel_window::relayout() {
    int tw = 0, th = 0;
    // Without a large button font, tw and th stay 0, so the layout works from a zero-sized
    // reference text.
    if (const xirr_font* font = large_button_font())
        xirr_bitmap::GetTextExtent(font, "123456789012345678", &tw, &th);
    int on_page = 0;
    for (const auto& n : tabs_.nodes())
        on_page += n->page == tabs_.page();
    channel_layout l = layout_channel_tabs({x_, y_, width_, height_}, tw, th, on_page);
    auto place = [](xirr_embedded_window* w, const channel_rect& r) {
        w->set_size_and_position(r.x, r.y, r.width, r.height);
    };
    place(paging_, l.paging);
    place(placeholder_, l.placeholder);
    place(blank_, l.display);
    size_t i = 0;
    for (const auto& n : tabs_.nodes()) {
        auto it = pieces_.find(n.get());
        if (it == pieces_.end()) continue;
        const pieces& p = it->second;
        // The tab index advances only for tabs on the shown page, so they take consecutive slots
        // in list order. Tabs on the other page keep their old rectangle while hidden.
        if (n->page == tabs_.page() && i < l.tabs.size()) place(p.tab, l.tabs[i++]);
        // Every display gets the same rectangle and they sit stacked; `apply_visibility` shows
        // only the current one.
        place(p.display, l.display);
        p.display->Refresh(false);
    }
    blank_->Refresh(false);
}

void xirr_channel_window::restyle() {
    for (auto& p : pieces_) {
        p.second.tab->rebuild_images();
        // Every entry in `pieces_` belongs to a node, so each tab there has a page switch to
        // rebuild.
        p.second.tab->page_switch()->rebuild_images();
    }
    placeholder_->rebuild_images();
    paging_->rebuild_images();
}
