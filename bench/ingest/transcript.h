#pragma once
// The benchmark transcript: a deterministic evening of game text drawn from a
// seed. Ordinary lines of 8 to 96 characters, 29 % of them coloured with
// single-parameter ESC[<n>m sequences, half ending in CRLF, and an unbroken
// paragraph of 500 to 2,000 characters every 157 lines or so.
#include <cstdint>
#include <string>

struct transcript_stats {
    long long bytes = 0, lines = 0, coloured = 0, crlf = 0, paragraphs = 0;
};

std::string make_transcript(long long size, uint64_t seed, transcript_stats* stats = nullptr);
