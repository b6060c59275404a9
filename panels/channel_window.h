#pragma once
// The tabbed channel window: one tab and one text display per chat channel,
// an "(all)" channel with every channel's text, and a paging button between
// two pages of tabs. The widgets here only own and paint; which channel
// exists, is current or gets text, and where the pieces go, is channel_tabs.
#include "display/ansi_display.h"
#include "panels/button.h"
#include "panels/channel_tabs.h"
#include "panels/transparent_window.h"

#include <map>
#include <memory>

class xirr_channel_window;
class xirr_channel_button;

// The window's page switch (no node) or a tab's small one (moves its channel).
class xirr_channel_paging_button : public xirr_button {
  public:
    xirr_channel_paging_button(wxWindow* parent, xirr_channel_window* window, channel_node* node);

    // Up: theme colour 3 with white lines; down: theme colour 18 with light grey.
    void set_down_look(bool down);
    bool down_look() const { return down_; }
    channel_node* node() const { return node_; }
    void rebuild_images() override;

  private:
    void on_left_down(wxMouseEvent& event);

    xirr_channel_window* window_;
    channel_node* node_;
    bool down_ = false;
};

class xirr_channel_button : public xirr_button {
  public:
    xirr_channel_button(wxWindow* parent, xirr_channel_window* window, channel_node* node,
                        const char* label);

    void set_selected(bool selected);
    void set_new_text(bool marked);
    bool selected() const { return selected_; }
    bool new_text() const { return new_text_; }
    channel_tab_look look() const;
    channel_node* node() const { return node_; }
    xirr_channel_paging_button* page_switch() { return page_switch_; }

    void update_layout(bool bitmap_recreated) override;
    void rebuild_images() override;

  private:
    void on_left_down(wxMouseEvent& event);

    xirr_channel_window* window_;
    channel_node* node_;
    xirr_channel_paging_button* page_switch_ = nullptr;
    bool selected_ = false;
    bool new_text_ = false;
};

// A channel's text, its border open under its tab.
class xirr_channel_display : public xirr_ansi_display {
  public:
    xirr_channel_display(wxWindow* parent, const wxString& name, xirr_channel_button* tab);
    xirr_channel_button* tab() const { return tab_; }
    void render(xirr_bitmap& bitmap) override;

  private:
    xirr_channel_button* tab_;
};

class xirr_channel_window : public xirr_transparent_window {
  public:
    // The pieces are children of parent (the main window); all hidden at first.
    explicit xirr_channel_window(wxWindow* parent);
    ~xirr_channel_window() override;

    // "chdiv": "(all)" first when missing, then the named channel gets text;
    // false when the channel limit sent it to "(all)" alone.
    bool select_divert_channel(const char* name);
    // "chudiv".
    void clear_divert_channel();
    // A chunk of server text while diverting.
    void display_socket_data(const char* bytes, int length);
    // Before and after each batch of server text.
    void begin_batch();
    void end_batch();
    // "//chanclear", "//cclear" and clearing the scrollback.
    void remove_all_channels();

    void set_text_font(const xirr_font& font);
    // The display on show: the current channel's, or the blank one.
    xirr_ansi_display* current_display();

    void click_tab(channel_node* node);
    void click_paging(xirr_channel_paging_button* button);

    // ---- xirr_transparent_window ----
    void apply_visibility(bool shown) override;
    void relayout() override;
    void restyle() override;

    // For tests and the main window.
    const channel_tabs& model() const { return tabs_; }
    xirr_channel_button* tab_of(const channel_node* node) const;
    xirr_channel_display* display_of(const channel_node* node) const;
    xirr_channel_button* placeholder() { return placeholder_; }
    xirr_ansi_display* blank_display() { return blank_; }
    xirr_channel_paging_button* paging_button() { return paging_; }

  private:
    struct pieces {
        xirr_channel_button* tab;
        xirr_channel_display* display;
    };
    // Widgets for nodes the model made since the last call.
    void make_missing_pieces();
    void mark_new_text(channel_node* node);

    channel_tabs tabs_;
    std::map<const channel_node*, pieces> pieces_;
    xirr_channel_button* placeholder_;
    xirr_ansi_display* blank_;
    xirr_channel_paging_button* paging_;
    std::unique_ptr<xirr_font> text_font_;
};
