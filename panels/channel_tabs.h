#pragma once
// The tabbed channel window without its widgets: the sorted channel list with
// its two pages, the current, divert and "(all)" channels, where text goes,
// which pieces show, and the geometry of tabs, paging button and displays.
// The widget owns one tab button and one text display per node and asks this
// model what to do; nothing here needs a window.
#include <memory>
#include <string>
#include <vector>

struct channel_rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const channel_rect& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

struct channel_node {
    std::string name; // at most channel_tabs::max_name characters
    int page = 0;
    bool new_text = false;
    bool all = false; // the "(all)" channel
};

// What a tab looks like: selected, marked for new text, or plain.
enum class channel_tab_look { selected, new_text, normal };

class channel_tabs {
  public:
    static constexpr size_t max_name = 39;
    static constexpr const char* all_name = "(all)";
    // Every channel costs a tab and a display window, so a server that names
    // thousands of channels must not make thousands of windows: past this
    // count a new name's text goes to "(all)" alone.
    static constexpr size_t max_channels = 64;

    const std::vector<std::unique_ptr<channel_node>>& nodes() const { return nodes_; }
    channel_node* find(const std::string& name) const;
    // The node of that name, made when missing (name cut to max_name, page =
    // the current page, inserted in byte order); the first node made becomes
    // current. created tells whether the caller must build its widgets.
    channel_node* get_or_create(const char* name, bool all, bool* created);

    // "chdiv": "(all)" first when missing, then the named channel receives text.
    // False when the list is full and the name is new: "(all)" alone receives.
    bool select_divert(const char* name);
    // "chudiv": false when no channel was receiving text (the caller logs it).
    bool clear_divert();
    channel_node* divert() const { return divert_; }
    channel_node* all_node() const { return all_; }

    // The nodes a chunk of diverted text goes to (divert first, then "(all)");
    // each one that is not current is marked for new text. Empty when the
    // divert or "(all)" node is missing, and the chunk is dropped.
    std::vector<channel_node*> route_text();

    channel_node* current() const { return current_; }
    int page() const { return page_; }
    // A tab was clicked: its channel becomes current and loses its mark.
    void click_tab(channel_node* node);
    // The window's paging button: the other page with its remembered current.
    void flip_page();
    // A tab's small page switch: that channel moves to the other page.
    void move_to_other_page(channel_node* node);
    // "//chanclear", "//cclear", clearing the scrollback: every channel goes.
    void remove_all();

    // Makes sure the current channel is on the current page (the first node
    // of the page otherwise, unchanged when the page is empty).
    void settle_current();
    bool page_empty() const;
    channel_tab_look look(const channel_node& node) const;

  private:
    std::vector<std::unique_ptr<channel_node>> nodes_;
    channel_node* current_ = nullptr;
    channel_node* other_current_ = nullptr;
    channel_node* divert_ = nullptr;
    channel_node* all_ = nullptr;
    bool all_only_ = false; // diverting a name that found no room
    int page_ = 0;
};

// Where the pieces go inside the window's rectangle; tw × th is the large
// button font's size of "123456789012345678".
struct channel_layout {
    channel_rect paging;
    channel_rect placeholder;
    channel_rect display;           // every channel display and the blank one
    std::vector<channel_rect> tabs; // the current page's tabs in list order
};
channel_layout layout_channel_tabs(const channel_rect& window, int tw, int th, int tabs_on_page);

// One line of a channel display's border: from (x0, y0) to (x1, y1).
struct channel_border_line {
    int x0, y0, x1, y1;
    bool outer; // outer lines are white, inner grey (or the lock and flash colours)
};
// The border with its top edges interrupted under the tab: gl and gr are the
// tab's left and right relative to the display (1 and 1 without a tab), W and
// H the client size less the shown scroll bar.
std::vector<channel_border_line> channel_display_border(int gl, int gr, int width, int height);
