/*
 * Pins down how doubles become integers: truncation saturates at the type's limits and turns NaN
 * into 0, while the two roundings treat negative halves differently.
 */
#include "platform/numeric.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dravix {
namespace {

TEST(Numeric, TruncationIsDefinedForEveryDouble)
{
    EXPECT_EQ(truncateTo(-2.9), -2);
    EXPECT_EQ(truncateTo(NAN), 0);
    EXPECT_EQ(truncateTo(1e300), INT32_MAX);
    EXPECT_EQ(truncateTo(-INFINITY), INT32_MIN);
    EXPECT_EQ(truncateTo<uint16_t>(-5.0), 0);
    // 2^63 is one more than the largest `int64_t`.
    EXPECT_EQ(truncateTo<int64_t>(0x1p63), INT64_MAX);
}

TEST(Numeric, TheTwoRoundingsDifferBelowZero)
{
    EXPECT_EQ(roundHalfUp(2.5), 3);
    EXPECT_EQ(roundHalfAway(2.5), 3);
    EXPECT_EQ(roundHalfUp(-2.5), -2);
    EXPECT_EQ(roundHalfAway(-2.5), -3);
}

}  // namespace
}  // namespace dravix
