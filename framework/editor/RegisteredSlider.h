#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A parameter-bound slider as the editor base sees it: the product's sliders register themselves
    with the editor, which pushes the user's mouse preferences and the UI scale into every one of
    them. The editor knows no product class, so it reaches them through this interface.
*/
class RegisteredSlider
{
public:
    virtual ~RegisteredSlider();

    /** The framework slider whose drag settings the mouse preferences set. */
    virtual juce::Slider& getSlider() noexcept = 0;

    /** With stepped mode on, plain drags land on the parameter's snap values and Ctrl (or the
        right button) drags freely; with it off it is the other way round. */
    virtual void setSteppedMode (bool shouldBeStepped) = 0;
    virtual bool isSteppedMode() const noexcept = 0;

    /** Takes the editor's UI scale (1.0, 1.25 or 1.5). A scale equal to the current one changes
        nothing; a new one is passed on to whatever the slider draws scaled, and the slider lays
        itself out again. */
    virtual void setUiScale (float newScale) = 0;
    virtual float getUiScale() const noexcept = 0;
};
