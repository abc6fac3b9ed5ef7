// Every AVX kernel against the edges of its buffers: both buffers flush against an unmapped page,
// after their last byte or before their first, so that any access outside the 8 N bytes faults
// (masked loads and stores included, which the address sanitizer does not see); buffers that are
// only 4-byte aligned; and the kernels that only read `in`.

#include "FftProcessor.h"
#include "FftTiers.h"
#include "TestBuffers.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// N complex values in a mapping of their own between two unmapped pages: flush against the page
// after them, or `startOffset` bytes after the end of the page before them.
class PageGuardedBuffer
{
public:
    enum class Placement
    {
        endAtGuard,
        startAtGuard,
        fourBytesAfterGuard,
    };

    PageGuardedBuffer (int n, Placement placement)
    {
        const std::size_t page = static_cast<std::size_t> (sysconf (_SC_PAGESIZE));
        const std::size_t startOffset = placement == Placement::fourBytesAfterGuard ? 4 : 0;
        bytes = 8 * static_cast<std::size_t> (n);
        const std::size_t dataPages = (bytes + startOffset + page - 1) / page;
        length = (dataPages + 2) * page;
        void* pages = mmap (nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages == MAP_FAILED)
            std::abort();
        mapping = static_cast<unsigned char*> (pages);
        unsigned char* guardAfter = mapping + (dataPages + 1) * page;
        if (mprotect (mapping, page, PROT_NONE) != 0 || mprotect (guardAfter, page, PROT_NONE) != 0)
            std::abort();
        start = placement == Placement::endAtGuard ? guardAfter - bytes : mapping + page + startOffset;
    }
    ~PageGuardedBuffer() { munmap (mapping, length); }
    PageGuardedBuffer (const PageGuardedBuffer&) = delete;
    PageGuardedBuffer& operator= (const PageGuardedBuffer&) = delete;

    float* data() const { return reinterpret_cast<float*> (start); }
    void assign (const std::vector<float>& values) { std::memcpy (start, values.data(), bytes); }
    std::vector<float> values() const { return std::vector<float> (data(), data() + bytes / sizeof (float)); }

private:
    unsigned char* mapping = nullptr;
    unsigned char* start = nullptr;
    std::size_t bytes = 0;
    std::size_t length = 0;
};

using Placement = PageGuardedBuffer::Placement;

const Placement placements[] = {Placement::endAtGuard, Placement::startAtGuard, Placement::fourBytesAfterGuard};

const char* describe (Placement placement)
{
    switch (placement)
    {
        case Placement::endAtGuard: return "ending at an unmapped page";
        case Placement::startAtGuard: return "starting at an unmapped page";
        case Placement::fourBytesAfterGuard: return "4-byte aligned";
    }
    return "";
}

// Every size that the AVX table serves.
std::vector<int> avxTableSizes()
{
    std::vector<int> sizes;
    for (int n = 1; n <= 4096; ++n)
        if (getForwardFftKernelsAvx (n) != nullptr)
            sizes.push_back (n);
    return sizes;
}

struct Kernel
{
    const char* name;
    bool backward;
    bool scaled;
};

const Kernel kernels[] = {{"forward", false, false}, {"forward scaled", false, true}, {"backward", true, false}, {"backward scaled", true, true}};

class AvxBufferEdgeTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        if (! processorHasUsableAvx())
            GTEST_SKIP() << "the processor has no usable AVX";
    }

    int size() const { return GetParam(); }

    FftKernel* kernel (const Kernel& which) const
    {
        const FftKernelPair* pair = which.backward ? getBackwardFftKernelsAvx (size()) : getForwardFftKernelsAvx (size());
        return which.scaled ? pair->scaled : pair->unscaled;
    }

    std::vector<float> input() const { return uniformNoise (2 * static_cast<std::size_t> (size()), 1.0f, static_cast<unsigned> (size())); }

    // The kernel's output on ordinary heap buffers.
    std::vector<float> plainRun (const Kernel& which) const
    {
        std::vector<float> in = input(), out (in.size());
        kernel (which) (out.data(), in.data());
        return out;
    }
};

// A masked access next to an unmapped page faults under the emulator, though not on a processor.
TEST_P (AvxBufferEdgeTest, NoAccessLeavesTheBuffersAndPlacementChangesNothing)
{
    if (std::getenv ("ORVANE_FFT_EXPECT_AVX") != nullptr)
        GTEST_SKIP() << "emulated processor: masked accesses next to an unmapped page fault there";
    for (const Kernel& which : kernels)
    {
        const std::vector<float> expected = plainRun (which);
        for (const Placement placement : placements)
        {
            PageGuardedBuffer out (size(), placement), in (size(), placement);
            in.assign (input());
            out.assign (std::vector<float> (expected.size(), std::nanf ("")));
            kernel (which) (out.data(), in.data());
            EXPECT_TRUE (out.values() == expected) << which.name << ", buffers " << describe (placement);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (AvxTable, AvxBufferEdgeTest, ::testing::ValuesIn (avxTableSizes()),
                          [] (const ::testing::TestParamInfo<int>& parameter) { return "N" + std::to_string (parameter.param); });

// The straight-line kernels and those that finish in place on `out` leave `in` as it was.
TEST (AvxReadOnlyInputTest, KernelsThatOnlyReadTheirInputLeaveItUnchanged)
{
    if (! processorHasUsableAvx())
        GTEST_SKIP() << "the processor has no usable AVX";
    for (const int n : {12, 15, 20, 24, 30, 36, 40, 48})
        for (const Kernel& which : kernels)
        {
            const FftKernelPair* pair = which.backward ? getBackwardFftKernelsAvx (n) : getForwardFftKernelsAvx (n);
            const std::vector<float> input = uniformNoise (2 * static_cast<std::size_t> (n), 1.0f, static_cast<unsigned> (n));
            std::vector<float> in = input, out (input.size());
            (which.scaled ? pair->scaled : pair->unscaled) (out.data(), in.data());
            EXPECT_TRUE (in == input) << "N = " << n << " " << which.name;
        }
}
} // namespace
