/*
 * Turns mouse clicks and wheel moves over the meter group into a range step, a mode toggle or a
 * menu request, and reports each to the listeners, newest first. The range index is clamped to the
 * list of range names, so it stays at 0 until names are added. meterRangeDecibels maps an index to
 * decibels through its own fixed table, apart from the names.
 */
#include "MeterBackground.h"

namespace
{
    // Rounds a non-negative value to the nearest int.
    int q (float x) noexcept
    {
        return (int) (x + 0.5f);
    }
}

void MeterBackground::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void MeterBackground::addRangeName (const juce::String& name)
{
    rangeNames.add (name);
}

int MeterBackground::steppedIndex (int step) const noexcept
{
    // With nine names, index 8 stepped by +1 stays 8; with no names the result is 0.
    return juce::jlimit (0, juce::jmax (0, rangeNames.size() - 1), rangeIndex + step);
}

void MeterBackground::setRangeIndex (int newIndex) noexcept
{
    rangeIndex = juce::jlimit (0, juce::jmax (0, rangeNames.size() - 1), newIndex);
}

void MeterBackground::setMode (int newMode)
{
    if (newMode != meterMode)
    {
        meterMode = newMode;
        repaint();
    }
}

void MeterBackground::setSource (int newSource)
{
    if (newSource != meterSource)
    {
        meterSource = newSource;
        repaint();
    }
}

int MeterBackground::meterRangeDecibels (int index) noexcept
{
    constexpr int decibels[] = { 2, 3, 4, 6, 9, 12, 18, 24, 32 };
    // Nine entries: indices 0 to 8 give 2 to 32 dB, any other index 0.
    return index >= 0 && index < (int) std::size (decibels) ? decibels[index] : 0;
}

void MeterBackground::tellListeners (Report report)
{
    // A listener's call may delete this component; the checker reports that after each call so the
    // loop stops before touching members.
    juce::Component::BailOutChecker checker (this);

    for (int i = listeners.size(); --i >= 0;)
    {
        // Skips an index that the list no longer reaches after an earlier call.
        if (i >= listeners.size())
            continue;

        auto* listener = listeners.getUnchecked (i);

        if (report == Report::rangeChanged)
            listener->meterRangeChanged (this);
        else
            listener->meterModeChanged (this);

        if (checker.shouldBailOut())
            return;
    }
}

void MeterBackground::mouseMove (const juce::MouseEvent& e)
{
    hovered = getLocalBounds().contains (e.getPosition());
}

void MeterBackground::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
}

void MeterBackground::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
}

void MeterBackground::mouseDoubleClick (const juce::MouseEvent&)
{
    // A double click is two clicks already; nothing more.
}

void MeterBackground::mouseDown (const juce::MouseEvent& e)
{
    // A menu click changes neither range nor mode and does not set pressed.
    if (e.mods.isPopupMenu())
    {
        juce::Component::BailOutChecker checker (this);

        for (int i = listeners.size(); --i >= 0;)
        {
            if (i < listeners.size())
                listeners.getUnchecked (i)->showMeterMenu (this, e);

            if (checker.shouldBailOut())
                return;
        }

        return;
    }

    if (! e.mods.isLeftButtonDown())
        return;

    pressed = true;

    const auto s = scale;
    const auto position = e.getPosition();
    // The mode strip is the top 23% of the height: 46 px of 200.
    const juce::Rectangle<int> strip (0, 0, getWidth(), juce::jmax (0, (int) (0.23f * (float) getHeight())));

    if (strip.contains (position))
    {
        const auto marginX = q (20.0f * s);
        const auto marginY = q (10.0f * s);
        // Only the strip inset by 20 by 10 scaled pixels toggles; a click in its margin does
        // nothing more.
        const juce::Rectangle<int> modeArea (marginX, marginY,
                                             juce::jmax (0, getWidth() - 2 * marginX),
                                             juce::jmax (0, strip.getHeight() - 2 * marginY));

        if (modeArea.contains (position))
        {
            meterMode = meterMode == 0 ? 1 : 0;
            repaint();
            tellListeners (Report::modeChanged);
        }

        return;
    }

    // The left half widens the range, the right half narrows it; the listeners hear of every
    // click, also one that finds the index at its end.
    const bool leftHalf = juce::Rectangle<int> (0, 0, getWidth() / 2, getHeight()).contains (position);
    // A higher index means more decibels in the table, so the left half widens the range.
    rangeIndex = steppedIndex (leftHalf ? 1 : -1);
    tellListeners (Report::rangeChanged);
}

void MeterBackground::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (! isEnabled() || wheel.deltaY == 0.0f)
        return;

    // Unless the wheel is reversed, a positive deltaY gives d = -1, which raises the index one
    // step.
    auto d = wheel.deltaY > 0.0f ? 1 : -1;

    if (! wheel.isReversed)
        d = -d;

    const auto newIndex = steppedIndex (d < 0 ? 1 : -1);

    // Unlike a click, a wheel move at the end of the range reports nothing.
    if (newIndex == rangeIndex)
        return;

    rangeIndex = newIndex;
    tellListeners (Report::rangeChanged);
}
