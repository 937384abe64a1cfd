#pragma once

#include "framework/editor/overlays/PresetDialogOverlay.h"

/**
    Confirms the deletion of a user preset. The editor gives it the slot and the name of the
    preset it is opened for (setPreset) and, on confirmation, deletes that preset only: what the
    user agreed to is the preset named in the text.
*/
class DeleteUserPresetOverlay : public PresetDialogOverlay
{
public:
    explicit DeleteUserPresetOverlay (const juce::String& title);

    void paint (juce::Graphics&) override;
    void resized() override;

    void setPreset (int index, const juce::String& name);

    /** -1 and empty until setPreset. */
    int getPresetIndex() const noexcept                   { return presetIndex; }
    const juce::String& getPresetName() const noexcept    { return presetName; }

private:
    int presetIndex = -1;
    juce::String presetName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeleteUserPresetOverlay)
};
