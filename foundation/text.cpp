/*
 * Splits command text into words separated by space, tab or newline, matches them against keywords
 * ignoring A-Z case only, and copies text within fixed sizes by dropping what does not fit. The
 * bounded_text appenders keep the buffer NUL-terminated after each call, and most routines take
 * nullptr by returning 0, nullptr or an empty result.
 */
#include "foundation/text.h"

#include "foundation/log.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}
bool ends_word(char c) {
    return c == 0 || is_blank(c);
}
char lower(char c) {
    // Only ASCII A-Z is lowered; every other byte, those above 127 included, compares as it is.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// Length of the first word; at most limit characters are looked at.
int word_length(const char* text, int limit) {
    int n = 0;
    while (n < limit && !ends_word(text[n]))
        ++n;
    return n;
}

// First word of text as a prefix of the first word of keyword: returns the
// word's length when it is one, else 0.
int prefix_length(const char* text, const char* keyword) {
    if (!text || !keyword) return 0;
    // Example: "lo" against "look" gives 2, "looks" against "look" gives 0 because the keyword's
    // word ends first, and an empty or blank text gives 0.
    if (lower(text[0]) != lower(keyword[0]) || ends_word(text[0])) return 0;
    int n = 0;
    while (!ends_word(text[n])) {
        if (ends_word(keyword[n]) || lower(text[n]) != lower(keyword[n])) return 0;
        ++n;
    }
    return n;
}

} // namespace

void bounded_text::append(const char* text) {
    if (!text) text = "(null)";
    // Stops at 5999 characters so the NUL always fits; the rest of text is dropped.
    while (*text && length_ < capacity - 1)
        buffer_[length_++] = *text++;
    buffer_[length_] = 0;
}

void bounded_text::append_char(char c) {
    if (length_ >= capacity - 1) return;
    buffer_[length_++] = c;
    buffer_[length_] = 0;
}

void bounded_text::append_format(const char* format, ...) {
    char local[capacity];
    va_list args;
    va_start(args, format);
    // Formats into a local buffer of the same size, so output is cut to 5999 characters there and
    // again to the room append has left.
    vsnprintf(local, sizeof local, format, args);
    va_end(args);
    append(local);
}

void bounded_text::assign_line(const char* text) {
    clear();
    if (!text) return;
    while (*text && *text != '\n' && length_ < capacity - 1)
        buffer_[length_++] = *text++;
    buffer_[length_] = 0;
}

void bounded_text::append_word(const char* text) {
    if (!text) return;
    while (!ends_word(*text) && length_ < capacity - 1)
        buffer_[length_++] = *text++;
    buffer_[length_] = 0;
}

const char* next_arg(const char* text) {
    if (!text) {
        log_channel("Error in next_arg(), NULL pointer passed in.", LOG_VERBOSE);
        return nullptr;
    }
    // Example: "  get  sword" returns a pointer to "sword"; "get  " returns nullptr since only the
    // NUL follows.
    while (is_blank(*text))
        ++text;
    while (!ends_word(*text))
        ++text;
    while (is_blank(*text))
        ++text;
    return *text ? text : nullptr;
}

int match_word(const char* text, const char* keyword) {
    if (!text || !keyword) return 0;
    // Words are compared up to 400 characters, and two words equal that far count as a match;
    // "LOOK at" against "look" gives 1, "lo" against "look" gives 0.
    for (int i = 0; i < 400; ++i) {
        bool text_end = ends_word(text[i]);
        bool key_end = ends_word(keyword[i]);
        if (text_end || key_end) return (text_end && key_end) ? 1 : 0;
        if (lower(text[i]) != lower(keyword[i])) return 0;
    }
    return 1;
}

int match_word_in_list(const char* text, const char* list) {
    if (!text || !list) return 0;
    const char* p = list;
    while (*p) {
        while (is_blank(*p))
            ++p;
        if (!*p) break;
        if (match_word(text, p)) return 1;
        // Steps over the list word that failed; the blank loop then reaches the next one.
        p += word_length(p, 1 << 30);
    }
    return 0;
}

int match_prefix(const char* text, const char* keyword) {
    return prefix_length(text, keyword);
}

int match_abbrev(const char* text, const char* keyword, int min_length) {
    int n = prefix_length(text, keyword);
    if (n == 0) return 0;
    // A prefix shorter than min_length is refused unless it is the whole keyword: with 3, "lo"
    // against "look" gives 0 and "go" against "go" gives 2.
    if (min_length > 0 && n < min_length && !ends_word(keyword[n])) return 0;
    return n;
}

int parse_int(const char* text, int* value) {
    if (!text) return 0;
    char c = text[0];
    if (!((c >= '0' && c <= '9') || c == '+' || c == '-')) return 0;
    if ((c == '-' || c == '+') && !(text[1] >= '0' && text[1] <= '9')) {
        if (c == '-') return 0;
    }
    // A number outside int is refused rather than wrapped: "4294967306" is not 10.
    errno = 0;
    // strtol stops at the first character that is not a digit, so "12abc" gives 12.
    long parsed = std::strtol(text, nullptr, 10);
    if (errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) return 0;
    if (value) *value = static_cast<int>(parsed);
    return 1;
}

int safe_strcpy(char* dest, const char* src, int size) {
    if (!dest) {
        log_channel("Error in safe_strcpy(), NULL dest.", LOG_CALLER);
        return 0;
    }
    if (size <= 0) {
        log_channel("Error in safe_strcpy(), dest too short.", LOG_CALLER);
        return 0;
    }
    if (!src) {
        dest[0] = 0;
        log_channel("Error in safe_strcpy(), NULL src.", LOG_CALLER);
        return 0;
    }
    size_t length = std::strlen(src);
    // Returns 1 only when src fits whole with its NUL; otherwise the first size-1 bytes are kept,
    // terminated, and the full source is logged.
    if (length < static_cast<size_t>(size)) {
        std::memcpy(dest, src, length + 1);
        return 1;
    }
    std::memcpy(dest, src, size - 1);
    dest[size - 1] = 0;
    std::string message = "Error in safe_strcpy(), src overflow. String was: ->";
    message += src;
    message += "<-";
    log_channel(message.c_str(), LOG_CALLER);
    return 0;
}

char* xirr_strdup(const char* text) {
    if (!text) return nullptr;
    size_t n = std::strlen(text) + 1;
    // The copy comes from malloc, so it goes back through xirr_strfree, which calls free.
    char* copy = static_cast<char*>(std::malloc(n));
    if (copy) std::memcpy(copy, text, n);
    return copy;
}

void xirr_strfree(char** slot) {
    if (!slot || !*slot) return;
    // Clearing the slot makes a second call on it do nothing.
    std::free(*slot);
    *slot = nullptr;
}

int fget_line(FILE* file, char* buffer, int size) {
    if (!file || !buffer || size <= 0) return 0;
    int stored = 0;
    bool any = false;
    for (;;) {
        // A full buffer ends the call before another byte is read, so the rest of the line stays
        // in the file for the next call.
        if (stored >= size - 1) {
            buffer[stored] = 0;
            std::string message = "Warning in fget_line(), string overflow.  String was:";
            message += buffer;
            log_channel(message.c_str(), LOG_CONSTRUCTION);
            return size;
        }
        int c = std::fgetc(file);
        if (c == EOF) {
            // End of file before any byte gives 0, while an empty line "\n" gives 1, so callers
            // can tell the two apart.
            if (!any) {
                buffer[0] = 0;
                return 0;
            }
            break;
        }
        any = true;
        // A NUL byte ends the line like a newline, and any '\r' is dropped: "ab\r\n" stores "ab"
        // and returns 3, and a last line with no newline still returns its count.
        if (c == '\n' || c == 0) break;
        if (c == '\r') continue;
        buffer[stored++] = static_cast<char>(c);
    }
    buffer[stored] = 0;
    return stored + 1;
}

const char* decode_utf8_sequence(const char* position, unsigned int* code_point) {
    if (!position || !*position) return nullptr;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(position);
    unsigned int lead = *p;
    unsigned int value;
    int continuation;
    // Example: 0xC3 0xA9 takes the two-byte branch with value 0x03, then adds 0x29 from the next
    // byte to give 0xE9.
    if (lead < 0x80) {
        value = lead;
        continuation = 0;
    } else if (lead < 0xC0) {
        value = lead & 0x3F;
        continuation = 0;
    } else if (lead < 0xE0) {
        value = lead & 0x1F;
        continuation = 1;
    } else if (lead < 0xF0) {
        value = lead & 0x0F;
        continuation = 2;
    } else if (lead < 0xF8) {
        value = lead & 0x07;
        continuation = 3;
    } else {
        // Bytes 0xF8 and above decode as '.'.
        value = '.';
        continuation = 0;
    }
    ++p;
    for (int i = 0; i < continuation; ++i) {
        // A short sequence stops at the first byte that is not a continuation, the NUL included,
        // so decoding never passes the end of the string.
        if ((*p & 0xC0) != 0x80) break;
        value = (value << 6) | (*p & 0x3F);
        ++p;
    }
    if (code_point) *code_point = value;
    return reinterpret_cast<const char*>(p);
}
