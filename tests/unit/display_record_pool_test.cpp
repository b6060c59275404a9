#include "display/record_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

// Records are carved from a small first block, then from large ones that
// every pool shares; a record given back is the next one taken. Each record is
// writable in full without touching another, whatever else is carved between.
TEST(DisplayRecordPool, CarvesAcrossBlocksAndReusesWhatIsGivenBack) {
    struct record {
        char bytes[48];
    };
    xirr_record_pool pool(sizeof(record));
    xirr_record_pool other(2048);
    std::vector<record*> taken;
    std::set<uintptr_t> seen;
    for (int i = 0; i < 12000; ++i) {
        if (i % 100 == 0) std::memset(other.take(), 0xee, 2048);
        auto* r = static_cast<record*>(pool.take());
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(r) % alignof(void*), 0u);
        std::memset(r->bytes, i & 0xff, sizeof r->bytes);
        taken.push_back(r);
        seen.insert(reinterpret_cast<uintptr_t>(r));
    }
    EXPECT_EQ(seen.size(), taken.size()) << "no record is handed out twice";
    for (int i = 0; i < 12000; ++i)
        for (char c : taken[size_t(i)]->bytes)
            ASSERT_EQ(static_cast<unsigned char>(c), i & 0xff) << "record " << i << " overlapped";

    pool.give(taken[7]);
    pool.give(taken[11999]);
    EXPECT_EQ(pool.take(), taken[11999]);
    EXPECT_EQ(pool.take(), taken[7]);
    void* fresh = pool.take();
    EXPECT_EQ(seen.count(reinterpret_cast<uintptr_t>(fresh)), 0u);
}
