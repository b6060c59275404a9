#pragma once
// One scrollback memory budget for the whole program: every text display
// (main, channels, popups) enrols itself, and when the bytes they hold
// together pass the budget, the display holding the most gives up its oldest
// lines in whole blocks, whichever display was appending. A server that opens
// many displays therefore gets no more memory than one. GUI thread only.
#include <cstddef>
#include <vector>

class xirr_ansi_display_core;

class xirr_scrollback_budget {
  public:
    static constexpr size_t default_budget = size_t(1) << 30;
    // The longest a line being filled may grow before it is ended as a wrap
    // would end it: a share of the budget, between these bounds.
    static constexpr size_t longest_line_floor = 4096;
    static constexpr size_t longest_line_ceiling = size_t(1) << 20;

    // The program's budget, shared by every display.
    static xirr_scrollback_budget& shared();

    // Nothing is dropped while the displays together hold less.
    void set_budget(size_t bytes);
    size_t budget() const { return budget_; }
    static size_t longest_line_for(size_t budget);

    void enroll(xirr_ansi_display_core* display);
    void withdraw(xirr_ansi_display_core* display);
    size_t display_count() const { return displays_.size(); }

    // A display has grown: past the budget the biggest displays give way
    // until the sum fits again (or nothing more can go).
    void grew(xirr_ansi_display_core* display);
    // What the enrolled displays hold together, counted afresh.
    size_t bytes_held() const;
    // After a burst of text: the displays' text blocks and the record pool
    // give back the pages made ahead of what they hold.
    void release_unused();

  private:
    void enforce();

    struct entry {
        xirr_ansi_display_core* display;
        size_t counted; // its held bytes when last counted
    };
    std::vector<entry> displays_;
    size_t total_ = 0; // the sum of the counted bytes
    size_t hint_ = 0;  // where the display that grew last sits
    size_t budget_ = default_budget;
    bool enforcing_ = false;
};
