/*
 * Generates the benchmark transcript line by line from a seed: splitmix draws each line's kind,
 * colour, length, words and ending, and the count of each kind is kept in a transcript_stats. The
 * generator uses only 64-bit integer arithmetic, so the bytes depend on size and seed alone. Whole
 * lines are appended until size is reached, so the result may pass it by one line, and a size of
 * zero or less gives an empty string.
 */
#include "bench/ingest/transcript.h"

namespace {

// A fixed generator, so a seed names the same bytes on every machine and
// standard library.
struct splitmix {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // n must be positive; zero divides by zero.
    int below(int n) { return int(next() % uint64_t(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }
};

// No ";" (it starts a tag) and no 0xff (telnet) anywhere in the text.
const char* const words[] = {
    "the",        "goblin",   "sword",  "ancient", "market",    "shadow", "you",      "north",
    "a",          "torch",    "stone",  "guard",   "tavern",    "and",    "flees",    "strikes",
    "mighty",     "cold",     "river",  "murmurs", "over",      "smooth", "raven",    "croaks",
    "from",       "merchant", "calls",  "bread",   "warm",      "walls",  "rise",     "grey",
    "hills",      "Aldric",   "Brenna", "Corvin",  "Dahlia",    "Eamon",  "whispers", "of",
    "glimmering", "[gossip]", "<120hp", "80m>",    "(glowing)", "door",   "east",     "west"};
constexpr int word_count = int(sizeof words / sizeof *words);
const int colours[] = {1, 30, 31, 32, 33, 34, 35, 36, 37};

void text_of_length(std::string& out, splitmix& r, int length) {
    size_t end = out.size() + size_t(length);
    while (out.size() < end) {
        out += words[r.below(word_count)];
        out += r.below(9) == 0 ? ", " : " ";
    }
    // Cuts the last word so that exactly length characters are added, which can end mid-word or on
    // a space.
    out.resize(end);
}

} // namespace

std::string make_transcript(long long size, uint64_t seed, transcript_stats* stats) {
    transcript_stats s;
    splitmix r{seed};
    std::string t;
    t.reserve(size_t(size) + 4096);
    std::string line;
    while ((long long)t.size() < size) {
        line.clear();
        // About one line in 157 is a paragraph; only the other lines can be coloured, 29 in 100 of
        // them.
        bool paragraph = r.below(157) == 0;
        bool coloured = !paragraph && r.below(100) < 29;
        if (coloured) {
            line += "\x1b[" + std::to_string(colours[r.below(9)]) + "m";
            ++s.coloured;
        }
        text_of_length(line, r, paragraph ? r.between(500, 2000) : r.between(8, 96));
        if (coloured) line += "\x1b[0m";
        if (r.below(2)) {
            line += "\r\n";
            ++s.crlf;
        } else {
            line += "\n";
        }
        if (paragraph) ++s.paragraphs;
        ++s.lines;
        t += line;
    }
    s.bytes = (long long)t.size();
    if (stats) *stats = s;
    return t;
}
