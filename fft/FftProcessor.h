#pragma once

#include <cstdint>

// Bits of CPUID leaf 1, ECX, and of XCR0 that decide whether AVX code may run.
constexpr uint32_t cpuidOsxsaveBit = 1u << 27; // the operating system uses XSAVE: XGETBV exists
constexpr uint32_t cpuidAvxBit = 1u << 28;
constexpr uint64_t xcr0SseAndAvxState = 0x6; // the OS saves the SSE state and the upper YMM halves

// Whether leaf-1 ECX reports both OSXSAVE and AVX; only then may XGETBV be executed.
constexpr bool reportsAvxAndOsxsave (uint32_t cpuidLeaf1Ecx)
{
    return (cpuidLeaf1Ecx & cpuidOsxsaveBit) != 0 && (cpuidLeaf1Ecx & cpuidAvxBit) != 0;
}

// The tier decision from the identification registers. Nothing else is tested: the AVX tier uses
// AVX instructions only (no FMA, no AVX2). xcr0 is ignored unless OSXSAVE and AVX are reported.
constexpr bool isAvxUsable (uint32_t cpuidLeaf1Ecx, uint64_t xcr0)
{
    return reportsAvxAndOsxsave (cpuidLeaf1Ecx) && (xcr0 & xcr0SseAndAvxState) == xcr0SseAndAvxState;
}

// Runs CPUID leaf 1 and, when it allows, XGETBV on the running processor; never cached.
bool processorHasUsableAvx();
