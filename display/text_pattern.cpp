#include "display/text_pattern.h"

#include <re2/re2.h>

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
    RE2::Options options;
    // The stored text is bytes, not UTF-8: every byte stands for itself.
    options.set_encoding(RE2::Options::EncodingLatin1);
    options.set_case_sensitive(case_sensitive);
    options.set_literal(!regex);
    options.set_never_nl(true);
    options.set_log_errors(false);
    auto re = std::make_unique<RE2>(regex ? multi_line + text : text, options);
    if (!re->ok()) {
        error_ = re->error();
        const size_t at = error_.find(multi_line);
        if (regex && at != std::string::npos) error_.erase(at, sizeof multi_line - 1);
        return;
    }
    re_ = std::move(re);
}

bool xirr_text_pattern::find(const char* text, size_t length, size_t from, match* found) const {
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
