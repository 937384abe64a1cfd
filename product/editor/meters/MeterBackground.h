#pragma once

#include "ScalableComp.h"

/**
    The transparent, clickable layer over the meter group that turns mouse input into meter
    settings: a click in the top strip toggles relative and absolute mode, a click elsewhere or the
    wheel steps the range, and a right click asks for the meter menu. The listeners (the editor)
    write the parameters and show the menu.
*/
class MeterBackground : public ScalableComp,
                        public juce::ChangeBroadcaster
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        virtual void meterRangeChanged (MeterBackground* background) = 0;
        virtual void meterModeChanged (MeterBackground* background) = 0;
        virtual void showMeterMenu (MeterBackground* background, const juce::MouseEvent& event) = 0;
    };

    MeterBackground() = default;
    ~MeterBackground() override = default;

    /** Appends a listener unless it is null or already there. The background does not own it. */
    void addListener (Listener* listener);

    /** Appends the name of the next range step ("2 dB" ... "32 dB"). */
    void addRangeName (const juce::String& name);
    int getNumRanges() const noexcept { return rangeNames.size(); }
    const juce::StringArray& getRangeNames() const noexcept { return rangeNames; }

    /** The range step shown, always one of the named ranges: the index is kept within
        0 .. number of names - 1, so a range of 0 dB never reaches the meter. */
    void setRangeIndex (int newIndex) noexcept;
    int getRangeIndex() const noexcept { return rangeIndex; }

    /** The meter mode (0 relative, 1 absolute) and source (0 internal, 1 effective gain);
        a changed value repaints. */
    void setMode (int newMode);
    int getMode() const noexcept { return meterMode; }
    void setSource (int newSource);
    int getSource() const noexcept { return meterSource; }

    bool isHovered() const noexcept { return hovered; }
    bool isPressed() const noexcept { return pressed; }

    /** The range in dB of a meter-range step; 0 for an index outside the table. */
    static int meterRangeDecibels (int index) noexcept;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

private:
    enum class Report
    {
        rangeChanged,
        modeChanged
    };

    /** Tells every listener, newest first; stops when a listener deleted this background. */
    void tellListeners (Report report);

    /** The index one step up or down, kept within the named ranges. */
    int steppedIndex (int step) const noexcept;

    juce::Array<Listener*> listeners;
    juce::StringArray rangeNames;
    int rangeIndex = 0;
    int meterMode = 0;
    int meterSource = 0;
    bool hovered = false;
    bool pressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterBackground)
};
