#pragma once

// The SSE tier's shared split-block passes (4 complex values per split block), which the generic
// tier calls as well. Each exists in a forward and a backward form, the template argument.
// Declarations only: the definitions are compiled for the baseline processor in SsePasses.cpp.
//
// N is the kernel's size and L the length of the sub-transforms that a pass reads; a table
// argument is the twiddle table (r, L) of the pass, in split blocks of 4. Both buffers and the
// table start on 16-byte boundaries. No pass checks its arguments:
// - firstPassRadix8Sse: N a multiple of 8 and at least 32; reads `in` only;
// - middle passes: L a multiple of 4, N a multiple of r L, destination and source distinct;
// - last passes: N / r a multiple of 4; a null source means the sub-transforms lie in `out`,
//   which the pass then rewrites in place with the same result as from a separate source.

#include "FftFamily.h"

#include <cstdint>

namespace fft_sse
{
// The N / 8 eight-point sub-transforms of the interleaved input, into `out`.
template <FftFamily F>
void firstPassRadix8Sse (float* out, const float* in, int32_t n);

// N / L sub-transforms of length L into N / (r L) of length r L.
template <FftFamily F>
void middlePassRadix4Sse (float* destination, const float* source, const float* table, int32_t n, int32_t length);
template <FftFamily F>
void middlePassRadix8Sse (float* destination, const float* source, const float* table, int32_t n, int32_t length);

// The 40 eight-point sub-transforms of a 320-point kernel into 8 of length 40, with the table (5, 8).
template <FftFamily F>
void middlePassRadix5Sse (float* destination, const float* source);

// The r sub-transforms of length N / r into the interleaved, natural-order transform in `out`.
template <FftFamily F>
void lastPassRadix4Sse (float* out, const float* source, const float* table, int32_t n);
template <FftFamily F>
void lastPassRadix5Sse (float* out, const float* source, const float* table, int32_t n);

// The same multiplied by scale, which is applied to every value the pass loads.
template <FftFamily F>
void lastPassRadix4ScaledSse (float* out, const float* source, const float* table, int32_t n, float scale);
template <FftFamily F>
void lastPassRadix5ScaledSse (float* out, const float* source, const float* table, int32_t n, float scale);

// The last stage of a 144-point kernel from its 3 sub-transforms of length 48, with the table
// (3, 48); the scaled form multiplies by 1/144.
template <FftFamily F>
void lastPassRadix3Sse (float* out, const float* source);
template <FftFamily F>
void lastPassRadix3ScaledSse (float* out, const float* source);
} // namespace fft_sse
