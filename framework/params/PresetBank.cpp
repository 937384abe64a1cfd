/*
 * Builds a bank with a fixed number of slots, each sized for every parameter, and copies another
 * bank into it slot by slot.
 */
#include "framework/params/PresetBank.h"

#include <algorithm>

PresetBank::PresetBank (int slotCount, int parameterCount)
    : slots ((size_t) std::max (0, slotCount), PresetSlot (parameterCount))
{
}

void PresetBank::copyFrom (const PresetBank& other)
{
    const auto n = std::min (size(), other.size());

    for (int i = 0; i < n; ++i)
    {
        slots[(size_t) i].copyFrom (other[i]);
        // Only the shorter bank's slots are copied; PresetSlot::copyFrom leaves partial alone, so
        // it is carried over here.
        slots[(size_t) i].setPartial (other[i].isPartial());
    }
}
