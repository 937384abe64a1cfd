/*
 * Draws a level ring on a rotary slider: setVuRange clamps and orders two normalised ends, and
 * updateVuPath turns them into a pie segment inside the ruler's square, repainting only the
 * sectors the ends moved across. paintOverChildren fills that path over or under the knob, as
 * setKnobRingFlag decides.
 */
#include "product/editor/controls/RotaryVUSlider.h"

RotaryVUSlider::RotaryVUSlider()
    : BetterSlider ({})
{
    // The ring changes every frame: a cached image would be redrawn whole each time.
    setBufferedToImage (false);
}

RotaryVUSlider::~RotaryVUSlider() = default;

float RotaryVUSlider::angleOf (float normalised) noexcept
{
    // Same angles as the ruler, in radians: 0 gives -132 degrees, 0.5 gives 0 (12 o'clock), 1
    // gives 132.
    return (normalised * 264.0f - 132.0f) * 0.017453292f;
}

void RotaryVUSlider::setVuRange (float a, float b)
{
    a = juce::jlimit (0.0f, 1.0f, a);
    b = juce::jlimit (0.0f, 1.0f, b);

    // The ends may come in either order: (0.8, 0.2) becomes low 0.2, high 0.8. An unchanged pair
    // skips the rebuild and its repaint.
    const auto low = juce::jmin (a, b);
    const auto high = juce::jmax (a, b);

    if (low == ringLow && high == ringHigh)
        return;

    ringLow = low;
    ringHigh = high;
    updateVuPath();
}

void RotaryVUSlider::setRingColour (juce::Colour newColour)
{
    if (newColour == ringColour)
        return;

    ringColour = newColour;
    repaint();
}

void RotaryVUSlider::setRingThickness (float newThickness)
{
    ringThickness = newThickness;
    repaint();
}

void RotaryVUSlider::setRingInset (float newInset)
{
    ringInset = newInset;
    repaint();
}

void RotaryVUSlider::setKnobRingFlag()
{
    knobOverRing = true;
}

void RotaryVUSlider::updateVuPath()
{
    // The ruler's square (above the text box, at the top, centred across a wide slider), inset.
    const auto w = (float) getWidth();
    const auto h = (float) (getHeight() - getTextBoxHeight());
    const auto x0 = w > h ? (w + 0.5f - h) * 0.5f : 0.0f;
    const auto side = w > h ? h : w;
    const auto inset = ringInset * scale;
    const auto length = juce::jmax (0.0f, side - 2.0f * inset);
    const juce::Rectangle<float> square (x0 + inset, inset, length, length);
    // Thickness eats into the ring from outside in: 1 gives an inner proportion of 0.88.
    const auto inner = 1.0f - ringThickness * 0.12f;

    ringPath.clear();
    ringPath.addPieSegment (square, angleOf (ringLow), angleOf (ringHigh), inner);

    // Only the sectors an end swept over since the last rebuild need drawing again.
    lastRepaintArea = {};

    const auto repaintSweep = [&] (float from, float to)
    {
        if (angleOf (from) == angleOf (to))
            return;

        juce::Path sweep;
        sweep.addPieSegment (square, angleOf (from), angleOf (to), inner);
        const auto area = sweep.getBounds().getSmallestIntegerContainer();
        lastRepaintArea = lastRepaintArea.isEmpty() ? area : lastRepaintArea.getUnion (area);
        repaint (area);
    };

    // Each old end is stored right after its sweep, so the next call measures from what was last
    // drawn; low moving from 0.2 to 0.3 repaints only that sector.
    repaintSweep (previousLow, ringLow);
    previousLow = ringLow;
    repaintSweep (previousHigh, ringHigh);
    previousHigh = ringHigh;
}

void RotaryVUSlider::paint (juce::Graphics&)
{
    // Drawn in paintOverChildren, over the ruler.
}

void RotaryVUSlider::paintOverChildren (juce::Graphics& g)
{
    // Without the flag the ring covers the knob; with it, the knob covers the ring.
    if (! knobOverRing)
        paintSlider (g);

    if (ringLow != ringHigh)
    {
        g.setColour (ringColour);
        g.fillPath (ringPath);
    }

    g.setOpacity (1.0f);

    if (knobOverRing)
        paintSlider (g);
}

void RotaryVUSlider::resized()
{
    BetterSlider::resized();
    // A new size moves the square, and the sweeps repaint only moved ends, so everything is
    // repainted.
    updateVuPath();
    repaint();
}
