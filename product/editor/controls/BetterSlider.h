#pragma once

#include "framework/editor/ParamManagerComponent.h"
#include "framework/editor/RegisteredSlider.h"
#include "product/editor/controls/RotaryRuler.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A knob or bar bound to one parameter. It works in normalised units (0..1) and never writes the
    parameter itself: the editor listens to it and turns every value change into a parameter
    change, and every drag start and end into a host gesture and one undo step. So everything the
    user does that must become one undoable change (a drag, a wheel notch, a typed value, an
    Alt-click or double-click back to the default) arrives between one drag start and one drag end.

    The editor copies parameter changes back with setValueSnapped and no notification.
*/
class BetterSlider : public juce::Slider,
                     public ParamManagerComponent,
                     public RegisteredSlider
{
public:
    explicit BetterSlider (const juce::String& componentName);
    ~BetterSlider() override;

    /** Takes over the parameter's GUI range (as normalised values), its steps, its wheel step,
        its default for double-click and Alt-click, and its current value. */
    void attachParameter (Parameter* parameterToAttach, juce::int32 indexToAttach) override;

    /** The parameter's value copied into the slider: snapped as a drag would be, without telling
        anyone when notification is dontSendNotification. */
    void setValueSnapped (double normalised, juce::NotificationType notification);

    RotaryRuler& getRuler() noexcept    { return ruler; }

    /** Puts the ruler behind the knob when the slider is rotary; bars have none. */
    void showRulerIfRotary();

    /** The normalised change of one wheel notch on a continuous parameter. */
    double getWheelStep() const noexcept    { return wheelStep; }

    //==============================================================================
    // RegisteredSlider

    juce::Slider& getSlider() noexcept override     { return *this; }
    void setSteppedMode (bool shouldBeStepped) override;
    bool isSteppedMode() const noexcept override    { return steppedMode; }
    void setUiScale (float newScale) override;
    float getUiScale() const noexcept override      { return scale; }

    //==============================================================================
    // juce::Slider and juce::Component

    double snapValue (double attemptedValue, DragMode dragMode) override;
    double getValueFromText (const juce::String& text) override;
    juce::String getTextFromValue (double value) override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;
    void visibilityChanged() override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

protected:
    /** The knob or bar as the look-and-feel draws it. */
    void paintSlider (juce::Graphics& g);

    float scale = 1.0f;

private:
    RotaryRuler ruler;
    double wheelStep = 0.05;
    bool steppedMode = false;
    bool mouseIsDown = false;
    int lastModifiers = 0;

    /** Whether a wheel event is one this slider acts on (see mouseWheelMove). */
    bool acceptsWheelEvent (const juce::MouseEvent& event) const noexcept;
    double nextValueForWheel (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BetterSlider)
};
