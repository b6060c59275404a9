#include "display/text_pattern.h"

#include <re2/re2.h>

#include <cstdint>
#include <cstring>

namespace {
// What a regular expression is compiled with ahead of the player's text: ^ and $
// then match at every line end. Taken out of error texts again.
const char multi_line[] = "(?m)";
} // namespace

xirr_text_pattern::xirr_text_pattern() = default;
xirr_text_pattern::~xirr_text_pattern() = default;
xirr_text_pattern::xirr_text_pattern(xirr_text_pattern&&) noexcept = default;
xirr_text_pattern& xirr_text_pattern::operator=(xirr_text_pattern&&) noexcept = default;

xirr_text_pattern::xirr_text_pattern(const std::string& text, bool case_sensitive, bool regex) {
    if (text.empty()) return;
    if (!regex) {
        // Latin-1 case folding, as RE2 folds: A-Z and the accented capitals.
        for (int c = 0; c < 256; ++c) {
            const bool capital = (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
            fold_[c] = (capital && !case_sensitive) ? (unsigned char)(c + 0x20) : (unsigned char)c;
        }
        needle_.resize(text.size());
        for (size_t i = 0; i < text.size(); ++i)
            needle_[i] = char(fold_[(unsigned char)text[i]]);
        spans_line_feed_ = text.find('\n') != std::string::npos;
        return;
    }
    RE2::Options options;
    // The stored text is bytes, not UTF-8: every byte stands for itself.
    options.set_encoding(RE2::Options::EncodingLatin1);
    options.set_case_sensitive(case_sensitive);
    options.set_never_nl(true);
    options.set_log_errors(false);
    auto re = std::make_unique<RE2>(multi_line + text, options);
    if (!re->ok()) {
        error_ = re->error();
        const size_t at = error_.find(multi_line);
        if (at != std::string::npos) error_.erase(at, sizeof multi_line - 1);
        return;
    }
    re_ = std::move(re);
}

namespace {
// Sixteen bytes at a time through the compiler's vector extension: portable
// and several times faster than a byte loop over a long scrollback.
typedef unsigned char bytes16 __attribute__((vector_size(16)));

bytes16 splat(unsigned char c) {
    bytes16 v;
    for (int i = 0; i < 16; ++i)
        v[i] = c;
    return v;
}

// The bit that case folding may differ in, for a folded needle byte: OR-ing
// it into a text byte may let a non-letter through, which the full compare
// then turns away.
unsigned char case_bit(unsigned char folded, bool folding) {
    const bool lower = (folded >= 'a' && folded <= 'z') || (folded >= 0xE0 && folded <= 0xFE);
    return folding && lower ? 0x20 : 0;
}
} // namespace

bool xirr_text_pattern::find_plain(const unsigned char* text, size_t length, size_t from,
                                   match* found) const {
    const size_t n = needle_.size();
    if (spans_line_feed_ || length < n || from > length - n) return false;
    const unsigned char* needle = reinterpret_cast<const unsigned char*>(needle_.data());
    auto matches_at = [&](size_t i) {
        for (size_t k = 0; k < n; ++k)
            if (fold_[text[i + k]] != needle[k]) return false;
        return true;
    };
    // Candidates: where the first and the last byte of the needle fit.
    const bool folding = fold_[(unsigned char)'A'] != 'A';
    const bytes16 first = splat(needle[0]), last = splat(needle[n - 1]);
    const bytes16 first_bit = splat(case_bit(needle[0], folding));
    const bytes16 last_bit = splat(case_bit(needle[n - 1], folding));
    size_t i = from;
    for (; i + n - 1 + 16 <= length; i += 16) {
        bytes16 a, b;
        std::memcpy(&a, text + i, 16);
        std::memcpy(&b, text + i + n - 1, 16);
        const bytes16 hit = (bytes16)((a | first_bit) == first) & (bytes16)((b | last_bit) == last);
        uint64_t halves[2];
        std::memcpy(halves, &hit, 16);
        if (!(halves[0] | halves[1])) continue;
        for (size_t k = 0; k < 16; ++k)
            if (hit[k] && matches_at(i + k)) {
                *found = {i + k, i + k + n};
                return true;
            }
    }
    for (; i + n <= length; ++i)
        if (matches_at(i)) {
            *found = {i, i + n};
            return true;
        }
    return false;
}

bool xirr_text_pattern::find(const char* text, size_t length, size_t from, match* found) const {
    if (!needle_.empty())
        return find_plain(reinterpret_cast<const unsigned char*>(text), length, from, found);
    if (!re_) return false;
    const re2::StringPiece whole(text, length);
    re2::StringPiece m;
    while (from <= length) {
        if (!re_->Match(whole, from, length, RE2::UNANCHORED, &m, 1)) return false;
        const size_t begin = size_t(m.data() - text);
        if (!m.empty()) {
            *found = {begin, begin + m.size()};
            return true;
        }
        from = begin + 1;
    }
    return false;
}

void xirr_text_pattern::find_all(const char* text, size_t length, std::vector<match>& out) const {
    out.clear();
    match m;
    for (size_t from = 0; find(text, length, from, &m); from = m.end)
        out.push_back(m);
}

size_t xirr_text_pattern::count(const char* text, size_t length) const {
    size_t n = 0;
    match m;
    for (size_t from = 0; find(text, length, from, &m); from = m.end)
        ++n;
    return n;
}
