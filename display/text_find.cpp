/*
 * Runs find over a text control's line model: gather joins rows into text_ with a '\n' after each
 * unit, and position_of maps offsets in that text back to rows. The search, the count, the ordinal
 * and the highlights all run the pattern over such gathered slices. Positions are kept as absolute
 * rows (model row plus lines dropped), so after a drop sync only has to pop or recount buckets,
 * while after a relayout it rebuilds the count and finds the current match again by its text
 * address. Searches and counts resume across calls from cursor_ and counted_to_, and each call
 * spends a row budget.
 */
#include "display/text_find.h"

#include "display/textctrl_model.h"

#include <algorithm>
#include <climits>
#include <mutex>

namespace {
// Rows joined for one step of a search beyond the current match's unit.
constexpr int search_slice_rows = 256;
} // namespace

xirr_text_find::xirr_text_find(const xirr_textctrl_model& model) : model_(model) {
    // This snapshot lets sync tell later drops and relayouts apart, and rows dropped before now
    // are never counted.
    generation_ = model_.layout_generation();
    dropped_ = model_.lines_dropped();
    counted_to_ = dropped_;
}

void xirr_text_find::set_pattern(xirr_text_pattern pattern) {
    // Synced first, so that counting restarts from the rows the model holds now.
    sync();
    pattern_ = std::move(pattern);
    counts_.clear();
    closed_total_ = open_count_ = 0;
    counted_to_ = dropped_;
    counted_ = false;
    dropped_matches_ = 0;
    // Any search under way is dropped, but has_current_ is kept as the point the next search
    // starts from.
    job_ = false;
    outcome_ = idle;
}

void xirr_text_find::reset() {
    has_current_ = false;
    current_text_ = nullptr;
    job_ = false;
    outcome_ = idle;
}

// ---------------------------------------------------------------- following the model

void xirr_text_find::sync() {
    const long long dropped = model_.lines_dropped();
    // A relayout rebuilds all state, so it also covers a drop seen in the same sync.
    if (model_.layout_generation() != generation_) {
        // Text dropped before the relayout takes the current match with it.
        if (has_current_ && current_.row < dropped) has_current_ = false;
        follow_relayout();
    } else if (dropped != dropped_) {
        follow_drop(dropped);
    }
}

void xirr_text_find::follow_drop(long long dropped) {
    dropped_ = dropped;
    if (has_current_ && current_.row < dropped) {
        has_current_ = false;
        current_text_ = nullptr;
    }
    // Whole buckets that the dropped lines have passed are removed and their matches move to
    // dropped_matches_; with dropped 2500 and first_bucket_ 0, buckets 0 and 1 (rows up to 2047)
    // go.
    while (!counts_.empty() && (first_bucket_ + 1) * bucket_rows <= dropped) {
        dropped_matches_ += counts_.front();
        closed_total_ -= counts_.front();
        counts_.pop_front();
        ++first_bucket_;
    }
    // Bucket 2 then spans rows 2048 to 3071 with its front gone, so its remaining model rows 0 to
    // 571 are recounted and the difference moves to dropped_matches_.
    if (!counts_.empty() && first_bucket_ * bucket_rows < dropped) {
        // The oldest bucket lost its front: count what stayed of it.
        const long long kept = count_rows(0, model_row((first_bucket_ + 1) * bucket_rows - 1));
        dropped_matches_ += counts_.front() - kept;
        closed_total_ += kept - counts_.front();
        counts_.front() = kept;
    }
    counted_to_ = std::max(counted_to_, dropped);
}

void xirr_text_find::follow_relayout() {
    generation_ = model_.layout_generation();
    dropped_ = model_.lines_dropped();
    // The rows have moved, so the bucket counts no longer fit and counting restarts from the
    // oldest row still held.
    counts_.clear();
    closed_total_ = open_count_ = 0;
    counted_to_ = dropped_;
    counted_ = false;
    if (has_current_) {
        // Rows moved, the text did not: look for the row that holds the
        // match's first byte, outwards from where it sat before.
        has_current_ = false;
        const int last = last_row();
        auto holds = [&](int r) {
            int offset = 0;
            for (xirr_line_chunks c(model_.get_line(r)); c; ++c) {
                if (current_text_ >= c->text && current_text_ < c->text + c->length) {
                    current_ = {absolute(r), offset + int(current_text_ - c->text)};
                    return has_current_ = true;
                }
                offset += c->length;
            }
            return false;
        };
        const int guess = std::clamp(model_row(current_.row), 0, last);
        // The rows are tried at distance 0, then at guess-d and guess+d in turn, until holds finds
        // the byte or both ends are passed; a null current_text_ leaves no current match.
        for (int d = 0; current_text_; ++d) {
            const bool below = guess - d >= 0, above = d > 0 && guess + d <= last;
            if (!below && !above) break;
            if ((below && holds(guess - d)) || (above && holds(guess + d))) break;
        }
    }
    // A search under way restarts with the same way and flag, from the match found again or,
    // without one, from the newest text.
    if (job_) start(way_, include_);
}

// ---------------------------------------------------------------- units and gathering

int xirr_text_find::last_row() const {
    return model_.get_line_count();
}

bool xirr_text_find::ends_unit(int row, int length) const {
    if (row >= last_row()) return true;
    const xirr_textctrl_line* line = model_.get_line(row);
    // Units also end at every 64th absolute row, so their bounds stay put as lines drop and a
    // 1024-row bucket holds whole units; for example, absolute row 127 ends a unit.
    return !line || line->ends_with_line_feed() || (absolute(row) + 1) % unit_rows == 0 ||
           length >= long_row;
}

int xirr_text_find::unit_start(int row) const {
    while (row > 0 && !ends_unit(row - 1, model_.line_length(row - 1)))
        --row;
    return row;
}

int xirr_text_find::unit_end(int row) const {
    const int last = last_row();
    while (row < last && !ends_unit(row, model_.line_length(row)))
        ++row;
    return row;
}

void xirr_text_find::gather(int first, int last) {
    // The model stays locked while its line records are read.
    std::lock_guard<std::recursive_mutex> hold(model_.lock());
    text_.clear();
    rows_.clear();
    first_gathered_ = first;
    for (int r = first; r <= last; ++r) {
        const size_t start = text_.size();
        const xirr_textctrl_line* line = model_.get_line(r);
        // Most lines are of one colour: their text is in the record itself.
        if (line && line->chained())
            for (const xirr_textctrl_chunk* c = line->chain(); c; c = c->next)
                text_.append(c->text, size_t(c->length));
        else if (line && !line->empty())
            text_.append(line->text(), size_t(line->length()));
        const int length = int(text_.size() - start);
        rows_.push_back({start, length});
        // The '\n' after each unit and after the last row keeps a match from spanning two units,
        // and the lengths in rows_ leave it out.
        if (r == last || ends_unit(r, length)) text_ += '\n';
    }
}

xirr_text_find::position xirr_text_find::position_of(size_t at) const {
    // The last row that starts at or before `at` (an empty row gives way to the next).
    auto it = std::upper_bound(rows_.begin(), rows_.end(), at,
                               [](size_t a, const gathered_row& r) { return a < r.start; });
    // With row starts 0, 5, 5, 9 (row 1 empty) and at 5, upper_bound returns index 3, so k is row
    // 2 at offset 0.
    const size_t k = size_t(it - rows_.begin()) - 1;
    return {absolute(first_gathered_ + int(k)), int(at - rows_[k].start)};
}

void xirr_text_find::matches_in_gathered() {
    pattern_.find_all(text_.data(), text_.size(), found_);
}

long long xirr_text_find::count_rows(int first, int last) {
    if (first > last) return 0;
    gather(first, last);
    return (long long)pattern_.count(text_.data(), text_.size());
}

void xirr_text_find::set_current(const position& at, int length) {
    has_current_ = true;
    current_ = at;
    current_length_ = length;
    current_text_ = nullptr;
    // The offset is walked through the row's chunks: offset 10 over chunks of 4 and 8 bytes lands
    // 6 bytes into the second, and an offset past the row's text leaves current_text_ null.
    int skip = at.offset;
    for (xirr_line_chunks c(model_.get_line(model_row(at.row))); c; ++c) {
        if (skip < c->length) {
            current_text_ = c->text + skip;
            break;
        }
        skip -= c->length;
    }
}

// ---------------------------------------------------------------- searching

void xirr_text_find::start(direction way, bool include_current) {
    sync();
    way_ = way;
    include_ = include_current;
    wrapped_ = false;
    if (has_current_) {
        from_ = current_;
    } else {
        // From the newest text, towards the older.
        way_ = older;
        include_ = true;
        // Offset INT_MAX puts every match of the newest unit before from_.
        from_ = {absolute(last_row()), INT_MAX};
    }
    cursor_ = -1; // the first step searches the unit of from_
    job_ = pattern_.ok();
    outcome_ = job_ ? searching : not_found;
    // reset sets the outcome to idle, so not_found has to be set after it.
    if (!job_) reset(), outcome_ = not_found;
}

bool xirr_text_find::run(int rows) {
    sync();
    if (!job_) return true;
    auto finish = [&](outcome how, size_t at, size_t end) {
        set_current(position_of(at), int(end - at));
        outcome_ = how;
        job_ = false;
    };
    int budget = rows;
    while (job_ && budget > 0) {
        const int last = last_row();
        if (cursor_ < 0) {
            // The unit that holds the starting point: matches before or after it.
            if (from_.row < dropped_) from_ = {dropped_, 0}, include_ = true;
            const int r = std::min(model_row(from_.row), last);
            const int s = unit_start(r), e = unit_end(r);
            gather(s, e);
            matches_in_gathered();
            if (way_ == older) {
                for (auto it = found_.rbegin(); it != found_.rend(); ++it) {
                    const position p = position_of(it->begin);
                    // The start unit's matches are scanned nearest first, and older takes the last
                    // one before from_, or the one on it when include_ is set.
                    if (p < from_ || (include_ && p == from_)) {
                        finish(found, it->begin, it->end);
                        return true;
                    }
                }
                // From here on, cursor_ marks the lowest row done; newer keeps the next row to do
                // instead.
                cursor_ = absolute(s);
            } else {
                for (const auto& m : found_) {
                    const position p = position_of(m.begin);
                    if (from_ < p || (include_ && p == from_)) {
                        finish(found, m.begin, m.end);
                        return true;
                    }
                }
                cursor_ = absolute(e) + 1;
            }
            budget -= e - s + 1;
            continue;
        }
        // Once wrapped, everything but the starting point's own side is searched.
        auto beyond_start = [&](const position& p) {
            return from_ < p || (!include_ && p == from_);
        };
        if (way_ == older) {
            const int c = model_row(cursor_);
            // At the oldest row the search wraps once to the newest, and reaching the oldest row a
            // second time ends the loop without a match.
            if (c <= 0) {
                if (wrapped_) break;
                wrapped_ = true;
                cursor_ = absolute(last) + 1;
                continue;
            }
            const int e = std::min(c - 1, last);
            // The slice of about 256 rows begins at a unit start, so no unit is cut, and it may
            // hold more rows than that.
            const int s = unit_start(std::max(e - search_slice_rows + 1, 0));
            gather(s, e);
            matches_in_gathered();
            for (auto it = found_.rbegin(); it != found_.rend(); ++it) {
                // After wrapping, only matches beyond from_ are taken, and from_ itself only
                // without include_, because the first step has already tried it.
                if (!wrapped_ || beyond_start(position_of(it->begin))) {
                    finish(wrapped_ ? wrapped : found, it->begin, it->end);
                    return true;
                }
            }
            // Once the slice reaches the start row again, every row has been searched.
            if (wrapped_ && absolute(s) <= from_.row) break;
            cursor_ = absolute(s);
            budget -= e - s + 1;
        } else {
            const int c = std::max(model_row(cursor_), 0);
            if (c > last) {
                if (wrapped_) break;
                wrapped_ = true;
                cursor_ = absolute(0);
                continue;
            }
            const int e = unit_end(std::min(c + search_slice_rows - 1, last));
            gather(c, e);
            matches_in_gathered();
            for (const auto& m : found_) {
                const position p = position_of(m.begin);
                // After wrapping to the oldest row, newer takes only the matches before from_, the
                // side that has not been searched yet.
                if (!wrapped_ || p < from_ || (!include_ && p == from_)) {
                    finish(wrapped_ ? wrapped : found, m.begin, m.end);
                    return true;
                }
            }
            if (wrapped_ && absolute(e) >= from_.row) break;
            cursor_ = absolute(e) + 1;
            budget -= e - c + 1;
        }
    }
    // The loop ended at a break with rows still left, so it went all the way round without a
    // match.
    if (job_ && budget > 0) {
        // Searched all the way round without a match.
        job_ = false;
        has_current_ = false;
        current_text_ = nullptr;
        outcome_ = not_found;
    }
    return !job_;
}

bool xirr_text_find::current(match* out) {
    sync();
    if (!has_current_) return false;
    if (out) *out = {model_row(current_.row), current_.offset, current_length_};
    return true;
}

// ---------------------------------------------------------------- counting

bool xirr_text_find::count(int rows) {
    sync();
    if (!pattern_.ok()) {
        counted_ = true;
        return true;
    }
    const long long last = absolute(last_row());
    // The open bucket starts at the multiple of 1024 at or below the last row, or at dropped_;
    // with dropped_ 2500 and last row 5000, the closed buckets cover 2500 to 4095 and the open one
    // covers 4096 to 5000.
    const long long open_start = std::max(last / bucket_rows * bucket_rows, dropped_);
    int budget = rows;
    // While closed buckets still wait to be counted, the open count is zeroed, since its rows may
    // now fall in a closed bucket and total() would count them twice.
    if (counted_to_ < open_start) open_count_ = 0;
    while (counted_to_ < open_start && budget > 0) {
        const long long bucket = counted_to_ / bucket_rows;
        // The first closed bucket may start partway through at dropped_, as 2500 to 3071 does
        // here, recorded as bucket 2.
        const long long end = std::min((bucket + 1) * bucket_rows, open_start);
        const long long n = count_rows(model_row(counted_to_), model_row(end - 1));
        if (counts_.empty()) first_bucket_ = bucket;
        counts_.push_back(n);
        closed_total_ += n;
        budget -= int(end - counted_to_);
        counted_to_ = end;
    }
    counted_ = counted_to_ >= open_start;
    if (!counted_) return false;
    // Text still arrives in the open bucket: counted afresh each time.
    open_count_ = count_rows(model_row(counted_to_), int(last - dropped_));
    return true;
}

long long xirr_text_find::ordinal() {
    sync();
    if (!has_current_ || !(current_.row < counted_to_ || counted_)) return 0;
    const long long bucket = current_.row / bucket_rows;
    long long n = 0;
    for (size_t i = 0; i < counts_.size() && first_bucket_ + static_cast<long long>(i) < bucket;
         ++i)
        n += counts_[i];
    // Gathering starts at the bucket start, or at dropped_ when that is later, which are the same
    // rows the count covered.
    const int s = model_row(std::max(bucket * bucket_rows, dropped_));
    gather(s, unit_end(model_row(current_.row)));
    matches_in_gathered();
    for (const auto& m : found_)
        if (position_of(m.begin) < current_) ++n;
    return n + 1;
}

// ---------------------------------------------------------------- highlights

void xirr_text_find::visible_matches(int first, int last, std::vector<row_piece>& out) {
    sync();
    out.clear();
    if (!pattern_.ok()) return;
    first = std::max(first, 0);
    last = std::min(last, last_row());
    if (first > last) return;
    // Gathering whole units around the view finds matches that start above the first row or end
    // below the last.
    const int s = unit_start(first);
    gather(s, unit_end(last));
    matches_in_gathered();
    for (const auto& m : found_) {
        const position b = position_of(m.begin);
        // The match's last byte, not its end, fixes its last row, so a match that ends at a row's
        // end adds no empty piece on the next row.
        const position e = position_of(m.end - 1);
        const bool is_current = has_current_ && b == current_;
        for (long long r = b.row; r <= e.row; ++r) {
            const int row = model_row(r);
            if (row < first || row > last) continue;
            const int from = r == b.row ? b.offset : 0;
            // Middle rows are covered whole, and rows outside [first, last] are skipped.
            const int to = r == e.row ? e.offset + 1 : rows_[size_t(row - s)].length;
            out.push_back({row, from, to, is_current});
        }
    }
}
