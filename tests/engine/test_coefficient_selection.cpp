#include "SparseFrameSolver.h"
#include "TestBuffers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace
{
// Runs the selection with its scratch in memory of exactly the size asked for, at an odd-but-valid
// offset, so that AddressSanitizer sees any access beyond it.
std::vector<float> select (const std::vector<float>& V, int32_t k)
{
    const auto N = static_cast<int32_t> (V.size());
    OffsetBuffer scratch (coefficientSelectionScratchBytes (N), 12);
    std::vector<float> Z (V.size(), -7.0f);
    keepLargestCoefficients (V.data(), Z.data(), k, N, scratch.data());
    return Z;
}

// Sort-based reference: pairs ordered by decreasing power, equal powers by increasing index;
// the first k / 2 are kept.
std::vector<float> referenceSelect (const std::vector<float>& V, int32_t k)
{
    const auto N = static_cast<int32_t> (V.size());
    if (k >= N)
        return V;
    std::vector<float> power (static_cast<std::size_t> (N / 2));
    for (int32_t p = 0; p < N / 2; ++p)
        power[p] = V[2 * p] * V[2 * p] + V[2 * p + 1] * V[2 * p + 1];
    std::vector<int32_t> order (power.size());
    std::iota (order.begin(), order.end(), 0);
    std::stable_sort (order.begin(), order.end(), [&] (int32_t a, int32_t b) { return power[a] > power[b]; });
    std::vector<float> Z (V.size(), 0.0f);
    for (int32_t i = 0; i < std::max (k / 2, 0); ++i)
    {
        const int32_t p = order[i];
        Z[2 * p] = V[2 * p];
        Z[2 * p + 1] = V[2 * p + 1];
    }
    return Z;
}

// A spectrum whose pair p has the two entries entries[p] (a, b), so that its power is a^2 + b^2.
std::vector<float> spectrumOfPairs (const std::vector<std::pair<float, float>>& entries)
{
    std::vector<float> V;
    for (const auto& [a, b] : entries)
    {
        V.push_back (a);
        V.push_back (b);
    }
    return V;
}

std::vector<int32_t> keptPairs (const std::vector<float>& Z)
{
    std::vector<int32_t> pairs;
    for (std::size_t p = 0; 2 * p < Z.size(); ++p)
        if (Z[2 * p] != 0.0f || Z[2 * p + 1] != 0.0f)
            pairs.push_back (static_cast<int32_t> (p));
    return pairs;
}

struct SmallCase
{
    const char* name;
    std::vector<std::pair<float, float>> pairs; // entries of each pair, none of them both zero unless power 0
    int32_t k;
    std::vector<int32_t> expectedPairs;
};

class SmallSelectionCase : public ::testing::TestWithParam<SmallCase>
{
};

TEST_P (SmallSelectionCase, KeepsExactlyTheStrongestPairsWithTheirValues)
{
    const SmallCase& c = GetParam();
    const std::vector<float> V = spectrumOfPairs (c.pairs);
    const std::vector<float> Z = select (V, c.k);

    EXPECT_EQ (keptPairs (Z), c.expectedPairs);
    for (int32_t p : c.expectedPairs)
    {
        EXPECT_EQ (Z[2 * p], V[2 * p]);
        EXPECT_EQ (Z[2 * p + 1], V[2 * p + 1]);
    }
}

INSTANTIATE_TEST_SUITE_P (
    Cases, SmallSelectionCase,
    ::testing::Values (
        // Powers 5, 1, 9, 9, 2, 0, 0, 0; power counts both entries of a pair (pair 0 is R0 with R(N/2)).
        SmallCase { "PowersOfBothEntries", { { 1, -2 }, { 0, 1 }, { -3, 0 }, { 0, 3 }, { 1, 1 }, { 0, 0 }, { 0, 0 }, { 0, 0 } }, 6, { 0, 2, 3 } },
        // Four equal powers: the first two stay.
        SmallCase { "AllEqualKeepsTheFirst", { { 2, 0 }, { 0, -2 }, { -2, 0 }, { 0, 2 } }, 4, { 0, 1 } },
        // Equal powers among the first slots with a stronger later pair: the later of the equal
        // pairs gives way, not the earlier one.
        SmallCase { "TieInsideTheSeededSlots", { { 2, 0 }, { 0, 2 }, { 0, -2.5f }, { 0, 0 } }, 4, { 0, 2 } },
        SmallCase { "OddCountKeepsHalfRoundedDown", { { 1, 0 }, { 4, 0 }, { 3, 0 }, { 2, 0 } }, 5, { 1, 2 } },
        SmallCase { "CountOneKeepsNone", { { 1, 0 }, { 4, 0 }, { 3, 0 }, { 2, 0 } }, 1, {} },
        SmallCase { "CountZeroKeepsNone", { { 1, 0 }, { 4, 0 }, { 3, 0 }, { 2, 0 } }, 0, {} },
        SmallCase { "NegativeCountKeepsNone", { { 1, 0 }, { 4, 0 }, { 3, 0 }, { 2, 0 } }, -6, {} },
        SmallCase { "OnePairShortOfAll", { { 1, 0 }, { 4, 0 }, { 3, 0 }, { 2, 0 } }, 7, { 1, 2, 3 } }),
    [] (const ::testing::TestParamInfo<SmallCase>& caseInfo) { return std::string (caseInfo.param.name); });

TEST (CoefficientSelection, CountOfAtLeastNKeepsTheWholeSpectrum)
{
    const std::vector<float> V = uniformNoise (64, 1.0f, 3);
    for (int32_t k : { 64, 65, 1 << 30 })
        EXPECT_EQ (select (V, k), V) << "k = " << k;
}

// Entries drawn from a few small integers make equal pair powers common, so ties fall on the
// boundary of the kept set in most of these cases; continuous values cover the tie-free case.
TEST (CoefficientSelection, MatchesStableSortReferenceOnRandomSpectra)
{
    std::mt19937 rng (20240611);
    std::uniform_int_distribution<int> smallInteger (-3, 3);
    std::uniform_real_distribution<float> continuous (-1.0f, 1.0f);

    for (int32_t N : { 8, 16, 64, 1024, 4096 })
    {
        std::uniform_int_distribution<int32_t> anyCount (0, N + 2);
        for (int trial = 0; trial < 12; ++trial)
        {
            std::vector<float> V (static_cast<std::size_t> (N));
            const bool withTies = trial % 3 != 2;
            for (float& v : V)
                v = withTies ? static_cast<float> (smallInteger (rng)) : continuous (rng);

            for (int32_t k : { 2, 3, N / 4, N / 2 + 1, N - 2, N - 1, anyCount (rng) })
                ASSERT_EQ (select (V, k), referenceSelect (V, k)) << "N = " << N << ", k = " << k << ", trial " << trial;
        }
    }
}
} // namespace
