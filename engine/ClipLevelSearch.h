#pragma once

#include <cstdint>

// Scans over runs of histogram bins used by the clip-level search. The ends are deliberately
// uneven: each reads exactly the bins its caller's window covers.

// Local peaks of run[0 .. count - 1] above 2, in increasing index order. Index 0 is always
// tested (run[0] > run[1]), whatever the count; index j >= 1 must exceed run[j + 1] and the last
// value before its run of equal values, so a flat top is reported at its last index. Reads
// run[0 .. max(count, 1)]; values and positions need room for max(count, 1) entries.
int32_t findLocalPeaks (const float* run, int32_t count, float* values, int32_t* positions);

// Largest of run[0 .. count - 1] and the index of its first occurrence; run[0] and 0 for count <= 0.
float argMaxOf (const float* run, int32_t count, int32_t* index);

// Smallest of run[0 .. count], the end included, and the index of its first occurrence; run[0]
// and 0 for count < 0.
float argMinOf (const float* run, int32_t count, int32_t* index);

// Smallest of run[0 .. count - 1]; run[0] for count <= 0.
float minOf (const float* run, int32_t count);
