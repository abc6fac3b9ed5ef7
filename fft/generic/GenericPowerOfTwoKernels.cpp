// The generic kernels of 32 to 4096 points: a first radix-4 pass (radix 8 when log2 N is odd) and
// radix-4 block stages, all in place on `in`, whose results lie in bit-reversed order; then the
// last pass, which does the stage of blocks of 4 and scatters the values into natural order in
// `out`. The scaled kernels scale in their first pass.

#include "generic/GenericKernelPlan.h"
#include "generic/GenericPowerOfTwoPasses.h"

namespace fft_generic
{
namespace
{
template <int radix, FftFamily F, bool scaled>
void firstPass (float* buffer, int32_t n, int32_t log2n)
{
    if constexpr (radix == 4 && scaled)
        firstPassRadix4InPlaceScaled<F> (buffer, n, log2n);
    else if constexpr (radix == 4)
        firstPassRadix4InPlace<F> (buffer, n);
    else if constexpr (scaled)
        firstPassRadix8InPlaceScaled<F> (buffer, n, log2n);
    else
        firstPassRadix8InPlace<F> (buffer, n);
}

template <FftFamily F, bool scaled>
void fft32 (float* out, float* in)
{
    firstPass<8, F, scaled> (in, 32, 5);
    lastPassRadix4Reorder<F> (out, in, 32);
}

template <FftFamily F, bool scaled>
void fft64 (float* out, float* in)
{
    firstPass<4, F, scaled> (in, 64, 6);
    stagePassRadix4<16, F> (in, 64);
    lastPassRadix4Reorder<F> (out, in, 64);
}

template <FftFamily F, bool scaled>
void fft128 (float* out, float* in)
{
    firstPass<8, F, scaled> (in, 128, 7);
    stagePassRadix4<16, F> (in, 128);
    lastPassRadix4Reorder<F> (out, in, 128);
}

template <FftFamily F, bool scaled>
void fft256 (float* out, float* in)
{
    firstPass<4, F, scaled> (in, 256, 8);
    stagePassRadix4<64, F> (in, 256);
    stagePassRadix4<16, F> (in, 256);
    lastPassRadix4Reorder<F> (out, in, 256);
}

template <FftFamily F, bool scaled>
void fft512 (float* out, float* in)
{
    firstPass<8, F, scaled> (in, 512, 9);
    stagePassRadix4<64, F> (in, 512);
    stagePassRadix4<16, F> (in, 512);
    lastPassRadix4Reorder<F> (out, in, 512);
}

template <FftFamily F, bool scaled>
void fft1024 (float* out, float* in)
{
    firstPass<4, F, scaled> (in, 1024, 10);
    stagePassRadix4<256, F> (in, 1024);
    stagePassRadix4<64, F> (in, 1024);
    stagePassRadix4<16, F> (in, 1024);
    lastPassRadix4Reorder<F> (out, in, 1024);
}

template <FftFamily F, bool scaled>
void fft2048 (float* out, float* in)
{
    firstPass<8, F, scaled> (in, 2048, 11);
    stagePassRadix4<256, F> (in, 2048);
    stagePassRadix4<64, F> (in, 2048);
    stagePassRadix4<16, F> (in, 2048);
    lastPassRadix4Reorder<F> (out, in, 2048);
}

template <FftFamily F, bool scaled>
void fft4096 (float* out, float* in)
{
    firstPass<4, F, scaled> (in, 4096, 12);
    stagePassRadix4<1024, F> (in, 4096);
    stagePassRadix4<256, F> (in, 4096);
    stagePassRadix4<64, F> (in, 4096);
    stagePassRadix4<16, F> (in, 4096);
    lastPassRadix4Reorder<F> (out, in, 4096);
}
} // namespace
} // namespace fft_generic

ORVANE_GENERIC_KERNELS (32, fft32)
ORVANE_GENERIC_KERNELS (64, fft64)
ORVANE_GENERIC_KERNELS (128, fft128)
ORVANE_GENERIC_KERNELS (256, fft256)
ORVANE_GENERIC_KERNELS (512, fft512)
ORVANE_GENERIC_KERNELS (1024, fft1024)
ORVANE_GENERIC_KERNELS (2048, fft2048)
ORVANE_GENERIC_KERNELS (4096, fft4096)
