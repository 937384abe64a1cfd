#pragma once

#include "GRMeter.h"

/**
    The VU form of the gain-reduction meter: per channel (up to four are drawn) a needle that
    follows the current reduction and an arc that follows the peak-held reduction, on the dial
    rectangle the editor's layout gives it.
*/
class GRMeterVU : public GRMeter
{
public:
    GRMeterVU();
    ~GRMeterVU() override = default;

    /** Sets the range shown (the editor passes -range..0 dB) and rebuilds the needles. */
    void setRange (float low, float high);

    void setSweepAngle (float degrees) noexcept { sweepAngle = degrees; }
    float getSweepAngle() const noexcept { return sweepAngle; }

    /** With mirroring the needles rest at the right end of the sweep. */
    void setMirrored (bool shouldBeMirrored) noexcept { mirrored = shouldBeMirrored; }
    bool isMirrored() const noexcept { return mirrored; }

    /** The dial: the square, in the meter's own coordinates, that arcs and needles are drawn on. */
    void setArcBounds (juce::Rectangle<float> bounds) noexcept { arcBounds = bounds; }
    juce::Rectangle<float> getArcBounds() const noexcept { return arcBounds; }

    /** The meter mode the editor mirrors from its parameter (0 relative, 1 absolute). */
    void setMode (int newMode) noexcept { meterMode = newMode; }
    int getMode() const noexcept { return meterMode; }

    /** Peak hold, once a frame after the channel values: a held value stays for holdFrames
        frames, then falls 0.075 dB a frame until it meets the current value. */
    void updatePeaks();

    /** Rebuilds the needle paths, and the arc paths whose held value moved, and repaints what
        changed: the needles' old and new area, and the arcs' only when an arc changed. */
    void updateDisplay() override;

    void paint (juce::Graphics& g) override;

    /** The degrees a needle stands from its rest position for a stored value, pinned at the sweep. */
    float needleAngleFor (float value) const noexcept;

private:
    struct ChannelPaths
    {
        juce::Path wideNeedle, thinNeedle, arc;
    };

    juce::Colour channelColour (int channel) const;

    std::vector<ChannelPaths> paths;
    juce::Rectangle<float> arcBounds;
    float sweepAngle = 100.0f;
    bool mirrored = false;
    int meterMode = 0;

    /** Each channel's arc end (degrees) as last built; offChannel for a channel not drawn. */
    static constexpr float offChannel = 1.0e9f;
    std::vector<float> arcEnds;
    juce::Rectangle<int> lastNeedleArea, lastArcArea;
    juce::Rectangle<float> lastArcBounds;
    float lastArcScale = 0.0f;
    float lastSweepAngle = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GRMeterVU)
};
