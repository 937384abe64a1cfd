/*
 * Draws the VU meter's arc scale: captions, a gradient arc clipped to a rounded window, and for
 * whole-decibel rows the dots and rotated numbers that angleFor places along the sweep. In
 * absolute mode every angle is shifted by shownOffset, which timerCallback moves an eighth of the
 * way to targetOffset each tick while the timer started by startGlide runs, repainting each step.
 * Which dots and numbers a row gets comes from spanMarks, looked up by the whole-decibel span; a
 * span not in the table gets only the zero trail.
 */
#include "GRMeterScaleVU.h"

#include "MeterColours.h"
#include "framework/editor/lookandfeel/SharedFonts.h"

namespace
{
    constexpr float radiansPerDegree = 0.017453292f;

    /** The integer part, as the layout rules use it. */
    float q (float x) noexcept
    {
        // Truncates toward zero rather than rounding, so callers add 0.5 where they want rounding;
        // q (-1.5) gives -1.
        return (float) (int) x;
    }

    /** How a span of whole decibels is marked: which rows get a number, the extra number between
        rows, and the big, middle and small dots at offsets from a row. */
    struct SpanMarks
    {
        int span;
        // Only rows whose index is a multiple of rowEvery get numbers and dots; every offset below
        // is in decibels past such a row.
        int rowEvery;
        float extraLabelAt;     // 0: none
        int extraLabelDecimals;
        // numMajor and numMinor count the entries of major and minor in use; the rest are unused.
        int numMajor;
        float major[3];
        float middleDotAt;      // 0: none
        int numMinor;
        float minor[6];
    };

    // For span 18, rows 0, 6, 12 and 18 get numbers, a number 3 dB past each row, big dots at +0
    // and +3, and small ones at +1, +2, +4 and +5.
    constexpr SpanMarks spanMarks[] = {
        { 2,  1, 0.5f, 1, 2, { 0.0f, 0.5f },       0.0f, 2, { 0.25f, 0.75f } },
        { 3,  1, 0.5f, 1, 2, { 0.0f, 0.5f },       0.0f, 2, { 0.25f, 0.75f } },
        { 4,  1, 0.0f, 0, 1, { 0.0f },             0.5f, 0, {} },
        { 6,  1, 0.0f, 0, 1, { 0.0f },             0.5f, 0, {} },
        { 8,  2, 0.0f, 0, 2, { 0.0f, 1.0f },       0.0f, 2, { 0.5f, 1.5f } },
        { 9,  3, 0.0f, 0, 3, { 0.0f, 1.0f, 2.0f }, 0.0f, 0, {} },
        { 12, 2, 0.0f, 0, 1, { 0.0f },             0.0f, 1, { 1.0f } },
        { 18, 6, 3.0f, 0, 2, { 0.0f, 3.0f },       0.0f, 4, { 1.0f, 2.0f, 4.0f, 5.0f } },
        { 24, 6, 0.0f, 0, 3, { 0.0f, 2.0f, 4.0f }, 0.0f, 3, { 1.0f, 3.0f, 5.0f } },
        { 32, 8, 0.0f, 0, 2, { 0.0f, 4.0f },       0.0f, 6, { 1.0f, 2.0f, 3.0f, 5.0f, 6.0f, 7.0f } },
    };

    juce::String labelText (float value, int decimals)
    {
        // With 0 decimals the value is rounded to a whole number; the 0.5 extra label with 1
        // decimal reads "0.5".
        return decimals > 0 ? juce::String (value, decimals) : juce::String (juce::roundToInt (value));
    }

    // Linear search of the table; spans with no entry return nullptr.
    const SpanMarks* marksFor (int span) noexcept
    {
        for (const auto& marks : spanMarks)
            if (marks.span == span)
                return &marks;

        return nullptr;
    }
}

GRMeterScaleVU::GRMeterScaleVU()
{
    textColour = juce::Colour (0xee000f00);

    // The scale changes only with its range, mode, captions, glide or size, all of which repaint
    // it; the needles in front of it move every frame, and its rotated numbers are costly to draw
    // again each time.
    setBufferedToImage (true);
}

void GRMeterScaleVU::setCaptions (const juce::String& relativeCaption, const juce::String& absoluteCaption, const juce::String& unitCaption)
{
    relativeText = relativeCaption;
    absoluteText = absoluteCaption;
    unitText = unitCaption;
    repaint();
}

void GRMeterScaleVU::timerCallback()
{
    // Relative mode glides back to an offset of 0.
    const auto target = scaleMode == absolute ? targetOffset : 0.0;

    // A 6 dB gap needs about 48 ticks of 7/8 shrinkage to fall below 0.01, roughly 1.4 s at 30 ms;
    // the snap lets the timer stop.
    if (std::abs (target - shownOffset) < 0.01)
    {
        shownOffset = target;
        stopTimer();
    }
    else
    {
        shownOffset += (target - shownOffset) * 0.125;
    }

    repaint();
}

float GRMeterScaleVU::angleFor (float value) const noexcept
{
    // Degrees per decibel; with sweep 100 and span 10, value 5 lands at 0 (straight up), and a
    // shown offset of 2 turns it 20 degrees clockwise.
    const auto k = rangeSpan > 0.0f ? sweepAngle / rangeSpan : 0.0f;
    return -sweepAngle / 2.0f + k * value + k * (float) shownOffset;
}

void GRMeterScaleVU::drawDot (juce::Graphics& g, float value, float diameter, float radiusFactor) const
{
    // In absolute mode values past the span are kept, and only the angle window below limits them.
    if (scaleMode == relative && value > rangeSpan)
        return;

    auto angle = angleFor (value);

    if (angle < -85.0f || angle > 85.0f)
        return;

    // 360 - angle turns the same as -angle, reflecting the mark across the vertical axis.
    if (mirrored)
        angle = 360.0f - angle;

    const auto radians = angle * radiansPerDegree;
    const auto radius = radiusFactor * arcBounds.getHeight();
    // Angle 0 points up: sin gives x and minus cos gives y because screen y grows downwards.
    const auto centre = arcBounds.getCentre() + juce::Point<float> (radius * std::sin (radians), -radius * std::cos (radians));
    const auto d = diameter * scale;

    g.fillEllipse (centre.x - d / 2.0f, centre.y - d / 2.0f, d, d);
}

void GRMeterScaleVU::drawLabel (juce::Graphics& g, float value, const juce::String& text) const
{
    auto angle = angleFor (value);

    if (angle < -85.0f || angle > 85.0f)
        return;

    // Numbers fade out towards the ends of the window: full up to 65 degrees, gone at 75.
    const auto fade = 1.0f - juce::jmax (0.0f, juce::jmin (std::abs (angle), 75.0f) - 65.0f) / 10.0f;

    if (mirrored)
        angle = 360.0f - angle;

    const auto s = scale;
    const auto radians = angle * radiansPerDegree;
    // Numbers sit at 0.455 of the arc height from the centre, further out than the dots at 0.41.
    const auto radius = 0.455f * arcBounds.getHeight();
    const auto centre = arcBounds.getCentre() + juce::Point<float> (radius * std::sin (radians), -radius * std::cos (radians));

    const auto blockWidth = q (28.0f * s + 0.5f);
    const auto blockHeight = q (18.0f * s + 0.5f);
    const auto top = q (0.5f - 2.0f * s);

    // Restores transform, colour and font when the method returns, so one label's rotation never
    // reaches the next.
    juce::Graphics::ScopedSaveState state (g);
    // The text box is centred on the origin, turned with the mark and then moved onto the mark, so
    // the number stands radially.
    g.addTransform (juce::AffineTransform::rotation (radians).translated (centre));
    g.setColour (textColour.withMultipliedAlpha (fade));
    g.setFont (SharedFonts::getInstance()->getSemiBoldFont (q (18.0f * s + 0.5f)));
    // At scale 1 the box is (-14, -10, 28, 18): width 28, height 18, top -1.
    g.drawText (text, juce::Rectangle<float> (-blockWidth / 2.0f, top - blockHeight / 2.0f, blockWidth, blockHeight),
                juce::Justification::centred, false);
}

void GRMeterScaleVU::paint (juce::Graphics& g)
{
    if (! isVisible())
        return;

    const auto s = scale;
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto* fonts = SharedFonts::getInstance();

    // Captions.
    g.setFont (fonts->getSemiBoldFont (17.0f * s));
    g.setColour (MeterColours::lightened (textColour));

    const auto* caption = scaleMode == relative ? &relativeText : (scaleMode == absolute ? &absoluteText : nullptr);

    if (caption != nullptr)
        g.drawSingleLineText (*caption, (int) (width / 2.0f), (int) q (29.0f * s), juce::Justification::horizontallyCentred);

    g.setColour (textColour.withAlpha ((juce::uint8) 76));
    g.drawSingleLineText (unitText, (int) (width / 2.0f), (int) q (96.0f * s), juce::Justification::horizontallyCentred);

    // Everything else stays inside the dial's rounded window.
    const auto v = q (4.0f * s);
    juce::Path window;
    // The window's top sits 9 scaled pixels lower than its sides; at scale 1, x is 4 and y is 13.
    window.addRoundedRectangle (v, v + q (9.0f * s + 0.5f), juce::jmax (0.0f, width - 2.0f * v), juce::jmax (0.0f, height - 2.0f * v), 70.0f * s);
    // The clip holds for the rest of paint, so dots and numbers outside the window are cut off.
    g.reduceClipRegion (window);

    juce::ColourGradient fill (textColour.withAlpha ((juce::uint8) 0), width / 2.0f, 0.0f, textColour, width / 2.0f, height, false);
    fill.addColour (0.9, textColour);

    // With sweep 100 the arc spans -50 to 70 degrees in relative mode and -70 to 90 in absolute
    // mode.
    const auto extraEnds = scaleMode == absolute ? 20.0f : 0.0f;
    juce::Path arc;
    arc.addPieSegment (arcBounds.reduced (25.0f * s),
                       (-sweepAngle / 2.0f - extraEnds) * radiansPerDegree,
                       (-sweepAngle / 2.0f + 120.0f + extraEnds) * radiansPerDegree,
                       0.992f);
    g.setGradientFill (fill);
    g.fillPath (arc);

    // A zero span leaves captions and arc but draws no marks.
    if (rangeSpan <= 0.0f)
        return;

    int first = 0;
    int last = (int) rangeSpan;

    if (scaleMode == absolute)
    {
        // Span 12 with shown offset 5 gives rows -11 to 13, whose angles fall just outside both
        // ends of the window, so scrolled rows still fill it.
        first = (int) (-shownOffset - (double) (int) (rangeSpan * 0.5f));
        last = first + (int) (2.0f * rangeSpan);
    }

    const auto* marks = marksFor ((int) rangeSpan);
    // Absolute mode shows row 3 as -3; relative mode shows it as 3.
    const auto labelSign = scaleMode == absolute ? -1.0f : 1.0f;

    for (int i = first; i <= last; ++i)
    {
        const auto row = (float) i;

        if (i == 0)
        {
            // The zero mark: a short trail of shrinking dots inwards from the scale.
            g.setColour (textColour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (textColour.getAlpha() * 0.4f))));

            // Six dots at radii 0.39 down to 0.29 of the arc height, shrinking from 3.5 to 1.0, at
            // 40% of the text alpha.
            const float diameters[] = { 3.5f, 3.0f, 2.5f, 2.0f, 1.5f, 1.0f };
            const float radii[] = { 0.39f, 0.37f, 0.35f, 0.33f, 0.31f, 0.29f };

            for (int d = 0; d < 6; ++d)
                drawDot (g, 0.0f, diameters[d], radii[d]);
        }

        // C++ remainder keeps the dividend's sign, so -6 % 6 is 0 and negative rows on the grid
        // still get marks.
        if (marks == nullptr || i % marks->rowEvery != 0)
            continue;

        drawLabel (g, row, labelText (labelSign * row, 0));

        if (marks->extraLabelAt > 0.0f)
            drawLabel (g, row + marks->extraLabelAt, labelText (labelSign * (row + marks->extraLabelAt), marks->extraLabelDecimals));

        // The zero trail leaves a flat colour set, so the gradient is set again before each row's
        // dots.
        g.setGradientFill (fill);

        for (int m = 0; m < marks->numMajor; ++m)
            drawDot (g, row + marks->major[m], 4.0f, 0.41f);

        for (int m = 0; m < marks->numMinor; ++m)
            drawDot (g, row + marks->minor[m], 2.0f, 0.41f);

        if (marks->middleDotAt > 0.0f)
            drawDot (g, row + marks->middleDotAt, 3.0f, 0.41f);
    }
}
