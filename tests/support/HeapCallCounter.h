#pragma once

// Heap calls of a program's threads, counted while a HeapCallCounter lives. A program that
// uses it links orvane_heap_call_counter, whose allocator entry points count each call and pass
// it on to the C library's allocator (or, under AddressSanitizer, whose hooks on the sanitizer's
// allocator count it). Calls from a plug-in module the program has loaded are counted too: the
// module's calls bind to the program's entry points.

enum class CountedThreads
{
    every,  // every thread of the program
    thisOne // only the thread that creates the counter
};

// Heap calls of the code that runs between construction and count(), on the threads chosen.
class HeapCallCounter
{
public:
    explicit HeapCallCounter (CountedThreads threads = CountedThreads::every);
    ~HeapCallCounter();
    HeapCallCounter (const HeapCallCounter&) = delete;
    HeapCallCounter& operator= (const HeapCallCounter&) = delete;
    long count() const;
};

// Whether the counter sees the kind of call the OpenMP run time makes (memalign), made through a
// volatile pointer, which the compiler cannot pair up with the release and leave out.
bool heapCallCounterSeesMemalign();
