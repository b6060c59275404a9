#pragma once
// The review cursor: a place in the main display's text that moves by line
// and word without scrolling the view. Lines are numbered from the first line
// the display ever held, so text that arrives (or old text that is dropped)
// never moves the cursor. Headless: the display is reached through
// review_text.
#include <string>
#include <vector>

class review_text {
  public:
    virtual ~review_text() = default;
    // Number of the oldest line still held, and one past the newest.
    virtual long long first_line() const = 0;
    virtual long long end_line() const = 0;
    // The line's text as it would be spoken (may be empty).
    virtual std::string line_text(long long line) const = 0;
};

class review_cursor {
  public:
    explicit review_cursor(const review_text& text) : text_(text) {}

    // Each move returns what is spoken where it lands.
    std::string previous_line();
    std::string next_line();
    std::string previous_word();
    std::string next_word();
    std::string oldest();
    std::string newest();
    // The line of the previous / next command the player typed.
    std::string previous_command();
    std::string next_command();
    // The lines from the cursor to the newest; the cursor ends on the newest.
    std::vector<std::string> read_on();

    // The player sent a command while the display's newest line was `line`.
    void mark_command(long long line);
    // The display was cleared: the cursor starts again at the newest line.
    void reset();

    long long line() const { return line_; }
    int word() const { return word_; }
    bool placed() const { return placed_; }

    static constexpr const char* blank_text = "blank";
    static constexpr const char* top_text = "top";
    static constexpr const char* bottom_text = "bottom";
    static constexpr const char* no_text = "no text";
    static constexpr const char* no_command_text = "no command";
    // Command marks kept, oldest dropped first.
    static constexpr size_t command_marks_kept = 1000;

  private:
    // Within what the display holds; unplaced means the newest line.
    void settle();
    std::string say_line() const;
    std::string say_word() const;
    std::vector<std::string> words(long long line) const;
    bool empty() const { return text_.end_line() <= text_.first_line(); }

    const review_text& text_;
    long long line_ = 0;
    int word_ = 0;
    bool placed_ = false;
    std::vector<long long> commands_;
};
