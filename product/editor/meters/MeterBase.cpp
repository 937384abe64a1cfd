/*
 * Keeps per-channel meter values, held values, hold counters and on flags, and answers lookups
 * that give 0 or false for a channel outside a list. resized passes on to ScalableView, then
 * redraws through the virtual updateDisplay, which derived meters replace with their own rebuild.
 */
#include "MeterBase.h"

namespace
{
    template <typename T>
    T elementOr (const std::vector<T>& list, int index, T fallback) noexcept
    {
        // A negative or past-the-end index returns the fallback.
        return index >= 0 && index < (int) list.size() ? list[(size_t) index] : fallback;
    }
}

void MeterBase::updateDisplay()
{
    repaint();
}

void MeterBase::resized()
{
    ScalableView::resized();
    updateDisplay();
}

float MeterBase::getValue (int channel) const noexcept
{
    return elementOr (values, channel, 0.0f);
}

float MeterBase::getHeldValue (int channel) const noexcept
{
    return elementOr (heldValues, channel, 0.0f);
}

int MeterBase::getHoldCounter (int channel) const noexcept
{
    return elementOr (holdCounters, channel, 0);
}

bool MeterBase::isChannelOn (int channel) const noexcept
{
    return channel >= 0 && channel < (int) channelOn.size() && channelOn[(size_t) channel];
}

void MeterBase::setChannelOn (int channel, bool shouldBeOn)
{
    if (channel < 0)
        return;

    // With four entries, switching on channel 5 adds channel 4 as off and then sets 5.
    if (channel >= (int) channelOn.size())
        channelOn.resize ((size_t) channel + 1, false);

    channelOn[(size_t) channel] = shouldBeOn;
}
