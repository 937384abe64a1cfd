#pragma once

namespace kavor
{

// Counts heap allocations made on the calling thread while an instance lives. The test binary
// replaces the global operator new (AllocationCounter.cpp); outside a counting scope it only
// forwards to malloc.
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter();

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    long count() const noexcept;

private:
    long startCount;
};

} // namespace kavor
