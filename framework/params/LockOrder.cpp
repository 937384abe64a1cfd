#include "framework/params/LockOrder.h"

#if JUCE_DEBUG || JUCE_LOG_ASSERTIONS || KAVOR_LOCK_ORDER_FATAL

#include <array>
#include <cstdio>
#include <cstdlib>

namespace
{
    constexpr int rankCount = (int) LockOrder::Rank::configFileLock + 1;

    // How often the calling thread holds each rank (recursive locks and nested scopes count each time).
    thread_local std::array<int, rankCount> held {};
}

void LockOrder::violated (const char* what) noexcept
{
   #if KAVOR_LOCK_ORDER_FATAL
    std::fprintf (stderr, "Lock order broken: %s\n", what);
    std::fflush (stderr);
    std::abort();
   #else
    juce::ignoreUnused (what);
    jassertfalse;
   #endif
}

void LockOrder::aboutToWait (Rank rank) noexcept
{
    const auto r = (int) rank;

    if (held[(size_t) r] > 0)
        return;

    bool laterHeld = false;

    for (int later = r + 1; later < rankCount; ++later)
        laterHeld = laterHeld || held[(size_t) later] > 0;

    // A later one held here while this thread waits for an earlier one: another thread that took
    // them in the order may hold the earlier one and wait for the later, and neither goes on.
    if (laterHeld)
        violated ("a thread waits for a lock earlier in the order than one it holds");
}

void LockOrder::acquired (Rank rank) noexcept
{
    ++held[(size_t) rank];
}

void LockOrder::released (Rank rank) noexcept
{
    if (held[(size_t) rank] <= 0)
        violated ("a lock released that the thread does not hold");

    --held[(size_t) rank];
}

bool LockOrder::isHeld (Rank rank) noexcept
{
    return held[(size_t) rank] > 0;
}

#endif
