#pragma once

#include "framework/editor/overlays/WindowOverlay.h"

/** The notice shown instead of the create dialog when every user slot is taken. It only closes. */
class CannotCreatePresetOverlay : public WindowOverlay
{
public:
    explicit CannotCreatePresetOverlay (const juce::String& title);
    ~CannotCreatePresetOverlay() override;

    void setScale (float s) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;

    juce::TextButton okButton;

private:
    void applyDesignSize();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CannotCreatePresetOverlay)
};
