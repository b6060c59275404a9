/*
 * Turns the player's filter lines into text patterns and tests each spoken line against them.
 * set() rebuilds the whole list, and silences() reports whether any pattern matches. The text
 * helpers convert between the stored one-per-line form and the filter list.
 */
#include "speech/speech_filters.h"

namespace {

std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return std::string();
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

} // namespace

std::vector<std::string> speech_filter_set::set(const std::vector<std::string>& filters) {
    std::vector<std::string> refused;
    patterns_.clear();
    for (const std::string& filter : filters) {
        // Only a filter at least two characters long and wrapped in slashes is a regular
        // expression: "/" alone is plain text, and "//" is an empty expression.
        const bool regex = filter.size() >= 2 && filter.front() == '/' && filter.back() == '/';
        const std::string text = regex ? filter.substr(1, filter.size() - 2) : filter;
        xirr_text_pattern pattern(text, false, regex);
        if (!pattern.ok()) {
            // When the pattern gives no error text, the reason reads "empty".
            refused.push_back(filter + ": " +
                              (pattern.error().empty() ? std::string("empty") : pattern.error()));
            continue;
        }
        patterns_.push_back(std::move(pattern));
    }
    return refused;
}

bool speech_filter_set::silences(const std::string& line) const {
    xirr_text_pattern::match found;
    for (const xirr_text_pattern& p : patterns_)
        if (p.find(line.data(), line.size(), 0, &found)) return true;
    return false;
}

std::vector<std::string> speech_filters_from_text(const std::string& text) {
    std::vector<std::string> filters;
    size_t at = 0;
    // The <= lets the text after the last newline count: "a\nb" gives "a" and "b", and a final
    // newline adds only an empty line, which is dropped.
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = trimmed(text.substr(at, end - at));
        if (!line.empty()) filters.push_back(line);
        at = end + 1;
    }
    return filters;
}

std::string speech_filters_to_text(const std::vector<std::string>& filters) {
    std::string text;
    for (const std::string& f : filters)
        text += f + "\n";
    return text;
}
