#pragma once

#include <xmmintrin.h>

// The flush-to-zero and denormals-are-zero bits of a thread's SSE control register. Every thread
// that solves frames of one block must run with the caller's bits, or a frame's result would
// depend on the thread that solved it.
namespace DenormalMode
{
constexpr unsigned bits = 0x8040; // flush-to-zero (bit 15) and denormals-are-zero (bit 6)

inline unsigned current() { return _mm_getcsr() & bits; }

// Gives this thread the bits of `mode` while in scope, and its own back afterwards.
class Scope
{
public:
    explicit Scope (unsigned mode) : saved (_mm_getcsr()) { _mm_setcsr ((saved & ~bits) | (mode & bits)); }
    ~Scope() { _mm_setcsr (saved); }
    Scope (const Scope&) = delete;
    Scope& operator= (const Scope&) = delete;

private:
    const unsigned saved;
};
}
