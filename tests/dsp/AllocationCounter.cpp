#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{

thread_local int countingDepth = 0;
thread_local long allocations = 0;

} // namespace

// The library's default array, nothrow and sized forms all route through these two.
void* operator new (std::size_t size)
{
    if (countingDepth > 0)
        ++allocations;

    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void operator delete (void* p) noexcept
{
    std::free (p);
}

void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}

namespace kavor
{

AllocationCounter::AllocationCounter() noexcept : startCount (allocations)
{
    ++countingDepth;
}

AllocationCounter::~AllocationCounter()
{
    --countingDepth;
}

long AllocationCounter::count() const noexcept
{
    return allocations - startCount;
}

} // namespace kavor
