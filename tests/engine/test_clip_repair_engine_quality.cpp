#include "ClipRepairEngine.h"
#include "EngineTestConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace
{
constexpr int32_t sampleRate = 44100;
constexpr int32_t N = 1024;

double sdrDb (const std::vector<float>& reference, const std::vector<float>& estimate)
{
    double signal = 0.0, error = 0.0;
    for (std::size_t i = 0; i < reference.size(); ++i)
    {
        const double d = (double) reference[i] - estimate[i];
        signal += (double) reference[i] * reference[i];
        error += d * d;
    }
    return 10.0 * std::log10 (signal / error);
}

std::vector<float> hardClip (std::vector<float> x, float level)
{
    for (float& v : x)
        v = std::clamp (v, -level, level);
    return x;
}

// The clip level at which the clipped signal has the given SDR (bisection; SDR grows with the level).
float clipLevelForSdr (const std::vector<float>& x, double targetDb)
{
    float low = 0.0f, high = 1.0f;
    for (int i = 0; i < 40; ++i)
    {
        const float mid = 0.5f * (low + high);
        (sdrDb (x, hardClip (x, mid)) < targetDb ? low : high) = mid;
    }
    return 0.5f * (low + high);
}

// f sampled over `count` samples with a 50 ms raised-cosine fade-in, so the signal does not start
// with a jump that no sparse frame can represent.
std::vector<float> synthesise (std::size_t count, const std::function<double (double)>& f)
{
    const double fadeSeconds = 0.05;
    std::vector<float> x (count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const double t = (double) i / sampleRate;
        const double fade = t < fadeSeconds ? 0.5 - 0.5 * std::cos (M_PI * t / fadeSeconds) : 1.0;
        x[i] = (float) (fade * f (t));
    }
    return x;
}

// The clipped signal through a mono engine at the default quality step with the processor's
// default detector settings (dynamic thresholds), on two threads; returns the output realigned.
std::vector<float> repair (const std::vector<float>& clipped)
{
    const ClipRepairEngineConfig config = engineConfigFor (1, N, N, sampleRate);
    auto engine = std::make_unique<ClipRepairEngine>();
    EXPECT_EQ (ClipRepairEngine::create (engine.get(), &config), ClipRepairEngineStatus::ready);
    engine->threadCount = 2;
    engine->limiterEnabled = 0;

    const std::size_t blocks = clipped.size() / N + 2; // the output lags by one frame
    std::vector<float> input (2 * (std::size_t) N), output ((std::size_t) N), result;
    for (std::size_t k = 0; k < blocks; ++k)
    {
        for (std::size_t j = 0; j < 2 * (std::size_t) N; ++j)
        {
            const std::size_t at = k * N + j; // N zeros in front of the stream
            input[j] = at >= (std::size_t) N && at - N < clipped.size() ? clipped[at - N] : 0.0f;
        }
        float* in[1] = { input.data() };
        float* out[1] = { output.data() };
        int32_t produced = 0;
        ClipRepairEngine::processBlock (engine.get(), in, out, N, k == 0 ? firstBlock : nextBlock, 1, &produced);
        result.insert (result.end(), output.begin(), output.end());
    }
    ClipRepairEngine::destroy (engine.get());
    // Output sample i is input sample i - N.
    return std::vector<float> (result.begin() + N, result.begin() + N + (std::ptrdiff_t) clipped.size());
}

double improvementDb (const std::vector<float>& original, double inputSdrDb)
{
    const std::vector<float> clipped = hardClip (original, clipLevelForSdr (original, inputSdrDb));
    return sdrDb (original, repair (clipped)) - sdrDb (original, clipped);
}
} // namespace

// Floors set well below what the engine reaches (see each case), so they catch a broken repair
// path (wrong mask, frame placement, overlap-add or solver hand-over), not a small retuning.
TEST (RepairQuality, ClippedSineImprovesByFarMore)
{
    const std::vector<float> sine = synthesise (sampleRate, [] (double t) { return 0.9 * std::sin (2.0 * M_PI * 441.0 * t); });
    const double gain = improvementDb (sine, 10.0);
    RecordProperty ("improvementDb", std::to_string (gain));
    EXPECT_GT (gain, 12.0); // measured 22.5 dB
}

TEST (RepairQuality, ClippedHarmonicToneImprovesByFarMore)
{
    const std::vector<float> tone = synthesise (sampleRate, [] (double t) {
        double v = 0.0;
        for (int h = 1; h <= 6; ++h)
            v += 0.4 / h * std::sin (2.0 * M_PI * 220.0 * h * (t - 0.003 / (2.0 * M_PI * 5.0) * std::cos (2.0 * M_PI * 5.0 * t)) + h);
        return v * (0.9 + 0.1 * std::sin (2.0 * M_PI * 0.5 * t));
    });
    const double gain = improvementDb (tone, 15.0);
    RecordProperty ("improvementDb", std::to_string (gain));
    EXPECT_GT (gain, 11.0); // measured 22.1 dB
}
