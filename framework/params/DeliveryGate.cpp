#include "framework/params/DeliveryGate.h"

#include <thread>

namespace
{
    // How many write scopes the current thread is inside: only the outermost one lets a waiting
    // preparation go first (an inner one would wait for a preparation that waits for the outer).
    thread_local int writeDepth = 0;

    // Whether the current thread is inside a PreparationScope.
    thread_local bool preparing = false;
}

DeliveryGate::WriteScope::WriteScope (DeliveryGate& gateToUse) noexcept : gate (gateToUse)
{
    // A write inside a preparation would wait for the preparation's own delivery to end.
    if (preparing)
        LockOrder::violated ("a write inside a preparation");

    LockOrder::aboutToWait (LockOrder::Rank::deliveryGate);

    if (writeDepth++ == 0)
        while (gate.waitingPreparations.load() != 0)
            std::this_thread::yield();

    LockOrder::acquired (LockOrder::Rank::deliveryGate);
    gate.writers.fetch_add (1);

    // Only a delivery already under way is waited for; the audio thread itself never waits.
    while (gate.deliveries.load() != 0)
        std::this_thread::yield();
}

DeliveryGate::WriteScope::~WriteScope()
{
    // Asked for before deliveries resume, so that the first of them hands over everything.
    gate.wholeDeliveryPending.store (true);
    gate.writers.fetch_sub (1);
    --writeDepth;
    LockOrder::released (LockOrder::Rank::deliveryGate);
}

DeliveryGate::DeliveryScope::DeliveryScope (DeliveryGate& gateToUse) noexcept : gate (gateToUse)
{
    gate.deliveries.fetch_add (1);
    open = gate.writers.load() == 0;

    if (! open)
        gate.deliveries.fetch_sub (1);
}

DeliveryGate::DeliveryScope::~DeliveryScope()
{
    if (open)
        gate.deliveries.fetch_sub (1);
}

DeliveryGate::PreparationScope::PreparationScope (DeliveryGate& gateToUse) noexcept : gate (gateToUse)
{
    // A writer that prepared would wait for its own write to end.
    if (writeDepth != 0 || preparing)
        LockOrder::violated ("a preparation inside a write or another preparation");

    LockOrder::aboutToWait (LockOrder::Rank::deliveryGate);
    gate.waitingPreparations.fetch_add (1);

    for (;;)
    {
        gate.deliveries.fetch_add (1);

        if (gate.writers.load() == 0)
            break;

        gate.deliveries.fetch_sub (1);
        std::this_thread::yield();
    }

    gate.waitingPreparations.fetch_sub (1);
    LockOrder::acquired (LockOrder::Rank::deliveryGate);
    preparing = true;
}

DeliveryGate::PreparationScope::~PreparationScope()
{
    preparing = false;
    LockOrder::released (LockOrder::Rank::deliveryGate);
    gate.deliveries.fetch_sub (1);
}
