#pragma once
// Text and argument helpers: a bounded text value, blank-separated words,
// keyword matching, checked number parse and copy, a line reader, lenient UTF-8.
#include <cstddef>
#include <cstdio>

// A fixed 6000-byte text holding at most 5999 characters; drops what does not fit.
class bounded_text {
  public:
    static constexpr int capacity = 6000;

    bounded_text() { clear(); }
    explicit bounded_text(const char* text) { assign(text); }

    void clear() {
        length_ = 0;
        buffer_[0] = 0;
    }
    void assign(const char* text) {
        clear();
        append(text);
    }
    void append(const char* text); // nullptr appends "(null)"
    void append_char(char c);
    void append_format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void assign_line(const char* text); // up to the first newline; nullptr clears
    void append_word(const char* text); // the first word; nullptr does nothing

    const char* c_str() const { return buffer_; }
    int length() const { return length_; }
    bool is_empty() const { return length_ == 0; }
    bool is_full() const { return length_ > capacity - 2; }

  private:
    char buffer_[capacity];
    int length_;
};

// The text after the first word and its following blanks, or nullptr when no second word.
const char* next_arg(const char* text);

// Keyword matching: first word only, A-Z case ignored; 0 = no match.
int match_word(const char* text, const char* keyword);
int match_word_in_list(const char* text, const char* list);
int match_prefix(const char* text, const char* keyword);
int match_abbrev(const char* text, const char* keyword, int min_length);

int parse_int(const char* text, int* value);
int safe_strcpy(char* dest, const char* src, int size);

// Owned NUL-terminated strings, duplicated and freed only through these.
char* xirr_strdup(const char* text);
void xirr_strfree(char** slot);

// One line without carriage returns; 0 at end of file, else characters stored + 1
// (size when the line did not fit; the rest stays in the file).
int fget_line(FILE* file, char* buffer, int size);

// Decodes one sequence leniently; nullptr at the NUL, else the next position.
const char* decode_utf8_sequence(const char* position, unsigned int* code_point);
