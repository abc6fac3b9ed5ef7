#pragma once

// The SSE tier's kernels (each an FftKernel): the forward and backward transforms of one size,
// unscaled and scaled by 1/N. They run on every x86-64 processor; the getters hand them out on
// processors without usable AVX.

#include "FftKernels.h"

// Powers of two.
FftKernel fftForward64Sse, fftBackward64Sse, fftForward64ScaledSse, fftBackward64ScaledSse;
FftKernel fftForward128Sse, fftBackward128Sse, fftForward128ScaledSse, fftBackward128ScaledSse;
FftKernel fftForward256Sse, fftBackward256Sse, fftForward256ScaledSse, fftBackward256ScaledSse;
FftKernel fftForward512Sse, fftBackward512Sse, fftForward512ScaledSse, fftBackward512ScaledSse;
FftKernel fftForward1024Sse, fftBackward1024Sse, fftForward1024ScaledSse, fftBackward1024ScaledSse;
FftKernel fftForward2048Sse, fftBackward2048Sse, fftForward2048ScaledSse, fftBackward2048ScaledSse;
FftKernel fftForward4096Sse, fftBackward4096Sse, fftForward4096ScaledSse, fftBackward4096ScaledSse;

// Mixed sizes 144 to 960.
FftKernel fftForward144Sse, fftBackward144Sse, fftForward144ScaledSse, fftBackward144ScaledSse;
FftKernel fftForward192Sse, fftBackward192Sse, fftForward192ScaledSse, fftBackward192ScaledSse;
FftKernel fftForward240Sse, fftBackward240Sse, fftForward240ScaledSse, fftBackward240ScaledSse;
FftKernel fftForward320Sse, fftBackward320Sse, fftForward320ScaledSse, fftBackward320ScaledSse;
FftKernel fftForward384Sse, fftBackward384Sse, fftForward384ScaledSse, fftBackward384ScaledSse;
FftKernel fftForward576Sse, fftBackward576Sse, fftForward576ScaledSse, fftBackward576ScaledSse;
FftKernel fftForward720Sse, fftBackward720Sse, fftForward720ScaledSse, fftBackward720ScaledSse;
FftKernel fftForward768Sse, fftBackward768Sse, fftForward768ScaledSse, fftBackward768ScaledSse;
FftKernel fftForward960Sse, fftBackward960Sse, fftForward960ScaledSse, fftBackward960ScaledSse;
