#pragma once

// The AVX tier's shared split-block passes (8 complex values per split block). Each exists in a
// forward and a backward form, the template argument; the last passes also in a scaled form.
// Declarations only: the definitions are compiled with AVX in AvxPasses.cpp, so any unit may
// call them, on a processor with usable AVX.
//
// N is the kernel's size and L the length of the sub-transforms that a pass reads; a table
// argument is the twiddle table (r, L) of the pass. No pass checks its arguments:
// - firstPassRadix8: N a multiple of 8 and at least 64; reads `in` only;
// - middle passes: L a multiple of 8, N a multiple of r L, destination and source distinct;
// - last passes: N / r a multiple of 8; a null source means the sub-transforms lie in `out`,
//   which the pass then rewrites in place with the same result as from a separate source.

#include "FftFamily.h"

#include <cstdint>

namespace fft_avx
{
// The N / 8 eight-point sub-transforms of the interleaved input, into `out`.
template <FftFamily F>
void firstPassRadix8 (float* out, const float* in, int32_t n);

// N / L sub-transforms of length L into N / (r L) of length r L.
template <FftFamily F>
void middlePassRadix4 (float* destination, const float* source, const float* table, int32_t n, int32_t length);
template <FftFamily F>
void middlePassRadix8 (float* destination, const float* source, const float* table, int32_t n, int32_t length);

// N / 8 eight-point sub-transforms into N / 40 of length 40, with the table (5, 8).
template <FftFamily F>
void middlePassRadix5 (float* destination, const float* source, int32_t n);

// The r sub-transforms of length N / r into the interleaved, natural-order transform in `out`.
template <FftFamily F>
void lastPassRadix3 (float* out, const float* source, const float* table, int32_t n);
template <FftFamily F>
void lastPassRadix4 (float* out, const float* source, const float* table, int32_t n);
template <FftFamily F>
void lastPassRadix5 (float* out, const float* source, const float* table, int32_t n);

// The same multiplied by scale, which is applied to every value the pass loads.
template <FftFamily F>
void lastPassRadix3Scaled (float* out, const float* source, const float* table, int32_t n, float scale);
template <FftFamily F>
void lastPassRadix4Scaled (float* out, const float* source, const float* table, int32_t n, float scale);
template <FftFamily F>
void lastPassRadix5Scaled (float* out, const float* source, const float* table, int32_t n, float scale);
} // namespace fft_avx
