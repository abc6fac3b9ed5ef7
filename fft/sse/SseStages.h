#pragma once

// The SSE tier's primitives and, compiled with them, the shared split-block butterflies and stages
// (four complex values per split block). Only the SSE translation units include this header;
// everything in it lives in fft_sse.

#ifdef __AVX__
#error "the SSE tier runs on processors without AVX: compile it without -mavx"
#endif

#include "FftFamily.h"

#include <cstddef>
#include <cstdint>
#include <xmmintrin.h>

namespace fft_sse
{
#include "sse/Vector128.inc"

#include "common/SplitBlockButterflies.inc"
#include "common/SplitBlockStages.inc"
} // namespace fft_sse
