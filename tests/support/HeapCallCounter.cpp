#include "HeapCallCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace
{
std::atomic<bool> countingHeapCalls { false };
std::atomic<bool> countingEveryThread { true };
thread_local bool onCountingThread = false;
std::atomic<long> heapCalls { 0 };

void noteHeapCall()
{
    if (countingHeapCalls.load (std::memory_order_relaxed)
        && (onCountingThread || countingEveryThread.load (std::memory_order_relaxed)))
        heapCalls.fetch_add (1, std::memory_order_relaxed);
}
} // namespace

HeapCallCounter::HeapCallCounter (CountedThreads threads)
{
    heapCalls.store (0);
    countingEveryThread.store (threads == CountedThreads::every);
    onCountingThread = true;
    countingHeapCalls.store (true);
}

HeapCallCounter::~HeapCallCounter()
{
    countingHeapCalls.store (false);
    onCountingThread = false;
}

long HeapCallCounter::count() const { return heapCalls.load(); }

bool heapCallCounterSeesMemalign()
{
    void* (*volatile allocate) (std::size_t, std::size_t) = memalign;
    const HeapCallCounter counter (CountedThreads::thisOne);
    std::free (allocate (64, 256));
    return counter.count() == 1;
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer owns the allocator; its hooks see every allocation, whatever the entry point. The
// compiler ships the run time without its interface headers, so the hook call is declared here.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*onAllocation) (const volatile void*, std::size_t),
                                                          void (*onRelease) (const volatile void*));

namespace
{
void onAllocation (const volatile void*, std::size_t) { noteHeapCall(); }
void onRelease (const volatile void*) {}
const int sanitizerHooks = __sanitizer_install_malloc_and_free_hooks (onAllocation, onRelease);
} // namespace
#else
// Every entry point into the C heap, counted and passed on to the C library's allocator, whose
// free releases all of them. The run time allocates its team records with memalign.
extern "C"
{
void* __libc_malloc (std::size_t size);
void* __libc_calloc (std::size_t count, std::size_t size);
void* __libc_realloc (void* block, std::size_t size);
void* __libc_memalign (std::size_t alignment, std::size_t size);

void* malloc (std::size_t size) noexcept
{
    noteHeapCall();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size) noexcept
{
    noteHeapCall();
    return __libc_calloc (count, size);
}

void* realloc (void* block, std::size_t size) noexcept
{
    noteHeapCall();
    return __libc_realloc (block, size);
}

void* memalign (std::size_t alignment, std::size_t size) noexcept
{
    noteHeapCall();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
{
    noteHeapCall();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** block, std::size_t alignment, std::size_t size) noexcept
{
    noteHeapCall();
    void* memory = __libc_memalign (alignment, size);
    if (memory == nullptr)
        return ENOMEM;
    *block = memory;
    return 0;
}
}

void* operator new (std::size_t size)
{
    noteHeapCall();
    if (void* memory = __libc_malloc (size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void* operator new (std::size_t size, std::align_val_t alignment)
{
    noteHeapCall();
    if (void* memory = __libc_memalign ((std::size_t) alignment, size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}
#endif
