#pragma once
// Game bytes into the lines that are spoken: colour codes and other escape
// sequences removed, control characters dropped (a tab is a blank), bytes
// turned into UTF-8 as the windows show them, lines without a letter or digit
// left out. Tags never reach it: the stream
// decoder has taken them out. Carries its state across pieces, so a sequence
// or a line split between two reads comes out whole.
#include <functional>
#include <string>

class spoken_line_splitter {
  public:
    using line_sink = std::function<void(const std::string& line)>;
    explicit spoken_line_splitter(line_sink sink) : sink_(std::move(sink)) {}

    void feed(const char* bytes, int length);
    void feed(const std::string& text) { feed(text.data(), int(text.size())); }
    // The text after the last line feed, as it would be spoken.
    std::string partial() const;
    bool has_partial() const;
    // Ends the unterminated line (spoken when not blank) and forgets it.
    void flush();
    // Forgets the unterminated line and any half-read sequence.
    void reset();

    // Longer lines are spoken in pieces of this many bytes.
    static constexpr size_t longest_line = 4000;

  private:
    enum class state { text, escape, csi, string };
    void end_line();

    line_sink sink_;
    state state_ = state::text;
    std::string line_;
};

// Whether a line holds a letter or a digit: rulers of dashes and other
// decoration are shown, not spoken.
bool has_words(const std::string& text);

// The spoken form of a line: UTF-8, blanks at both ends trimmed; empty when
// nothing would be heard.
std::string spoken_text(const std::string& bytes);
