// The committed tables of the SSE and generic tiers against their rules: split-block entries with
// four lanes, the exact value rounded to ten decimals (SSE) or six (generic) and then to the
// nearest float; the generic tier's interleaved rows, block twiddles (nearest floats) and
// bit-reversal indices.

#include "FftReference.h"
#include "generic/GenericTwiddleTables.h"
#include "sse/SseTwiddleTables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>

namespace
{
// One committed table with the shape and rounding it is checked against; the macros below take
// name, size, radix and length from the table's own identifier, so a row of `tables` cannot pair
// data with another table's radix or length.
struct Table
{
    const char* name;
    const float* data;
    std::size_t floats;
    int radix;
    int length;
    int decimals;
    bool interleaved; // rows of (cos, -sin) pairs instead of split blocks
};

// std::size counts the floats actually in the array, so a table whose length disagrees with its
// (r, L) fails the size check below.
#define ORVANE_SSE_TABLE(r, l) {"SSE (" #r ", " #l ")", fft_sse::twiddleTableR##r##L##l, std::size (fft_sse::twiddleTableR##r##L##l), r, l, 10, false}
#define ORVANE_GENERIC_TABLE(r, l) \
    {"generic (" #r ", " #l ")", fft_generic::twiddleTableR##r##L##l, std::size (fft_generic::twiddleTableR##r##L##l), r, l, 6, false}
#define ORVANE_INTERLEAVED_TABLE(r, l)                                                                                        \
    {"generic interleaved (" #r ", " #l ")", fft_generic::interleavedTableR##r##L##l, std::size (fft_generic::interleavedTableR##r##L##l), \
     r, l, 6, true}

const Table tables[] = {
    ORVANE_SSE_TABLE (3, 8),         ORVANE_SSE_TABLE (3, 24),        ORVANE_SSE_TABLE (3, 48),        ORVANE_SSE_TABLE (3, 64),
    ORVANE_SSE_TABLE (4, 8),         ORVANE_SSE_TABLE (4, 32),        ORVANE_SSE_TABLE (4, 64),        ORVANE_SSE_TABLE (4, 192),
    ORVANE_SSE_TABLE (4, 256),       ORVANE_SSE_TABLE (4, 512),       ORVANE_SSE_TABLE (5, 8),         ORVANE_SSE_TABLE (5, 48),
    ORVANE_SSE_TABLE (5, 144),       ORVANE_SSE_TABLE (5, 192),       ORVANE_SSE_TABLE (6, 8),         ORVANE_SSE_TABLE (6, 24),
    ORVANE_SSE_TABLE (8, 8),         ORVANE_SSE_TABLE (8, 24),        ORVANE_SSE_TABLE (8, 40),        ORVANE_SSE_TABLE (8, 48),
    ORVANE_SSE_TABLE (8, 64),        ORVANE_SSE_TABLE (8, 72),        ORVANE_SSE_TABLE (8, 512),       ORVANE_GENERIC_TABLE (3, 4),
    ORVANE_GENERIC_TABLE (3, 8),     ORVANE_GENERIC_TABLE (3, 12),    ORVANE_GENERIC_TABLE (3, 20),    ORVANE_GENERIC_TABLE (3, 24),
    ORVANE_GENERIC_TABLE (3, 64),    ORVANE_GENERIC_TABLE (3, 256),   ORVANE_GENERIC_TABLE (4, 4),     ORVANE_GENERIC_TABLE (4, 8),
    ORVANE_GENERIC_TABLE (4, 12),    ORVANE_GENERIC_TABLE (4, 16),    ORVANE_GENERIC_TABLE (4, 24),    ORVANE_GENERIC_TABLE (4, 32),
    ORVANE_GENERIC_TABLE (4, 36),    ORVANE_GENERIC_TABLE (4, 48),    ORVANE_GENERIC_TABLE (4, 64),    ORVANE_GENERIC_TABLE (4, 72),
    ORVANE_GENERIC_TABLE (4, 96),    ORVANE_GENERIC_TABLE (4, 144),   ORVANE_GENERIC_TABLE (5, 4),     ORVANE_GENERIC_TABLE (5, 8),
    ORVANE_GENERIC_TABLE (5, 16),    ORVANE_GENERIC_TABLE (5, 24),    ORVANE_GENERIC_TABLE (5, 32),    ORVANE_GENERIC_TABLE (5, 36),
    ORVANE_GENERIC_TABLE (5, 48),    ORVANE_GENERIC_TABLE (5, 64),    ORVANE_GENERIC_TABLE (5, 72),    ORVANE_GENERIC_TABLE (5, 96),
    ORVANE_GENERIC_TABLE (5, 128),   ORVANE_GENERIC_TABLE (5, 144),   ORVANE_GENERIC_TABLE (5, 192),   ORVANE_INTERLEAVED_TABLE (3, 5),
    ORVANE_INTERLEAVED_TABLE (3, 6), ORVANE_INTERLEAVED_TABLE (3, 15), ORVANE_INTERLEAVED_TABLE (5, 6), ORVANE_INTERLEAVED_TABLE (5, 18),
};

// Where the stages read the cosine of (t, k); the negated sine follows 4 floats later in a split
// block, 1 float later in an interleaved pair.
std::size_t cosineIndex (const Table& table, int t, int k)
{
    // An interleaved row is L (cos, -sin) pairs, so t = 2, k = 3, L = 5 lands at 2 * (5 + 3) = 16.
    if (table.interleaved)
        return 2 * static_cast<std::size_t> (table.length * (t - 1) + k);
    // A split row is L / 4 blocks of eight floats, four cosines then four negated sines, and k
    // picks block k / 4 and lane k % 4; for L = 8, t = 2, k = 5 that is 16 + 8 + 1 = 25, with the
    // sine at 29.
    return 2 * static_cast<std::size_t> (table.length * (t - 1)) + 8 * static_cast<std::size_t> (k / 4) + static_cast<std::size_t> (k % 4);
}

TEST (BaselineTwiddleTables, EveryEntryFollowsTheRoundingRuleOfItsTier)
{
    for (const Table& table : tables)
    {
        // Rows t = 1..r-1, each of L complex entries of two floats, e.g. (5, 192) needs 2 * 4 *
        // 192 = 1536; ASSERT ends the test on a mismatch, since the loops below would otherwise
        // index outside the array.
        ASSERT_EQ (table.floats, static_cast<std::size_t> (2 * (table.radix - 1) * table.length)) << table.name;
        // An aligned 128-bit load faults on an address off a 16-byte boundary, so every table,
        // interleaved ones included, must start on one.
        EXPECT_EQ (reinterpret_cast<std::uintptr_t> (table.data) % 16, 0u) << table.name;
        // Entry (t, k) is the root of index t * k over m = r * L; for (3, 8), t = 2, k = 5 asks
        // for index 10 of 24.
        const long m = static_cast<long> (table.radix) * table.length;
        int wrong = 0;
        for (int t = 1; t < table.radix; ++t)
            for (int k = 0; k < table.length; ++k)
            {
                const std::size_t at = cosineIndex (table, t, k);
                // Exact float comparison, counted so that a bad table gives one failure line
                // rather than one per entry; the sine flag asks for the negated sine stored after
                // the cosine.
                wrong += table.data[at] != roundedTwiddle (t * k, m, false, table.decimals);
                wrong += table.data[at + (table.interleaved ? 1 : 4)] != roundedTwiddle (t * k, m, true, table.decimals);
            }
        EXPECT_EQ (wrong, 0) << table.name;
    }
}

// The SSE and generic tables of one (r, L) differ: six decimals are not ten.
TEST (BaselineTwiddleTables, TheGenericTablesAreTheTiersOwn)
{
    // One differing entry is enough; both arrays are indexed with the SSE table's size, which the
    // rounding test above holds to 1536 floats for both (5, 192) tables.
    int different = 0;
    for (std::size_t i = 0; i < std::size (fft_sse::twiddleTableR5L192); ++i)
        different += fft_sse::twiddleTableR5L192[i] != fft_generic::twiddleTableR5L192[i];
    EXPECT_GT (different, 0);
}

// Reverses the low `bits` bits of i and drops the rest, e.g. reverseBits (1, 10) = 512 and
// reverseBits (3, 3) = 6.
long reverseBits (long i, int bits)
{
    long result = 0;
    for (int bit = 0; bit < bits; ++bit)
        result |= ((i >> bit) & 1) << (bits - 1 - bit);
    return result;
}

// vdc(b) = rev_10(b) / 1024, so w_b^m = e^(-i pi m vdc(b) / 2) = e^(-2 pi i m rev_10(b) / 4096).
TEST (BaselineTwiddleTables, BlockTwiddlesAreTheNearestFloatsOfThePowersOfWb)
{
    int wrong = 0;
    for (int m = 1; m <= 3; ++m)
        for (long b = 0; b < 1024; ++b)
        {
            // Row 2 (m - 1) holds cosines and the next row negated sines of power m, as nearest
            // floats of the exact value with no decimal step; b = 1, m = 1 gives a = 512, one
            // eighth of 4096, the case spelled out below.
            const long a = m * reverseBits (b, 10);
            wrong += fft_generic::blockTwiddleTable[2 * (m - 1)][b] != static_cast<float> (exactTwiddle (a, 4096, false));
            wrong += fft_generic::blockTwiddleTable[2 * (m - 1) + 1][b] != static_cast<float> (exactTwiddle (a, 4096, true));
        }
    EXPECT_EQ (wrong, 0);
    // vdc(1) = 1/2: w_1 = e^(-i pi / 4).
    EXPECT_EQ (fft_generic::blockTwiddleTable[0][1], 0.70710677f);
    EXPECT_EQ (fft_generic::blockTwiddleTable[1][1], -0.70710677f);
}

TEST (BaselineTwiddleTables, BitReversalIndicesAreTwiceRevOfSixteenG)
{
    // Sizes N = 32..4096 each own N / 16 entries, 2 + 4 + ... + 256 = 510 in all.
    ASSERT_EQ (std::size (fft_generic::bitReversalIndexTable), 510u);
    for (int n = 5; n <= 12; ++n)
    {
        const long size = 1L << n;
        // The runs of all smaller sizes come first and fill N / 16 - 2 entries: 0 for N = 32, 2
        // for 64, 254 for 4096, whose 256 entries end the table.
        const uint16_t* entries = fft_generic::bitReversalIndexTable + size / 16 - 2;
        int wrong = 0;
        for (long g = 0; g < size / 16; ++g)
            wrong += entries[g] != 2 * reverseBits (16 * g, n);
        EXPECT_EQ (wrong, 0) << "N = " << size;
    }
}
} // namespace
