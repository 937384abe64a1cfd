// Runs the processor base's audio path (float and double entries, the product's slice loop and
// the per-slice parameter delivery) while every allocation on this thread is counted.

#include "processor/ConfigTestProfile.h"
#include "processor/TestProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// JUCE's own containers (HeapBlock, hence AudioBuffer) allocate with malloc, not operator new,
// so both are counted: the C allocator is wrapped around glibc's own entry points, and operator
// new goes through it.
extern "C"
{
    // glibc's own allocator entry points, reached directly so the malloc family defined below can
    // count a call and forward it without calling itself again.
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);
}

namespace
{
    // Only this thread's flag gates counting, so allocations made by other threads while a counter
    // lives are not counted. The shared total is atomic all the same.
    thread_local bool counting = false;
    std::atomic<int> allocations { 0 };

    void noteAllocation() noexcept
    {
        if (counting)
            ++allocations;
    }

    /** Counts the allocations this thread makes while it lives. */
    struct CountAllocations
    {
        // Construction resets the shared total, so two counters alive at once would clear each
        // other's count.
        CountAllocations()   { allocations = 0; counting = true; }
        ~CountAllocations()  { counting = false; }
        int count() const    { return allocations.load(); }
    };

    // A zero-byte request asks for one byte, so operator new still returns a distinct non-null
    // pointer. Going through std::malloc means the wrapped malloc below counts it.
    void* allocateOrThrow (std::size_t size)
    {
        if (void* p = std::malloc (size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }

    void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
    {
        // The alignment value is passed as the boundary, and the call reaches the counted
        // aligned_alloc below.
        if (void* p = std::aligned_alloc ((std::size_t) alignment, size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }
}

extern "C"
{
    // Each wrapper counts the call first and then hands it to glibc, so a failed allocation is
    // counted too.
    void* malloc (std::size_t size)                        { noteAllocation(); return __libc_malloc (size); }
    void* calloc (std::size_t count, std::size_t size)     { noteAllocation(); return __libc_calloc (count, size); }
    void* realloc (void* p, std::size_t size)              { noteAllocation(); return __libc_realloc (p, size); }
    void* aligned_alloc (std::size_t a, std::size_t size)  { noteAllocation(); return __libc_memalign (a, size); }
    void* memalign (std::size_t a, std::size_t size)       { noteAllocation(); return __libc_memalign (a, size); }
    int posix_memalign (void** result, std::size_t a, std::size_t size)
    {
        noteAllocation();
        *result = __libc_memalign (a, size);
        // Follows posix_memalign's contract of returning an error code rather than setting errno.
        return *result != nullptr ? 0 : 12;   // ENOMEM
    }
    // Releasing memory is not counted; only acquisitions are.
    void free (void* p)                                    { __libc_free (p); }
}

void* operator new (std::size_t size)                                   { return allocateOrThrow (size); }
void* operator new[] (std::size_t size)                                 { return allocateOrThrow (size); }
// The nothrow forms return null on failure rather than throwing.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept   { return std::malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void* operator new (std::size_t size, std::align_val_t a)               { return allocateAlignedOrThrow (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a)             { return allocateAlignedOrThrow (size, a); }
// Every form of delete goes to std::free, since every new above gets its memory from the malloc
// family.
void operator delete (void* p) noexcept                                 { std::free (p); }
void operator delete[] (void* p) noexcept                               { std::free (p); }
void operator delete (void* p, std::size_t) noexcept                    { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept                  { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept               { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept             { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept  { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

using namespace proctest;

// Proves the counter works before it is trusted: a new int makes exactly one malloc call, a
// HeapBlock exactly one, and an AudioBuffer at least one.
TEST (AudioPathAllocationTest, TheCounterSeesEveryKindOfAllocation)
{
    // Counts are read inside each counting scope but checked after it ends, so gtest's own
    // allocations are not counted.
    int counted[3] = {};

    {
        CountAllocations counter;
        auto* p = new int (3);
        delete p;
        counted[0] = counter.count();
    }

    {
        CountAllocations counter;
        juce::HeapBlock<char> block (100);
        counted[1] = counter.count();
    }

    {
        CountAllocations counter;
        juce::AudioBuffer<double> buffer (2, 64);
        counted[2] = counter.count();
    }

    EXPECT_EQ (counted[0], 1) << "operator new is not counted";
    EXPECT_EQ (counted[1], 1) << "malloc is not counted";
    EXPECT_GE (counted[2], 1) << "an audio buffer's storage is not counted";
}

TEST (AudioPathAllocationTest, TheAudioPathAllocatesNothing)
{
    ConfigTestProfile profile;
    TestProcessor processor;
    // Both calls use 512 frames, so longer blocks must be split.
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> floats (4, 512);
    juce::AudioBuffer<float> twoChannels (2, 300);
    // 2000 frames at a 512-frame preparation run as pieces of 512, 512, 512 and 464: four calls
    // instead of one.
    juce::AudioBuffer<float> longBlock (4, 2000);   // longer than prepared: run in pieces
    juce::AudioBuffer<float> empty (2, 0);
    juce::AudioBuffer<double> doubles (4, 512);
    juce::MidiBuffer midi;

    for (auto* b : { &floats, &twoChannels, &longBlock })
        for (int c = 0; c < b->getNumChannels(); ++c)
            for (int i = 0; i < b->getNumSamples(); ++i)
                b->setSample (c, i, 0.25f * std::sin (0.01f * (float) (i + 100 * c)));

    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 512; ++i)
            doubles.setSample (c, i, 0.1 * c);

    // Everything pending, so that the slices hand parameters to the hook as they go.
    processor.getHub().addChangeBitsToAll (ChangeBits::dsp);
    processor.takeRecorded();

    int blocks = 0;
    int allocated = 0;

    {
        // The buffers are built before counting starts, so only the processing calls are measured.
        CountAllocations counter;

        for (int round = 0; round < 4; ++round)
        {
            processor.processBlock (floats, midi);
            processor.processBlock (twoChannels, midi);
            processor.processBlockBypassed (longBlock, midi);
            // A zero-frame block still counts as one call in blocks, and blockCalls is expected to
            // include it.
            processor.processBlock (empty, midi);
            processor.processBlock (doubles, midi);
            processor.processBlockBypassed (doubles, midi);
            // Six calls per round over four rounds give 24.
            blocks += 6;
        }

        allocated = counter.count();
    }

    EXPECT_EQ (allocated, 0) << "allocations on the audio path";
    // Each round adds three extra pieces for the long block, so 4 × 3 = 12 are added to 24 for 36
    // calls.
    EXPECT_EQ (processor.blockCalls, blocks + 4 * 3) << "the long block runs as four 512-frame pieces";
    EXPECT_EQ (processor.getRecordedCount(), baseParameterCount) << "the rotation delivered every change";
    EXPECT_NE (floats.getSample (0, 100), 0.0f) << "the blocks were really processed";
}
