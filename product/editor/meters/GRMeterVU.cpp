/*
 * Draws the VU gain-reduction meter: for each channel that is on, a wide and a thin needle turned
 * by its current value and a pie-segment arc whose length follows its held value. updatePeaks runs
 * hold and fall once a frame and calls updateDisplay only when a held value moved; updateDisplay
 * rebuilds the paths, caches arc end angles and the last drawn areas, and repaints only changed
 * regions; paint fills the cached paths. setRange rebuilds too, because every angle depends on the
 * span.
 */
#include "GRMeterVU.h"

#include "MeterColours.h"

namespace
{
    constexpr float radiansPerDegree = 0.017453292f;
}

GRMeterVU::GRMeterVU()
{
    // Four channels start at zero, with only the first drawn.
    values = { 0.0f, 0.0f, 0.0f, 0.0f };
    channelOn = { true, false, false, false };
    heldValues = { 0.0f, 0.0f, 0.0f, 0.0f };
}

void GRMeterVU::setRange (float low, float high)
{
    storeRange (low, high);
    repaint();
    updateDisplay();
}

float GRMeterVU::needleAngleFor (float value) const noexcept
{
    // A span of 0 dB never comes from the range table; should one arrive, the needle rests.
    if (rangeSpan <= 0.0f)
        return 0.0f;

    // With sweep 100 and span 12, value 3 gives 25 degrees and value 20 gives 166.7, pinned to
    // 100.
    return juce::jmin (sweepAngle, sweepAngle / rangeSpan * value);
}

void GRMeterVU::updatePeaks()
{
    // New hold slots start at 0, so a channel added later rises from nothing.
    if (heldValues.size() < values.size())
        heldValues.resize (values.size(), 0.0f);

    if (holdCounters.size() < values.size())
        holdCounters.resize (values.size(), 0);

    bool changed = false;

    for (size_t j = 0; j < values.size(); ++j)
    {
        const auto v = values[j];
        auto& held = heldValues[j];
        auto& counter = holdCounters[j];

        // A rise is taken at once; an equal value restarts the hold time; a fall waits out
        // holdFrames frames.
        if (v > held)
        {
            held = v;
            counter = 0;
            changed = true;
        }
        else if (v == held)
        {
            counter = 0;
        }
        else if (held > 0.0f)
        {
            if (++counter > holdFrames && held != v)
            {
                // Steps by at most 0.075 without passing v: from held 3 to value 1 takes 27 frames
                // after the hold ends.
                held -= juce::jmin (held - v, 0.075f);
                changed = true;
            }
        }
    }

    if (changed)
        updateDisplay();
}

void GRMeterVU::updateDisplay()
{
    // A hidden meter rebuilds nothing and leaves the last-area caches as they were.
    if (! isVisible())
        return;

    const auto s = scale;
    const auto r = arcBounds;
    const auto cx = r.getCentreX();
    const auto cy = r.getCentreY();

    paths.resize (values.size());
    // New entries start at offChannel, so a channel's first arc counts as changed.
    arcEnds.resize (values.size(), offChannel);
    juce::Rectangle<int> needleArea, arcArea;

    // The arcs are repainted only when one of them has changed: most frames move only the needles.
    bool arcsChanged = r != lastArcBounds || s != lastArcScale || sweepAngle != lastSweepAngle;

    for (size_t j = 0; j < values.size(); ++j)
    {
        if (! isChannelOn ((int) j))
        {
            // A channel switched off leaves its drawing in the last areas, repainted below.
            arcsChanged = arcsChanged || arcEnds[j] != offChannel;
            arcEnds[j] = offChannel;
            continue;
        }

        auto& channel = paths[j];
        const auto jf = (float) j;

        // With sweep 100 the arc starts at 40 degrees and runs anticlockwise; a held value at the
        // full span ends it at -60.
        const auto arcStart = sweepAngle - 60.0f;
        const auto arcEnd = arcStart - needleAngleFor (getHeldValue ((int) j));

        // Once any arc has changed, arcsChanged stays true, so every later channel's arc is
        // rebuilt too.
        if (arcEnd != arcEnds[j] || arcsChanged)
        {
            channel.arc.clear();
            // Each channel's ring sits 6.3 scaled pixels further in: insets 7.5, 13.8, 20.1 and
            // 26.4 at scale 1.
            channel.arc.addPieSegment (r.reduced ((6.3f * jf + 7.5f) * s),
                                       arcStart * radiansPerDegree, arcEnd * radiansPerDegree, 0.97f);
            arcsChanged = true;
            arcEnds[j] = arcEnd;
        }

        // Each channel's needle tip starts 9 px lower, so later needles are shorter.
        const auto tip = r.getY() + 9.0f * jf;
        const auto a = needleAngleFor (values[j]);
        // Unmirrored needles rest at -sweep/2 and turn clockwise; mirrored ones rest at +sweep/2
        // and turn back, e.g. a = 25 with sweep 100 gives -25 or +25 degrees.
        const auto rotation = (mirrored ? sweepAngle / 2.0f - a : -sweepAngle / 2.0f + a) * radiansPerDegree;
        const auto transform = juce::AffineTransform::rotation (rotation, cx, cy);

        const auto makeNeedle = [&] (float baseHalfWidth, float shoulderHalfWidth)
        {
            juce::Path needle;
            // The base lies 10 scaled pixels above the centre, the shoulders 8 below the tip, and
            // the last point makes a shallow notch in the base.
            needle.startNewSubPath (cx - baseHalfWidth * s, cy - 10.0f * s);
            needle.lineTo (cx - shoulderHalfWidth * s, tip + 8.0f * s);
            needle.lineTo (cx, tip);
            needle.lineTo (cx + shoulderHalfWidth * s, tip + 8.0f * s);
            needle.lineTo (cx + baseHalfWidth * s, cy - 10.0f * s);
            needle.lineTo (cx, cy - 10.4f * s);
            needle.closeSubPath();
            needle.applyTransform (transform);
            return needle;
        };

        channel.wideNeedle = makeNeedle (2.0f, 1.4f);
        channel.thinNeedle = makeNeedle (0.8f, 0.28f);

        // A pixel of margin: placed at the meter's position, an edge that ends on a whole
        // coordinate can still leave a trace of coverage in the pixel beyond it.
        arcArea = arcArea.getUnion (channel.arc.getBounds().getSmallestIntegerContainer().expanded (1));
        // The needle area follows only the wide needle's bounds.
        needleArea = needleArea.getUnion (channel.wideNeedle.getBounds().getSmallestIntegerContainer().expanded (1));
    }

    // The union with the old area erases the needle where it stood last frame.
    if (needleArea != lastNeedleArea)
        repaint (needleArea.getUnion (lastNeedleArea));

    if (arcsChanged)
        repaint (arcArea.getUnion (lastArcArea));

    // The caches advance even when nothing was repainted, so the next call compares with this
    // frame.
    lastNeedleArea = needleArea;
    lastArcArea = arcArea;
    lastArcBounds = r;
    lastArcScale = s;
    lastSweepAngle = sweepAngle;
}

juce::Colour GRMeterVU::channelColour (int channel) const
{
    // Odd channels are drawn darker than even ones.
    return (channel % 2) != 0 ? barColour.withMultipliedBrightness (0.65f) : barColour;
}

void GRMeterVU::paint (juce::Graphics& g)
{
    if (! isVisible())
        return;

    // paths grows only in updateDisplay, so it may be shorter than values until the first visible
    // rebuild.
    const auto drawn = juce::jmin (paths.size(), values.size());

    for (size_t j = 0; j < drawn; ++j)
        if (isChannelOn ((int) j))
        {
            // Arcs are filled first, beneath every needle.
            g.setColour (channelColour ((int) j).withAlpha ((juce::uint8) 0x66));
            g.fillPath (paths[j].arc);
        }

    const auto centre = arcBounds.getCentre();
    const auto rim = arcBounds.getTopLeft();

    const auto needleFill = [&] (juce::Colour p)
    {
        // Radial from the centre to the dial's corner: transparent to 32% of the radius, full
        // colour at 55%, twice as bright from 70% on.
        juce::ColourGradient gradient (p.withAlpha ((juce::uint8) 0), centre, p.withMultipliedBrightness (2.0f), rim, true);
        gradient.addColour (0.32, p.withAlpha ((juce::uint8) 0));
        gradient.addColour (0.55, p);
        gradient.addColour (0.7, p.withMultipliedBrightness (2.0f));
        return gradient;
    };

    for (size_t j = 0; j < drawn; ++j)
        if (isChannelOn ((int) j))
        {
            const auto p = channelColour ((int) j);
            g.setGradientFill (needleFill (p));
            g.fillPath (paths[j].wideNeedle);
            g.setGradientFill (needleFill (MeterColours::lightened (p)));
            g.fillPath (paths[j].thinNeedle);
        }
}
