#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

// Heap memory of exactly `bytes` bytes whose start lies `offset` bytes past a 64-byte boundary,
// so that tests can check how an initialiser aligns records laid out in caller memory. The block
// ends exactly at start + bytes, so AddressSanitizer reports any access beyond it.
class OffsetBuffer
{
public:
    OffsetBuffer (std::size_t bytes, std::size_t offset)
    {
        if (posix_memalign (&block, 64, bytes + offset) != 0)
            block = nullptr;
        start = static_cast<unsigned char*> (block) + offset;
    }
    ~OffsetBuffer() { std::free (block); }
    OffsetBuffer (const OffsetBuffer&) = delete;
    OffsetBuffer& operator= (const OffsetBuffer&) = delete;

    void* data() const { return start; }

private:
    void* block = nullptr;
    unsigned char* start = nullptr;
};

// Deterministic noise for tests: uniform in [-amplitude, amplitude].
inline std::vector<float> uniformNoise (std::size_t count, float amplitude, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-amplitude, amplitude);
    std::vector<float> v (count);
    for (auto& x : v)
        x = dist (rng);
    return v;
}
