/*
 * Turns game bytes into spoken lines with a four-state machine kept in state_ across feed calls,
 * so an escape sequence or line cut between two reads is handled whole. Printable bytes collect in
 * line_ until a line feed or the length limit ends the line. end_line converts and trims it
 * through spoken_text and hands it to the sink only when has_words finds something to hear.
 * partial, flush and reset act on the same unfinished line_.
 */
#include "speech/spoken_lines.h"

#include "foundation/game_text.h"

#include <cctype>

namespace {

// Only the space is trimmed, since feed has already turned tabs into spaces and dropped every
// other control byte.
bool is_blank(char c) {
    return c == ' ';
}

} // namespace

bool has_words(const std::string& text) {
    for (unsigned char c : text)
        if (std::isalnum(c) || c >= 0x80) return true;
    return false;
}

std::string spoken_text(const std::string& bytes) {
    std::string text = game_text_utf8(bytes);
    size_t first = 0, last = text.size();
    while (first < last && is_blank(text[first]))
        ++first;
    while (last > first && is_blank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

void spoken_line_splitter::feed(const char* bytes, int length) {
    if (!bytes) return;
    for (int i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        switch (state_) {
        case state::text:
            // From ESC on, bytes are swallowed until a later state returns to text; none of them
            // reach line_.
            if (c == 0x1B) {
                state_ = state::escape;
            } else if (c == '\n') {
                end_line();
            } else if (c == '\t') {
                line_ += ' ';
            } else if (c >= 0x20 && c != 0x7F) {
                line_ += char(c);
                // At 4000 bytes the line is ended at once and the next byte starts a new one, so a
                // line with no line feed is spoken in 4000-byte pieces.
                if (line_.size() >= longest_line) end_line();
            }
            break;
        case state::escape:
            // ESC [ opens a parameter sequence, ESC ] a text one; any other
            // byte ends a two-byte sequence.
            state_ = c == '[' ? state::csi : c == ']' ? state::string : state::text;
            break;
        case state::csi:
            // A final byte from 0x40 to 0x7E ends the sequence: in ESC [ 1 ; 3 3 m the bytes up to
            // '3' stay here and 'm' returns to text. A line feed inside an unfinished sequence
            // still ends the line.
            if (c >= 0x40 && c <= 0x7E)
                state_ = state::text;
            else if (c == '\n') {
                state_ = state::text;
                end_line();
            }
            break;
        case state::string:
            // A line feed only ends the sequence here and leaves the line open; ESC goes back to
            // escape, where the next byte ends the sequence.
            if (c == 0x07 || c == '\n')
                state_ = state::text;
            else if (c == 0x1B)
                state_ = state::escape;
            break;
        }
    }
}

void spoken_line_splitter::end_line() {
    // line_ is cleared whether or not anything is spoken; a blank or decoration-only line is
    // dropped without a sound.
    std::string text = spoken_text(line_);
    line_.clear();
    if (has_words(text)) sink_(text);
}

std::string spoken_line_splitter::partial() const {
    return spoken_text(line_);
}

bool spoken_line_splitter::has_partial() const {
    return !partial().empty();
}

void spoken_line_splitter::flush() {
    // Leaves state_ as it is, unlike reset, which also drops a half-read sequence and speaks
    // nothing.
    end_line();
}

void spoken_line_splitter::reset() {
    line_.clear();
    state_ = state::text;
}
