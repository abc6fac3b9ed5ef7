#pragma once

// What the kernel tests of every tier share: a size's four kernels, run on guarded buffers, and
// the checks that hold for every tier's kernels alike.

#include "FftKernels.h"
#include "FftReference.h"
#include "FftTestBuffers.h"
#include "TestBuffers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

// Random inputs per kernel; ORVANE_FFT_QUICK (set for the emulated runs) keeps one.
inline int randomTrials() { return std::getenv ("ORVANE_FFT_QUICK") != nullptr ? 1 : 3; }

inline std::vector<float> noise (int n, unsigned seed) { return uniformNoise (2 * static_cast<std::size_t> (n), 1.0f, seed); }

struct Variant
{
    FftFamily family;
    bool scaled;
};

inline constexpr Variant variants[] = {
    {FftFamily::forward, false}, {FftFamily::forward, true}, {FftFamily::backward, false}, {FftFamily::backward, true}};

inline std::string describe (Variant variant)
{
    return std::string (variant.family == FftFamily::forward ? "forward" : "backward") + (variant.scaled ? " scaled" : "");
}

// The reference transform of the input, times the float nearest to 1/N for a scaled variant.
inline std::vector<ComplexD> referenceOutput (const std::vector<float>& input, int n, Variant variant)
{
    std::vector<ComplexD> expected = referenceDft (toComplex (input.data(), n), signOf (variant.family));
    if (variant.scaled)
        for (ComplexD& value : expected)
            value *= static_cast<double> (1.0f / static_cast<float> (n));
    return expected;
}

// The kernel's output for the input, run on guarded buffers whose output starts as NaN, so that a
// value left unwritten shows.
inline std::vector<float> runKernel (FftKernel* kernel, int n, const std::vector<float>& input)
{
    GuardedComplexBuffer out (n), in (n);
    in.assign (input);
    out.assign (std::vector<float> (input.size(), std::nanf ("")));
    kernel (out.data(), in.data());
    EXPECT_TRUE (out.guardsIntact() && in.guardsIntact()) << "wrote outside its buffers";
    return out.values();
}

// The kernels of one size from one tier's pairs.
struct SizeKernels
{
    int n;
    const FftKernelPair* forward;
    const FftKernelPair* backward;

    FftKernel* kernel (Variant variant) const
    {
        const FftKernelPair* pair = variant.family == FftFamily::forward ? forward : backward;
        return variant.scaled ? pair->scaled : pair->unscaled;
    }

    std::vector<float> run (Variant variant, const std::vector<float>& input) const { return runKernel (kernel (variant), n, input); }
};

inline void expectMatchesTheReferenceOnRandomInput (const SizeKernels& kernels, double tolerance)
{
    for (const Variant variant : variants)
        for (int trial = 0; trial < randomTrials(); ++trial)
        {
            const std::vector<float> input = noise (kernels.n, static_cast<unsigned> (1000 * kernels.n + trial));
            const std::vector<float> output = kernels.run (variant, input);
            EXPECT_LE (relativeError (toComplex (output.data(), kernels.n), referenceOutput (input, kernels.n, variant)), tolerance)
                << describe (variant) << ", trial " << trial;
        }
}

inline void expectImpulseGivesExactlyOneOrTheScale (const SizeKernels& kernels)
{
    std::vector<float> impulse (2 * static_cast<std::size_t> (kernels.n), 0.0f);
    impulse[0] = 1.0f;
    for (const Variant variant : variants)
    {
        const float expected = variant.scaled ? 1.0f / static_cast<float> (kernels.n) : 1.0f;
        const std::vector<float> output = kernels.run (variant, impulse);
        int wrong = 0;
        for (int k = 0; k < kernels.n; ++k)
            wrong += output[2 * k] != expected || output[2 * k + 1] != 0.0f;
        EXPECT_EQ (wrong, 0) << describe (variant);
    }
}

// Compared by value: an exact cancellation may give +0 in one family where the other gives -0.
inline void expectBackwardOfConjugateIsConjugateOfForward (const SizeKernels& kernels)
{
    const std::vector<float> input = noise (kernels.n, 78);
    std::vector<float> conjugate = input;
    for (std::size_t i = 1; i < conjugate.size(); i += 2)
        conjugate[i] = -conjugate[i];
    for (const bool scaled : {false, true})
    {
        const std::vector<float> forward = kernels.run ({FftFamily::forward, scaled}, input);
        const std::vector<float> backward = kernels.run ({FftFamily::backward, scaled}, conjugate);
        int different = 0;
        for (std::size_t i = 0; i < input.size(); ++i)
            different += backward[i] != (i % 2 == 0 ? forward[i] : -forward[i]);
        EXPECT_EQ (different, 0) << (scaled ? "scaled" : "unscaled");
    }
}

// Bit for bit, which holds where 1/N scales without rounding: for the powers of two.
inline void expectScaledIsUnscaledTimesTheScale (const SizeKernels& kernels)
{
    const std::vector<float> input = noise (kernels.n, 77);
    const float scale = 1.0f / static_cast<float> (kernels.n);
    for (const FftFamily family : {FftFamily::forward, FftFamily::backward})
    {
        const std::vector<float> unscaled = kernels.run ({family, false}, input);
        const std::vector<float> scaled = kernels.run ({family, true}, input);
        int different = 0;
        for (std::size_t i = 0; i < input.size(); ++i)
            different += scaled[i] != unscaled[i] * scale;
        EXPECT_EQ (different, 0) << describe ({family, true});
    }
}
