#include "display/scrollback_budget.h"

#include "display/ansi_display_core.h"
#include "display/record_pool.h"
#include "display/textctrl_model.h"

#include <algorithm>

xirr_scrollback_budget& xirr_scrollback_budget::shared() {
    static xirr_scrollback_budget budget;
    return budget;
}

size_t xirr_scrollback_budget::longest_line_for(size_t budget) {
    // A page of such lines stays a small part of the budget, so an endless
    // line can still go in whole blocks well before the budget is reached.
    return std::min(std::max(budget / 1024, longest_line_floor), longest_line_ceiling);
}

void xirr_scrollback_budget::set_budget(size_t bytes) {
    budget_ = bytes;
    xirr_textctrl_model::set_longest_line(int(longest_line_for(bytes)));
}

void xirr_scrollback_budget::enroll(xirr_ansi_display_core* display) {
    // Counted when it first grows: it holds next to nothing yet, and its
    // text control may still be in the making.
    displays_.push_back({display, 0});
}

void xirr_scrollback_budget::withdraw(xirr_ansi_display_core* display) {
    for (size_t i = 0; i < displays_.size(); ++i) {
        if (displays_[i].display != display) continue;
        total_ -= displays_[i].counted;
        displays_.erase(displays_.begin() + long(i));
        hint_ = 0;
        return;
    }
}

size_t xirr_scrollback_budget::bytes_held() const {
    size_t sum = 0;
    for (const entry& e : displays_)
        sum += e.display->bytes_held();
    return sum;
}

void xirr_scrollback_budget::release_unused() {
    for (const entry& e : displays_)
        e.display->release_unused();
    xirr_record_pool::release_uncarved();
}

void xirr_scrollback_budget::grew(xirr_ansi_display_core* display) {
    // The display that grew last usually grows next.
    if (hint_ >= displays_.size() || displays_[hint_].display != display) {
        hint_ = 0;
        while (hint_ < displays_.size() && displays_[hint_].display != display)
            ++hint_;
        if (hint_ == displays_.size()) return; // not enrolled
    }
    entry& e = displays_[hint_];
    const size_t now = display->bytes_held();
    total_ = total_ - e.counted + now;
    e.counted = now;
    if (total_ > budget_) enforce();
}

void xirr_scrollback_budget::enforce() {
    // What a display says on giving way is text it appends: it lands here
    // again and is only counted.
    if (enforcing_) return;
    enforcing_ = true;
    // Clears and rewraps change what a display holds without a report.
    total_ = 0;
    for (entry& e : displays_)
        total_ += e.counted = e.display->bytes_held();
    std::vector<char> stuck(displays_.size(), 0);
    std::vector<char> gave(displays_.size(), 0);
    while (total_ > budget_) {
        size_t biggest = displays_.size();
        for (size_t i = 0; i < displays_.size(); ++i)
            if (!stuck[i] &&
                (biggest == displays_.size() || displays_[i].counted > displays_[biggest].counted))
                biggest = i;
        if (biggest == displays_.size()) break; // nothing more can go
        entry& e = displays_[biggest];
        if (!e.display->give_way()) {
            stuck[biggest] = 1;
            continue;
        }
        gave[biggest] = 1;
        const size_t now = e.display->bytes_held();
        total_ = total_ - e.counted + now;
        e.counted = now;
    }
    // Displays neither enrol nor withdraw while they give way.
    for (size_t i = 0; i < gave.size(); ++i)
        if (gave[i]) displays_[i].display->gave_way();
    enforcing_ = false;
}
