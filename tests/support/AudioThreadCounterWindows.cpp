/*
 * Counts the calling thread's C++ heap allocations on Windows by replacing the global operator new
 * and delete forms. The constructor zeroes a thread_local count and switches counting on, the
 * destructor switches it off, and allocations() reads the count. Because both flag and count are
 * thread_local, allocations on other threads never enter an instance's count. locks() always
 * returns 0.
 */
#include "AudioThreadCounter.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

// The Windows build links the C runtime statically, whose malloc cannot be wrapped from here:
// operator new and delete are replaced instead, which is where C++ code (the DSP library's
// containers among it) allocates. Mutex locks are not counted on Windows; the Linux build's
// counter checks them.
namespace
{
    thread_local bool counting = false;
    thread_local int allocationCount = 0;

    void* allocateOrThrow (std::size_t size)
    {
        if (counting)
            ++allocationCount;

        // A zero-byte request asks malloc for 1 byte, so operator new still returns a distinct
        // non-null pointer.
        if (void* p = std::malloc (size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }

    void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
    {
        if (counting)
            ++allocationCount;

        if (void* p = _aligned_malloc (size == 0 ? 1 : size, (std::size_t) alignment))
            return p;

        throw std::bad_alloc();
    }

    void* allocateOrNull (std::size_t size) noexcept
    {
        // The nothrow forms reuse the throwing path and turn bad_alloc into nullptr; a failed
        // request has already been counted by then.
        try { return allocateOrThrow (size); }
        catch (...) { return nullptr; }
    }
}

AudioThreadCounter::AudioThreadCounter() noexcept
{
    // The count is reset before counting starts, so it covers only allocations made during this
    // instance's lifetime.
    allocationCount = 0;
    counting = true;
}

AudioThreadCounter::~AudioThreadCounter()
{
    counting = false;
}

int AudioThreadCounter::allocations() const noexcept   { return allocationCount; }
int AudioThreadCounter::locks() const noexcept         { return 0; }

void* operator new (std::size_t size)                                   { return allocateOrThrow (size); }
void* operator new[] (std::size_t size)                                 { return allocateOrThrow (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept   { return allocateOrNull (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size); }
void* operator new (std::size_t size, std::align_val_t a)               { return allocateAlignedOrThrow (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a)             { return allocateAlignedOrThrow (size, a); }
// Plain and sized deletes pair with the malloc-based news and use free.
void operator delete (void* p) noexcept                                 { std::free (p); }
void operator delete[] (void* p) noexcept                               { std::free (p); }
void operator delete (void* p, std::size_t) noexcept                    { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept                  { std::free (p); }
// Memory from _aligned_malloc must be released with _aligned_free, so every align_val_t delete
// uses it rather than free.
void operator delete (void* p, std::align_val_t) noexcept               { _aligned_free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept             { _aligned_free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept  { _aligned_free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { _aligned_free (p); }
