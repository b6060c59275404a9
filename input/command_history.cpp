/*
 * Recalls commands from several independent history sets, each an array of slots. Slot 1 holds the
 * line being edited, slot 2 the newest stored command and higher slots older ones. position_ marks
 * the slot in use, and select_history_set saves and restores it per set. Up and Down move through
 * commands only when the cursor is at the end of the line.
 */
#include "input/command_history.h"

#include <cstdio>

xirr_command_history::xirr_command_history() {
    for (auto& set : sets_) {
        set[0] = std::string();
        set[1] = std::string();
    }
    // Every set starts with empty strings in slots 0 and 1, and set 0 also holds "connect" as its
    // first recall.
    sets_[0][2] = std::string("connect");
}

void xirr_command_history::select_history_set(int n) {
    if (n < 0 || n >= set_count || n == current_set_) return;
    saved_position_[current_set_] = position_;
    current_set_ = n;
    position_ = saved_position_[n];
}

void xirr_command_history::history_store(const std::string& line, bool password_mode) {
    if (password_mode) return;
    slot_array& s = slots();
    // A line equal to the newest entry is not stored twice; otherwise entries shift one slot older
    // and the last slot's entry is overwritten.
    if (!s[2] || *s[2] != line) {
        for (int i = slot_count - 1; i > 2; --i)
            s[i] = std::move(s[i - 1]);
        s[2] = line;
    }
    position_ = 1;
    s[1] = std::string();
}

bool xirr_command_history::history_up(line_state& line) {
    long length = static_cast<long>(line.text.size());
    if (line.cursor < length) {
        // Inside pasted multi-line text Up walks to the end of the previous line.
        long from = line.cursor < 0 ? 0 : line.cursor;
        long found = 0;
        for (long i = from - 1; i >= 0; --i) {
            if (line.text[static_cast<size_t>(i)] == '\n') {
                found = i;
                break;
            }
        }
        line.cursor = found;
        return true;
    }
    slot_array& s = slots();
    // Up needs a stored entry in the next slot, so it stops at the oldest command.
    if (position_ < 0 || position_ >= slot_count - 1 || !s[position_] || !s[position_ + 1])
        return false;
    // Leaving slot 1 saves the half-typed line there, so Down can bring it back.
    if (position_ == 1) s[1] = line.text;
    ++position_;
    line.text = *s[position_];
    line.cursor = static_cast<long>(line.text.size());
    return true;
}

bool xirr_command_history::history_down(line_state& line) {
    long length = static_cast<long>(line.text.size());
    if (line.cursor < length) {
        long from = line.cursor < 0 ? 0 : line.cursor;
        long target = length;
        // Example: text "ab\ncd" with the cursor at 0 finds the newline at 2 and moves to 3, the
        // start of "cd".
        for (long i = from; i < length; ++i) {
            if (line.text[static_cast<size_t>(i)] == '\n') {
                target = i + 1;
                break;
            }
        }
        line.cursor = target;
        return true;
    }
    slot_array& s = slots();
    if (position_ < 1) {
        line.text.clear();
        line.cursor = 0;
        return true;
    }
    if (position_ >= slot_count || !s[position_]) return false;
    if (position_ == 1) s[1] = line.text;
    --position_;
    if (s[position_]) {
        line.text = *s[position_];
        line.cursor = static_cast<long>(line.text.size());
    }
    return true;
}

const std::string* xirr_command_history::slot(int i) const {
    return slot(current_set_, i);
}

const std::string* xirr_command_history::slot(int set, int i) const {
    if (set < 0 || set >= set_count || i < 0 || i >= slot_count || !sets_[set][i]) return nullptr;
    return &*sets_[set][i];
}

std::string xirr_command_history::listing() const {
    std::string out = "\nRecent Command History:";
    // Entries are listed oldest first, from slot 20 down to slot 2, and numbered i - 1, so the
    // newest shows as 1.
    for (int i = 20; i >= 2; --i) {
        const std::string* command = slot(i);
        if (!command) continue;
        char number[16];
        std::snprintf(number, sizeof number, "\n%2d - ", i - 1);
        out += number;
        out += *command;
    }
    out += "\n";
    return out;
}
