#pragma once

#include "FftFamily.h"
#include "FftKernels.h"

#include <cstdint>

// The size tables of the tiers. Each returns the tier's pair of the size, or null when the tier
// does not list the size. The processor is not tested: a caller of the AVX table must know that
// AVX is usable before running what it returns.
const FftKernelPair* getForwardFftKernelsAvx (int32_t size);
const FftKernelPair* getBackwardFftKernelsAvx (int32_t size);
const FftKernelPair* getForwardFftKernelsGeneric (int32_t size);
const FftKernelPair* getBackwardFftKernelsGeneric (int32_t size);

// The getters' choice for a processor with or without usable AVX: the AVX table, falling back to
// the generic one; without AVX the SSE table for the SSE sizes and the generic one otherwise.
const FftKernelPair* selectFftKernels (FftFamily family, bool avxUsable, int32_t size);
