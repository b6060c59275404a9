#pragma once
// The runner of the decoder tables: one input fed whole, split once at every
// offset and byte by byte, because a decoder must give the same events
// wherever the reads happen to end.
#include <string>
#include <vector>

enum class feed_split { whole, split_once, byte_by_byte };

struct fed_pieces {
    feed_split split;
    std::vector<std::string> pieces; // byte by byte: none for an empty input
    std::string how;                 // "whole", "split at K" or "byte by byte", for traces
};

// Calls check(const fed_pieces&) once for each way of feeding the input.
template <typename Check> void for_each_split(const std::string& input, Check check) {
    check(fed_pieces{feed_split::whole, {input}, "whole"});
    for (size_t at = 1; at < input.size(); ++at)
        check(fed_pieces{feed_split::split_once,
                         {input.substr(0, at), input.substr(at)},
                         "split at " + std::to_string(at)});
    fed_pieces bytes{feed_split::byte_by_byte, {}, "byte by byte"};
    for (char c : input)
        bytes.pieces.emplace_back(1, c);
    check(bytes);
}

// Adjacent text events ("T:" and the text) joined: where a run of text is cut
// follows the reads, the text does not.
inline std::vector<std::string> merged_text(const std::vector<std::string>& events) {
    std::vector<std::string> out;
    for (const std::string& e : events) {
        if (e.rfind("T:", 0) == 0 && !out.empty() && out.back().rfind("T:", 0) == 0)
            out.back() += e.substr(2);
        else
            out.push_back(e);
    }
    return out;
}
