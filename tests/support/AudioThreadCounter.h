#pragma once

// Counts the heap allocations and mutex locks the calling thread makes while an instance lives.
// A test executable that links AudioThreadCounter.cpp has malloc (and so operator new and JUCE's
// HeapBlock), and pthread_mutex_lock/trylock (and so juce::CriticalSection and std::mutex),
// routed through counters; outside a counting scope they only forward to glibc.
class AudioThreadCounter
{
public:
    AudioThreadCounter() noexcept;
    ~AudioThreadCounter();

    AudioThreadCounter (const AudioThreadCounter&) = delete;
    AudioThreadCounter& operator= (const AudioThreadCounter&) = delete;

    int allocations() const noexcept;
    int locks() const noexcept;
};
