#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The caption of one control: it shows the control's component name above it and follows the
    control's alpha and visibility.
*/
class ControlLabel : public juce::Label
{
public:
    /** The control must outlive the label (the editor deletes its captions first). */
    explicit ControlLabel (juce::Component& controlToFollow);
    ~ControlLabel() override = default;

    /** The UI scale the caption is placed at; the editor sets it before placeAtControl. */
    void setScale (float newScale) noexcept { scale = newScale; }
    float getScale() const noexcept { return scale; }

    juce::Component& getFollowedControl() const noexcept { return followedControl; }

    /** Copies the control's alpha, visibility (each only when it differs) and name. */
    void syncWithControl();

    /** Places the caption above the control, a little wider than it; a caption of two lines
        gets a taller box. */
    void placeAtControl();

private:
    juce::Component& followedControl;
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlLabel)
};
