// The generic kernels of 2, 4, 6, 8 and 16 points, straight-line code that reads its whole input
// before it stores anything, so that out may also be in. The scaled kernels multiply the input by
// the float nearest to 1/N first.

#include "generic/GenericKernelPlan.h"
#include "generic/GenericStages.h"
#include "generic/GenericTwiddleTables.h"

namespace fft_generic
{
namespace
{
// Value m of the interleaved input as a scalar complex value.
template <bool scaled>
scalar::Block loadValue (const float* in, int m, float scale)
{
    const scalar::Block value = {in[2 * m], in[2 * m + 1]};
    return scaled ? scalar::scaleBlock (value, scale) : value;
}

void storeValue (float* out, int k, scalar::Block value)
{
    out[2 * k] = value.re;
    out[2 * k + 1] = value.im;
}

// The same in both families.
template <bool scaled>
void fft2 (float* out, const float* in)
{
    const scalar::Block x0 = loadValue<scaled> (in, 0, 0.5f), x1 = loadValue<scaled> (in, 1, 0.5f);
    storeValue (out, 0, x0 + x1);
    storeValue (out, 1, x0 - x1);
}

template <FftFamily F, bool scaled>
void fft4 (float* out, float* in)
{
    scalar::Block x[4];
    for (int m = 0; m < 4; ++m)
        x[m] = loadValue<scaled> (in, m, 0.25f);
    scalar::dft4<F> (x[0], x[1], x[2], x[3]);
    for (int k = 0; k < 4; ++k)
        storeValue (out, k, x[k]);
}

// 2 x 3 without twiddle factors: with s_j = x_j + x_(j+3) and d_j = x_j - x_(j+3), the even
// outputs X[0], X[2], X[4] are the 3-point transform of s, and X[3], X[5], X[1] that of
// (d_0, -d_1, d_2), since ω_6^(j (3 + 2 q)) = (-1)^j ω_3^(j q).
template <FftFamily F, bool scaled>
void fft6 (float* out, float* in)
{
    scalar::Block x[6];
    for (int m = 0; m < 6; ++m)
        x[m] = loadValue<scaled> (in, m, 0.16666667f);
    scalar::Block s0 = x[0] + x[3], s1 = x[1] + x[4], s2 = x[2] + x[5];
    scalar::Block d0 = x[0] - x[3], d1 = x[4] - x[1], d2 = x[2] - x[5];
    scalar::dft3<F> (s0, s1, s2);
    scalar::dft3<F> (d0, d1, d2);
    storeValue (out, 0, s0);
    storeValue (out, 2, s1);
    storeValue (out, 4, s2);
    storeValue (out, 3, d0);
    storeValue (out, 5, d1);
    storeValue (out, 1, d2);
}

// Interleaved values times the family's fourth root of unity: -i forward, +i backward.
template <FftFamily F>
Vec interleavedTimesOmega4 (Vec v)
{
    const Vec swapped = _mm_shuffle_ps (v, v, _MM_SHUFFLE (2, 3, 0, 1));
    return _mm_xor_ps (swapped, F == FftFamily::forward ? _mm_setr_ps (0.0f, -0.0f, 0.0f, -0.0f) : _mm_setr_ps (-0.0f, 0.0f, -0.0f, 0.0f));
}

// Radix 4 over x[j + 2 m] with both groups j = 0, 1 side by side in interleaved vectors; the
// transpose into the split sub-transforms j, k = 0..3 in the lanes; radix 2 with ω_8^k.
template <FftFamily F, bool scaled>
void fft8 (float* out, float* in)
{
    Vec x[4];
    for (int m = 0; m < 4; ++m)
        x[m] = scaled ? mul (_mm_load_ps (in + 4 * m), splat (0.125f)) : _mm_load_ps (in + 4 * m);
    const Vec sum02 = add (x[0], x[2]), difference02 = sub (x[0], x[2]);
    const Vec sum13 = add (x[1], x[3]), rotated13 = interleavedTimesOmega4<F> (sub (x[1], x[3]));
    Vec y0 = add (sum02, sum13), y1 = add (difference02, rotated13), y2 = sub (sum02, sum13), y3 = sub (difference02, rotated13);
    _MM_TRANSPOSE4_PS (y0, y1, y2, y3); // y0, y1: real and imaginary parts of group 0; y2, y3: group 1
    const float h = 0.70710677f;
    const Block omega8 = {_mm_setr_ps (1.0f, h, 0.0f, -h), _mm_setr_ps (0.0f, -h, -1.0f, -h)};
    const Block even = {y0, y1}, odd = twiddle<F> (Block {y2, y3}, omega8);
    storeInterleaved (out, even + odd);
    storeInterleaved (out + 8, even - odd);
}

// Radix 4 over x[j + 4 m] with the groups j in the lanes; the transpose into the split
// sub-transforms; radix 4 with the table (4, 4).
template <FftFamily F, bool scaled>
void fft16 (float* out, float* in)
{
    Block rows[4];
    for (int m = 0; m < 4; ++m)
    {
        rows[m] = loadInterleavedRow (in + 8 * m);
        if constexpr (scaled)
            rows[m] = scaleBlock (rows[m], splat (0.0625f));
    }
    dft<4, F> (rows);
    _MM_TRANSPOSE4_PS (rows[0].re, rows[1].re, rows[2].re, rows[3].re);
    _MM_TRANSPOSE4_PS (rows[0].im, rows[1].im, rows[2].im, rows[3].im);
    for (int t = 1; t < 4; ++t)
        rows[t] = twiddle<F> (rows[t], loadBlock (twiddleTableR4L4 + 8 * (t - 1)));
    dft<4, F> (rows);
    for (int q = 0; q < 4; ++q)
        storeInterleaved (out + 8 * q, rows[q]);
}
} // namespace
} // namespace fft_generic

void fftSize2Generic (float* out, float* in) { fft_generic::fft2<false> (out, in); }
void fftSize2ScaledGeneric (float* out, float* in) { fft_generic::fft2<true> (out, in); }

ORVANE_GENERIC_KERNELS (4, fft4)
ORVANE_GENERIC_KERNELS (6, fft6)
ORVANE_GENERIC_KERNELS (8, fft8)
ORVANE_GENERIC_KERNELS (16, fft16)
