#pragma once

// The generic tier's own passes for its mixed-size kernels, besides the SSE passes it shares
// (sse/SsePasses.h). Each exists in a forward and a backward form, the template argument.
// Declarations only: the definitions are compiled for the baseline processor in GenericPasses.cpp.
//
// Layouts: split sub-transforms lie in split blocks of 4 (value k of sub-transform j at position
// L j + k); interleaved ones as (real, imaginary) pairs at value L j + k, for the lengths that are
// not multiples of 4. A split table argument is the generic twiddle table (r, L), an interleaved
// one the generic interleaved table (r, L). All buffers start on 16-byte boundaries; the passes
// check nothing:
// - first passes: read `in` only; the general forms need N a multiple of r, the Full forms N a
//   multiple of 4 r;
// - middle passes: destination and source distinct;
// - last passes: a null source means the sub-transforms lie in `out`, which the pass then rewrites
//   in place with the same result as from a separate source.

#include "FftFamily.h"

#include <cstdint>

namespace fft_generic
{
// The N / r r-point sub-transforms of the interleaved input: split for r = 4 and 8, interleaved
// for r = 5 and 6.
template <FftFamily F>
void firstPassRadix4Generic (float* out, const float* in, int32_t n);
template <FftFamily F>
void firstPassRadix4FullGeneric (float* out, const float* in, int32_t n);
template <FftFamily F>
void firstPassRadix8Generic (float* out, const float* in, int32_t n);
template <FftFamily F>
void firstPassRadix8FullGeneric (float* out, const float* in, int32_t n);
template <FftFamily F>
void firstPassRadix5Generic (float* out, const float* in, int32_t n);
template <FftFamily F>
void firstPassRadix6Generic (float* out, const float* in, int32_t n);

// N / L interleaved sub-transforms of length L into N / (3 L) of length 3 L.
template <FftFamily F>
void middlePassRadix3Generic (float* destination, const float* source, const float* table, int32_t n, int32_t length);

// The 15 split sub-transforms of length 4 of a 60-point kernel into 3 of length 20, with the
// generic table (5, 4).
template <FftFamily F>
void middlePassRadix5Generic (float* destination, const float* source);

// The r sub-transforms of length N / r (split for lastPassRadix3Generic, interleaved otherwise)
// into the interleaved, natural-order transform in `out`; the scaled forms multiply every value
// they load by scale.
template <FftFamily F>
void lastPassRadix3Generic (float* out, const float* source, const float* table, int32_t n);
template <FftFamily F>
void lastPassRadix3ScaledGeneric (float* out, const float* source, const float* table, int32_t n, float scale);
template <FftFamily F>
void lastPassRadix3InterleavedGeneric (float* out, const float* source, const float* table, int32_t n);
template <FftFamily F>
void lastPassRadix3InterleavedScaledGeneric (float* out, const float* source, const float* table, int32_t n, float scale);
template <FftFamily F>
void lastPassRadix5InterleavedGeneric (float* out, const float* source, const float* table, int32_t n);
template <FftFamily F>
void lastPassRadix5InterleavedScaledGeneric (float* out, const float* source, const float* table, int32_t n, float scale);
} // namespace fft_generic
