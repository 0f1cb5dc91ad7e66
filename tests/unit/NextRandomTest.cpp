/*
 * Checks NextRandom against its known first outputs after a default reset, then draws 10000
 * numbers from an all-ones state to see that none is negative.
 */
#include "game/NextRandom.h"

#include <gtest/gtest.h>

TEST(NextRandom, FromTheStartingStateGivesTheKnownSequence) {
    ResetRandomForTesting();
    for (const std::int32_t expected :
         {346, 13854878, 1621890440, 816282396, 1778554774, 821126358}) {
        EXPECT_EQ(NextRandom(), expected);
    }
}

TEST(NextRandom, StaysWithinThePositive31BitRange) {
    ResetRandomForTesting(0xFFFFFFFFFFFFFFFFULL);
    for (int i = 0; i < 10000; ++i) {
        const std::int32_t value = NextRandom();
        ASSERT_GE(value, 0);
    }
}
