#pragma once

#include "framework/params/LockOrder.h"

#include <juce_core/juce_core.h>

#include <atomic>

/**
    Keeps the DSP from ever receiving a set of values half written. Whatever sets several values
    from one action (a host state, a program or preset, A/B, undo and redo, a pasted state) writes
    inside a WriteScope; every path that hands values to the DSP runs inside a delivery scope.

    Each side announces itself before it looks at the other (sequentially consistent atomics), so
    a delivery either sees the writer and skips, or the writer sees the delivery and waits for it
    to end: no delivery ever reads a value a writer is writing. The audio thread's deliveries
    (DeliveryScope) only ever skip; a writer waits only for the delivery already under way; the
    host's prepare (PreparationScope) waits for the writers, and writers that come after it wait
    for it in turn, so that a stream of loads cannot keep it out. Once a write ends, the first
    delivery hands over everything pending at once (takeWholeDelivery).

    The waiting scopes have their place in the lock order (LockOrder.h): after the host callback
    lock, before the hub lock and the configuration locks. So a writer takes its WriteScope before
    the hub lock, never while it holds it. A thread inside a PreparationScope must not write
    through a WriteScope, nor a writer prepare (either would wait for itself); nested WriteScopes
    on one thread are fine. Builds that check assertions assert all of this on entry.
*/
class DeliveryGate
{
public:
    DeliveryGate() = default;

    class WriteScope
    {
    public:
        explicit WriteScope (DeliveryGate& gateToUse) noexcept;
        ~WriteScope();

    private:
        DeliveryGate& gate;
        JUCE_DECLARE_NON_COPYABLE (WriteScope)
    };

    /** A delivery that skips (isOpen false) while a write is under way: never waits. */
    class DeliveryScope
    {
    public:
        explicit DeliveryScope (DeliveryGate& gateToUse) noexcept;
        ~DeliveryScope();

        bool isOpen() const noexcept   { return open; }

    private:
        DeliveryGate& gate;
        bool open = false;
        JUCE_DECLARE_NON_COPYABLE (DeliveryScope)
    };

    /** A delivery that waits until no write is under way, and keeps new writes out until it
        ends: for the host's prepare, never for the audio thread. */
    class PreparationScope
    {
    public:
        explicit PreparationScope (DeliveryGate& gateToUse) noexcept;
        ~PreparationScope();

    private:
        DeliveryGate& gate;
        JUCE_DECLARE_NON_COPYABLE (PreparationScope)
    };

    /** True once after a write ended: the delivery that takes it hands over every pending change. */
    bool takeWholeDelivery() noexcept      { return wholeDeliveryPending.exchange (false); }

private:
    std::atomic<int> writers { 0 };
    std::atomic<int> deliveries { 0 };
    std::atomic<int> waitingPreparations { 0 };
    std::atomic<bool> wholeDeliveryPending { false };

    JUCE_DECLARE_NON_COPYABLE (DeliveryGate)
};
