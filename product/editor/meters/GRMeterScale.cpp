/*
 * Draws the bar meter's vertical decibel scale: one row per decibel of the range, spaced by the
 * inner area's height divided by rangeSpan, with numbers on every labelEvery-th row, ticks on the
 * right edge and faint subdivision ticks when rows are tall. setRange passes the range to
 * storeRange and repaints, and paint derives every size from scale, rounded to whole pixels.
 */
#include "GRMeterScale.h"

#include "framework/editor/lookandfeel/SharedFonts.h"

namespace
{
    // Rounds a non-negative value to the nearest whole number by adding 0.5 and truncating, e.g.
    // 14 * 1.1 = 15.4 gives 15.
    float q (float x) noexcept
    {
        return (float) (int) (x + 0.5f);
    }
}

void GRMeterScale::setRange (float low, float high)
{
    storeRange (low, high);
    repaint();
}

void GRMeterScale::paint (juce::Graphics& g)
{
    // Also keeps the division by rangeSpan in p from running on a zero span.
    if (! isVisible() || rangeSpan <= 0.0f || innerArea.getHeight() <= 0.0f)
        return;

    const auto s = scale;
    const auto p = innerArea.getHeight() / rangeSpan;
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto spanSteps = (int) rangeSpan;

    // Span 9 or 12 labels every third row, span 4 every second, span 7 every row.
    int labelEvery = (spanSteps % 3 == 0) ? 3 : ((spanSteps % 2 == 0) ? 2 : 1);

    // At scale 1, span 12 over 120 px gives p = 10, so labelEvery goes from 3 to 6.
    if (p < q (20.0f * s))
        labelEvery *= 2;

    const bool tickEveryRow = p >= q (4.0f * s);
    const auto rows = (int) (height / p) + 1;

    int subdivisions = 0;

    // At scale 1, rows more than 60 px apart get quarter ticks and rows more than 30 px apart get
    // a half tick.
    if (p - q (20.0f * s) > q (40.0f * s))
        subdivisions = 4;
    else if (p - q (20.0f * s) > q (10.0f * s))
        subdivisions = 2;

    g.setFont (SharedFonts::getInstance()->getRegularFont (q (14.0f * s)));

    for (int i = 0; i < rows; ++i)
    {
        const auto y = (float) i * p + insetTop;
        const bool labelled = i % labelEvery == 0;

        if (labelled && y < height - q (4.0f * s))
        {
            const auto number = i == 0 ? (int) rangeHigh : (int) -((float) i + rangeHigh);
            g.setColour (textColour);
            g.drawSingleLineText (juce::String (number), (int) (width - 8.0f * s), (int) (y + 4.0f * s),
                                  juce::Justification::right);
        }

        // When rows are closer than 4 scaled pixels, only labelled and even rows get a tick.
        if (labelled || tickEveryRow || i % 2 == 0)
        {
            const auto tickWidth = (labelled ? 3.0f : 2.0f) * s;
            g.setColour (textColour);
            g.fillRect (width - tickWidth, y, tickWidth, s);
        }

        if (subdivisions > 0)
        {
            g.setColour (textColour.withAlpha ((juce::uint8) 127));

            for (int d = 1; d < subdivisions; ++d)
                g.fillRect (width - 2.0f * s, y + p * (float) d / (float) subdivisions, 2.0f * s, s);
        }
    }
}
