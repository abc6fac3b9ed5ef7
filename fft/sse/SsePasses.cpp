#include "sse/SsePasses.h"
#include "sse/SseStages.h"
#include "sse/SseTwiddleTables.h"

namespace fft_sse
{
template <FftFamily F>
void firstPassRadix8Sse (float* out, const float* in, int32_t n)
{
    // Row m of a group starts at value j + (N / 8) m, on a 16-byte boundary only when N / 8 is even.
    if ((n / 8) % 2 == 0)
        firstStage<F> (out, in, n);
    else
        firstStage<F, UnalignedRowLoad> (out, in, n);
}

template <FftFamily F>
void middlePassRadix4Sse (float* destination, const float* source, const float* table, int32_t n, int32_t length)
{
    middleStage<4, F> (destination, source, table, n, length);
}

template <FftFamily F>
void middlePassRadix8Sse (float* destination, const float* source, const float* table, int32_t n, int32_t length)
{
    middleStage<8, F> (destination, source, table, n, length);
}

template <FftFamily F>
void middlePassRadix5Sse (float* destination, const float* source)
{
    middleStage<5, F> (destination, source, twiddleTableR5L8, 320, 8);
}

template <FftFamily F>
void lastPassRadix4Sse (float* out, const float* source, const float* table, int32_t n)
{
    lastStage<4, F, false> (out, source, table, n, 1.0f);
}

template <FftFamily F>
void lastPassRadix5Sse (float* out, const float* source, const float* table, int32_t n)
{
    lastStage<5, F, false> (out, source, table, n, 1.0f);
}

template <FftFamily F>
void lastPassRadix4ScaledSse (float* out, const float* source, const float* table, int32_t n, float scale)
{
    lastStage<4, F, true> (out, source, table, n, scale);
}

template <FftFamily F>
void lastPassRadix5ScaledSse (float* out, const float* source, const float* table, int32_t n, float scale)
{
    lastStage<5, F, true> (out, source, table, n, scale);
}

template <FftFamily F>
void lastPassRadix3Sse (float* out, const float* source)
{
    lastStage<3, F, false> (out, source, twiddleTableR3L48, 144, 1.0f);
}

template <FftFamily F>
void lastPassRadix3ScaledSse (float* out, const float* source)
{
    lastStage<3, F, true> (out, source, twiddleTableR3L48, 144, 1.0f / 144);
}

// Both forms of every pass, for the kernels of this tier and of the generic tier.
#define ORVANE_SSE_BOTH_FORMS(name, parameters)         \
    template void name<FftFamily::forward> parameters; \
    template void name<FftFamily::backward> parameters;

ORVANE_SSE_BOTH_FORMS (firstPassRadix8Sse, (float*, const float*, int32_t))
ORVANE_SSE_BOTH_FORMS (middlePassRadix4Sse, (float*, const float*, const float*, int32_t, int32_t))
ORVANE_SSE_BOTH_FORMS (middlePassRadix8Sse, (float*, const float*, const float*, int32_t, int32_t))
ORVANE_SSE_BOTH_FORMS (middlePassRadix5Sse, (float*, const float*))
ORVANE_SSE_BOTH_FORMS (lastPassRadix4Sse, (float*, const float*, const float*, int32_t))
ORVANE_SSE_BOTH_FORMS (lastPassRadix5Sse, (float*, const float*, const float*, int32_t))
ORVANE_SSE_BOTH_FORMS (lastPassRadix4ScaledSse, (float*, const float*, const float*, int32_t, float))
ORVANE_SSE_BOTH_FORMS (lastPassRadix5ScaledSse, (float*, const float*, const float*, int32_t, float))
ORVANE_SSE_BOTH_FORMS (lastPassRadix3Sse, (float*, const float*))
ORVANE_SSE_BOTH_FORMS (lastPassRadix3ScaledSse, (float*, const float*))
} // namespace fft_sse
