// DO NOT EDIT: written by fft/tools/GenerateFftTwiddleTables.cpp
// (cmake --build <build directory> --target orvane_fft_twiddle_tables).

#pragma once

// Twiddle tables (r, L) of the AVX split-block stages, M = r L: rows t = 1..r-1, each of L/8
// blocks of cos(2 pi t k / M) for k = 8b..8b+7 followed by -sin(2 pi t k / M). The rows of a
// ...Twice table hold k = 0..L-1 repeated across the eight lanes. Forward stages multiply by
// the stored value, backward stages by its conjugate.
//
// Halves tables (r, L) of the split-halves last stages: the r - 1 rows of L cosines, t = 1..r-1,
// then the r - 1 rows of L negated sines; cos(2 pi t k / M) at float (t - 1) L + k.

namespace fft_avx
{
alignas (64) extern const float twiddleTableR3L4[32];
alignas (64) extern const float twiddleTableR3L5[32];
alignas (64) extern const float twiddleTableR4L5[48];
alignas (64) extern const float twiddleTableR3L6[32];
alignas (64) extern const float twiddleTableR5L6[64];
alignas (64) extern const float twiddleTableR6L6[80];
alignas (64) extern const float twiddleTableR2L8[16];
alignas (64) extern const float twiddleTableR3L8[32];
alignas (64) extern const float twiddleTableR4L8[48];
alignas (64) extern const float twiddleTableR5L8[64];
alignas (64) extern const float twiddleTableR6L8[80];
alignas (64) extern const float twiddleTableR8L8[112];
alignas (64) extern const float twiddleTableR5L16[128];
alignas (64) extern const float twiddleTableR3L24[96];
alignas (64) extern const float twiddleTableR4L24[144];
alignas (64) extern const float twiddleTableR5L24[192];
alignas (64) extern const float twiddleTableR6L24[240];
alignas (64) extern const float twiddleTableR8L24[336];
alignas (64) extern const float twiddleTableR3L32[128];
alignas (64) extern const float twiddleTableR4L32[192];
alignas (64) extern const float twiddleTableR4L40[240];
alignas (64) extern const float twiddleTableR8L40[560];
alignas (64) extern const float twiddleTableR3L48[192];
alignas (64) extern const float twiddleTableR5L48[384];
alignas (64) extern const float twiddleTableR8L48[672];
alignas (64) extern const float twiddleTableR3L64[256];
alignas (64) extern const float twiddleTableR4L64[384];
alignas (64) extern const float twiddleTableR8L64[896];
alignas (64) extern const float twiddleTableR4L72[432];
alignas (64) extern const float twiddleTableR5L72[576];
alignas (64) extern const float twiddleTableR8L72[1008];
alignas (64) extern const float twiddleTableR5L96[768];
alignas (64) extern const float twiddleTableR5L128[1024];
alignas (64) extern const float twiddleTableR5L144[1152];
alignas (64) extern const float twiddleTableR4L192[1152];
alignas (64) extern const float twiddleTableR5L192[1536];
alignas (64) extern const float twiddleTableR4L256[1536];
alignas (64) extern const float twiddleTableR4L512[3072];
alignas (64) extern const float twiddleTableR8L512[7168];
alignas (64) extern const float twiddleRowsR2L4Twice[16];
alignas (64) extern const float twiddleRowsR3L4Twice[32];
alignas (64) extern const float twiddleRowsR9L4Twice[128];
alignas (64) extern const float halvesTableR3L15[60];
alignas (64) extern const float halvesTableR5L12[96];
alignas (64) extern const float halvesTableR5L18[144];
alignas (64) extern const float halvesTableR5L36[288];
} // namespace fft_avx
