/*
 * Binds each pass declared in GenericPasses.h to one instantiation of the shared stage templates,
 * fixing the radix, the family and the compile-time flags, so that a kernel calls a plain function
 * for each step. First passes forward to firstStageOfRadix, middle passes to interleavedStage or
 * middleStage, and last passes to lastStage or interleavedStage. The unscaled forms pass a scale
 * of 1.0f with the scaling flag off. The explicit instantiations at the end emit both families,
 * since callers see only the declarations.
 */
#include "generic/GenericPasses.h"
#include "generic/GenericStages.h"
#include "generic/GenericTwiddleTables.h"

namespace fft_generic
{
template <FftFamily F>
void firstPassRadix4Generic (float* out, const float* in, int32_t n)
{
    // The last flag is true for the general forms and false for the Full ones, the only difference
    // within each pair; the header requires N to be a multiple of 4 r for the Full forms.
    firstStageOfRadix<4, F, true, true> (out, in, n);
}

template <FftFamily F>
void firstPassRadix4FullGeneric (float* out, const float* in, int32_t n)
{
    firstStageOfRadix<4, F, true, false> (out, in, n);
}

template <FftFamily F>
void firstPassRadix8Generic (float* out, const float* in, int32_t n)
{
    firstStageOfRadix<8, F, true, true> (out, in, n);
}

template <FftFamily F>
void firstPassRadix8FullGeneric (float* out, const float* in, int32_t n)
{
    firstStageOfRadix<8, F, true, false> (out, in, n);
}

template <FftFamily F>
void firstPassRadix5Generic (float* out, const float* in, int32_t n)
{
    // Radices 5 and 6 pass false as the third flag, unlike 4 and 8, matching the header's
    // interleaved output for these radices.
    firstStageOfRadix<5, F, false, true> (out, in, n);
}

template <FftFamily F>
void firstPassRadix6Generic (float* out, const float* in, int32_t n)
{
    firstStageOfRadix<6, F, false, true> (out, in, n);
}

template <FftFamily F>
void middlePassRadix3Generic (float* destination, const float* source, const float* table, int32_t n, int32_t length)
{
    // The sub-transform length comes from the caller here; the interleaved last passes use the
    // same stage with the length fixed at n / 3.
    interleavedStage<3, F, false> (destination, source, table, n, length, 1.0f);
}

template <FftFamily F>
void middlePassRadix5Generic (float* destination, const float* source)
{
    // Every size is fixed: 60 points and length 4, so 60 / 4 = 15 sub-transforms become 3 of
    // length 20 with the (5, 4) table.
    middleStage<5, F> (destination, source, twiddleTableR5L4, 60, 4);
}

template <FftFamily F>
void lastPassRadix3Generic (float* out, const float* source, const float* table, int32_t n)
{
    lastStage<3, F, false> (out, source, table, n, 1.0f);
}

template <FftFamily F>
void lastPassRadix3ScaledGeneric (float* out, const float* source, const float* table, int32_t n, float scale)
{
    lastStage<3, F, true> (out, source, table, n, scale);
}

template <FftFamily F>
void lastPassRadix3InterleavedGeneric (float* out, const float* source, const float* table, int32_t n)
{
    // A null source makes the stage read from out itself, the in-place case; for n = 48, the three
    // sub-transforms have length 48 / 3 = 16.
    interleavedStage<3, F, false> (out, source != nullptr ? source : out, table, n, n / 3, 1.0f);
}

template <FftFamily F>
void lastPassRadix3InterleavedScaledGeneric (float* out, const float* source, const float* table, int32_t n, float scale)
{
    interleavedStage<3, F, true> (out, source != nullptr ? source : out, table, n, n / 3, scale);
}

template <FftFamily F>
void lastPassRadix5InterleavedGeneric (float* out, const float* source, const float* table, int32_t n)
{
    interleavedStage<5, F, false> (out, source != nullptr ? source : out, table, n, n / 5, 1.0f);
}

template <FftFamily F>
void lastPassRadix5InterleavedScaledGeneric (float* out, const float* source, const float* table, int32_t n, float scale)
{
    interleavedStage<5, F, true> (out, source != nullptr ? source : out, table, n, n / 5, scale);
}

// Both forms of every pass, for the kernels and the tests.
#define ORVANE_GENERIC_BOTH_FORMS(name, parameters)     \
    template void name<FftFamily::forward> parameters; \
    template void name<FftFamily::backward> parameters;

ORVANE_GENERIC_BOTH_FORMS (firstPassRadix4Generic, (float*, const float*, int32_t))
ORVANE_GENERIC_BOTH_FORMS (firstPassRadix4FullGeneric, (float*, const float*, int32_t))
ORVANE_GENERIC_BOTH_FORMS (firstPassRadix8Generic, (float*, const float*, int32_t))
ORVANE_GENERIC_BOTH_FORMS (firstPassRadix8FullGeneric, (float*, const float*, int32_t))
ORVANE_GENERIC_BOTH_FORMS (firstPassRadix5Generic, (float*, const float*, int32_t))
ORVANE_GENERIC_BOTH_FORMS (firstPassRadix6Generic, (float*, const float*, int32_t))
ORVANE_GENERIC_BOTH_FORMS (middlePassRadix3Generic, (float*, const float*, const float*, int32_t, int32_t))
ORVANE_GENERIC_BOTH_FORMS (middlePassRadix5Generic, (float*, const float*))
ORVANE_GENERIC_BOTH_FORMS (lastPassRadix3Generic, (float*, const float*, const float*, int32_t))
ORVANE_GENERIC_BOTH_FORMS (lastPassRadix3ScaledGeneric, (float*, const float*, const float*, int32_t, float))
ORVANE_GENERIC_BOTH_FORMS (lastPassRadix3InterleavedGeneric, (float*, const float*, const float*, int32_t))
ORVANE_GENERIC_BOTH_FORMS (lastPassRadix3InterleavedScaledGeneric, (float*, const float*, const float*, int32_t, float))
ORVANE_GENERIC_BOTH_FORMS (lastPassRadix5InterleavedGeneric, (float*, const float*, const float*, int32_t))
ORVANE_GENERIC_BOTH_FORMS (lastPassRadix5InterleavedScaledGeneric, (float*, const float*, const float*, int32_t, float))
} // namespace fft_generic
