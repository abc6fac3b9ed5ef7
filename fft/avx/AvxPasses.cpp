#include "avx/AvxPasses.h"
#include "avx/AvxStages.h"
#include "avx/AvxTwiddleTables.h"

namespace fft_avx
{
template <FftFamily F>
void firstPassRadix8 (float* out, const float* in, int32_t n)
{
    firstStage<F> (out, in, n);
}

template <FftFamily F>
void middlePassRadix4 (float* destination, const float* source, const float* table, int32_t n, int32_t length)
{
    middleStage<4, F> (destination, source, table, n, length);
}

template <FftFamily F>
void middlePassRadix8 (float* destination, const float* source, const float* table, int32_t n, int32_t length)
{
    middleStage<8, F> (destination, source, table, n, length);
}

template <FftFamily F>
void middlePassRadix5 (float* destination, const float* source, int32_t n)
{
    middleStage<5, F> (destination, source, twiddleTableR5L8, n, 8);
}

template <FftFamily F>
void lastPassRadix3 (float* out, const float* source, const float* table, int32_t n)
{
    lastStage<3, F, false> (out, source, table, n, 1.0f);
}

template <FftFamily F>
void lastPassRadix4 (float* out, const float* source, const float* table, int32_t n)
{
    lastStage<4, F, false> (out, source, table, n, 1.0f);
}

template <FftFamily F>
void lastPassRadix5 (float* out, const float* source, const float* table, int32_t n)
{
    lastStage<5, F, false> (out, source, table, n, 1.0f);
}

template <FftFamily F>
void lastPassRadix3Scaled (float* out, const float* source, const float* table, int32_t n, float scale)
{
    lastStage<3, F, true> (out, source, table, n, scale);
}

template <FftFamily F>
void lastPassRadix4Scaled (float* out, const float* source, const float* table, int32_t n, float scale)
{
    lastStage<4, F, true> (out, source, table, n, scale);
}

template <FftFamily F>
void lastPassRadix5Scaled (float* out, const float* source, const float* table, int32_t n, float scale)
{
    lastStage<5, F, true> (out, source, table, n, scale);
}

// Both forms of every pass, for the kernels and any other unit to call.
#define ORVANE_AVX_BOTH_FORMS(name, parameters)              \
    template void name<FftFamily::forward> parameters;      \
    template void name<FftFamily::backward> parameters;

ORVANE_AVX_BOTH_FORMS (firstPassRadix8, (float*, const float*, int32_t))
ORVANE_AVX_BOTH_FORMS (middlePassRadix4, (float*, const float*, const float*, int32_t, int32_t))
ORVANE_AVX_BOTH_FORMS (middlePassRadix8, (float*, const float*, const float*, int32_t, int32_t))
ORVANE_AVX_BOTH_FORMS (middlePassRadix5, (float*, const float*, int32_t))
ORVANE_AVX_BOTH_FORMS (lastPassRadix3, (float*, const float*, const float*, int32_t))
ORVANE_AVX_BOTH_FORMS (lastPassRadix4, (float*, const float*, const float*, int32_t))
ORVANE_AVX_BOTH_FORMS (lastPassRadix5, (float*, const float*, const float*, int32_t))
ORVANE_AVX_BOTH_FORMS (lastPassRadix3Scaled, (float*, const float*, const float*, int32_t, float))
ORVANE_AVX_BOTH_FORMS (lastPassRadix4Scaled, (float*, const float*, const float*, int32_t, float))
ORVANE_AVX_BOTH_FORMS (lastPassRadix5Scaled, (float*, const float*, const float*, int32_t, float))
} // namespace fft_avx
