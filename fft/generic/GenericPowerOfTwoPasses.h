#pragma once

// The passes of the generic tier's power-of-two kernels of 32 to 4096 points: an in-place
// decimation of the work buffer into blocks whose results come out in bit-reversed order, and a
// last pass that finishes the transform and scatters it into natural order. Each exists in a
// forward and a backward form, the template argument. Declarations only: the definitions are
// compiled for the baseline processor in GenericPowerOfTwoPasses.cpp.
//
// The work buffer (16-byte aligned, N = 2^n complex values) holds split blocks of 4 after the
// first pass; position p is value p of that layout. Block b of length L is the run of positions
// b L .. b L + L - 1; its twiddle is w_b = e^(-i pi vdc(b) / 2) (conjugated backward), vdc(b) the
// bits of b mirrored behind the binary point.

#include "FftFamily.h"

#include <cstdint>

namespace fft_generic
{
// The first pass, in place, radix R = 4 (N = 64, 256, 1024, 4096) or 8 (N = 32, 128, 512,
// 2048), Q = N / R: the R-point transform Y of x[j + Q m], m = 0..R-1, is stored with Y[q] at
// position j + rev(q) Q (rev over log2 R bits). The scaled forms multiply every loaded value by
// 2^-n, given n = log2 N.
template <FftFamily F>
void firstPassRadix4InPlace (float* buffer, int32_t n);
template <FftFamily F>
void firstPassRadix4InPlaceScaled (float* buffer, int32_t n, int32_t log2n);
template <FftFamily F>
void firstPassRadix8InPlace (float* buffer, int32_t n);
template <FftFamily F>
void firstPassRadix8InPlaceScaled (float* buffer, int32_t n, int32_t log2n);

// Radix-4 butterflies over the block of L positions (L a multiple of 16) at `block`: for each
// j < L / 4, a_m = position j + m L / 4 (times w_b^m in the twiddled form, block number b) and
// Z[q] of their 4-point transform goes to position j + rev_2(q) L / 4.
template <FftFamily F>
void blockButterflyRadix4 (float* block, int32_t length);
template <FftFamily F>
void blockButterflyRadix4Twiddled (float* block, int32_t length, int32_t b);

// One stage over all N / L blocks of length L (16, 64, 256 or 1024): block 0 without twiddles,
// then the blocks 1, 2, ... with theirs.
template <int32_t length, FftFamily F>
void stagePassRadix4 (float* buffer, int32_t n);

// The stage of blocks of 4 positions, after which position i holds X[rev_n(i)], and the scatter:
// the 16 positions of group g go to out[rev_n(16 g) + rev_4(s) N / 16], s = 0..15, as interleaved
// pairs. Reads the buffer, writes `out`, which must be another buffer.
template <FftFamily F>
void lastPassRadix4Reorder (float* out, const float* buffer, int32_t n);
} // namespace fft_generic
