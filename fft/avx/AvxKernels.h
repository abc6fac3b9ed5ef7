#pragma once

// The AVX tier's kernels (each an FftKernel): the forward and backward transforms of one size,
// unscaled and scaled by 1/N. They need a processor with usable AVX; the AVX size table hands
// them out.

#include "FftKernels.h"

// Powers of two.
FftKernel fftForward16Avx, fftBackward16Avx, fftForward16ScaledAvx, fftBackward16ScaledAvx;
FftKernel fftForward32Avx, fftBackward32Avx, fftForward32ScaledAvx, fftBackward32ScaledAvx;
FftKernel fftForward64Avx, fftBackward64Avx, fftForward64ScaledAvx, fftBackward64ScaledAvx;
FftKernel fftForward128Avx, fftBackward128Avx, fftForward128ScaledAvx, fftBackward128ScaledAvx;
FftKernel fftForward256Avx, fftBackward256Avx, fftForward256ScaledAvx, fftBackward256ScaledAvx;
FftKernel fftForward512Avx, fftBackward512Avx, fftForward512ScaledAvx, fftBackward512ScaledAvx;
FftKernel fftForward1024Avx, fftBackward1024Avx, fftForward1024ScaledAvx, fftBackward1024ScaledAvx;
FftKernel fftForward2048Avx, fftBackward2048Avx, fftForward2048ScaledAvx, fftBackward2048ScaledAvx;
FftKernel fftForward4096Avx, fftBackward4096Avx, fftForward4096ScaledAvx, fftBackward4096ScaledAvx;

// Mixed sizes 144 to 960.
FftKernel fftForward144Avx, fftBackward144Avx, fftForward144ScaledAvx, fftBackward144ScaledAvx;
FftKernel fftForward192Avx, fftBackward192Avx, fftForward192ScaledAvx, fftBackward192ScaledAvx;
FftKernel fftForward240Avx, fftBackward240Avx, fftForward240ScaledAvx, fftBackward240ScaledAvx;
FftKernel fftForward320Avx, fftBackward320Avx, fftForward320ScaledAvx, fftBackward320ScaledAvx;
FftKernel fftForward384Avx, fftBackward384Avx, fftForward384ScaledAvx, fftBackward384ScaledAvx;
FftKernel fftForward576Avx, fftBackward576Avx, fftForward576ScaledAvx, fftBackward576ScaledAvx;
FftKernel fftForward720Avx, fftBackward720Avx, fftForward720ScaledAvx, fftBackward720ScaledAvx;
FftKernel fftForward768Avx, fftBackward768Avx, fftForward768ScaledAvx, fftBackward768ScaledAvx;
FftKernel fftForward960Avx, fftBackward960Avx, fftForward960ScaledAvx, fftBackward960ScaledAvx;
