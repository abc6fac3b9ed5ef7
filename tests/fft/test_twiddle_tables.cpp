// The committed AVX twiddle tables against their rule: entry = the exact value rounded to ten
// decimal places, then to the nearest float; rows, blocks and lanes where the stages read them.

#include "avx/AvxTwiddleTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
struct Table
{
    const char* name;
    const float* data;
    std::size_t floats;
    int radix;
    int length;
    // Set only for the (2, 4) table, whose eight lanes hold k = 0..3 twice so that a single block
    // covers them.
    bool repeatedRows; // lanes hold k = 0..L-1 over and over
};

// The float count comes from the array's own size, so a table whose length disagrees with (r, L)
// fails the size check.
#define ORVANE_TABLE(r, l) {"(" #r ", " #l ")", fft_avx::twiddleTableR##r##L##l, sizeof fft_avx::twiddleTableR##r##L##l / sizeof (float), r, l, false}

const Table tables[] = {
    ORVANE_TABLE (2, 8),   ORVANE_TABLE (3, 8),   ORVANE_TABLE (4, 8),   ORVANE_TABLE (5, 8),   ORVANE_TABLE (6, 8),
    ORVANE_TABLE (8, 8),   ORVANE_TABLE (3, 24),  ORVANE_TABLE (6, 24),  ORVANE_TABLE (8, 24),  ORVANE_TABLE (4, 32),
    ORVANE_TABLE (8, 40),  ORVANE_TABLE (3, 48),  ORVANE_TABLE (5, 48),  ORVANE_TABLE (8, 48),  ORVANE_TABLE (3, 64),
    ORVANE_TABLE (4, 64),  ORVANE_TABLE (8, 64),  ORVANE_TABLE (8, 72),  ORVANE_TABLE (5, 144), ORVANE_TABLE (4, 192),
    ORVANE_TABLE (5, 192), ORVANE_TABLE (4, 256), ORVANE_TABLE (4, 512), ORVANE_TABLE (8, 512),
    {"(2, 4) twice", fft_avx::twiddleRowsR2L4Twice, sizeof fft_avx::twiddleRowsR2L4Twice / sizeof (float), 2, 4, true},
};

float ruleValue (long a, long m, bool sine)
{
    // Reducing a modulo m first keeps the angle within one turn; long double carries more digits
    // than the ten that are printed.
    const long double angle = 2.0L * 3.141592653589793238462643383279502884L * static_cast<long double> (a % m) / static_cast<long double> (m);
    char text[32];
    // Printing ten decimals and reading the text back with strtof yields the nearest float of the
    // ten-decimal value, the rule every entry is held to.
    std::snprintf (text, sizeof text, "%.10Lf", sine ? -sinl (angle) : cosl (angle));
    return std::strtof (text, nullptr);
}

TEST (AvxTwiddleTables, EveryEntryFollowsTheRoundingRule)
{
    for (const Table& table : tables)
    {
        // Each block is 16 floats, eight cosines then eight negated sines for k = 8b..8b+7, and L
        // below 8 still takes one block; (4, 32) needs 3 * 4 * 16 = 192 floats.
        const int blocksPerRow = table.length < 8 ? 1 : table.length / 8;
        ASSERT_EQ (table.floats, static_cast<std::size_t> ((table.radix - 1) * blocksPerRow * 16)) << table.name;
        const long m = static_cast<long> (table.radix) * table.length;
        int wrong = 0;
        for (int t = 1; t < table.radix; ++t)
            for (int b = 0; b < blocksPerRow; ++b)
                for (int lane = 0; lane < 8; ++lane)
                {
                    // In the (2, 4) twice table lane 5 carries k = 1.
                    const long k = table.repeatedRows ? lane % table.length : 8 * b + lane;
                    const float* block = table.data + 16 * ((t - 1) * blocksPerRow + b);
                    wrong += block[lane] != ruleValue (t * k, m, false);
                    wrong += block[8 + lane] != ruleValue (t * k, m, true);
                }
        EXPECT_EQ (wrong, 0) << table.name;
    }
}
} // namespace
