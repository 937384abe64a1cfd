#pragma once

#include "framework/editor/lookandfeel/ScalableLookAndFeel.h"

/**
    The overlays' large titles: SemiBold 24 in near-black over a white emboss, whatever the
    label's own text colour or enabled state. All colours are LookAndFeel_V4's.
*/
class LookAndFeelBigLabel : public juce::ScalableLookAndFeel
{
public:
    LookAndFeelBigLabel() = default;

    void drawLabel (juce::Graphics&, juce::Label&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelBigLabel)
};
