/*
 * Finds the web address around a character position in a line of text. find_address widens from
 * the offset over address characters, trims punctuation and paired brackets from the ends, and
 * hands the span to address_is_valid for its shape check.
 */
#include "display/address_finder.h"

#include <cstring>

namespace {

// Printable ASCII other than space, quotes, backtick, '!', '*' and angle brackets.
bool is_address_char(unsigned char c) {
    if (c < 0x21 || c > 0x7E) return false;
    return !std::strchr("'\"`!*<>", c);
}

bool starts_with(const char* text, int length, int at, const char* word) {
    int n = int(std::strlen(word));
    return at >= 0 && at + n <= length && std::memcmp(text + at, word, size_t(n)) == 0;
}

bool scheme_at(const char* text, int length, int at) {
    return starts_with(text, length, at, "http://") || starts_with(text, length, at, "https://") ||
           starts_with(text, length, at, "ftp://");
}

bool is_digit_1_9(const char* text, int length, int at) {
    return at < length && text[at] >= '1' && text[at] <= '9';
}

} // namespace

bool address_is_valid(const char* text, int length) {
    if (scheme_at(text, length, 0) || starts_with(text, length, 0, "www.")) return true;
    for (int i = 0; i < length; ++i) {
        if (text[i] == ':' && !is_digit_1_9(text, length, i + 1)) return false;
        if (text[i] == '.' && i + 1 < length && text[i + 1] == '.') return false;
    }
    for (int i = 0; i < length; ++i) {
        if (text[i] != '.') continue;
        int j = i + 1;
        while (j < length && text[j] >= 'a' && text[j] <= 'z')
            ++j;
        int letters = j - i - 1;
        if (letters < 2 || letters > 4) continue;
        if (j == length || text[j] == '/') return true;
        if (text[j] == ':' && is_digit_1_9(text, length, j + 1)) {
            int k = j + 2;
            while (k < length && text[k] >= '0' && text[k] <= '9')
                ++k;
            if (k == length || text[k] == '/') return true;
        }
    }
    return false;
}

bool find_address(const char* text, int length, int offset, int* first, int* last) {
    const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
    if (offset < 0 || offset >= length || !is_address_char(t[offset])) return false;

    int start = offset;
    // The backward walk halts on a scheme so the scheme starts the span.
    while (start >= 0 && is_address_char(t[start]) && !scheme_at(text, length, start))
        --start;
    // Undoes the one step taken past the span unless the loop stopped on a scheme.
    if (start < 0 || !is_address_char(t[start])) ++start;

    int end = offset;
    while (end + 1 < length && is_address_char(t[end + 1]))
        ++end;

    int parens = 0, brackets = 0, braces = 0;
    while (start <= end) {
        char c = text[start];
        if (c == '.' || c == ',' || c == '?') {
        } else if (c == '(') {
            ++parens;
        } else if (c == ')') {
            --parens;
        } else if (c == '[') {
            ++brackets;
        } else if (c == ']') {
            --brackets;
        } else if (c == '{') {
            ++braces;
        } else if (c == '}') {
            --braces;
        } else {
            break;
        }
        ++start;
    }
    if (parens < 0) parens = 0;
    if (brackets < 0) brackets = 0;
    if (braces < 0) braces = 0;

    // A closer with no skipped opener stops the trim and stays in the span.
    while (end > start) {
        char c = text[end];
        int* count = c == ')' ? &parens : c == ']' ? &brackets : c == '}' ? &braces : nullptr;
        if (count) {
            if (*count <= 0) break;
            --*count;
        } else if (c != '.' && c != ',' && c != '?') {
            break;
        }
        --end;
    }

    // The trims may have removed the clicked character itself, for example a trailing period.
    if (offset < start || offset > end) return false;
    const char* address = text + start;
    int n = end - start + 1;
    // A span holding '@' without a scheme is rejected.
    if (!scheme_at(text, length, start) && std::memchr(address, '@', size_t(n))) return false;
    if (!std::memchr(address, '.', size_t(n))) return false;
    if (!address_is_valid(address, n)) return false;
    *first = start;
    *last = end;
    return true;
}
