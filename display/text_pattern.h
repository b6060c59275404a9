#pragma once
// A compiled search pattern over 8-bit text: plain text (case-insensitive
// unless asked) or a regular expression, run by RE2, whose linear time means
// no pattern can hang the caller. A match never spans a line feed, so callers
// may search many lines joined by '\n' at once; ^ and $ match at line ends.
// Empty matches are not reported. Plain text is searched without RE2
// (sixteen bytes at a time), since that is what nearly every search is.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace re2 {
class RE2;
}

class xirr_text_pattern {
  public:
    struct match {
        size_t begin; // [begin, end) in the searched bytes
        size_t end;
    };

    // An empty pattern: matches nothing, with no error.
    xirr_text_pattern();
    xirr_text_pattern(const std::string& text, bool case_sensitive, bool regex);
    ~xirr_text_pattern();
    xirr_text_pattern(xirr_text_pattern&&) noexcept;
    xirr_text_pattern& operator=(xirr_text_pattern&&) noexcept;

    // Whether the pattern can match anything: compiled and not empty.
    bool ok() const { return re_ != nullptr || !needle_.empty(); }
    // Why the pattern did not compile; empty when it did (or was empty).
    const std::string& error() const { return error_; }

    // The first match that begins at or after `from`; false when none.
    bool find(const char* text, size_t length, size_t from, match* found) const;
    // Every match, left to right, not overlapping; `out` is replaced.
    void find_all(const char* text, size_t length, std::vector<match>& out) const;
    size_t count(const char* text, size_t length) const;

  private:
    bool find_plain(const unsigned char* text, size_t length, size_t from, match* found) const;

    std::unique_ptr<re2::RE2> re_;
    std::string error_;
    // Plain text: the needle with its case folded (when folding) and the
    // fold of each byte.
    std::string needle_;
    bool spans_line_feed_ = false;
    unsigned char fold_[256];
};
