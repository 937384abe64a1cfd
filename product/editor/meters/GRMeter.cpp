/*
 * Keeps each channel's gain reduction as a positive dB value and repaints only on a real change.
 * On channel 0's call it counts frames past the range and notifies listeners, newest first. paint
 * draws channel 0 alone.
 */
#include "GRMeter.h"

void GRMeter::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void GRMeter::setChannelValue (int channel, float decibels)
{
    if (channel < 0)
        return;

    // Negated, so a reduction of -6 dB is kept as 6 and can be compared with rangeSpan directly.
    const auto stored = -decibels;
    const auto old = getValue (channel);

    if (std::abs (stored - old) > 0.01f)
    {
        if (channel < (int) values.size())
            values[(size_t) channel] = stored;
        else
            values.push_back (stored);

        updateDisplay();
    }

    if (channel == 0)
        checkOverflow();
}

void GRMeter::checkOverflow()
{
    // Back in range, the counter is reset to overflowHold, so the next overflowing frame notifies
    // at once.
    if (getValue (0) <= rangeSpan)
    {
        overflowCounter = overflowHold;
        return;
    }

    // With overflowHold at 25, the first frame past the range finds 25 and notifies, leaving 0.
    // The next 25 frames return, and the 26th notifies again.
    if (overflowCounter++ < overflowHold)
        return;

    overflowCounter = 0;

    // Newest listener first; a listener may delete the meter (the editor closing), so stop then.
    juce::Component::BailOutChecker checker (this);

    for (int i = listeners.size(); --i >= 0;)
    {
        // Skips an index that is past the end if the list shrank during a callback.
        if (i < listeners.size())
            listeners.getUnchecked (i)->meterRangeExceeded (this);

        if (checker.shouldBailOut())
            return;
    }
}

void GRMeter::paint (juce::Graphics& g)
{
    if (! isVisible() || rangeSpan <= 0.0f)
        return;

    // k is pixels per dB: with a 100-pixel inner area and a 20 dB span, 5 dB gives a 25-pixel bar.
    // The corner radius is the scale rounded, so 1 at 1.25 and 2 at 1.5.
    const auto k = innerArea.getHeight() / rangeSpan;

    g.setColour (barColour);
    g.fillRoundedRectangle (0.0f, k * rangeHigh + insetTop, (float) getWidth(), getValue (0) * k,
                            (float) (int) (scale + 0.5f));
}
