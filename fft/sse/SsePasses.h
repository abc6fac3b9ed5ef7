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
#include "sse/SseTwiddleTables.h"

#include <cstdint>

namespace fft_sse
{
// The forms the kernels' plans call, written once for both vector tiers.
#include "common/SplitBlockPasses.inc"

// The tier's pass routines, which the generic tier calls too. The ones of one size carry their
// table (and for 1/144 their scale) themselves.
template <FftFamily F>
inline void firstPassRadix8Sse (float* out, const float* in, int32_t n)
{
    firstPassRadix8<F> (out, in, n);
}

template <FftFamily F>
inline void middlePassRadix4Sse (float* destination, const float* source, const float* table, int32_t n, int32_t length)
{
    middlePassRadix4<F> (destination, source, table, n, length);
}

template <FftFamily F>
inline void middlePassRadix8Sse (float* destination, const float* source, const float* table, int32_t n, int32_t length)
{
    middlePassRadix8<F> (destination, source, table, n, length);
}

template <FftFamily F>
inline void middlePassRadix5Sse (float* destination, const float* source)
{
    middlePassRadix5<F> (destination, source, 320);
}

template <FftFamily F>
inline void lastPassRadix4Sse (float* out, const float* source, const float* table, int32_t n)
{
    lastPassRadix4<F> (out, source, table, n);
}

template <FftFamily F>
inline void lastPassRadix4ScaledSse (float* out, const float* source, const float* table, int32_t n, float scale)
{
    lastPassRadix4Scaled<F> (out, source, table, n, scale);
}

template <FftFamily F>
inline void lastPassRadix5Sse (float* out, const float* source, const float* table, int32_t n)
{
    lastPassRadix5<F> (out, source, table, n);
}

template <FftFamily F>
inline void lastPassRadix5ScaledSse (float* out, const float* source, const float* table, int32_t n, float scale)
{
    lastPassRadix5Scaled<F> (out, source, table, n, scale);
}

template <FftFamily F>
inline void lastPassRadix3Sse (float* out, const float* source)
{
    lastPassRadix3<F> (out, source, twiddleTableR3L48, 144);
}

template <FftFamily F>
inline void lastPassRadix3ScaledSse (float* out, const float* source)
{
    lastPassRadix3Scaled<F> (out, source, twiddleTableR3L48, 144, 1.0f / 144.0f);
}
} // namespace fft_sse
