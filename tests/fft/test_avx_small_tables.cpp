// The twiddle data of the AVX kernels of the small mixed sizes against their rule: entry = the exact
// value rounded to ten decimal places, then to the nearest float; rows, blocks, lanes and halves
// where the stages read them.

#include "avx/AvxTwiddleTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
enum class Layout
{
    blocks,       // rows t of max(1, L / 8) blocks: 8 cosines of k = 8 b + lane, then their 8 negated sines
    repeatedRows, // one block per row, lane holding k = lane mod L
    halves,       // the r - 1 rows of L cosines, then the r - 1 rows of L negated sines
};

struct Table
{
    const char* name;
    const float* data;
    std::size_t floats;
    int radix;
    int length;
    Layout layout;
};

#define ORVANE_TABLE(prefix, r, l, layout) \
    {#prefix "R" #r "L" #l, fft_avx::prefix##R##r##L##l, sizeof fft_avx::prefix##R##r##L##l / sizeof (float), r, l, layout}
#define ORVANE_BLOCKS(r, l) ORVANE_TABLE (twiddleTable, r, l, Layout::blocks)
#define ORVANE_HALVES(r, l) ORVANE_TABLE (halvesTable, r, l, Layout::halves)

const Table tables[] = {
    ORVANE_BLOCKS (3, 4),    ORVANE_BLOCKS (3, 5),   ORVANE_BLOCKS (4, 5),   ORVANE_BLOCKS (3, 6),   ORVANE_BLOCKS (5, 6),
    ORVANE_BLOCKS (6, 6),    ORVANE_BLOCKS (5, 16),  ORVANE_BLOCKS (4, 24),  ORVANE_BLOCKS (5, 24),  ORVANE_BLOCKS (3, 32),
    ORVANE_BLOCKS (4, 40),   ORVANE_BLOCKS (4, 72),  ORVANE_BLOCKS (5, 72),  ORVANE_BLOCKS (5, 96),  ORVANE_BLOCKS (5, 128),
    {"twiddleRowsR3L4Twice", fft_avx::twiddleRowsR3L4Twice, sizeof fft_avx::twiddleRowsR3L4Twice / sizeof (float), 3, 4, Layout::repeatedRows},
    {"twiddleRowsR9L4Twice", fft_avx::twiddleRowsR9L4Twice, sizeof fft_avx::twiddleRowsR9L4Twice / sizeof (float), 9, 4, Layout::repeatedRows},
    ORVANE_HALVES (3, 15),   ORVANE_HALVES (5, 12),  ORVANE_HALVES (5, 18),  ORVANE_HALVES (5, 36),
};

float ruleValue (long a, long m, bool sine)
{
    const long double angle = 2.0L * 3.141592653589793238462643383279502884L * static_cast<long double> (a % m) / static_cast<long double> (m);
    char text[32];
    std::snprintf (text, sizeof text, "%.10Lf", sine ? -sinl (angle) : cosl (angle));
    return std::strtof (text, nullptr);
}

TEST (AvxSmallSizeTwiddleTables, EveryEntryFollowsTheRoundingRuleWhereTheStagesReadIt)
{
    for (const Table& table : tables)
    {
        const long m = static_cast<long> (table.radix) * table.length;
        const int rows = table.radix - 1;
        int wrong = 0;
        if (table.layout == Layout::halves)
        {
            ASSERT_EQ (table.floats, static_cast<std::size_t> (2 * rows * table.length)) << table.name;
            for (int t = 1; t <= rows; ++t)
                for (int k = 0; k < table.length; ++k)
                {
                    wrong += table.data[(t - 1) * table.length + k] != ruleValue (t * k, m, false);
                    wrong += table.data[(rows + t - 1) * table.length + k] != ruleValue (t * k, m, true);
                }
        }
        else
        {
            const int blocksPerRow = table.length < 8 ? 1 : table.length / 8;
            ASSERT_EQ (table.floats, static_cast<std::size_t> (rows * blocksPerRow * 16)) << table.name;
            for (int t = 1; t <= rows; ++t)
                for (int b = 0; b < blocksPerRow; ++b)
                    for (int lane = 0; lane < 8; ++lane)
                    {
                        const long k = table.layout == Layout::repeatedRows ? lane % table.length : 8 * b + lane;
                        const float* block = table.data + 16 * ((t - 1) * blocksPerRow + b);
                        wrong += block[lane] != ruleValue (t * k, m, false);
                        wrong += block[8 + lane] != ruleValue (t * k, m, true);
                    }
        }
        EXPECT_EQ (wrong, 0) << table.name;
    }
}
} // namespace
