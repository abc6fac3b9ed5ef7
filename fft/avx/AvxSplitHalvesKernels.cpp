// The AVX kernels of 45, 60, 90 and 180 points, whose sub-transform lengths are not multiples of
// 8: three stages over split halves (the N real parts, then the N imaginary parts), from `in` to
// `out`, back to `in`, and a last pass into `out`. The middle stage is the kernel's own.

#include "avx/AvxKernelPlan.h"
#include "avx/AvxShortRuns.h"
#include "avx/AvxSmallSizePasses.h"
#include "avx/AvxTwiddleTables.h"

namespace fft_avx
{
namespace
{
// A middle stage of radix r over sub-transforms of length L = 5 or 6, from source to a distinct
// destination, with the twiddle rows (r, L), one group per iteration. Each row is a full vector
// whose lanes from L on belong to the next sub-transform (only the buffer's last imaginary parts
// are loaded masked). The runs of a group's result are stored in order as full vectors, each over
// the surplus lanes of the one before, and the last run with L lanes.
template <int radix, int32_t length, int32_t groups, FftFamily F>
[[gnu::always_inline]] inline void halvesMiddleStage (float* destination, const float* source, const float* twiddleRows)
{
    constexpr int32_t n = radix * length * groups;
    for (int32_t i = 0; i < groups; ++i)
    {
        const auto loadRow = [&] (int t) {
            const int32_t position = length * (i + groups * t);
            const Block row = {_mm256_loadu_ps (source + position), loadFirst (source + n + position, n - position)};
            return t == 0 ? row : twiddle<F> (row, loadBlock (twiddleRows + 16 * (t - 1)));
        };
        Block runs[radix];
        butterfly<radix, F> (loadRow, [&] (int q, Block value) { runs[q] = value; });
        for (int q = 0; q < radix; ++q)
        {
            const int32_t position = radix * length * i + length * q;
            const int lanes = q == radix - 1 ? length : blockWidth;
            storeFirst (destination + position, lanes, runs[q].re);
            storeFirst (destination + n + position, lanes, runs[q].im);
        }
    }
}

// How a pair stage finishes an odd number of groups: pairing costs a second butterfly of the group
// before and no mask, which pays for a small radix; going alone costs a masked load and stores.
enum class OddLastGroup
{
    pairedWithTheOneBefore, // computed with the group before it, which is written again with the same values
    alone                   // computed in the low lanes, stored with a masked last vector
};

// One component of the runs q = 0..r-1 (r odd) of the groups i and i + 1, whose results lie in the
// low and high halves of runs[q], as the contiguous floats of the two groups: vector j joins halves
// 2j and 2j + 1 of the sequence low(run 0) .. low(run r-1), high(run 0) .. high(run r-1).
template <int radix>
[[gnu::always_inline]] inline Vec joinedHalves (const Vec (&runs)[radix], int j)
{
    const int first = 2 * j, second = 2 * j + 1;
    const Vec a = runs[first % radix], b = runs[second % radix];
    if (second < radix)
        return _mm256_permute2f128_ps (a, b, 0x20);
    if (first < radix)
        return _mm256_blend_ps (a, b, 0xF0);
    return _mm256_permute2f128_ps (a, b, 0x31);
}

// Groups i and i + 1 of a middle stage of radix r (odd) over sub-transforms of length 4, from
// source to a distinct destination: one vector carries both (lanes 0..3 and 4..7), with twiddle
// rows that hold k = 0..3 twice, and their results are the 8 r consecutive floats from 4 r i of
// each half, stored as r full vectors. With `alone`, group i is the last one and has no partner:
// the high lanes of its last row's imaginary parts would pass the end of the source and are not
// loaded, and only its own 4 r floats are stored, the last vector masked.
template <int radix, int32_t groups, bool alone, FftFamily F>
[[gnu::always_inline]] inline void halvesGroupPair (float* destination, const float* source, const float* twiddleRowsTwice, int32_t i)
{
    static_assert (radix % 2 != 0, "the runs of a group pair are joined for an odd radix");
    constexpr int32_t length = 4, n = radix * length * groups;
    const auto loadRow = [&] (int t) {
        const int32_t position = length * (i + groups * t);
        const float* im = source + n + position;
        const Block row = {_mm256_loadu_ps (source + position), alone ? loadFirst (im, n - position) : _mm256_loadu_ps (im)};
        return t == 0 ? row : twiddle<F> (row, loadBlock (twiddleRowsTwice + 16 * (t - 1)));
    };
    Vec re[radix], im[radix];
    butterfly<radix, F> (loadRow, [&] (int q, Block value) {
        re[q] = value.re;
        im[q] = value.im;
    });
    float* to = destination + radix * length * i;
    constexpr int vectors = alone ? (radix + 1) / 2 : radix;
    for (int j = 0; j < vectors; ++j)
    {
        const int lanes = alone && j == vectors - 1 ? length : blockWidth;
        storeFirst (to + 8 * j, lanes, joinedHalves (re, j));
        storeFirst (to + n + 8 * j, lanes, joinedHalves (im, j));
    }
}

// The middle stage over all groups, in pairs; an odd last group goes as `odd` says.
template <int radix, int32_t groups, OddLastGroup odd, FftFamily F>
[[gnu::always_inline]] inline void halvesPairMiddleStage (float* destination, const float* source, const float* twiddleRowsTwice)
{
    for (int32_t i = 0; i + 1 < groups; i += 2)
        halvesGroupPair<radix, groups, false, F> (destination, source, twiddleRowsTwice, i);
    if constexpr (groups % 2 != 0)
    {
        if constexpr (odd == OddLastGroup::alone)
            halvesGroupPair<radix, groups, true, F> (destination, source, twiddleRowsTwice, groups - 1);
        else
            halvesGroupPair<radix, groups, false, F> (destination, source, twiddleRowsTwice, groups - 2);
    }
}

// 5 x 3 x 3
template <FftFamily F, bool scaled>
void fft45 (float* out, float* in)
{
    firstPass45Radix5<F> (out, in);
    halvesMiddleStage<3, 5, 3, F> (in, out, twiddleTableR3L5);
    if constexpr (scaled)
        lastPass45Radix3Scaled<F> (out, in);
    else
        lastPass45Radix3<F> (out, in);
}

// 4 x 3 x 5
template <FftFamily F, bool scaled>
void fft60 (float* out, float* in)
{
    firstPassRadix4Halves<F> (out, in, 60);
    halvesPairMiddleStage<3, 5, OddLastGroup::pairedWithTheOneBefore, F> (in, out, twiddleRowsR3L4Twice);
    runLastPass<scaled> (lastPassRadix5Halves<F>, lastPassRadix5HalvesScaled<F>, out, in, halvesTableR5L12, 60);
}

// 6 x 3 x 5
template <FftFamily F, bool scaled>
void fft90 (float* out, float* in)
{
    firstPass90Radix6<F> (out, in);
    halvesMiddleStage<3, 6, 5, F> (in, out, twiddleTableR3L6);
    runLastPass<scaled> (lastPassRadix5Halves<F>, lastPassRadix5HalvesScaled<F>, out, in, halvesTableR5L18, 90);
}

// 4 x 9 x 5
template <FftFamily F, bool scaled>
void fft180 (float* out, float* in)
{
    firstPassRadix4Halves<F> (out, in, 180);
    halvesPairMiddleStage<9, 5, OddLastGroup::alone, F> (in, out, twiddleRowsR9L4Twice);
    runLastPass<scaled> (lastPassRadix5Halves<F>, lastPassRadix5HalvesScaled<F>, out, in, halvesTableR5L36, 180);
}
} // namespace
} // namespace fft_avx

ORVANE_AVX_KERNELS (45, fft45)
ORVANE_AVX_KERNELS (60, fft60)
ORVANE_AVX_KERNELS (90, fft90)
ORVANE_AVX_KERNELS (180, fft180)
