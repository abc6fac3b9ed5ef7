// DO NOT EDIT: written by fft/tools/GenerateFftTwiddleTables.cpp
// (cmake --build <build directory> --target orvane_fft_twiddle_tables).

#pragma once

// The generic tier's own tables. Twiddle tables (r, L), M = r L, each entry the exact value
// rounded to six decimals:
// - twiddleTable: rows t = 1..r-1, each of L/4 split blocks of cos(2 pi t k / M) for
//   k = 4b..4b+3 followed by -sin(2 pi t k / M);
// - interleavedTable: rows t = 1..r-1 of L pairs (cos(2 pi t k / M), -sin(2 pi t k / M)).
// Forward stages multiply by the stored value, backward stages by its conjugate.
//
// blockTwiddleTable[2 (m - 1)][b] and [2 (m - 1) + 1][b]: the real and the imaginary part of
// w_b^m, m = 1..3, the nearest floats; w_b = e^(-i pi vdc(b) / 2), vdc(b) the bits of the block
// number b mirrored behind the binary point. Backward stages use the conjugates.
//
// bitReversalIndexTable: for N = 2^n = 32, 64, ..., 4096 in turn, from entry N / 16 - 2 on,
// the N / 16 entries 2 rev_n(16 g), g = 0..N/16-1: the float index of out at which the last
// pass of the power-of-two kernels stores the first value of its group g.

#include <cstdint>

namespace fft_generic
{
alignas (16) extern const float twiddleTableR3L4[16];
alignas (16) extern const float twiddleTableR3L8[32];
alignas (16) extern const float twiddleTableR3L12[48];
alignas (16) extern const float twiddleTableR3L20[80];
alignas (16) extern const float twiddleTableR3L24[96];
alignas (16) extern const float twiddleTableR3L64[256];
alignas (16) extern const float twiddleTableR3L256[1024];
alignas (16) extern const float twiddleTableR4L4[24];
alignas (16) extern const float twiddleTableR4L8[48];
alignas (16) extern const float twiddleTableR4L12[72];
alignas (16) extern const float twiddleTableR4L16[96];
alignas (16) extern const float twiddleTableR4L24[144];
alignas (16) extern const float twiddleTableR4L32[192];
alignas (16) extern const float twiddleTableR4L36[216];
alignas (16) extern const float twiddleTableR4L48[288];
alignas (16) extern const float twiddleTableR4L64[384];
alignas (16) extern const float twiddleTableR4L72[432];
alignas (16) extern const float twiddleTableR4L96[576];
alignas (16) extern const float twiddleTableR4L144[864];
alignas (16) extern const float twiddleTableR5L4[32];
alignas (16) extern const float twiddleTableR5L8[64];
alignas (16) extern const float twiddleTableR5L16[128];
alignas (16) extern const float twiddleTableR5L24[192];
alignas (16) extern const float twiddleTableR5L32[256];
alignas (16) extern const float twiddleTableR5L36[288];
alignas (16) extern const float twiddleTableR5L48[384];
alignas (16) extern const float twiddleTableR5L64[512];
alignas (16) extern const float twiddleTableR5L72[576];
alignas (16) extern const float twiddleTableR5L96[768];
alignas (16) extern const float twiddleTableR5L128[1024];
alignas (16) extern const float twiddleTableR5L144[1152];
alignas (16) extern const float twiddleTableR5L192[1536];
alignas (16) extern const float interleavedTableR3L5[20];
alignas (16) extern const float interleavedTableR3L6[24];
alignas (16) extern const float interleavedTableR3L15[60];
alignas (16) extern const float interleavedTableR5L6[48];
alignas (16) extern const float interleavedTableR5L18[144];
alignas (16) extern const float blockTwiddleTable[6][1024];
alignas (16) extern const uint16_t bitReversalIndexTable[510];
} // namespace fft_generic
