#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

// N interleaved complex values at exactly 16-byte alignment (16 bytes past a 64-byte boundary,
// so never 32-byte aligned), between guard zones. The zones hold a byte pattern that
// guardsIntact() checks after a call; under AddressSanitizer they are also poisoned, so that
// any read or write of them is reported where it happens.
class GuardedComplexBuffer
{
public:
    explicit GuardedComplexBuffer (int n) : bytes (8 * static_cast<std::size_t> (n))
    {
        if (posix_memalign (&block, 64, before + bytes + after) != 0)
            std::abort();
        std::memset (block, guardByte, before + bytes + after);
        poisonGuards (true);
    }
    ~GuardedComplexBuffer()
    {
        poisonGuards (false);
        std::free (block);
    }
    GuardedComplexBuffer (const GuardedComplexBuffer&) = delete;
    GuardedComplexBuffer& operator= (const GuardedComplexBuffer&) = delete;

    float* data() const { return reinterpret_cast<float*> (static_cast<unsigned char*> (block) + before); }

    void assign (const std::vector<float>& values) { std::memcpy (data(), values.data(), bytes); }
    std::vector<float> values() const { return std::vector<float> (data(), data() + bytes / sizeof (float)); }

    bool guardsIntact() const
    {
        poisonGuards (false);
        const unsigned char* start = static_cast<const unsigned char*> (block);
        bool intact = true;
        for (std::size_t i = 0; i < before; ++i)
            intact = intact && start[i] == guardByte;
        for (std::size_t i = before + bytes; i < before + bytes + after; ++i)
            intact = intact && start[i] == guardByte;
        poisonGuards (true);
        return intact;
    }

private:
    static constexpr std::size_t before = 64 + 16, after = 64;
    static constexpr unsigned char guardByte = 0xA5;

    void poisonGuards (bool poison) const
    {
#if defined(__SANITIZE_ADDRESS__)
        unsigned char* start = static_cast<unsigned char*> (block);
        if (poison)
        {
            ASAN_POISON_MEMORY_REGION (start, before);
            ASAN_POISON_MEMORY_REGION (start + before + bytes, after);
        }
        else
        {
            ASAN_UNPOISON_MEMORY_REGION (start, before);
            ASAN_UNPOISON_MEMORY_REGION (start + before + bytes, after);
        }
#else
        (void) poison;
#endif
    }

    std::size_t bytes;
    void* block = nullptr;
};
