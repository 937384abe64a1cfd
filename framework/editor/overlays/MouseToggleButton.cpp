/*
 * Draws a toggle button as a mouse silhouette with a caption on each side, the captions swapping
 * places as clicks flip the state. Each caption is drawn twice, white then black one pixel lower,
 * for an embossed look. The mouse path is built once in the constructor and scaled into the middle
 * of the button on every paint.
 */
#include "framework/editor/overlays/MouseToggleButton.h"

#include "framework/editor/lookandfeel/SharedFonts.h"
#include "framework/editor/overlays/OverlayShapes.h"

MouseToggleButton::MouseToggleButton()
    : juce::ToggleButton (juce::String())
{
    mouseShape = OverlayShapes::makeMouseOutline();
    setClickingTogglesState (true);
    setRepaintsOnMouseActivity (true);
}

juce::String MouseToggleButton::getLeftCaption() const
{
    return getToggleState() ? "Continuous" : "Stepped";
}

juce::String MouseToggleButton::getRightCaption() const
{
    return getToggleState() ? "Stepped" : "Continuous";
}

void MouseToggleButton::paintButton (juce::Graphics& g, bool, bool)
{
    const int w = getWidth();
    const int h = getHeight();
    const auto left = getLeftCaption();
    const auto right = getRightCaption();

    // The font height is a quarter of the button's height by integer division, so a 50-pixel
    // button gets a 12-pixel font.
    const auto font = SharedFonts::getInstance()->getRegularFont ((float) (h / 4));
    g.setFont (font);

    // For w = 200 the left caption is right-aligned to x 60 and the right one starts at x 140,
    // leaving the middle for the mouse.
    const int leftEnd = (int) (0.3 * w);
    const int rightStart = (int) (0.7 * w);

    // White first, one pixel up, then black on the baseline: the emboss of the dialog's texts.
    const auto drawCaptions = [&] (juce::Colour colour, int baseline)
    {
        g.setColour (colour);
        g.drawSingleLineText (left, leftEnd, baseline, juce::Justification::right);
        g.drawSingleLineText (right, rightStart, baseline, juce::Justification::left);
    };

    drawCaptions (juce::Colour (0xffffffffu), h / 3 - 1);
    drawCaptions (juce::Colour (0xff000000u), h / 3);

    g.setColour (juce::Colour (0xff202020u));
    // The mouse is fitted into the box from 20% to 80% of the width, keeping its proportions and
    // centred in it.
    const juce::Rectangle<float> area ((float) (int) (0.2 * w), 0.0f, (float) (int) (0.6 * w), (float) h);
    g.fillPath (mouseShape, mouseShape.getTransformToScaleToFit (area, true, juce::Justification::centred));
}
