#include "generic/GenericPowerOfTwoPasses.h"
#include "generic/GenericStages.h"
#include "generic/GenericTwiddleTables.h"

#include <cstring>

namespace fft_generic
{
namespace
{
// q with its log2 r binary digits reversed: rev_2 for r = 4, rev_3 for r = 8.
template <int radix>
constexpr int reversedDigits (int q)
{
    if constexpr (radix == 4)
        return ((q & 1) << 1) | (q >> 1);
    else
        return ((q & 1) << 2) | (q & 2) | (q >> 2);
}

// 2^-n, built as the float with biased exponent 127 - n and no mantissa bits.
float twoToTheMinus (int32_t n)
{
    const uint32_t bits = static_cast<uint32_t> (127 - n) << 23;
    float value;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}

// Four consecutive positions j of the first pass at a time: their rows, the interleaved values
// x[j + Q m], fill exactly the split blocks that their results replace.
template <int radix, FftFamily F, bool scaled>
void firstPassInPlace (float* buffer, int32_t n, float scale)
{
    const int32_t quotient = n / radix;
    const Vec factor = splat (scale);
    for (int32_t j = 0; j < quotient; j += blockWidth)
        butterfly<radix, F> (
            [&] (int m) {
                const Block row = loadInterleavedRow (buffer + 2 * (j + quotient * m));
                return scaled ? scaleBlock (row, factor) : row;
            },
            [&] (int q, Block value) { storeBlock (buffer + 2 * (j + quotient * reversedDigits<radix> (q)), value); });
}

// One block of a radix-4 stage, with the twiddles w_b, w_b^2, w_b^3 in every lane; block 0,
// whose twiddles are all 1, multiplies by none.
template <FftFamily F, bool twiddled>
[[gnu::always_inline]] inline void blockStage (float* block, int32_t length, int32_t b)
{
    const int32_t quarter = length / 4;
    Block powers[3] = {};
    if constexpr (twiddled)
        for (int m = 1; m < 4; ++m)
            powers[m - 1] = {splat (blockTwiddleTable[2 * (m - 1)][b]), splat (blockTwiddleTable[2 * (m - 1) + 1][b])};
    for (int32_t j = 0; j < quarter; j += blockWidth)
        butterfly<4, F> (
            [&] (int m) {
                const Block row = loadBlock (block + 2 * (j + quarter * m));
                if constexpr (twiddled)
                    if (m > 0)
                        return twiddle<F> (row, powers[m - 1]);
                return row;
            },
            [&] (int q, Block value) { storeBlock (block + 2 * (j + quarter * reversedDigits<4> (q)), value); });
}
} // namespace

template <FftFamily F>
void firstPassRadix4InPlace (float* buffer, int32_t n)
{
    firstPassInPlace<4, F, false> (buffer, n, 1.0f);
}

template <FftFamily F>
void firstPassRadix4InPlaceScaled (float* buffer, int32_t n, int32_t log2n)
{
    firstPassInPlace<4, F, true> (buffer, n, twoToTheMinus (log2n));
}

template <FftFamily F>
void firstPassRadix8InPlace (float* buffer, int32_t n)
{
    firstPassInPlace<8, F, false> (buffer, n, 1.0f);
}

template <FftFamily F>
void firstPassRadix8InPlaceScaled (float* buffer, int32_t n, int32_t log2n)
{
    firstPassInPlace<8, F, true> (buffer, n, twoToTheMinus (log2n));
}

template <FftFamily F>
void blockButterflyRadix4 (float* block, int32_t length)
{
    blockStage<F, false> (block, length, 0);
}

template <FftFamily F>
void blockButterflyRadix4Twiddled (float* block, int32_t length, int32_t b)
{
    blockStage<F, true> (block, length, b);
}

template <int32_t length, FftFamily F>
void stagePassRadix4 (float* buffer, int32_t n)
{
    blockStage<F, false> (buffer, length, 0);
    for (int32_t b = 1; b < n / length; ++b)
        blockStage<F, true> (buffer + 2 * length * b, length, b);
}

template <FftFamily F>
void lastPassRadix4Reorder (float* out, const float* buffer, int32_t n)
{
    const uint16_t* groupStarts = bitReversalIndexTable + n / 16 - 2;
    const std::ptrdiff_t sixteenth = 2 * std::ptrdiff_t {n / 16}; // floats from out[i] to out[i + N / 16]
    // Result q of lane l (block 4 g + l) lies at position 16 g + 4 l + rev_2(q), whose natural
    // index is rev_n(16 g) + (4 q + rev_2(l)) N / 16.
    const std::ptrdiff_t laneOffsets[4] = {0, 2 * sixteenth, sixteenth, 3 * sixteenth};
    for (int32_t g = 0; g < n / 16; ++g)
    {
        // Position m of the blocks 4 g .. 4 g + 3, one block per lane.
        const float* group = buffer + 32 * g;
        Vec re[4] = {loadVec<Placement::aligned> (group), loadVec<Placement::aligned> (group + 8), loadVec<Placement::aligned> (group + 16),
                     loadVec<Placement::aligned> (group + 24)};
        Vec im[4] = {loadVec<Placement::aligned> (group + 4), loadVec<Placement::aligned> (group + 12),
                     loadVec<Placement::aligned> (group + 20), loadVec<Placement::aligned> (group + 28)};
        _MM_TRANSPOSE4_PS (re[0], re[1], re[2], re[3]);
        _MM_TRANSPOSE4_PS (im[0], im[1], im[2], im[3]);
        float* first = out + groupStarts[g];
        butterfly<4, F> (
            [&] (int m) {
                const Block row = {re[m], im[m]};
                if (m == 0)
                    return row;
                const Block power = {loadVec<Placement::aligned> (blockTwiddleTable[2 * (m - 1)] + 4 * g),
                                     loadVec<Placement::aligned> (blockTwiddleTable[2 * (m - 1) + 1] + 4 * g)};
                return twiddle<F> (row, power);
            },
            [&] (int q, Block value) { storeLanes (first + 4 * q * sixteenth, laneOffsets, value); });
    }
}

// Both forms of every pass, for the kernels and the tests.
#define ORVANE_GENERIC_BOTH_FORMS(name, parameters)     \
    template void name<FftFamily::forward> parameters; \
    template void name<FftFamily::backward> parameters;

ORVANE_GENERIC_BOTH_FORMS (firstPassRadix4InPlace, (float*, int32_t))
ORVANE_GENERIC_BOTH_FORMS (firstPassRadix4InPlaceScaled, (float*, int32_t, int32_t))
ORVANE_GENERIC_BOTH_FORMS (firstPassRadix8InPlace, (float*, int32_t))
ORVANE_GENERIC_BOTH_FORMS (firstPassRadix8InPlaceScaled, (float*, int32_t, int32_t))
ORVANE_GENERIC_BOTH_FORMS (blockButterflyRadix4, (float*, int32_t))
ORVANE_GENERIC_BOTH_FORMS (blockButterflyRadix4Twiddled, (float*, int32_t, int32_t))
ORVANE_GENERIC_BOTH_FORMS (lastPassRadix4Reorder, (float*, const float*, int32_t))

#define ORVANE_GENERIC_STAGE_FORMS(length)                                      \
    template void stagePassRadix4<length, FftFamily::forward> (float*, int32_t); \
    template void stagePassRadix4<length, FftFamily::backward> (float*, int32_t);

ORVANE_GENERIC_STAGE_FORMS (16)
ORVANE_GENERIC_STAGE_FORMS (64)
ORVANE_GENERIC_STAGE_FORMS (256)
ORVANE_GENERIC_STAGE_FORMS (1024)
} // namespace fft_generic
