#pragma once

#include "framework/editor/overlays/PresetDialogOverlay.h"

/** Confirms putting the default preset back to its factory setting. */
class RevertDefaultPresetOverlay : public PresetDialogOverlay
{
public:
    explicit RevertDefaultPresetOverlay (const juce::String& title);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RevertDefaultPresetOverlay)
};
