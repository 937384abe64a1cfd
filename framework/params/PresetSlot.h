#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

/** Free key/value texts that travel with a preset, ordered by key. */
using PresetMetadata = std::map<juce::String, juce::String>;

/**
    One complete parameter state: real (not normalised) values, which of them the preset holds,
    the values as the bank was loaded (they become the parameters' defaults when the slot is
    applied), a name and a few flags.
*/
class PresetSlot
{
public:
    explicit PresetSlot (int count = 0);

    /** Ignored for an index outside the slot. Marks the slot modified when the value differs
        (NaN on either side counts as a difference); the present bit follows the request even when
        the value is equal. */
    void setValue (int index, double value, bool present);

    /** True, and the slot marked modified, when the name differs (case-sensitive). */
    bool setName (const juce::String& newName);

    /** Values, present bits, reference values, name, flags and metadata; count and partial stay. */
    void copyFrom (const PresetSlot& other);

    int getCount() const noexcept                          { return count; }
    const juce::String& getName() const noexcept           { return name; }

    /** 0.0 for an index outside the slot, as every reader of a shorter slot expects. */
    double getValue (int index) const noexcept;
    double getReferenceValue (int index) const noexcept;
    bool isPresent (int index) const noexcept;

    /** Makes the reference values equal the values (done once the bank is loaded). */
    void takeValuesAsReference();

    bool isModified() const noexcept                       { return modified; }
    void setModified (bool shouldBeModified) noexcept      { modified = shouldBeModified; }
    bool isInUse() const noexcept                          { return inUse; }
    void setInUse (bool shouldBeInUse) noexcept            { inUse = shouldBeInUse; }
    bool isPartial() const noexcept                        { return partial; }
    void setPartial (bool shouldBePartial) noexcept        { partial = shouldBePartial; }

    PresetMetadata metadata;

private:
    juce::String name;
    std::vector<double> values;
    std::vector<bool> presentBits;
    std::vector<double> referenceValues;
    int count = 0;
    bool modified = false;
    bool inUse = false;
    bool partial = false;

    bool isInside (int index) const noexcept   { return index >= 0 && index < count; }
};
