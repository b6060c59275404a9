/*
 * Keeps the channel list for a tabbed chat window and computes where its pieces go, without any
 * widgets. Nodes live in `nodes_`, sorted by byte order of name. `current_`, `divert_` and `all_`
 * point into that list. A divert is chosen with `select_divert`, each chunk is routed with
 * `route_text`, and the divert ends with `clear_divert`. Clicks and page flips move `current_`,
 * and `settle_current` keeps it on the shown page. The two free functions turn a window rectangle
 * into tab, paging and display rectangles and border lines.
 */
#include "panels/channel_tabs.h"

#include <algorithm>
#include <cstring>

channel_node* channel_tabs::find(const std::string& name) const {
    for (const auto& n : nodes_)
        if (n->name == name) return n.get();
    return nullptr;
}

channel_node* channel_tabs::get_or_create(const char* name, bool all, bool* created) {
    if (created) *created = false;
    // A null name is treated as empty, so it finds or makes a channel with an empty name.
    std::string cut = std::string(name ? name : "").substr(0, max_name);
    // Two long names that agree in their first 39 characters share a channel.
    if (channel_node* found = find(cut)) return found;
    auto node = std::make_unique<channel_node>();
    node->name = cut;
    node->page = page_;
    node->all = all;
    channel_node* made = node.get();
    // The new node goes before the first node whose name compares greater, which keeps the list in
    // strcmp order.
    auto at = std::find_if(nodes_.begin(), nodes_.end(), [&](const auto& n) {
        return std::strcmp(n->name.c_str(), cut.c_str()) > 0;
    });
    nodes_.insert(at, std::move(node));
    if (!current_) current_ = made;
    if (created) *created = true;
    return made;
}

bool channel_tabs::select_divert(const char* name) {
    if (!all_) all_ = get_or_create(all_name, true, nullptr);
    std::string cut = std::string(name ? name : "").substr(0, max_name);
    // The "(all)" node counts toward `max_channels`. For example, with 64 nodes an unknown name
    // gets no node, and `divert_` falls back to "(all)".
    all_only_ = !find(cut) && nodes_.size() >= max_channels;
    divert_ = all_only_ ? all_ : get_or_create(cut.c_str(), false, nullptr);
    return !all_only_;
}

bool channel_tabs::clear_divert() {
    bool had = divert_ != nullptr;
    divert_ = nullptr;
    all_only_ = false;
    return had;
}

std::vector<channel_node*> channel_tabs::route_text() {
    if (!divert_ || !all_) return {};
    std::vector<channel_node*> targets = {divert_, all_};
    // When `all_only_` is set, `divert_` is `all_`, so dropping the second entry keeps that chunk
    // from landing in "(all)" twice.
    if (all_only_) targets.pop_back();
    // Diverting into "(all)" itself writes it twice, as the server asked.
    for (channel_node* n : targets)
        if (n != current_) n->new_text = true;
    return targets;
}

void channel_tabs::click_tab(channel_node* node) {
    if (!node) return;
    current_ = node;
    settle_current();
    node->new_text = false;
}

void channel_tabs::flip_page() {
    // XOR toggles the page between 0 and 1. The swap lets each page remember its own current
    // channel, and `settle_current` then repairs a null or stale pointer.
    page_ ^= 1;
    std::swap(current_, other_current_);
    settle_current();
}

void channel_tabs::move_to_other_page(channel_node* node) {
    if (node) node->page ^= 1;
    settle_current();
}

void channel_tabs::remove_all() {
    current_ = other_current_ = divert_ = all_ = nullptr;
    all_only_ = false;
    nodes_.clear();
}

void channel_tabs::settle_current() {
    // When the page is empty, `current_` keeps pointing at a node on the other page.
    if (current_ && current_->page == page_) return;
    for (const auto& n : nodes_)
        if (n->page == page_) {
            current_ = n.get();
            return;
        }
}

bool channel_tabs::page_empty() const {
    return std::none_of(nodes_.begin(), nodes_.end(),
                        [&](const auto& n) { return n->page == page_; });
}

channel_tab_look channel_tabs::look(const channel_node& node) const {
    // The current tab is checked first, so it never shows the new-text mark even if the flag is
    // set.
    if (&node == current_) return channel_tab_look::selected;
    return node.new_text ? channel_tab_look::new_text : channel_tab_look::normal;
}

channel_layout layout_channel_tabs(const channel_rect& w, int tw, int th, int tabs_on_page) {
    channel_layout out;
    int d = th + 4;
    int e = std::max(w.width - d - 1, 1);
    // Worked example with a window of {0,0,400,300}, tw 100, th 14 and 3 tabs. d is 18 and e is
    // 381, so the paging button is {383,2,14,14}. f = min(381/3-2, 114) = 114, the display is
    // {0,19,400,281}, and the tabs start at x 1, 117 and 233.
    out.paging = {w.x + e + 2, w.y + 2, th, th};
    // Clamping to 1 keeps the division below from dividing by zero when the page has no tabs.
    int n = std::max(tabs_on_page, 1);
    int f = std::min(e / n - 2, tw + th);
    out.placeholder = {w.x + 1, w.y + 1, f, d};
    out.display = {w.x, w.y + d + 1, w.width, w.height - d - 1};
    for (int i = 0, a = w.x + 1; i < tabs_on_page; ++i, a += f + 2)
        out.tabs.push_back({a, w.y + 1, f, d});
    return out;
}

// Each top edge is drawn as two pieces, up to the tab's left and from its right, at y 1 for the
// inner line and y 0 for the outer one. With gl = gr = 1 the pieces overlap, so the top edge is
// unbroken.
std::vector<channel_border_line> channel_display_border(int gl, int gr, int W, int H) {
    return {
        {1, 1, gl + 1, 1, false},        {gr - 1, 1, W - 1, 1, false},
        {1, 1, 1, H - 1, false},         {1, H - 2, W - 1, H - 2, false},
        {W - 2, 1, W - 2, H - 1, false}, {0, 0, gl + 2, 0, true},
        {gr - 2, 0, W, 0, true},         {0, 0, 0, H, true},
        {0, H - 1, W, H - 1, true},      {W - 1, 0, W - 1, H, true},
    };
}
