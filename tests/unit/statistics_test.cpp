#include <gtest/gtest.h>

#include "statistics.h"

namespace {

TEST(TransferRate, ThirtyTwoBitArithmetic) {
    const std::tuple<uint32_t, uint32_t, uint32_t, uint32_t> cases[] = {
        // blocks, start, end, rate
        {100, 0, 1000, 12800},
        {3, 10, 17, 54857},  // cut, not rounded
        {0, 5, 6, 0},
        {1, 0xFFFFFFF0u, 0x10, 4000},  // the tick wrapped: difference 32
        {40000, 0, 1000, 825032},      // 40000 x 128000 kept to 32 bits
    };
    for (auto [blocks, start, end, rate] : cases) {
        TransferStatistics statistics{blocks, 0, start, end};
        EXPECT_EQ(TransferRate(statistics), rate) << blocks << " blocks";
    }
}

}  // namespace
