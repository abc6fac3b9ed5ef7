#pragma once

#include <cstddef>

// Single-precision real FFT of N = 2^order points in the Perm packing: R0, R(N/2), then the real
// and imaginary parts of bins 1 .. N/2 - 1. Every call returns a status, 0 for success.
// Several threads may transform at once with one shared specification, each with its own work area.

struct RealFftSpec;

enum RealFftStatus : int
{
    realFftOk = 0,
    realFftBadArgument = -1,
    realFftUnavailable = -2
};

// Where the 1/N of a forward-then-inverse round trip is applied.
enum RealFftScaling : int
{
    realFftScaleInverse = 0, // forward unscaled, inverse scaled by 1/N
    realFftScaleForward = 1  // forward scaled by 1/N, inverse unscaled
};

// Prepares the layer for this process; plans the engine's frame lengths the first time it runs.
int initFftLibrary();

// Bytes of the specification, of its set-up buffer and of one work area for 2^order points.
int getRealFftSizes (int order, int* specBytes, int* setupBytes, int* workBytes);

// 64-byte-aligned memory; null when it cannot be had. freeAligned accepts null.
void* allocAligned (std::size_t bytes);
void freeAligned (void* memory);

// Builds the specification inside specMemory (specBytes, 64-byte aligned); setupBuffer may be null
// when setupBytes is 0. On success *spec points into specMemory.
int initRealFftSpec (RealFftSpec** spec, int order, RealFftScaling scaling, void* specMemory, void* setupBuffer);

int forwardRealFftPerm (const float* source, float* destination, const RealFftSpec* spec, void* workArea);
int inverseRealFftPerm (const float* source, float* destination, const RealFftSpec* spec, void* workArea);
