/*
 * Declares the default-preset confirmation overlay, which is also a change listener that ignores
 * every message.
 */
#pragma once

#include "framework/editor/overlays/PresetDialogOverlay.h"

/** Confirms saving the live state as the default preset (slot 0). */
class OverwriteDefaultPresetOverlay : public PresetDialogOverlay,
                                      public juce::ChangeListener
{
public:
    /* Only the title varies; button text, action string and design size are fixed by the
       constructor. */
    explicit OverwriteDefaultPresetOverlay (const juce::String& title);

    void paint (juce::Graphics&) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override   {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OverwriteDefaultPresetOverlay)
};
