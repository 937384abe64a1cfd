#pragma once

#include "framework/params/PresetSlot.h"

#include <vector>

/** The preset slots of a bank, each sized for every parameter. Its size is fixed when built. */
class PresetBank
{
public:
    PresetBank (int slotCount, int parameterCount);

    int size() const noexcept                      { return (int) slots.size(); }
    bool isValidIndex (int index) const noexcept   { return index >= 0 && index < size(); }

    /** The caller passes a valid index. */
    PresetSlot& operator[] (int index)             { return slots[(size_t) index]; }
    const PresetSlot& operator[] (int index) const { return slots[(size_t) index]; }

    /** Slot-by-slot copy; the sizes stay as built. */
    void copyFrom (const PresetBank& other);

private:
    std::vector<PresetSlot> slots;
};
