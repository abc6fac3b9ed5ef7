#pragma once

#include <cstddef>

// Single-precision real FFT of N = 2^order points in the Perm packing: R0, R(N/2), then the real
// and imaginary parts of bins 1 .. N/2 - 1. The forward transform uses exp(-2 pi i j k / N).
// Every call returns a status, 0 for success, a negative value for a rejected call.
//
// Several threads may transform at once with one shared transform record, each with its own work
// area; the transform calls take no lock and allocate nothing. Plans are made once per size and
// process and kept until the process ends, so a transform record needs no release of its own: the
// memory it lives in is simply freed.

struct RealFftSpec;

enum RealFftStatus : int
{
    realFftOk = 0,
    realFftBadArgument = -1, // null pointer, order out of range, unknown scaling
    realFftUnavailable = -2  // the transform could not be planned (out of memory)
};

// Where the 1/N of a forward-then-inverse round trip is applied.
enum RealFftScaling : int
{
    realFftScaleInverse = 0, // forward unscaled, inverse scaled by 1/N
    realFftScaleForward = 1  // forward scaled by 1/N, inverse unscaled
};

// Supported orders: N = 2 .. 65536.
constexpr int realFftMinOrder = 1;
constexpr int realFftMaxOrder = 16;

// Alignment of allocAligned. Source and destination arrays with this alignment are used directly
// by the transforms; any other float alignment works too, costing one copy of N floats where the
// FFT's vector code needs it (arrays off a 16-byte boundary, with the FFTW build here).
constexpr std::size_t realFftAlignment = 64;

// Prepares the layer for this process. The first call plans the engine's frame lengths (1024,
// 2048 and 4096 points), so that later transform records of those sizes never plan; later calls
// return at once. Planning is serialised inside the layer: any thread may call this.
int initFftLibrary();

// Whether 2^order points are planned already, so that initRealFftSpec for them will not plan.
bool isRealFftPlanned (int order);

// Bytes of the transform record (RealFftSpec), of its set-up buffer (always 0) and of one work
// area for 2^order points. Memory of these sizes works at any address.
int getRealFftSizes (int order, int* specBytes, int* setupBytes, int* workBytes);

// realFftAlignment-aligned memory; null when it cannot be had. freeAligned accepts null.
void* allocAligned (std::size_t bytes);
void freeAligned (void* memory);

// Builds the transform record inside specMemory (specBytes); setupBuffer is not used and may be
// null. Plans the size first if no earlier call has (under the layer's planning lock). On success
// *spec points into specMemory; on failure it is null.
int initRealFftSpec (RealFftSpec** spec, int order, RealFftScaling scaling, void* specMemory, void* setupBuffer);

// N reals to a Perm spectrum, and a Perm spectrum to N reals. The work area (workBytes) holds
// everything a call needs: the source is only read and nothing beyond the N floats of the
// destination is written. Source and destination may be the same array.
int forwardRealFftPerm (const float* source, float* destination, const RealFftSpec* spec, void* workArea);
int inverseRealFftPerm (const float* source, float* destination, const RealFftSpec* spec, void* workArea);
