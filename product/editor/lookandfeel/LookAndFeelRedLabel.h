#pragma once

#include "product/editor/lookandfeel/LookAndFeelCustom.h"

/** The VU meter's two read-outs: bright red SemiBold text. The label's own colour, font and
    enabled state are not used; its component alpha still fades it in and out. */
class LookAndFeelRedLabel : public LookAndFeelCustom
{
public:
    LookAndFeelRedLabel() = default;

    void drawLabel (juce::Graphics&, juce::Label&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelRedLabel)
};
