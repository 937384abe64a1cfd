#pragma once

#include "GRMeterScale.h"

/**
    The arc scale behind the VU meter: dots and decibel numbers along the sweep, and a caption.
    In relative mode it shows the reduction itself; in absolute mode the reduction offset by the
    total gain (makeup, input, output), and the numbers glide to a new offset every 30 ms.
*/
class GRMeterScaleVU : public GRMeterScale,
                       private juce::Timer
{
public:
    enum Mode
    {
        relative = 0,
        absolute = 1
    };

    GRMeterScaleVU();
    ~GRMeterScaleVU() override = default;

    void setSweepAngle (float degrees) noexcept { sweepAngle = degrees; }
    float getSweepAngle() const noexcept { return sweepAngle; }

    void setMirrored (bool shouldBeMirrored) noexcept { mirrored = shouldBeMirrored; }
    bool isMirrored() const noexcept { return mirrored; }

    void setArcBounds (juce::Rectangle<float> bounds) noexcept { arcBounds = bounds; }
    juce::Rectangle<float> getArcBounds() const noexcept { return arcBounds; }

    /** The captions: the unit beside the numbers and the titles of the two modes. */
    void setCaptions (const juce::String& relativeCaption, const juce::String& absoluteCaption, const juce::String& unitCaption);

    /** The absolute-mode offset (dB) the numbers glide to, and the mode; the editor starts the
        glide with startGlide when either changed. */
    void setTargetOffset (double newTarget) noexcept { targetOffset = newTarget; }
    double getTargetOffset() const noexcept { return targetOffset; }
    double getShownOffset() const noexcept { return shownOffset; }
    void setScaleMode (int newMode) noexcept { scaleMode = newMode; }
    int getScaleMode() const noexcept { return scaleMode; }

    /** Starts (or restarts) the 30 ms glide of the shown offset. */
    void startGlide() { startTimer (30); }
    bool isGliding() const { return isTimerRunning(); }

    /** One glide step: 1/8 of the way to the target (0 in relative mode), settling within 0.01 dB. */
    void timerCallback() override;

    void paint (juce::Graphics& g) override;

private:
    void drawDot (juce::Graphics& g, float value, float diameter, float radiusFactor) const;
    void drawLabel (juce::Graphics& g, float value, const juce::String& text) const;

    /** The scale angle (degrees, 0 up, clockwise) of a value, before mirroring. */
    float angleFor (float value) const noexcept;

    juce::String relativeText, absoluteText, unitText;
    bool mirrored = false;
    double targetOffset = 0.0;
    double shownOffset = 0.0;
    int scaleMode = relative;
    juce::Rectangle<float> arcBounds;
    float sweepAngle = 100.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GRMeterScaleVU)
};
