#pragma once

#include <cstdint>

// Fixed-size complex DFTs on single-precision data.
//
// A kernel transforms N interleaved complex values (real part first, value n at floats 2n and
// 2n + 1); N is fixed by the kernel. On return `out` holds X[0..N-1] in natural order:
//   forward family:  X[k] = sum over n of x[n] e^(-2 pi i n k / N)
//   backward family: X[k] = sum over n of x[n] e^(+2 pi i n k / N)
// and the scaled kernel of a pair delivers the same times the float nearest to 1/N.
//
// Contract of every kernel, whichever tier serves it:
// - `in` supplies the input and is then used as work space: its contents are undefined afterwards;
// - `out` and `in` are two distinct buffers of 8 N bytes that do not overlap;
// - both are 16-byte aligned (one tier needs it, and a caller cannot know which tier answers);
// - it touches nothing else but its own stack and constant tables, allocates nothing, takes no
//   lock, cannot fail, and may run on any number of threads at once on distinct buffers.
using FftKernel = void (float* out, float* in);

// The kernels of one size, sign family and tier: constant data of static lifetime.
struct FftKernelPair
{
    FftKernel* unscaled;
    FftKernel* scaled; // times the float nearest to 1/N
};

// The pair of the given size, served by the best tier the processor can run, or null when no tier
// has the size. The processor is tested on every call: meant for set-up time, not per block.
const FftKernelPair* getForwardFftKernels (int32_t size);
const FftKernelPair* getBackwardFftKernels (int32_t size);
