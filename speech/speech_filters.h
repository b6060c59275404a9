#pragma once
// The speech filters of a character: lines that match one of them stay on
// screen but are not spoken (combat spam, channel noise). Each filter is plain
// text, matched without regard to case, or a regular expression written
// between slashes ("/^The .* misses you/"); the find bar's engine runs them.
#include "display/text_pattern.h"

#include <string>
#include <vector>

class speech_filter_set {
  public:
    // Replaces the filters; returns one text per filter that could not be
    // used ("PATTERN: REASON"), which is then left out.
    std::vector<std::string> set(const std::vector<std::string>& filters);
    bool silences(const std::string& line) const;
    size_t size() const { return patterns_.size(); }

  private:
    std::vector<xirr_text_pattern> patterns_;
};

// The filters a text of one filter per line holds: blank lines dropped, ends trimmed.
std::vector<std::string> speech_filters_from_text(const std::string& text);
std::string speech_filters_to_text(const std::vector<std::string>& filters);
