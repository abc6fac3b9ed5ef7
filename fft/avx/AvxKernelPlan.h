#pragma once

// What the AVX kernels' plans share: the choice of a shared last pass's form and the wrappers that
// give each plan its four named kernels. Included by the AVX kernel units only.

#include "FftFamily.h"
#include "avx/AvxKernels.h"

#include <cstdint>

namespace fft_avx
{
// The scaled form of a shared last pass, with the float nearest to 1/N, in a scaled kernel;
// the unscaled form otherwise.
template <bool scaled, typename UnscaledPass, typename ScaledPass>
inline void runLastPass (UnscaledPass unscaledPass, ScaledPass scaledPass, float* out, const float* source, const float* table, int32_t n)
{
    if constexpr (scaled)
        scaledPass (out, source, table, n, 1.0f / static_cast<float> (n));
    else
        unscaledPass (out, source, table, n);
}
} // namespace fft_avx

// The four kernels of size n, from the plan template fft_avx::plan<FftFamily, bool scaled>.
#define ORVANE_AVX_KERNELS(n, plan)                                                                       \
    void fftForward##n##Avx (float* out, float* in) { fft_avx::plan<FftFamily::forward, false> (out, in); }   \
    void fftBackward##n##Avx (float* out, float* in) { fft_avx::plan<FftFamily::backward, false> (out, in); } \
    void fftForward##n##ScaledAvx (float* out, float* in) { fft_avx::plan<FftFamily::forward, true> (out, in); } \
    void fftBackward##n##ScaledAvx (float* out, float* in) { fft_avx::plan<FftFamily::backward, true> (out, in); }
