/*
 * Paints the attack-shape indicator. The caption is drawn twice: first a dark pass one scaled
 * pixel lower, then a light pass on top. Each pass is filled with a radial gradient centred at
 * getGlowCentreX, so the bright spot slides along the text as the attack-mode value changes.
 */
#include "AlphaSigma.h"

#include "framework/editor/lookandfeel/SharedFonts.h"

float AlphaSigma::getGlowCentreX() const noexcept
{
    const auto w = (float) getWidth();
    // The glow travels over the middle 80 % of the width. For w = 100, c = 80, so value 0 puts the
    // centre at x = 10 and value 1 at x = 90.
    const auto c = 0.8f * w;
    return (float) attackModeValue * c + (w - c) * 0.5f;
}

void AlphaSigma::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto s = scale;

    const juce::Point<float> centre (getGlowCentreX(), h / 2.0f);
    // The outer point lies 0.8 w / 1.7 to the right of the centre, so the gradient radius is about
    // 47 % of the width wherever the glow sits.
    const juce::Point<float> edge (centre.x + 0.8f * w / 1.7f, 0.0f);

    const auto radialGradient = [&] (juce::Colour inner, juce::Colour outer)
    {
        juce::ColourGradient gradient (inner, centre, outer, edge, true);
        // A second stop at the midpoint keeps the inner colour out to half the radius before it
        // fades to the outer one.
        gradient.addColour (0.5, inner);
        return gradient;
    };

    const auto text = juce::String (juce::CharPointer_UTF8 ("\xce\xb1")) + " - " + juce::String (juce::CharPointer_UTF8 ("\xcf\x83"));
    const auto x = (int) (w * 0.5f);

    g.setFont (SharedFonts::getInstance()->getSemiBoldFont (19.0f * s));

    g.setGradientFill (radialGradient (juce::Colour (0x80000000), juce::Colour (0x1a000000)));
    g.drawSingleLineText (text, x, (int) (17.0f * s), juce::Justification::horizontallyCentred);

    g.setGradientFill (radialGradient (juce::Colour (0xffe6e6e6), juce::Colour (0x33e6e6e6)));
    g.drawSingleLineText (text, x, (int) (16.0f * s), juce::Justification::horizontallyCentred);
}
