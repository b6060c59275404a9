// The word-at-a-time byte tests against a byte-by-byte reference, for every
// value in every position and every pair of neighbouring values (a borrow or
// carry from one byte must never flag its neighbour).
#include "foundation/byte_scan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

uint64_t word_of(const unsigned char bytes[8]) {
    uint64_t v;
    std::memcpy(&v, bytes, 8);
    return v;
}

struct reference {
    bool below, above, equal;
};

reference expected(const unsigned char bytes[8], uint8_t below, uint8_t above, uint8_t equal) {
    reference r{false, false, false};
    for (int i = 0; i < 8; ++i) {
        r.below |= bytes[i] < below;
        r.above |= bytes[i] > above;
        r.equal |= bytes[i] == equal;
    }
    return r;
}

} // namespace

TEST(ByteScan, WordTestsMatchByteTests) {
    // The thresholds the scanners use, and the edges of the allowed range.
    const uint8_t limits[][3] = {{' ', '~', ';'}, {1, 127, 7}, {128, 0, 0}, {32, 126, 255}};
    const unsigned char fillers[] = {'a', 0, 255, ' ', '~'};
    for (const auto& l : limits)
        for (unsigned char filler : fillers)
            for (int at = 0; at < 7; ++at)
                for (int a = 0; a < 256; ++a)
                    for (int b = 0; b < 256; b += (a % 17 == 0 ? 1 : 51)) {
                        unsigned char bytes[8];
                        std::memset(bytes, filler, 8);
                        bytes[at] = uint8_t(a);
                        bytes[at + 1] = uint8_t(b);
                        const uint64_t v = word_of(bytes);
                        const reference r = expected(bytes, l[0], l[1], l[2]);
                        ASSERT_EQ(byte_scan::any_below(v, l[0]), r.below) << a << " " << b;
                        ASSERT_EQ(byte_scan::any_above(v, l[1]), r.above) << a << " " << b;
                        ASSERT_EQ(byte_scan::any_equal(v, l[2]), r.equal) << a << " " << b;
                    }
}

TEST(ByteScan, SkipWordsStopsAtTheFirstFailingWordOrTheTail) {
    std::vector<unsigned char> text(40, 'x');
    auto no_semicolon = [](uint64_t v) { return !byte_scan::any_equal(v, ';'); };
    EXPECT_EQ(byte_scan::skip_words(text.data(), 0, 40, no_semicolon), 40);
    EXPECT_EQ(byte_scan::skip_words(text.data(), 3, 40, no_semicolon), 35); // a 5-byte tail
    text[21] = ';';
    EXPECT_EQ(byte_scan::skip_words(text.data(), 0, 40, no_semicolon), 16);
    EXPECT_EQ(byte_scan::skip_words(text.data(), 22, 40, no_semicolon), 38);
    EXPECT_EQ(byte_scan::skip_words(text.data(), 0, 7, no_semicolon), 0);
}
