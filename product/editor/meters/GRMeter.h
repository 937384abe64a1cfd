#pragma once

#include "MeterBase.h"

/**
    The gain-reduction meter: stores each channel's reduction, draws channel 0 as a bar growing
    down from the top, and tells its listeners when the reduction runs past the displayed range,
    so the editor can widen the range.
*/
class GRMeter : public MeterBase,
                public juce::ChangeBroadcaster
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** Channel 0's reduction is past the displayed range: on the first frame it gets there,
            then every (overflowHold + 1)th frame while it stays there. */
        virtual void meterRangeExceeded (GRMeter* meter) = 0;
    };

    GRMeter() = default;
    ~GRMeter() override = default;

    /** Appends a listener unless it is null or already there. The meter does not own it. */
    void addListener (Listener* listener);

    /** Feeds one channel's gain reduction in dB (0 or below). Changes of 0.01 dB or less are
        dropped. The range test runs on channel 0's call only: the editor makes that call once a
        frame, so the repeat interval counts frames however many channels a frame feeds. */
    void setChannelValue (int channel, float decibels);

    void paint (juce::Graphics& g) override;

    void setBarColour (juce::Colour newColour) { barColour = newColour; }
    juce::Colour getBarColour() const noexcept { return barColour; }

    int getOverflowHold() const noexcept { return overflowHold; }

protected:
    juce::Colour barColour { 0xff080809 };
    int overflowHold = 25;
    int overflowCounter = 25;

private:
    void checkOverflow();

    juce::Array<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GRMeter)
};
