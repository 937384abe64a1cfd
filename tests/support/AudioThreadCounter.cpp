/*
 * Counts heap allocations and mutex acquisitions on the current thread while an AudioThreadCounter
 * is alive. The constructor zeroes the thread_local counts and turns counting on, and the
 * destructor turns it off; allocations and locks read the counts. Replacement malloc-family
 * functions and pthread_mutex_lock/trylock note the event and then forward to glibc or to the next
 * definition. Every operator new form goes through malloc or aligned_alloc, so each C++ allocation
 * is counted once. A nested counter resets the counts, and its destructor stops counting for the
 * outer one.
 */
#include "AudioThreadCounter.h"

#include <dlfcn.h>
#include <pthread.h>

#include <cstdlib>
#include <new>

// JUCE's containers allocate with malloc, not operator new, so the C allocator is wrapped around
// glibc's own entry points and operator new goes through it. Mutexes are counted in front of
// glibc's pthread entry points (JUCE's CriticalSection and std::mutex both end there).
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);
}

namespace
{
    using MutexCall = int (*) (pthread_mutex_t*);

    // RTLD_NEXT skips this object, so the result is the real function, not the wrapper below; it
    // is null if none is found.
    MutexCall findNext (const char* name)
    {
        return reinterpret_cast<MutexCall> (dlsym (RTLD_NEXT, name));
    }

    // Looked up again on first use too, since start-up code elsewhere may lock before this
    // file's initialisers run.
    MutexCall nextMutexLock = findNext ("pthread_mutex_lock");
    MutexCall nextMutexTryLock = findNext ("pthread_mutex_trylock");

    // Per thread, so work on other threads never changes a test's counts.
    thread_local bool counting = false;
    thread_local int allocationCount = 0;
    thread_local int lockCount = 0;

    void noteAllocation() noexcept
    {
        if (counting)
            ++allocationCount;
    }

    void noteLock() noexcept
    {
        if (counting)
            ++lockCount;
    }

    // Size zero becomes one so new still returns a distinct pointer. Going through std::malloc
    // means the replacement counts the allocation.
    void* allocateOrThrow (std::size_t size)
    {
        if (void* p = std::malloc (size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }

    void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
    {
        if (void* p = std::aligned_alloc ((std::size_t) alignment, size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }
}

// The counts are zeroed before counting starts, so only events after construction count.
AudioThreadCounter::AudioThreadCounter() noexcept
{
    allocationCount = 0;
    lockCount = 0;
    counting = true;
}

// The counts are left as they are, so they can be read after the counter is gone only through
// values copied out before.
AudioThreadCounter::~AudioThreadCounter()
{
    counting = false;
}

int AudioThreadCounter::allocations() const noexcept   { return allocationCount; }
int AudioThreadCounter::locks() const noexcept         { return lockCount; }

// Under sanitizers the allocator is theirs: nothing is replaced, and the counting tests are
// not run there (the unsanitized build runs them).
#if ! KAVOR_SANITIZED
extern "C"
{
    void* malloc (std::size_t size)                        { noteAllocation(); return __libc_malloc (size); }
    void* calloc (std::size_t count, std::size_t size)     { noteAllocation(); return __libc_calloc (count, size); }
    // Counted on every call, including a null pointer or a shrink.
    void* realloc (void* p, std::size_t size)              { noteAllocation(); return __libc_realloc (p, size); }
    void* aligned_alloc (std::size_t a, std::size_t size)  { noteAllocation(); return __libc_memalign (a, size); }
    void* memalign (std::size_t a, std::size_t size)       { noteAllocation(); return __libc_memalign (a, size); }
    int posix_memalign (void** result, std::size_t a, std::size_t size)
    {
        noteAllocation();
        *result = __libc_memalign (a, size);
        return *result != nullptr ? 0 : 12;   // ENOMEM
    }
    // Release is not counted; only acquisitions are.
    void free (void* p)                                    { __libc_free (p); }

    int pthread_mutex_lock (pthread_mutex_t* m)
    {
        noteLock();

        // Falls back to a lookup on first use when the static initialiser has not run yet.
        if (nextMutexLock == nullptr)
            nextMutexLock = findNext ("pthread_mutex_lock");

        return nextMutexLock (m);
    }

    // Trylock counts as a lock attempt even when the mutex is busy.
    int pthread_mutex_trylock (pthread_mutex_t* m)
    {
        noteLock();

        if (nextMutexTryLock == nullptr)
            nextMutexTryLock = findNext ("pthread_mutex_trylock");

        return nextMutexTryLock (m);
    }
}

void* operator new (std::size_t size)                                   { return allocateOrThrow (size); }
void* operator new[] (std::size_t size)                                 { return allocateOrThrow (size); }
// Nothrow forms return malloc's result directly, so failure gives null instead of throwing.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept   { return std::malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void* operator new (std::size_t size, std::align_val_t a)               { return allocateAlignedOrThrow (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a)             { return allocateAlignedOrThrow (size, a); }
// Every new form above came from malloc or aligned_alloc, so every delete form ignores size and
// alignment and calls free.
void operator delete (void* p) noexcept                                 { std::free (p); }
void operator delete[] (void* p) noexcept                               { std::free (p); }
void operator delete (void* p, std::size_t) noexcept                    { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept                  { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept               { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept             { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept  { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
#endif
