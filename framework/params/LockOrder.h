#pragma once

#include <juce_core/juce_core.h>

/**
    The one order in which every thread takes the framework's locks and the delivery gate's
    waiting scopes. A thread that holds one of them may wait only for later ones (or take again one
    it holds: the locks are recursive); only a try-lock, which never waits, may take an earlier one.

        1. stateLock       the processor's state calls: a save reads, and a load writes, the whole
                           state under it, one call at a time; the host is told of a load's
                           values only after it is released
        2. callbackLock    the host callback lock (juce::AudioProcessor::getCallbackLock): the
                           wrappers hold it around every block, prepareToPlay around the rebuild
        3. deliveryGate    DeliveryGate::WriteScope and PreparationScope (a DeliveryScope never
                           waits, so it may be entered anywhere)
        4. hubLock         ParamHub's lock
        5. configXmlLock   the shared configuration tree
        6. configFileLock  the configuration file; ConfigFileGuard's lock between modules and
                           processes is taken inside it

    Two threads that take two of these in opposite orders can each wait for the other for ever:
    the gate's scopes wait for writes and preparations under way, so they count as locks here.
    Builds that check assertions (debug and test builds) count what each thread holds and assert
    the moment a thread is about to wait for an earlier one while it holds a later one, so that an
    inversion fails the test that takes it, whether or not the other thread happens to be there.
    The plug-ins the host tests load check too (KAVOR_LOCK_ORDER_FATAL): there a thread that
    breaks the order says so on stderr and ends the process, which fails whatever host test ran it.
*/
namespace LockOrder
{
    enum class Rank
    {
        stateLock,
        callbackLock,
        deliveryGate,
        hubLock,
        configXmlLock,
        configFileLock
    };

   #if JUCE_DEBUG || JUCE_LOG_ASSERTIONS || KAVOR_LOCK_ORDER_FATAL
    static constexpr bool checked = true;

    /** A thread broke the order (or the gate's rules): a JUCE assertion, or in the plug-ins the
        host tests load, a line on stderr and the end of the process. */
    void violated (const char* what) noexcept;

    /** The calling thread is about to wait for `rank`: asserts that it holds nothing later, unless
        it holds `rank` already. */
    void aboutToWait (Rank rank) noexcept;
    void acquired (Rank rank) noexcept;
    void released (Rank rank) noexcept;

    /** Whether the calling thread holds `rank` (as far as checked builds count). */
    bool isHeld (Rank rank) noexcept;
   #else
    static constexpr bool checked = false;

    inline void violated (const char*) noexcept {}
    inline void aboutToWait (Rank) noexcept {}
    inline void acquired (Rank) noexcept    {}
    inline void released (Rank) noexcept    {}
    inline bool isHeld (Rank) noexcept      { return false; }
   #endif

    /** A recursive lock with its place in the order; use it as a juce::CriticalSection. */
    class OrderedLock
    {
    public:
        explicit OrderedLock (Rank rankOfLock) noexcept : rank (rankOfLock) {}

        void enter() const noexcept
        {
            aboutToWait (rank);
            lock.enter();
            acquired (rank);
        }

        bool tryEnter() const noexcept
        {
            if (! lock.tryEnter())
                return false;

            acquired (rank);
            return true;
        }

        void exit() const noexcept
        {
            released (rank);
            lock.exit();
        }

        using ScopedLockType = juce::GenericScopedLock<OrderedLock>;
        using ScopedTryLockType = juce::GenericScopedTryLock<OrderedLock>;

    private:
        juce::CriticalSection lock;
        const Rank rank;

        JUCE_DECLARE_NON_COPYABLE (OrderedLock)
    };

    /** Holds a lock the framework does not own (the host callback lock) for its scope, in its
        place in the order. */
    class ScopedHold
    {
    public:
        ScopedHold (const juce::CriticalSection& lockToHold, Rank rankOfLock) noexcept
            : lock (lockToHold), rank (rankOfLock)
        {
            aboutToWait (rank);
            lock.enter();
            acquired (rank);
        }

        ~ScopedHold()
        {
            released (rank);
            lock.exit();
        }

    private:
        const juce::CriticalSection& lock;
        const Rank rank;

        JUCE_DECLARE_NON_COPYABLE (ScopedHold)
    };
}

using OrderedLock = LockOrder::OrderedLock;
