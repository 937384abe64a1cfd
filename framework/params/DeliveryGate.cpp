#include "framework/params/DeliveryGate.h"

#include <thread>

namespace
{
    // How many write scopes the current thread is inside: only the outermost one lets a waiting
    // preparation go first (an inner one would wait for a preparation that waits for the outer).
    thread_local int writeDepth = 0;
}

DeliveryGate::WriteScope::WriteScope (DeliveryGate& gateToUse) noexcept : gate (gateToUse)
{
    if (writeDepth++ == 0)
        while (gate.waitingPreparations.load() != 0)
            std::this_thread::yield();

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
}

DeliveryGate::PreparationScope::~PreparationScope()
{
    gate.deliveries.fetch_sub (1);
}
