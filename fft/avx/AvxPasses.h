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
#include "common/SplitBlockPasses.inc"
} // namespace fft_avx
