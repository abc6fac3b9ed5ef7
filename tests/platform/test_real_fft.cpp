/*
 * Checks a real-input FFT whose spectra use the Perm packing: bin 0 and bin N/2 as the first two
 * real values, then real and imaginary pairs for bins 1 to N/2-1. Every transform follows the same
 * call order: getRealFftSizes gives the byte counts, initRealFftSpec builds a transform record in
 * memory of the spec size, and forwardRealFftPerm or inverseRealFftPerm run with a work area of
 * the work size. Results are compared with a direct double-precision DFT and with a round trip.
 * Results are also compared bit for bit across memory offsets, in-place calls and concurrent
 * threads. Further tests cover library planning, aligned allocation and rejection of bad
 * arguments.
 */
#include "RealFft.h"
#include "TestBuffers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Both scalings are tested: with realFftScaleForward the forward result is divided by N, and with
// realFftScaleInverse the inverse is, so a round trip returns the input either way.
constexpr RealFftScaling bothScalings[] = { realFftScaleInverse, realFftScaleForward };

// The three byte counts getRealFftSizes reports for one order, in the order of its output
// arguments.
struct FftSizes
{
    int spec = 0;
    int setup = 0;
    int work = 0;
};

// A failed query is recorded as a test failure, but the sizes are still returned, left at 0.
FftSizes sizesOf (int order)
{
    FftSizes sizes;
    EXPECT_EQ (getRealFftSizes (order, &sizes.spec, &sizes.setup, &sizes.work), realFftOk);
    return sizes;
}

// A transform record in memory of exactly the size asked for, so AddressSanitizer sees any access
// past it; specOffset moves the memory off its 64-byte boundary.
class PreparedFft
{
public:
    // The sizes member is declared before memory, so it is initialised first and memory can be
    // sized from sizes.spec.
    PreparedFft (int order, RealFftScaling scaling, std::size_t specOffset = 0)
        : sizes (sizesOf (order)), memory (static_cast<std::size_t> (sizes.spec), specOffset)
    {
        // The status is kept rather than asserted so each test checks it itself; spec stays null
        // until this call sets it.
        status = initRealFftSpec (&spec, order, scaling, memory.data(), nullptr);
    }

    FftSizes sizes;
    OffsetBuffer memory;
    RealFftSpec* spec = nullptr;
    // Reads as a failure until the constructor's initRealFftSpec call replaces it.
    int status = realFftBadArgument;
};

// A work area of exactly the size asked for, at a chosen offset from a 64-byte boundary.
class WorkArea
{
public:
    // The work area is sized from the same query as the transform record of that order.
    explicit WorkArea (int order, std::size_t offset = 0) : buffer (static_cast<std::size_t> (sizesOf (order).work), offset) {}
    void* data() const { return buffer.data(); }

private:
    OffsetBuffer buffer;
};

// N floats in exactly sized memory starting `floatOffset` floats past a 64-byte boundary.
class FloatArray
{
public:
    // NaN is the default fill, so any element a transform leaves unwritten makes relativeError
    // infinite and fails bitwiseEqual.
    FloatArray (std::size_t count, std::size_t floatOffset, float fill = std::numeric_limits<float>::quiet_NaN())
        : size (count), buffer (count * sizeof (float), floatOffset * sizeof (float))
    {
        std::fill (data(), data() + count, fill);
    }
    // The delegated constructor fills with NaN first; the values then overwrite all count
    // elements.
    FloatArray (const std::vector<float>& values, std::size_t floatOffset) : FloatArray (values.size(), floatOffset)
    {
        std::copy (values.begin(), values.end(), data());
    }
    // Returns a writable pointer even from a const FloatArray; tests pass such sources to the
    // transforms and then check they are unchanged.
    float* data() const { return static_cast<float*> (buffer.data()); }
    // A copy of the floats, so later calls on the same buffer do not change results already taken.
    std::vector<float> values() const { return std::vector<float> (data(), data() + size); }

private:
    std::size_t size;
    OffsetBuffer buffer;
};

// Direct DFT in double precision, unscaled, with exp(-2 pi i j k / N), packed as Perm.
std::vector<double> directForwardPerm (const std::vector<float>& x)
{
    // Each bin is summed directly in O(N^2) time, which is why the DFT comparison stops at N =
    // 4096.
    const std::size_t n = x.size();
    std::vector<double> perm (n);
    auto bin = [&] (std::size_t k, double& re, double& im) {
        re = 0.0;
        im = 0.0;
        for (std::size_t t = 0; t < n; ++t)
        {
            // Reducing k*t modulo n keeps the phase within one turn, so cos and sin stay accurate
            // for large products; for n = 8, k = 3, t = 5 the index is 15 % 8 = 7, a phase of -2
            // pi * 7/8.
            const double phase = -2.0 * M_PI * static_cast<double> ((k * t) % n) / static_cast<double> (n);
            re += x[t] * std::cos (phase);
            im += x[t] * std::sin (phase);
        }
    };
    // For real input, bins 0 and N/2 have zero imaginary parts, so those parts are discarded. For
    // n = 2 the pair loop is empty and the result is [x0 + x1, x0 - x1].
    double unusedIm = 0.0;
    bin (0, perm[0], unusedIm);
    bin (n / 2, perm[1], unusedIm);
    for (std::size_t k = 1; k < n / 2; ++k)
        bin (k, perm[2 * k], perm[2 * k + 1]);
    return perm;
}

// Direct unscaled inverse of a Perm spectrum, the Hermitian-symmetric half spectrum expanded.
std::vector<double> directInversePerm (const std::vector<float>& perm)
{
    const std::size_t n = perm.size();
    std::vector<double> x (n);
    for (std::size_t t = 0; t < n; ++t)
    {
        // Bin 0 contributes perm[0], and bin N/2 contributes perm[1] times cos(pi t), which is +1
        // for even t and -1 for odd t.
        double sum = perm[0] + ((t % 2 == 0) ? perm[1] : -perm[1]);
        for (std::size_t k = 1; k < n / 2; ++k)
        {
            const double phase = 2.0 * M_PI * static_cast<double> ((k * t) % n) / static_cast<double> (n);
            // Each bin k from 1 to N/2-1 counts twice, since its conjugate bin N-k adds the same
            // real part. The sum is unscaled, so it is N times a normalised inverse.
            sum += 2.0 * (perm[2 * k] * std::cos (phase) - perm[2 * k + 1] * std::sin (phase));
        }
        x[t] = sum;
    }
    return x;
}

// Largest deviation from the reference, relative to the reference's largest magnitude; infinite
// when any output is not finite (so an unwritten, NaN-filled destination fails).
double relativeError (const std::vector<float>& output, const std::vector<double>& reference, double referenceScale)
{
    double largest = 0.0;
    double deviation = 0.0;
    for (std::size_t i = 0; i < output.size(); ++i)
    {
        // The early return makes an unwritten, NaN-filled destination fail at once, whatever the
        // reference holds.
        if (! std::isfinite (output[i]))
            return std::numeric_limits<double>::infinity();
        // Both the reference magnitude and the deviation are taken after scaling, so the error is
        // relative to what the transform should output.
        largest = std::max (largest, std::abs (reference[i] * referenceScale));
        deviation = std::max (deviation, std::abs (output[i] - reference[i] * referenceScale));
    }
    return deviation / largest;
}

// Measured worst cases on noise, relative to the largest magnitude: 2.6e-8 x log2 N against the
// direct DFT and 3.9e-8 x log2 N for the round trip, in either scaling; the bounds leave 4x to 5x.
double transformErrorBound (int order) { return 1e-7 * order; }
// Both bounds grow linearly with log2 N, as the measured errors do; order 12 allows 1.2e-6 against
// the DFT and 2.4e-6 for the round trip.
double roundTripErrorBound (int order) { return 2e-7 * order; }

bool bitwiseEqual (const std::vector<float>& a, const std::vector<float>& b)
{
    // memcmp compares exact bits: equal NaN bits match, and +0 and -0 differ.
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

// A failed call is recorded by EXPECT_EQ, but the NaN-filled destination is still returned, so
// comparisons made on it fail as well.
std::vector<float> forwardOf (const std::vector<float>& x, const RealFftSpec* spec, void* work)
{
    FloatArray destination (x.size(), 0);
    EXPECT_EQ (forwardRealFftPerm (x.data(), destination.data(), spec, work), realFftOk);
    return destination.values();
}

std::vector<float> inverseOf (const std::vector<float>& perm, const RealFftSpec* spec, void* work)
{
    FloatArray destination (perm.size(), 0);
    EXPECT_EQ (inverseRealFftPerm (perm.data(), destination.data(), spec, work), realFftOk);
    return destination.values();
}

// Names each case by its length, so order 3 gives "N8".
std::string orderName (const testing::TestParamInfo<int>& info) { return "N" + std::to_string (1 << info.param); }

class RealFftBySize : public testing::TestWithParam<int>
{
protected:
    int order() const { return GetParam(); }
    // The length is 2^order.
    std::size_t length() const { return std::size_t { 1 } << GetParam(); }
};

using RealFftAgainstDirectDft = RealFftBySize;
using RealFftRoundTrip = RealFftBySize;

TEST_P (RealFftAgainstDirectDft, ForwardMatchesAndLeavesSourceIntact)
{
    // Each test and order seeds its noise differently, so no two cases share an input.
    const std::vector<float> input = uniformNoise (length(), 1.0f, 100u + static_cast<unsigned> (order()));
    const std::vector<double> reference = directForwardPerm (input);
    for (RealFftScaling scaling : bothScalings)
    {
        PreparedFft fft (order(), scaling);
        ASSERT_EQ (fft.status, realFftOk);
        WorkArea work (order());
        const FloatArray source (input, 0);
        FloatArray destination (length(), 0);
        ASSERT_EQ (forwardRealFftPerm (source.data(), destination.data(), fft.spec, work.data()), realFftOk);

        EXPECT_TRUE (bitwiseEqual (source.values(), input));
        // Only the forward-scaled record divides by N here; for N = 1024 the reference is
        // multiplied by 1/1024.
        const double scale = scaling == realFftScaleForward ? 1.0 / static_cast<double> (length()) : 1.0;
        EXPECT_LE (relativeError (destination.values(), reference, scale), transformErrorBound (order())) << "scaling " << scaling;
    }
}

TEST_P (RealFftAgainstDirectDft, InverseMatchesAndLeavesSourceIntact)
{
    // Random values serve directly as a Perm spectrum; perm[1] is read as the real bin N/2.
    const std::vector<float> spectrum = uniformNoise (length(), 1.0f, 200u + static_cast<unsigned> (order()));
    const std::vector<double> reference = directInversePerm (spectrum);
    for (RealFftScaling scaling : bothScalings)
    {
        PreparedFft fft (order(), scaling);
        ASSERT_EQ (fft.status, realFftOk);
        WorkArea work (order());
        const FloatArray source (spectrum, 0);
        FloatArray destination (length(), 0);
        ASSERT_EQ (inverseRealFftPerm (source.data(), destination.data(), fft.spec, work.data()), realFftOk);

        EXPECT_TRUE (bitwiseEqual (source.values(), spectrum));
        // Mirrors the forward test: only the inverse-scaled record divides the inverse by N.
        const double scale = scaling == realFftScaleInverse ? 1.0 / static_cast<double> (length()) : 1.0;
        EXPECT_LE (relativeError (destination.values(), reference, scale), transformErrorBound (order())) << "scaling " << scaling;
    }
}

// testing::Range excludes its end, so this covers orders 1 to 12, lengths 2 to 4096.
INSTANTIATE_TEST_SUITE_P (Orders1To12, RealFftAgainstDirectDft, testing::Range (1, 13), orderName);

TEST_P (RealFftRoundTrip, InverseOfForwardReturnsInput)
{
    const std::vector<float> input = uniformNoise (length(), 1.0f, 300u + static_cast<unsigned> (order()));
    // The reference is the input itself, unscaled, because either scaling returns the input after
    // a round trip.
    const std::vector<double> reference (input.begin(), input.end());
    for (RealFftScaling scaling : bothScalings)
    {
        PreparedFft fft (order(), scaling);
        ASSERT_EQ (fft.status, realFftOk);
        WorkArea work (order());
        // Both calls share one work area, one after the other.
        const std::vector<float> output = inverseOf (forwardOf (input, fft.spec, work.data()), fft.spec, work.data());
        EXPECT_LE (relativeError (output, reference, 1.0), roundTripErrorBound (order())) << "scaling " << scaling;
    }
}

// The upper bound is exclusive, hence realFftMaxOrder + 1.
INSTANTIATE_TEST_SUITE_P (AllOrders, RealFftRoundTrip, testing::Range (realFftMinOrder, realFftMaxOrder + 1), orderName);

// Every float alignment of source and destination, the work area and the transform record off
// their boundaries, and in-place calls: the results equal the aligned ones bit for bit.
TEST (RealFft, AnyAlignmentAndInPlaceGiveIdenticalResults)
{
    for (int order = realFftMinOrder; order <= realFftMaxOrder; ++order)
    {
        const std::size_t n = std::size_t { 1 } << order;
        const std::vector<float> input = uniformNoise (n, 1.0f, 400u + static_cast<unsigned> (order));
        for (RealFftScaling scaling : bothScalings)
        {
            PreparedFft aligned (order, scaling);
            ASSERT_EQ (aligned.status, realFftOk);
            WorkArea alignedWork (order);
            const std::vector<float> spectrum = forwardOf (input, aligned.spec, alignedWork.data());
            const std::vector<float> samples = inverseOf (spectrum, aligned.spec, alignedWork.data());

            // A 4-byte offset moves the transform record and the work area off their 64-byte
            // boundaries.
            PreparedFft shifted (order, scaling, 4);
            ASSERT_EQ (shifted.status, realFftOk);
            WorkArea shiftedWork (order, 4);
            for (std::size_t sourceOffset = 0; sourceOffset < 16; ++sourceOffset)
            {
                // Since 7 and 16 share no factor, the 16 source offsets map to 16 different
                // destination offsets: 0 gives 3, 1 gives 10, 2 gives 1.
                const std::size_t destinationOffset = (sourceOffset * 7 + 3) % 16;
                SCOPED_TRACE ("N " + std::to_string (n) + ", offsets " + std::to_string (sourceOffset) + " / "
                              + std::to_string (destinationOffset) + ", scaling " + std::to_string (scaling));
                const FloatArray forwardSource (input, sourceOffset);
                FloatArray forwardDestination (n, destinationOffset);
                ASSERT_EQ (forwardRealFftPerm (forwardSource.data(), forwardDestination.data(), shifted.spec, shiftedWork.data()), realFftOk);
                EXPECT_TRUE (bitwiseEqual (forwardDestination.values(), spectrum));
                EXPECT_TRUE (bitwiseEqual (forwardSource.values(), input));

                const FloatArray inverseSource (spectrum, sourceOffset);
                FloatArray inverseDestination (n, destinationOffset);
                ASSERT_EQ (inverseRealFftPerm (inverseSource.data(), inverseDestination.data(), shifted.spec, shiftedWork.data()), realFftOk);
                EXPECT_TRUE (bitwiseEqual (inverseDestination.values(), samples));
                EXPECT_TRUE (bitwiseEqual (inverseSource.values(), spectrum));

                // The same buffer serves as source and destination, forward and then inverse, and
                // must match the separate-buffer results.
                FloatArray inPlace (input, sourceOffset);
                ASSERT_EQ (forwardRealFftPerm (inPlace.data(), inPlace.data(), shifted.spec, shiftedWork.data()), realFftOk);
                EXPECT_TRUE (bitwiseEqual (inPlace.values(), spectrum));
                ASSERT_EQ (inverseRealFftPerm (inPlace.data(), inPlace.data(), shifted.spec, shiftedWork.data()), realFftOk);
                EXPECT_TRUE (bitwiseEqual (inPlace.values(), samples));
            }
        }
    }
}

// Eight threads share one transform record, each with its own work area and inputs, while another
// thread builds transform records of every size, planning those not planned yet: every result
// equals the serial one bit for bit.
TEST (RealFft, ConcurrentTransformsWithOneSpecMatchSerial)
{
    constexpr int order = 12;
    constexpr std::size_t n = std::size_t { 1 } << order;
    constexpr int threadCount = 8;
    constexpr int roundsPerThread = 40;
    // The serial references are built on the main thread before any thread starts, so the threads
    // only read inputs and spectra.
    ASSERT_EQ (initFftLibrary(), realFftOk);
    PreparedFft fft (order, realFftScaleInverse);
    ASSERT_EQ (fft.status, realFftOk);

    std::vector<std::vector<float>> inputs;
    std::vector<std::vector<float>> serialSpectra;
    std::vector<std::vector<float>> serialSamples;
    WorkArea serialWork (order);
    for (int t = 0; t < threadCount; ++t)
    {
        inputs.push_back (uniformNoise (n, 1.0f, 500u + static_cast<unsigned> (t)));
        serialSpectra.push_back (forwardOf (inputs.back(), fft.spec, serialWork.data()));
        serialSamples.push_back (inverseOf (serialSpectra.back(), fft.spec, serialWork.data()));
    }

    std::vector<int> mismatches (threadCount, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back ([&, t] {
            WorkArea work (order, static_cast<std::size_t> (4 * t));
            FloatArray spectrum (n, 0);
            // Thread t's samples start t floats off the boundary, so aligned and unaligned
            // destinations run at once.
            FloatArray samples (n, static_cast<std::size_t> (t)); // aligned and unaligned paths at once
            for (int round = 0; round < roundsPerThread; ++round)
            {
                // The input index rotates with the round, so at any moment the threads work on
                // different inputs; thread t starts with input t.
                const int which = (t + round) % threadCount;
                forwardRealFftPerm (inputs[static_cast<std::size_t> (which)].data(), spectrum.data(), fft.spec, work.data());
                inverseRealFftPerm (spectrum.data(), samples.data(), fft.spec, work.data());
                if (! bitwiseEqual (spectrum.values(), serialSpectra[static_cast<std::size_t> (which)])
                    || ! bitwiseEqual (samples.values(), serialSamples[static_cast<std::size_t> (which)]))
                    ++mismatches[static_cast<std::size_t> (t)];
            }
        });
    // Builds records for every order, with the other scaling, while the transforms run.
    std::thread planner ([] {
        for (int other = realFftMinOrder; other <= realFftMaxOrder; ++other)
        {
            const PreparedFft planned (other, realFftScaleForward);
            EXPECT_EQ (planned.status, realFftOk) << "order " << other;
        }
    });
    for (auto& thread : threads)
        thread.join();
    planner.join();

    for (int t = 0; t < threadCount; ++t)
        EXPECT_EQ (mismatches[static_cast<std::size_t> (t)], 0) << "thread " << t;
}

// Threads racing to build the first transform record of every size all succeed, and each size is
// planned once: transform records built on different threads transform identically.
TEST (RealFft, RacingSpecInitsAllSucceedWithOnePlanPerSize)
{
    constexpr int threadCount = 8;
    // One slot per thread and order, allocated up front so the vector never resizes while threads
    // write.
    constexpr int orderCount = realFftMaxOrder - realFftMinOrder + 1;
    std::vector<std::unique_ptr<PreparedFft>> specs (threadCount * orderCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back ([&, t] {
            for (int i = 0; i < orderCount; ++i)
            {
                // Thread t starts at order index t, so the threads first meet on different sizes;
                // over orderCount steps each thread still visits every order once.
                const int order = realFftMinOrder + (i + t) % orderCount;
                // The slot depends only on thread and order, so no two threads write the same
                // element.
                specs[static_cast<std::size_t> (t * orderCount + order - realFftMinOrder)] =
                    std::make_unique<PreparedFft> (order, realFftScaleInverse);
            }
        });
    for (auto& thread : threads)
        thread.join();

    for (int order = realFftMinOrder; order <= realFftMaxOrder; ++order)
    {
        EXPECT_TRUE (isRealFftPlanned (order));
        const std::vector<float> input = uniformNoise (std::size_t { 1 } << order, 1.0f, 600u + static_cast<unsigned> (order));
        WorkArea work (order);
        std::vector<float> firstSpectrum;
        for (int t = 0; t < threadCount; ++t)
        {
            // Every record is used on the main thread with one work area, and each result is
            // compared with thread 0's spectrum.
            const PreparedFft& fft = *specs[static_cast<std::size_t> (t * orderCount + order - realFftMinOrder)];
            ASSERT_EQ (fft.status, realFftOk) << "order " << order << ", thread " << t;
            const std::vector<float> spectrum = forwardOf (input, fft.spec, work.data());
            if (t == 0)
                firstSpectrum = spectrum;
            EXPECT_TRUE (bitwiseEqual (spectrum, firstSpectrum)) << "order " << order << ", thread " << t;
        }
    }
}

TEST (RealFft, LibraryInitPlansTheFrameLengthsAndRepeats)
{
    ASSERT_EQ (initFftLibrary(), realFftOk);
    // Orders 10 to 12 must be planned after library init; a second init call must succeed too.
    for (int order : { 10, 11, 12 })
        EXPECT_TRUE (isRealFftPlanned (order)) << "order " << order;
    EXPECT_EQ (initFftLibrary(), realFftOk);
    // Orders outside the supported range are never reported as planned.
    EXPECT_FALSE (isRealFftPlanned (realFftMinOrder - 1));
    EXPECT_FALSE (isRealFftPlanned (realFftMaxOrder + 1));
}

TEST (RealFft, AlignedAllocationIsAlignedAndFreeAcceptsNull)
{
    // Zero bytes must still give a non-null, aligned pointer; the memset touches every byte
    // requested, so AddressSanitizer flags a short block.
    for (std::size_t bytes : { std::size_t { 0 }, std::size_t { 1 }, std::size_t { 100 }, std::size_t { 32896 } })
    {
        void* memory = allocAligned (bytes);
        ASSERT_NE (memory, nullptr) << bytes << " bytes";
        EXPECT_EQ (reinterpret_cast<std::uintptr_t> (memory) % realFftAlignment, 0u) << bytes << " bytes";
        std::memset (memory, 0, bytes);
        freeAligned (memory);
    }
    // An impossible size returns null, and freeing null must be accepted.
    EXPECT_EQ (allocAligned (SIZE_MAX), nullptr);
    freeAligned (nullptr);
}

TEST (RealFft, BadArgumentsAreRejected)
{
    int bytes = 0;
    // Covers orders just outside each end of the range and a negative order.
    for (int order : { realFftMinOrder - 1, realFftMaxOrder + 1, -3 })
    {
        EXPECT_LT (getRealFftSizes (order, &bytes, &bytes, &bytes), 0) << "order " << order;
        OffsetBuffer memory (256, 0);
        RealFftSpec* spec = nullptr;
        EXPECT_LT (initRealFftSpec (&spec, order, realFftScaleInverse, memory.data(), nullptr), 0) << "order " << order;
        // A failed init must leave the record pointer null.
        EXPECT_EQ (spec, nullptr);
    }
    EXPECT_LT (getRealFftSizes (10, nullptr, &bytes, &bytes), 0);
    EXPECT_LT (getRealFftSizes (10, &bytes, nullptr, &bytes), 0);
    EXPECT_LT (getRealFftSizes (10, &bytes, &bytes, nullptr), 0);

    constexpr int order = 4;
    const FftSizes sizes = sizesOf (order);
    OffsetBuffer specMemory (static_cast<std::size_t> (sizes.spec), 0);
    // A non-null pointer value that a failed init must overwrite with null.
    auto* garbage = reinterpret_cast<RealFftSpec*> (&bytes);
    RealFftSpec* spec = garbage;
    EXPECT_LT (initRealFftSpec (&spec, order, realFftScaleInverse, nullptr, nullptr), 0);
    EXPECT_EQ (spec, nullptr);
    spec = garbage;
    // 2 lies outside the two scaling values.
    EXPECT_LT (initRealFftSpec (&spec, order, static_cast<RealFftScaling> (2), specMemory.data(), nullptr), 0);
    EXPECT_EQ (spec, nullptr);
    EXPECT_LT (initRealFftSpec (nullptr, order, realFftScaleInverse, specMemory.data(), nullptr), 0);

    // Order 4 gives N = 16, matching the 16-float vectors below.
    ASSERT_EQ (initRealFftSpec (&spec, order, realFftScaleInverse, specMemory.data(), nullptr), realFftOk);
    WorkArea work (order);
    std::vector<float> source (16, 1.0f);
    std::vector<float> destination (16, 0.0f);
    // Both transforms share one signature; each null argument must be rejected on its own.
    for (auto transform : { forwardRealFftPerm, inverseRealFftPerm })
    {
        EXPECT_LT (transform (nullptr, destination.data(), spec, work.data()), 0);
        EXPECT_LT (transform (source.data(), nullptr, spec, work.data()), 0);
        EXPECT_LT (transform (source.data(), destination.data(), nullptr, work.data()), 0);
        EXPECT_LT (transform (source.data(), destination.data(), spec, nullptr), 0);
    }
    // The rejected calls must leave the destination untouched.
    EXPECT_EQ (destination, std::vector<float> (16, 0.0f));
}
} // namespace
