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

// A middle stage of radix r over sub-transforms of length 4, from source to a distinct destination:
// one vector carries the groups i and i + 1 (lanes 0..3 and 4..7), with twiddle rows that hold
// k = 0..3 twice, and each result's halves go to the runs of their groups. An odd last group is
// paired with the one before it, which is computed and written again with the same values.
template <int radix, int32_t groups, FftFamily F>
[[gnu::always_inline]] inline void halvesPairMiddleStage (float* destination, const float* source, const float* twiddleRowsTwice)
{
    constexpr int32_t length = 4, n = radix * length * groups, span = radix * length;
    const auto pair = [&] (int32_t i) {
        const auto loadRow = [&] (int t) {
            const Block row = loadHalves (source + length * (i + groups * t), n);
            return t == 0 ? row : twiddle<F> (row, loadBlock (twiddleRowsTwice + 16 * (t - 1)));
        };
        const auto storeRuns = [&] (int q, Block value) {
            float* first = destination + span * i + length * q;
            _mm_storeu_ps (first, _mm256_castps256_ps128 (value.re));
            _mm_storeu_ps (first + n, _mm256_castps256_ps128 (value.im));
            _mm_storeu_ps (first + span, _mm256_extractf128_ps (value.re, 1));
            _mm_storeu_ps (first + span + n, _mm256_extractf128_ps (value.im, 1));
        };
        butterfly<radix, F> (loadRow, storeRuns);
    };
    for (int32_t i = 0; i + 1 < groups; i += 2)
        pair (i);
    if (groups % 2 != 0)
        pair (groups - 2);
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
    halvesPairMiddleStage<3, 5, F> (in, out, twiddleRowsR3L4Twice);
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
    halvesPairMiddleStage<9, 5, F> (in, out, twiddleRowsR9L4Twice);
    runLastPass<scaled> (lastPassRadix5Halves<F>, lastPassRadix5HalvesScaled<F>, out, in, halvesTableR5L36, 180);
}
} // namespace
} // namespace fft_avx

ORVANE_AVX_KERNELS (45, fft45)
ORVANE_AVX_KERNELS (60, fft60)
ORVANE_AVX_KERNELS (90, fft90)
ORVANE_AVX_KERNELS (180, fft180)
