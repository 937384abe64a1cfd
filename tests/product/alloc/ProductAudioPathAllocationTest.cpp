// Runs the compressor's audio path (float and double entries, every bus layout, stereo
// configuration and quality, with Quality, LoFi, StereoMode, feedback and sidechain changes
// arriving as host automation and reaching the engine between slices) while every allocation
// and every mutex lock on this thread is counted.

#include "processor/ConfigTestProfile.h"
#include "product/processor/VnlKavorXqAudioProcessor.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

// JUCE's containers allocate with malloc, not operator new, so both are counted: the C allocator
// is wrapped around glibc's own entry points and operator new goes through it. Mutexes are
// counted in front of glibc's pthread entry points, found once at start-up (JUCE's
// CriticalSection and std::mutex both end there).
extern "C"
{
    // glibc's allocator entry points, called directly so the wrapped malloc family below can
    // forward without recursing.
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);
}

namespace
{
    using MutexCall = int (*) (pthread_mutex_t*);

    // RTLD_NEXT finds the next definition of the name after this one, that is glibc's, so the
    // mutex wrappers below forward to it rather than to themselves.
    MutexCall findNext (const char* name)
    {
        return reinterpret_cast<MutexCall> (dlsym (RTLD_NEXT, name));
    }

    // Found on first use too, since other start-up code may lock before this file's initialisers.
    MutexCall nextMutexLock = findNext ("pthread_mutex_lock");
    MutexCall nextMutexTryLock = findNext ("pthread_mutex_trylock");

    // Only this thread's flag gates counting, so locks and allocations made on other threads are
    // ignored.
    thread_local bool counting = false;
    std::atomic<int> allocations { 0 };
    std::atomic<int> locks { 0 };

    void noteAllocation() noexcept
    {
        if (counting)
            ++allocations;
    }

    struct CountOnThisThread
    {
        // Both totals are reset on construction, so only what happens while this object lives is
        // seen.
        CountOnThisThread()   { allocations = 0; locks = 0; counting = true; }
        ~CountOnThisThread()  { counting = false; }
    };

    // A zero size is raised to one byte so new returns a distinct pointer. std::malloc makes the
    // call visible to the counting wrapper.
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

extern "C"
{
    // Each wrapper counts and then forwards to glibc, whether or not the allocation succeeds.
    void* malloc (std::size_t size)                        { noteAllocation(); return __libc_malloc (size); }
    void* calloc (std::size_t count, std::size_t size)     { noteAllocation(); return __libc_calloc (count, size); }
    void* realloc (void* p, std::size_t size)              { noteAllocation(); return __libc_realloc (p, size); }
    void* aligned_alloc (std::size_t a, std::size_t size)  { noteAllocation(); return __libc_memalign (a, size); }
    void* memalign (std::size_t a, std::size_t size)       { noteAllocation(); return __libc_memalign (a, size); }
    int posix_memalign (void** result, std::size_t a, std::size_t size)
    {
        noteAllocation();
        *result = __libc_memalign (a, size);
        return *result != nullptr ? 0 : 12;   // ENOMEM
    }
    // Frees are not counted; only acquisitions are.
    void free (void* p)                                    { __libc_free (p); }

    // A lock is counted before it is taken. If the static initialiser has not run yet, the lookup
    // happens here on first use.
    int pthread_mutex_lock (pthread_mutex_t* m)
    {
        if (counting)
            ++locks;

        if (nextMutexLock == nullptr)
            nextMutexLock = findNext ("pthread_mutex_lock");

        return nextMutexLock (m);
    }

    // A trylock is counted even if it fails to get the mutex, since the attempt is itself a lock
    // call.
    int pthread_mutex_trylock (pthread_mutex_t* m)
    {
        if (counting)
            ++locks;

        if (nextMutexTryLock == nullptr)
            nextMutexTryLock = findNext ("pthread_mutex_trylock");

        return nextMutexTryLock (m);
    }
}

void* operator new (std::size_t size)                                   { return allocateOrThrow (size); }
void* operator new[] (std::size_t size)                                 { return allocateOrThrow (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept   { return std::malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void* operator new (std::size_t size, std::align_val_t a)               { return allocateAlignedOrThrow (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a)             { return allocateAlignedOrThrow (size, a); }
// Every delete goes to std::free, because every new above takes its memory from the malloc family.
void operator delete (void* p) noexcept                                 { std::free (p); }
void operator delete[] (void* p) noexcept                               { std::free (p); }
void operator delete (void* p, std::size_t) noexcept                    { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept                  { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept               { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept             { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept  { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

namespace
{
    using Set = juce::AudioChannelSet;
    using namespace KavorParameters;

    // The main set serves as both the first input bus and the output bus, and the side set is the
    // second input bus.
    struct Layout
    {
        const char* label;
        Set main, side;
    };

    /** Host automation, as a host sends it on the audio thread. */
    void automate (VnlKavorXqAudioProcessor& p, int index, double value)
    {
        p.getHub().setValueFromHost (index, p.getHub().getNormalisedForValue (index, value));
    }

    // The offset carries the sine across consecutive blocks, and adding ch shifts each channel's
    // phase so the channels differ.
    template <typename Sample>
    void fillSignal (juce::AudioBuffer<Sample>& b, int offset)
    {
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            for (int i = 0; i < b.getNumSamples(); ++i)
                b.setSample (ch, i, (Sample) (0.5 * std::sin (0.031 * (i + offset) + ch)));
    }
}

// Checks that all three counters really see their events before the main test relies on them.
TEST (ProductAudioPathAllocationTest, TheCountersSeeAllocationsAndLocks)
{
    int counted[3] = {};

    {
        CountOnThisThread counter;
        auto* p = new int (3);
        delete p;
        counted[0] = allocations.load();
    }

    {
        CountOnThisThread counter;
        juce::HeapBlock<char> block (100);
        counted[1] = allocations.load();
    }

    {
        // The CriticalSection is built before counting starts, so only the ScopedLock's lock is
        // counted. Unlocking is not wrapped, so the expected count is exactly one.
        juce::CriticalSection lock;
        CountOnThisThread counter;
        const juce::ScopedLock sl (lock);
        counted[2] = locks.load();
    }

    EXPECT_EQ (counted[0], 1) << "operator new is not counted";
    EXPECT_EQ (counted[1], 1) << "malloc is not counted";
    EXPECT_EQ (counted[2], 1) << "a CriticalSection is not counted";
}

// Two rates times five layouts give ten fresh processors. Each one runs through 28 quality and
// mode changes while its allocations and locks are counted.
TEST (ProductAudioPathAllocationTest, TheCompressorsAudioPathAllocatesNothingAndTakesNoLock)
{
    ConfigTestProfile profile;

    const Layout layouts[] = {
        { "stereo",                        Set::stereo(), Set::disabled() },
        { "stereo with stereo sidechain",  Set::stereo(), Set::stereo() },
        { "stereo with mono sidechain",    Set::stereo(), Set::mono() },
        { "mono",                          Set::mono(),   Set::disabled() },
        { "mono with mono sidechain",      Set::mono(),   Set::mono() },
    };

    constexpr int blockSize = 512;
    constexpr int blocksPerChange = 3;   // one full rotation over the 44 parameters

    for (const double rate : { 44100.0, 96000.0 })
    {
        for (const auto& layout : layouts)
        {
            const auto label = juce::String (layout.label) + " at " + juce::String (rate);
            // A new processor for each combination, so no state carries over from a previous
            // layout or rate.
            VnlKavorXqAudioProcessor processor;

            juce::AudioProcessor::BusesLayout buses;
            buses.inputBuses.add (layout.main);
            buses.inputBuses.add (layout.side);
            buses.outputBuses.add (layout.main);
            // If a layout is refused, the remaining checks for that combination are pointless, so
            // the test stops.
            ASSERT_TRUE (processor.setBusesLayout (buses)) << label;

            processor.setRateAndBufferSizeDetails (rate, blockSize);
            processor.prepareToPlay (rate, blockSize);

            // The buffer must hold every input channel, including the sidechain. For example,
            // stereo with a stereo sidechain has four inputs and two outputs, so it needs four
            // channels.
            const int channels = juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
            juce::AudioBuffer<float> floats (channels, blockSize);
            juce::AudioBuffer<double> doubles (channels, blockSize);
            juce::MidiBuffer midi;

            // One slot per quality and mode pair: 4 × 7 = 28.
            std::array<int, 4 * 7> qualitySeen {};
            int step = 0;
            int allocated = 0, locked = 0;

            {
                CountOnThisThread counter;

                for (int quality = 0; quality < 4; ++quality)
                {
                    for (int mode = 0; mode < 7; ++mode)
                    {
                        // All six parameters are set before the blocks that follow, so the engine
                        // has to pick them up between slices.
                        automate (processor, Quality, quality);
                        automate (processor, StereoMode, mode);
                        // LoFi alternates with each change because the sum of mode and quality
                        // alternates between odd and even.
                        automate (processor, LoFi, (mode + quality) % 2);
                        // Feedback is on only for modes 0, 3 and 6.
                        automate (processor, FeedbackMode, mode % 3 == 0 ? 1.0 : 0.0);
                        automate (processor, SidechainMode, mode % 2);
                        automate (processor, SatOn, 1.0);

                        for (int b = 0; b < blocksPerChange; ++b)
                        {
                            fillSignal (floats, b * blockSize);
                            fillSignal (doubles, b * blockSize);
                            processor.processBlock (floats, midi);

                            // The middle double block of each three goes through the bypassed
                            // entry, so both double paths are exercised.
                            if (b == 1)
                                processor.processBlockBypassed (doubles, midi);
                            else
                                processor.processBlock (doubles, midi);
                        }

                        // The router's quality is read after the three blocks. It is expected to
                        // equal the automated value: steps 0 to 6 should give 0, steps 7 to 13
                        // should give 1, and so on.
                        qualitySeen[(size_t) step++] = processor.getRouter().getQuality();
                    }
                }

                // The totals are loaded while counting is still on, but the assertions run only
                // after the scope ends, so gtest's allocations and locks are not included.
                allocated = allocations.load();
                locked = locks.load();
            }

            EXPECT_EQ (allocated, 0) << label << ": allocations on the audio path";
            EXPECT_EQ (locked, 0) << label << ": locks taken on the audio path";

            for (int s = 0; s < step; ++s)
                EXPECT_EQ (qualitySeen[(size_t) s], s / 7) << label << ": the Quality change did not reach the engine";

            // Only the main-bus channels are checked. They hold the output of the last block,
            // whose double call went through processBlock.
            for (int ch = 0; ch < layout.main.size(); ++ch)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_TRUE (std::isfinite (floats.getSample (ch, i)) && std::isfinite (doubles.getSample (ch, i)))
                        << label << " channel " << ch << " frame " << i;
        }
    }
}
