/*
 * Each line declares one size's four kernels, which a defining unit expands with
 * ORVANE_AVX_KERNELS (n, plan): 16 and 32 from register-only code, 64 to 4096 from the shared
 * power-of-two plans, 144 to 960 from the shared mixed plans. Forward and backward use conjugate
 * roots of unity, so the scaled backward kernel applied to the unscaled forward result of the same
 * size gives back the input up to rounding.
 */
#pragma once

// The AVX tier's kernels (each an FftKernel): the forward and backward transforms of one size,
// unscaled and scaled by 1/N. They need a processor with usable AVX; the AVX size table hands
// them out.

#include "FftKernels.h"

// Powers of two.
FftKernel fftForward16Avx, fftBackward16Avx, fftForward16ScaledAvx, fftBackward16ScaledAvx;
// Like the 16-point kernels, the 32-point ones keep every intermediate in registers: eight
// interleaved quads are loaded, multiplied by 1/32 in the scaled form, and out is written once.
FftKernel fftForward32Avx, fftBackward32Avx, fftForward32ScaledAvx, fftBackward32ScaledAvx;
// From 64 on, each power of two is a multiple of 8 that is at least 64, the sizes firstPassRadix8
// accepts.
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

// Mixed sizes 12 to 640: straight-line, split-block and split-halves kernels.
FftKernel fftForward12Avx, fftBackward12Avx, fftForward12ScaledAvx, fftBackward12ScaledAvx;
FftKernel fftForward15Avx, fftBackward15Avx, fftForward15ScaledAvx, fftBackward15ScaledAvx;
FftKernel fftForward20Avx, fftBackward20Avx, fftForward20ScaledAvx, fftBackward20ScaledAvx;
// The 8-point first stages for 24, 40 and 48 cover 3, 5 and 6 sub-transforms and mask the row
// loads that would run past the end of in.
FftKernel fftForward24Avx, fftBackward24Avx, fftForward24ScaledAvx, fftBackward24ScaledAvx;
FftKernel fftForward30Avx, fftBackward30Avx, fftForward30ScaledAvx, fftBackward30ScaledAvx;
FftKernel fftForward36Avx, fftBackward36Avx, fftForward36ScaledAvx, fftBackward36ScaledAvx;
FftKernel fftForward40Avx, fftBackward40Avx, fftForward40ScaledAvx, fftBackward40ScaledAvx;
// 45 has a radix-5 first pass into split halves, whose ninth sub-transform is computed one float
// at a time, and a radix-3 last pass with the halves table (3, 15).
FftKernel fftForward45Avx, fftBackward45Avx, fftForward45ScaledAvx, fftBackward45ScaledAvx;
// The radix-6 last pass for 48 takes a null source and so rewrites the sub-transforms in out in
// place.
FftKernel fftForward48Avx, fftBackward48Avx, fftForward48ScaledAvx, fftBackward48ScaledAvx;
FftKernel fftForward60Avx, fftBackward60Avx, fftForward60ScaledAvx, fftBackward60ScaledAvx;
FftKernel fftForward72Avx, fftBackward72Avx, fftForward72ScaledAvx, fftBackward72ScaledAvx;
FftKernel fftForward80Avx, fftBackward80Avx, fftForward80ScaledAvx, fftBackward80ScaledAvx;
// The radix-6 first pass for 90 runs two groups of eight sub-transforms, 0..7 and 7..14, so
// sub-transform 7 is computed and stored twice with equal values.
FftKernel fftForward90Avx, fftBackward90Avx, fftForward90ScaledAvx, fftBackward90ScaledAvx;
FftKernel fftForward96Avx, fftBackward96Avx, fftForward96ScaledAvx, fftBackward96ScaledAvx;
FftKernel fftForward120Avx, fftBackward120Avx, fftForward120ScaledAvx, fftBackward120ScaledAvx;
FftKernel fftForward160Avx, fftBackward160Avx, fftForward160ScaledAvx, fftBackward160ScaledAvx;
FftKernel fftForward180Avx, fftBackward180Avx, fftForward180ScaledAvx, fftBackward180ScaledAvx;
FftKernel fftForward288Avx, fftBackward288Avx, fftForward288ScaledAvx, fftBackward288ScaledAvx;
FftKernel fftForward360Avx, fftBackward360Avx, fftForward360ScaledAvx, fftBackward360ScaledAvx;
FftKernel fftForward480Avx, fftBackward480Avx, fftForward480ScaledAvx, fftBackward480ScaledAvx;
FftKernel fftForward640Avx, fftBackward640Avx, fftForward640ScaledAvx, fftBackward640ScaledAvx;
