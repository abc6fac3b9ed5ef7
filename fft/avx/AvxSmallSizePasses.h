#pragma once

// The AVX passes that only the kernels of the small mixed sizes call. Each exists in a forward and
// a backward form, the template argument; the last passes also in a scaled form. Declarations
// only: the definitions are compiled with AVX in AvxSmallSizePasses.cpp.
//
// Split halves: the N real parts of a buffer in order, then its N imaginary parts. No pass checks
// its arguments, and none touches a byte outside the 8 N bytes of its buffers:
// - first passes read `in` only and write every value of their result to `out`;
// - firstPassRadix4Halves needs N = 4 L with L >= 8, lastPassRadix5Halves N = 5 L with L >= 8;
// - the last passes with a source read it and write `out`, two distinct buffers;
//   lastPass48Radix6 works in place on `out`.

#include "FftFamily.h"

#include <cstdint>

namespace fft_avx
{
// The N / 4 four-point sub-transforms of the interleaved input, into `out` in split halves.
template <FftFamily F>
void firstPassRadix4Halves (float* out, const float* in, int32_t n);

// The 9 five-point sub-transforms of 45 points and the 15 six-point ones of 90, in split halves.
template <FftFamily F>
void firstPass45Radix5 (float* out, const float* in);
template <FftFamily F>
void firstPass90Radix6 (float* out, const float* in);

// The first radix-8 stage of 24, 40, 48 and 72 points: the 3, 5, 6 and 9 eight-point
// sub-transforms as split blocks.
template <FftFamily F>
void firstPass24Radix8 (float* out, const float* in);
template <FftFamily F>
void firstPass40Radix8 (float* out, const float* in);
template <FftFamily F>
void firstPass48Radix8 (float* out, const float* in);
template <FftFamily F>
void firstPass72Radix8 (float* out, const float* in);

// The 5 sub-transforms of length N / 5 in split halves, with the halves table (5, N / 5), into the
// interleaved, natural-order transform in `out`; the scaled form multiplies every loaded value by
// scale first.
template <FftFamily F>
void lastPassRadix5Halves (float* out, const float* source, const float* table, int32_t n);
template <FftFamily F>
void lastPassRadix5HalvesScaled (float* out, const float* source, const float* table, int32_t n, float scale);

// The 3 sub-transforms of length 15 in split halves into the 45-point transform; scaled by 1/45.
template <FftFamily F>
void lastPass45Radix3 (float* out, const float* source);
template <FftFamily F>
void lastPass45Radix3Scaled (float* out, const float* source);

// The 6 eight-point sub-transforms that `out` holds as split blocks, replaced by the 48-point
// transform; scaled by 1/48.
template <FftFamily F>
void lastPass48Radix6 (float* out);
template <FftFamily F>
void lastPass48Radix6Scaled (float* out);
} // namespace fft_avx
