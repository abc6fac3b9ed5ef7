#pragma once

#include <fftw3.h>

// The process-wide FFTW plans of every transform size, made once under a lock and never destroyed.
// Both plans are out of place and were made on realFftAlignment-aligned arrays, so they may be
// executed with new arrays of that alignment from any number of threads at once.
struct RealFftPlans
{
    fftwf_plan forward; // N reals to N/2 + 1 complex values; leaves its input intact
    fftwf_plan inverse; // N/2 + 1 complex values to N reals; overwrites its input
};

// The plans of 2^order points (order already checked), planning them first if no call has yet.
// Null when planning fails. Lock-free once the size is planned.
const RealFftPlans* findOrMakeRealFftPlans (int order);

// Whether findOrMakeRealFftPlans (order) would return without planning.
bool areRealFftPlansReady (int order);
