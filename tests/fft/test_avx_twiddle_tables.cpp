// The committed AVX twiddle data against their rule: entry = the exact value rounded to ten
// decimal places, then to the nearest float; rows, blocks, lanes and halves where the stages read
// them. The tables of the kernels of 16 to 4096 and 144 to 960 points, and those that only the
// kernels of the small mixed sizes read.

#include "FftReference.h"
#include "avx/AvxTwiddleTables.h"

#include <gtest/gtest.h>

#include <cstddef>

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
#define ORVANE_ROWS_TWICE(r, l) \
    {"twiddleRowsR" #r "L" #l "Twice", fft_avx::twiddleRowsR##r##L##l##Twice, sizeof fft_avx::twiddleRowsR##r##L##l##Twice / sizeof (float), r, l, \
     Layout::repeatedRows}
#define ORVANE_HALVES(r, l) ORVANE_TABLE (halvesTable, r, l, Layout::halves)

const Table sharedTables[] = {
    ORVANE_BLOCKS (2, 8),   ORVANE_BLOCKS (3, 8),   ORVANE_BLOCKS (4, 8),   ORVANE_BLOCKS (5, 8),   ORVANE_BLOCKS (6, 8),
    ORVANE_BLOCKS (8, 8),   ORVANE_BLOCKS (3, 24),  ORVANE_BLOCKS (6, 24),  ORVANE_BLOCKS (8, 24),  ORVANE_BLOCKS (4, 32),
    ORVANE_BLOCKS (8, 40),  ORVANE_BLOCKS (3, 48),  ORVANE_BLOCKS (5, 48),  ORVANE_BLOCKS (8, 48),  ORVANE_BLOCKS (3, 64),
    ORVANE_BLOCKS (4, 64),  ORVANE_BLOCKS (8, 64),  ORVANE_BLOCKS (8, 72),  ORVANE_BLOCKS (5, 144), ORVANE_BLOCKS (4, 192),
    ORVANE_BLOCKS (5, 192), ORVANE_BLOCKS (4, 256), ORVANE_BLOCKS (4, 512), ORVANE_BLOCKS (8, 512), ORVANE_ROWS_TWICE (2, 4),
};

const Table smallSizeTables[] = {
    ORVANE_BLOCKS (3, 4),     ORVANE_BLOCKS (3, 5),     ORVANE_BLOCKS (4, 5),   ORVANE_BLOCKS (3, 6),   ORVANE_BLOCKS (5, 6),
    ORVANE_BLOCKS (6, 6),     ORVANE_BLOCKS (5, 16),    ORVANE_BLOCKS (4, 24),  ORVANE_BLOCKS (5, 24),  ORVANE_BLOCKS (3, 32),
    ORVANE_BLOCKS (4, 40),    ORVANE_BLOCKS (4, 72),    ORVANE_BLOCKS (5, 72),  ORVANE_BLOCKS (5, 96),  ORVANE_BLOCKS (5, 128),
    ORVANE_ROWS_TWICE (3, 4), ORVANE_ROWS_TWICE (9, 4), ORVANE_HALVES (3, 15),  ORVANE_HALVES (5, 12),  ORVANE_HALVES (5, 18),
    ORVANE_HALVES (5, 36),
};

// The AVX tables are rounded to ten decimals.
float ruleValue (long a, long m, bool sine) { return roundedTwiddle (a, m, sine, 10); }

// Checks the table's size, then counts its entries that break the rule.
void expectEveryEntryFollowsTheRule (const Table& table)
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

TEST (AvxTwiddleTables, EveryEntryFollowsTheRoundingRule)
{
    for (const Table& table : sharedTables)
        expectEveryEntryFollowsTheRule (table);
}

TEST (AvxSmallSizeTwiddleTables, EveryEntryFollowsTheRoundingRuleWhereTheStagesReadIt)
{
    for (const Table& table : smallSizeTables)
        expectEveryEntryFollowsTheRule (table);
}
} // namespace
