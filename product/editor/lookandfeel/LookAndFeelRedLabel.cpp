#include "product/editor/lookandfeel/LookAndFeelRedLabel.h"

#include "framework/editor/lookandfeel/SharedFonts.h"

void LookAndFeelRedLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // A brightened red at 90 % alpha, bright enough to read over the dark VU panel.
    g.setColour (juce::Colour (0xe6ff2a2a));
    g.setFont (SharedFonts::getInstance()->getSemiBoldFont (16.5f * scale));
    g.drawFittedText (label.getText(), 0, (int) (-1.5f * scale), label.getWidth(), label.getHeight(),
                      label.getJustificationType(), 1, 1.0f);
}
