// The lock order's check in builds that check assertions: a thread that is about to wait for a
// lock or a gate scope earlier in the order than one it holds must fail at once, in the test that
// does it, not hang a host now and then. Every case here takes its locks on one thread, so none
// of them can wait: what matters is whether the check speaks.

#include "framework/params/ConfigFile.h"
#include "framework/params/DeliveryGate.h"
#include "framework/params/LockOrder.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    /** Counts the JUCE assertions that fire while it lives, instead of failing the test. */
    class AssertionCounter : private juce::Logger
    {
    public:
        // Installs this object as JUCE's current logger and keeps the one it replaced. Counters
        // must be destroyed in the reverse order of their creation, so that each one puts back the
        // logger that was current before it.
        AssertionCounter() : previous (juce::Logger::getCurrentLogger())   { juce::Logger::setCurrentLogger (this); }
        // Puts back whatever logger was current at construction. A logger set in between is
        // overwritten.
        ~AssertionCounter() override                                       { juce::Logger::setCurrentLogger (previous); }

        // Public so the test can read it while the counter still lives. It only ever grows, so
        // each case uses a counter of its own.
        int count = 0;

    private:
        // Other messages are dropped here. They are not passed on to the previous logger.
        void logMessage (const juce::String& message) override
        {
            // Only the prefix is matched. Each logged line that starts with it adds one, whatever
            // file and line follow.
            if (message.startsWith ("JUCE Assertion failure"))
                ++count;
        }

        // Kept from construction. It may be null when no logger was set, and then the destructor
        // leaves no logger in place.
        juce::Logger* previous;
    };

    // One row of the table: a name for failure messages, the expected verdict, and a function that
    // takes and releases its locks on the calling thread.
    struct OrderCase
    {
        const char* name;
        // True when at least one acquisition goes against the order, so the check must fire at
        // least once. False when no assertion may fire at all.
        bool breaksTheOrder;
        // The gate, hub lock and callback section are passed in fresh for each case. The state
        // lock and the two configuration locks are shared, so every function must release them
        // before it returns, which its scoped holds do at block end.
        std::function<void (DeliveryGate&, const OrderedLock& hubLock, const juce::CriticalSection& callbackLock)> takeLocks;
    };

    using Hold = OrderedLock::ScopedLockType;

    // A processor's state lock, the first in the order.
    const OrderedLock stateLock (LockOrder::Rank::stateLock);

    // Holds are declared in the order they are taken, and locals are destroyed in reverse, so the
    // innermost lock is released first. The first seven rows break the order. The rest nest in an
    // allowed order, retake a held lock, try-lock, or open a delivery scope.
    const OrderCase orderCases[] = {
        { "a write while holding the hub lock", true,
          [] (DeliveryGate& gate, const OrderedLock& hub, const juce::CriticalSection&)
          { const Hold h (hub); const DeliveryGate::WriteScope w (gate); } },
        { "a preparation while holding the hub lock", true,
          [] (DeliveryGate& gate, const OrderedLock& hub, const juce::CriticalSection&)
          { const Hold h (hub); const DeliveryGate::PreparationScope p (gate); } },
        { "a write while holding the configuration tree", true,
          [] (DeliveryGate& gate, const OrderedLock&, const juce::CriticalSection&)
          { const Hold t (configXmlLock); const DeliveryGate::WriteScope w (gate); } },
        { "the callback lock inside a write", true,
          [] (DeliveryGate& gate, const OrderedLock&, const juce::CriticalSection& callback)
          { const DeliveryGate::WriteScope w (gate); const LockOrder::ScopedHold c (callback, LockOrder::Rank::callbackLock); } },
        { "the state lock while holding the hub lock", true,
          [] (DeliveryGate&, const OrderedLock& hub, const juce::CriticalSection&)
          { const Hold h (hub); const Hold l (stateLock); } },
        { "the state lock inside the callback lock", true,
          [] (DeliveryGate&, const OrderedLock&, const juce::CriticalSection& callback)
          { const LockOrder::ScopedHold c (callback, LockOrder::Rank::callbackLock); const Hold l (stateLock); } },
        { "the hub lock while holding the configuration file", true,
          [] (DeliveryGate&, const OrderedLock& hub, const juce::CriticalSection&)
          { const Hold f (configFileLock); const Hold h (hub); } },

        { "the callback lock, a preparation, then the hub lock", false,
          [] (DeliveryGate& gate, const OrderedLock& hub, const juce::CriticalSection& callback)
          { const LockOrder::ScopedHold c (callback, LockOrder::Rank::callbackLock); const DeliveryGate::PreparationScope p (gate); const Hold h (hub); } },
        { "a load: the state lock, a write, the hub lock, then the callback lock once they are released", false,
          [] (DeliveryGate& gate, const OrderedLock& hub, const juce::CriticalSection& callback)
          {
              { const Hold l (stateLock); const DeliveryGate::WriteScope w (gate); const Hold h (hub); }
              // Taken after the inner block has closed, so no write scope is held any more. The
              // callback lock inside a write breaks the order, as an earlier row shows.
              const LockOrder::ScopedHold c (callback, LockOrder::Rank::callbackLock);
          } },
        { "a write, the hub lock, the tree, the file", false,
          [] (DeliveryGate& gate, const OrderedLock& hub, const juce::CriticalSection&)
          { const DeliveryGate::WriteScope w (gate); const Hold h (hub); const Hold t (configXmlLock); const Hold f (configFileLock); } },
        { "a nested write under the hub lock inside an outer write", false,
          [] (DeliveryGate& gate, const OrderedLock& hub, const juce::CriticalSection&)
          { const DeliveryGate::WriteScope outer (gate); const Hold h (hub); const DeliveryGate::WriteScope inner (gate); } },
        { "the hub lock again while holding the tree", false,
          [] (DeliveryGate&, const OrderedLock& hub, const juce::CriticalSection&)
          { const Hold h (hub); const Hold t (configXmlLock); const Hold again (hub); } },
        { "a try of the hub lock while holding the file", false,
          [] (DeliveryGate&, const OrderedLock& hub, const juce::CriticalSection&)
          { const Hold f (configFileLock); const OrderedLock::ScopedTryLockType t (hub); } },
        { "a delivery while holding the hub lock", false,
          [] (DeliveryGate& gate, const OrderedLock& hub, const juce::CriticalSection&)
          { const Hold h (hub); const DeliveryGate::DeliveryScope d (gate); } },
    };
}

// For each row a fresh gate, hub lock and callback section are made, and the row runs with
// assertions counted. Afterwards no rank may still be recorded as held.
TEST (LockOrder, TheCheckSpeaksExactlyWhenAThreadWaitsAgainstTheOrder)
{
    // Without checked assertions the check never speaks and every breaking row would fail, so the
    // test stops here.
    ASSERT_TRUE (LockOrder::checked) << "the test build checks assertions";

    for (const auto& c : orderCases)
    {
        // Made fresh for each case, so a gate left in some scope by one row cannot affect the
        // next.
        DeliveryGate gate;
        const OrderedLock hub (LockOrder::Rank::hubLock);
        const juce::CriticalSection callback;
        // Filled inside the block, before the counter is destroyed and the previous logger comes
        // back.
        int assertions = 0;

        {
            // Only what the row's own acquisitions log is counted. Anything logged outside this
            // block goes to the previous logger.
            const AssertionCounter counter;
            c.takeLocks (gate, hub, callback);
            assertions = counter.count;
        }

        // Compares whether any assertion fired, not how many. The count is printed to help read a
        // failure.
        EXPECT_EQ (assertions > 0, c.breaksTheOrder) << c.name << ": " << assertions << " assertions";

        // Covers every rank the rows use. A rank left marked as held would make later rows be
        // judged against a lock nobody holds, so every scope must unmark its rank on release.
        for (const auto rank : { LockOrder::Rank::stateLock, LockOrder::Rank::callbackLock, LockOrder::Rank::deliveryGate, LockOrder::Rank::hubLock,
                                 LockOrder::Rank::configXmlLock, LockOrder::Rank::configFileLock })
            EXPECT_FALSE (LockOrder::isHeld (rank)) << c.name << ": still counted as held afterwards";
    }
}
