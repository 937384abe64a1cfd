#pragma once

#include "framework/editor/overlays/AddUserPresetOverlay.h"

/**
    Overwrites the selected user preset with the live values, optionally under a new name. The
    editor fills in the preset it was opened for (setPreset); keeping that preset's exact name is
    allowed, any other name of the bank (letter case aside) is not.
*/
class OverwriteUserPresetOverlay : public AddUserPresetOverlay
{
public:
    OverwriteUserPresetOverlay (const juce::String& title, ParamHub* hub);

    /** The slot being overwritten and its name, shown in the field (no change notification). */
    void setPreset (int index, const juce::String& name);

    /** -1 until setPreset. */
    int getPresetIndex() const noexcept   { return presetIndex; }

    bool acceptsName (const juce::String& trimmedName) const override;

private:
    int presetIndex = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OverwriteUserPresetOverlay)
};
