/*
 * Holds a preset's values, present bits and reference values in three vectors whose length is
 * fixed at construction, along with a name and flags. Every indexed access is checked against
 * count, so reads outside the slot give 0.0 or false and writes outside it are dropped.
 */
#include "framework/params/PresetSlot.h"

#include <algorithm>

PresetSlot::PresetSlot (int countToUse)
    : values ((size_t) std::max (0, countToUse), 0.0),
      presentBits ((size_t) std::max (0, countToUse), false),
      referenceValues ((size_t) std::max (0, countToUse), 0.0),
      count (std::max (0, countToUse))
{
}

void PresetSlot::setValue (int index, double value, bool present)
{
    if (! isInside (index))
        return;

    auto& stored = values[(size_t) index];

    // "!=" is true whenever either side is NaN, which is the difference we want here.
    if (stored != value)
    {
        stored = value;
        modified = true;
    }

    // The bit is set even when the value is unchanged, so reading a partial preset can mark a
    // value as held or not held without marking the slot modified.
    presentBits[(size_t) index] = present;
}

bool PresetSlot::setName (const juce::String& newName)
{
    if (name == newName)
        return false;

    name = newName;
    modified = true;
    return true;
}

void PresetSlot::copyFrom (const PresetSlot& other)
{
    if (&other == this)
        return;

    // Slots of one manager share their count; a shorter source leaves zeros (and clear bits) behind.
    for (int i = 0; i < count; ++i)
    {
        values[(size_t) i] = other.getValue (i);
        presentBits[(size_t) i] = other.isPresent (i);
        referenceValues[(size_t) i] = other.getReferenceValue (i);
    }

    name = other.name;
    // The modified flag is copied too, so a copy of an edited slot still shows as edited.
    modified = other.modified;
    inUse = other.inUse;
    metadata = other.metadata;
}

double PresetSlot::getValue (int index) const noexcept
{
    return isInside (index) ? values[(size_t) index] : 0.0;
}

double PresetSlot::getReferenceValue (int index) const noexcept
{
    return isInside (index) ? referenceValues[(size_t) index] : 0.0;
}

bool PresetSlot::isPresent (int index) const noexcept
{
    return isInside (index) && presentBits[(size_t) index];
}

void PresetSlot::takeValuesAsReference()
{
    // Whole-vector assignment is safe here because both vectors have count entries from
    // construction.
    referenceValues = values;
}
