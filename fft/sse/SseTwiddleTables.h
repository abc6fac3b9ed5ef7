// DO NOT EDIT: written by fft/tools/GenerateFftTwiddleTables.cpp
// (cmake --build <build directory> --target orvane_fft_twiddle_tables).

#pragma once

// Twiddle tables (r, L) of the SSE split-block stages, M = r L: rows t = 1..r-1, each of L/4
// blocks of cos(2 pi t k / M) for k = 4b..4b+3 followed by -sin(2 pi t k / M), each the exact
// value rounded to ten decimals. Forward stages multiply by the stored value, backward stages by
// its conjugate.

namespace fft_sse
{
alignas (16) extern const float twiddleTableR3L8[32];
alignas (16) extern const float twiddleTableR3L24[96];
alignas (16) extern const float twiddleTableR3L48[192];
alignas (16) extern const float twiddleTableR3L64[256];
alignas (16) extern const float twiddleTableR4L8[48];
alignas (16) extern const float twiddleTableR4L32[192];
alignas (16) extern const float twiddleTableR4L64[384];
alignas (16) extern const float twiddleTableR4L192[1152];
alignas (16) extern const float twiddleTableR4L256[1536];
alignas (16) extern const float twiddleTableR4L512[3072];
alignas (16) extern const float twiddleTableR5L8[64];
alignas (16) extern const float twiddleTableR5L48[384];
alignas (16) extern const float twiddleTableR5L144[1152];
alignas (16) extern const float twiddleTableR5L192[1536];
alignas (16) extern const float twiddleTableR6L8[80];
alignas (16) extern const float twiddleTableR6L24[240];
alignas (16) extern const float twiddleTableR8L8[112];
alignas (16) extern const float twiddleTableR8L24[336];
alignas (16) extern const float twiddleTableR8L40[560];
alignas (16) extern const float twiddleTableR8L48[672];
alignas (16) extern const float twiddleTableR8L64[896];
alignas (16) extern const float twiddleTableR8L72[1008];
alignas (16) extern const float twiddleTableR8L512[7168];
} // namespace fft_sse
