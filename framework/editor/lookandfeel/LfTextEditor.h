#pragma once

#include "framework/editor/lookandfeel/LookAndFeelOverlay.h"

/**
    Text a dialog shows in a framed field (the share dialog's state code, the settings dialog's
    read-only texts): labels in Regular 15 that may be squeezed to their own minimum scale, and
    text editors on a flat light-grey background with neither outline nor bevel. Everything else
    is the overlay look.
*/
class LfTextEditor : public LookAndFeelOverlay
{
public:
    LfTextEditor();

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfTextEditor)
};
