#pragma once

#include "ScalableView.h"

#include <vector>

/**
    Per-channel meter values with their peak-hold values and hold counters. Values are kept
    negated: a gain reduction of -3 dB is stored as 3.
*/
class MeterBase : public ScalableView
{
public:
    MeterBase() = default;
    ~MeterBase() override = default;

    /** Brings the drawing up to date with the values; here a repaint of the whole meter. */
    virtual void updateDisplay();

    void resized() override;

    int getNumChannels() const noexcept { return (int) values.size(); }

    /** The stored (positive for reduction) value of a channel, 0 for a channel that does not exist. */
    float getValue (int channel) const noexcept;
    float getHeldValue (int channel) const noexcept;
    int getHoldCounter (int channel) const noexcept;
    bool isChannelOn (int channel) const noexcept;

    /** Switches a channel's drawing on or off, growing the list when it is shorter. The caller
        runs updateDisplay. */
    void setChannelOn (int channel, bool shouldBeOn);

    int getHoldFrames() const noexcept { return holdFrames; }

protected:
    std::vector<float> values;
    std::vector<bool> channelOn;
    std::vector<float> heldValues;
    std::vector<int> holdCounters;
    int holdFrames = 80;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterBase)
};
