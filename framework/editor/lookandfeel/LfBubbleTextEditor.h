#pragma once

#include "framework/editor/lookandfeel/LookAndFeelOverlay.h"

/**
    The inline help bubble's text: labels in black Regular 15 without background (whatever
    colours the label carries) inside a black frame, text editors on white without outline.
    Everything else is the overlay look.
*/
class LfBubbleTextEditor : public LookAndFeelOverlay
{
public:
    LfBubbleTextEditor();

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfBubbleTextEditor)
};
