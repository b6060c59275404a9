/*
 * Moves a (line, word) position over the lines that review_text exposes and returns what to speak
 * where it lands. Each move first checks for empty text, then settle() clamps the position into
 * the held range, and then the move walks lines or the space-split words from words(). Command
 * marks from mark_command stay in ascending order, so previous_command and next_command can scan
 * them in order.
 */
#include "speech/review_cursor.h"

#include <algorithm>

// Splits on spaces only, and runs of spaces never make empty words: " go  north " gives "go" and
// "north".
std::vector<std::string> review_cursor::words(long long line) const {
    std::vector<std::string> out;
    const std::string text = text_.line_text(line);
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        size_t start = i;
        while (i < text.size() && text[i] != ' ')
            ++i;
        if (i > start) out.push_back(text.substr(start, i - start));
    }
    return out;
}

void review_cursor::settle() {
    const long long first = text_.first_line(), end = text_.end_line();
    if (!placed_) {
        line_ = end - 1;
        word_ = 0;
        placed_ = true;
    }
    // When old lines are dropped from the display, the cursor can sit before first; it then moves
    // to the oldest held line.
    if (line_ < first) {
        line_ = first;
        word_ = 0;
    }
    if (line_ >= end) {
        line_ = end - 1;
        word_ = 0;
    }
}

std::string review_cursor::say_line() const {
    std::string text = text_.line_text(line_);
    return text.find_first_not_of(' ') == std::string::npos ? std::string(blank_text) : text;
}

std::string review_cursor::say_word() const {
    std::vector<std::string> w = words(line_);
    if (w.empty()) return blank_text;
    // word_ may be past the line's last word, so it is clamped to the last word.
    return w[size_t(std::min<int>(word_, int(w.size()) - 1))];
}

std::string review_cursor::previous_line() {
    if (empty()) return no_text;
    settle();
    if (line_ <= text_.first_line()) return std::string(top_text) + ", " + say_line();
    --line_;
    word_ = 0;
    return say_line();
}

std::string review_cursor::next_line() {
    if (empty()) return no_text;
    settle();
    if (line_ >= text_.end_line() - 1) return std::string(bottom_text) + ", " + say_line();
    ++line_;
    word_ = 0;
    return say_line();
}

std::string review_cursor::previous_word() {
    if (empty()) return no_text;
    settle();
    if (word_ > 0) {
        // A word_ past the line's end first drops to the word count, so word 5 on a three-word
        // line moves to word 2, the last word.
        word_ = std::min<int>(word_, int(words(line_).size())) - 1;
        return say_word();
    }
    // The last word of the nearest earlier line that has one.
    for (long long l = line_ - 1; l >= text_.first_line(); --l) {
        int count = int(words(l).size());
        if (count == 0) continue;
        line_ = l;
        word_ = count - 1;
        return say_word();
    }
    // When no earlier line has words, the cursor stays put and says top with the current word.
    return std::string(top_text) + ", " + say_word();
}

std::string review_cursor::next_word() {
    if (empty()) return no_text;
    settle();
    if (word_ + 1 < int(words(line_).size())) {
        ++word_;
        return say_word();
    }
    for (long long l = line_ + 1; l < text_.end_line(); ++l) {
        if (words(l).empty()) continue;
        line_ = l;
        word_ = 0;
        return say_word();
    }
    return std::string(bottom_text) + ", " + say_word();
}

std::string review_cursor::oldest() {
    if (empty()) return no_text;
    placed_ = true;
    line_ = text_.first_line();
    word_ = 0;
    return say_line();
}

std::string review_cursor::newest() {
    if (empty()) return no_text;
    placed_ = true;
    line_ = text_.end_line() - 1;
    word_ = 0;
    return say_line();
}

std::string review_cursor::previous_command() {
    if (empty()) return no_text;
    settle();
    // commands_ is ascending, so scanning from its end finds the nearest mark above the cursor;
    // marks on lines already dropped are skipped.
    for (auto it = commands_.rbegin(); it != commands_.rend(); ++it) {
        if (*it < line_ && *it >= text_.first_line()) {
            line_ = *it;
            word_ = 0;
            return say_line();
        }
    }
    return no_command_text;
}

std::string review_cursor::next_command() {
    if (empty()) return no_text;
    settle();
    for (long long mark : commands_) {
        if (mark > line_ && mark < text_.end_line()) {
            line_ = mark;
            word_ = 0;
            return say_line();
        }
    }
    return no_command_text;
}

std::vector<std::string> review_cursor::read_on() {
    std::vector<std::string> lines;
    if (empty()) return lines;
    settle();
    const long long end = text_.end_line();
    for (long long l = line_; l < end; ++l) {
        std::string text = text_.line_text(l);
        if (text.find_first_not_of(' ') != std::string::npos) lines.push_back(text);
    }
    // Blank lines are left out of the list, but the cursor still ends on the newest line.
    line_ = end - 1;
    word_ = 0;
    return lines;
}

void review_cursor::mark_command(long long line) {
    // Marks must rise: a line at or before the last mark is ignored, which keeps commands_ sorted
    // and free of duplicates.
    if (!commands_.empty() && commands_.back() >= line) return;
    commands_.push_back(line);
    if (commands_.size() > command_marks_kept) commands_.erase(commands_.begin());
}

void review_cursor::reset() {
    // line_ is left as it is; with placed_ false, the next settle() moves it to the newest line.
    placed_ = false;
    commands_.clear();
}
