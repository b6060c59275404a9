#pragma once
// Find in the scrollback: a pattern searched over a text control's line model
// itself, never a copy of the scrollback. The searched text is the stored,
// unwrapped text: the rows of one line (up to its line feed) are joined, so a
// match may span a wrap point and any number of colour runs.
//
// Every operation works in bounded slices: a search or the count goes on over
// calls (one per timer tick), so no pattern and no scrollback size can stall
// the window. Positions survive the scrollback budget dropping the oldest
// lines (a match in dropped text is gone, and the count says how many went),
// rewraps and clears (the model's layout generation), and text that arrives.
#include "display/text_pattern.h"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

class xirr_textctrl_model;

class xirr_text_find {
  public:
    // A searched unit is at most this many rows (a line longer than that is
    // searched in pieces, and a match across a piece's end is not found) and
    // ends after a row this long; it bounds the text joined for one search.
    static constexpr int unit_rows = 64;
    static constexpr int long_row = 4096;
    // Matches are counted per this many rows (a multiple of unit_rows, so a
    // unit never straddles two counts).
    static constexpr int bucket_rows = 1024;

    // A match as the model shows it now: its first row, the byte offset in
    // that row and its length in the joined text (it may go on in the rows below).
    struct match {
        int row = 0;
        int offset = 0;
        int length = 0;
    };
    // The part of a match on one row: bytes [from, to) of that row.
    struct row_piece {
        int row;
        int from;
        int to;
        bool current;
    };

    enum direction { older, newer };
    enum outcome { idle, searching, found, wrapped, not_found };

    explicit xirr_text_find(const xirr_textctrl_model& model);

    // A new pattern: the count starts again; the current match stays as the
    // point the next search starts from.
    void set_pattern(xirr_text_pattern pattern);
    const xirr_text_pattern& pattern() const { return pattern_; }
    // Forgets the current match and any search (the bar closes).
    void reset();

    // ---- searching ----
    // Begins a search for the match next to the current one in `way`, or,
    // without a current match, for the newest match. `include_current`: the
    // current match's own place counts (typing more of a word keeps it).
    void start(direction way, bool include_current);
    // Works on the search for about `rows` rows; true once it has ended.
    bool run(int rows);
    outcome last_outcome() const { return outcome_; }
    // The current match, as the model shows it now; false when there is none.
    bool current(match* out);

    // ---- counting ----
    // Counts for about `rows` rows; true once every match is counted (text
    // arriving later is counted by later calls).
    bool count(int rows);
    bool counted() const { return counted_; }
    long long total() const { return closed_total_ + open_count_; }
    // The current match's place among all, 1 for the oldest; 0 when unknown.
    long long ordinal();
    // Matches that went with text the scrollback budget dropped.
    long long dropped_matches() const { return dropped_matches_; }

    // ---- highlights ----
    // The pieces of every match that shows on rows [first, last]; `out` is replaced.
    void visible_matches(int first, int last, std::vector<row_piece>& out);

  private:
    struct position {
        long long row = 0; // the model's row plus the lines it has dropped
        int offset = 0;
        bool operator<(const position& o) const {
            return row < o.row || (row == o.row && offset < o.offset);
        }
        bool operator==(const position& o) const { return row == o.row && offset == o.offset; }
    };
    struct gathered_row {
        size_t start; // in text_
        int length;
    };

    // Follows the model: dropped lines, rewraps and clears.
    void sync();
    void follow_drop(long long dropped);
    void follow_relayout();
    long long absolute(int row) const { return row + dropped_; }
    int model_row(long long row) const { return int(row - dropped_); }
    int last_row() const;
    bool ends_unit(int row, int length) const;
    int unit_start(int row) const;
    int unit_end(int row) const;
    // Joins rows [first, last] into text_, one '\n' after each unit.
    void gather(int first, int last);
    position position_of(size_t at) const;
    // Matches in the gathered text, as positions; `limit`: how many at most.
    void matches_in_gathered();
    long long count_rows(int first, int last);
    void set_current(const position& at, int length);

    const xirr_textctrl_model& model_;
    xirr_text_pattern pattern_;
    long long generation_ = 0;
    long long dropped_ = 0;

    // The joined text of the last gather and where its rows sit in it.
    std::string text_;
    std::vector<gathered_row> rows_;
    int first_gathered_ = 0;
    std::vector<xirr_text_pattern::match> found_;

    bool has_current_ = false;
    position current_;
    int current_length_ = 0;
    // Where the current match's text lives: found again after a rewrap by
    // comparing addresses only (it is never read through).
    const char* current_text_ = nullptr;

    // The search under way.
    bool job_ = false;
    direction way_ = older;
    bool include_ = false;
    bool wrapped_ = false;
    position from_;
    long long cursor_ = 0; // older: the lowest row done; newer: the next row to do
    outcome outcome_ = idle;

    // Counts of closed buckets (every row in them is final), the oldest first,
    // then the open bucket that text still arrives in.
    std::deque<long long> counts_;
    long long first_bucket_ = 0;
    long long counted_to_ = 0; // rows below this are in counts_
    long long closed_total_ = 0;
    long long open_count_ = 0;
    bool counted_ = false;
    long long dropped_matches_ = 0;
};
