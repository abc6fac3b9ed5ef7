#include "FftProcessor.h"

#include <cpuid.h>

namespace
{
uint32_t readCpuidLeaf1Ecx()
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    __cpuid_count (1, 0, eax, ebx, ecx, edx);
    return ecx;
}

// XGETBV with ECX = 0. Written as an instruction so that this file needs no XSAVE target flag.
uint64_t readXcr0()
{
    uint32_t low = 0, high = 0;
    __asm__ volatile ("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (static_cast<uint64_t> (high) << 32) | low;
}
} // namespace

bool processorHasUsableAvx()
{
    const uint32_t ecx = readCpuidLeaf1Ecx();
    const uint64_t xcr0 = reportsAvxAndOsxsave (ecx) ? readXcr0() : 0;
    return isAvxUsable (ecx, xcr0);
}
