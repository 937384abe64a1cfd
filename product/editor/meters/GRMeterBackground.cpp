/*
 * Adds hover glyphs to the meter background. Mouse moves decide whether the pointer is over the
 * upper or lower half and whether a range step that way remains, and paint draws a minus or plus
 * over the background image. The two hover flags are the state the mouse handlers set and paint
 * reads; each change repaints only its small glyph square. After a click or wheel step the base
 * class may change the range, so the flags are recomputed at once through mouseMove.
 */
#include "GRMeterBackground.h"

#include "framework/editor/lookandfeel/SharedFonts.h"

namespace
{
    // Rounds half up for the non-negative values used here, so 12.5 becomes 13.
    int q (float x) noexcept
    {
        return (int) (x + 0.5f);
    }
}

juce::Rectangle<int> GRMeterBackground::upperGlyphArea() const noexcept
{
    // A 10-unit square at (8, 10), scaled; at 1.5 it is 12, 15, 15, 15.
    return { q (8.0f * scale), q (10.0f * scale), q (10.0f * scale), q (10.0f * scale) };
}

juce::Rectangle<int> GRMeterBackground::lowerGlyphArea() const noexcept
{
    // The same square placed 20 units up from the bottom, so it ends 10 units above the edge.
    return { q (8.0f * scale), getHeight() - q (20.0f * scale), q (10.0f * scale), q (10.0f * scale) };
}

void GRMeterBackground::mouseMove (const juce::MouseEvent& e)
{
    MeterBackground::mouseMove (e);

    const auto wasUpper = upperHover;
    const auto wasLower = lowerHover;
    const auto position = e.getPosition();

    if (getLocalBounds().contains (position))
    {
        // The glyph offers only a step that can still be taken.
        const auto upperHalf = position.y < juce::jmax (0, getHeight() / 2);
        // At range index 0 no "-" is offered, and at the last index no "+".
        upperHover = upperHalf && getRangeIndex() > 0;
        lowerHover = ! upperHalf && getRangeIndex() < getNumRanges() - 1;
    }
    else
    {
        upperHover = lowerHover = false;
    }

    // Only the glyph whose state changed is repainted.
    if (upperHover != wasUpper)
        repaint (upperGlyphArea());

    if (lowerHover != wasLower)
        repaint (lowerGlyphArea());
}

void GRMeterBackground::mouseExit (const juce::MouseEvent& e)
{
    MeterBackground::mouseExit (e);

    if (upperHover)
        repaint (upperGlyphArea());

    if (lowerHover)
        repaint (lowerGlyphArea());

    upperHover = lowerHover = false;
}

void GRMeterBackground::mouseDown (const juce::MouseEvent& e)
{
    // The base handler may delete this component, so the safe pointer guards the follow-up
    // mouseMove.
    juce::Component::SafePointer<GRMeterBackground> self (this);
    MeterBackground::mouseDown (e);

    if (self != nullptr)
        mouseMove (e);
}

void GRMeterBackground::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    juce::Component::SafePointer<GRMeterBackground> self (this);
    MeterBackground::mouseWheelMove (e, wheel);

    if (self != nullptr)
        mouseMove (e);
}

void GRMeterBackground::paint (juce::Graphics& g)
{
    // Without a valid image, the area under the glyphs is left unpainted.
    if (backgroundImage.isValid())
        g.drawImageAt (backgroundImage, 0, 0);

    if (! upperHover && ! lowerHover)
        return;

    const auto s = scale;
    // An inactive meter's glyphs are dimmed to 30 % brightness.
    g.setColour (glyphColour.withMultipliedBrightness (active ? 1.0f : 0.3f));
    g.setFont (SharedFonts::getInstance()->getSemiBoldFont ((float) q (20.0f * s)));

    if (upperHover)
        g.drawSingleLineText ("-", q (17.0f * s), q (19.0f * s), juce::Justification::right);

    if (lowerHover)
        g.drawSingleLineText ("+", q (17.0f * s), getHeight() - q (11.0f * s), juce::Justification::right);
}
