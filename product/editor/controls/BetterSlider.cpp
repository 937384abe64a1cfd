#include "product/editor/controls/BetterSlider.h"

#include "framework/editor/SliderBehaviour.h"
#include "framework/params/Parameter.h"

BetterSlider::BetterSlider (const juce::String& componentName)
    : juce::Slider (componentName)
{
    setOpaque (false);
    setRepaintsOnMouseActivity (false);
    setBufferedToImage (true);
}

BetterSlider::~BetterSlider() = default;

//==============================================================================
void BetterSlider::attachParameter (Parameter* parameterToAttach, juce::int32 indexToAttach)
{
    ParamManagerComponent::attachParameter (parameterToAttach, indexToAttach);

    auto& p = *parameterToAttach;
    auto lo = (double) p.convertTo0to1 (p.getGuiMinimum());
    auto hi = (double) p.convertTo0to1 (p.getGuiMaximum());

    // An inverted parameter maps its maximum to 0; the slider's range still runs upwards.
    if ((p.getFlags() & ParameterFlags::inverted) != 0)
        std::swap (lo, hi);

    const auto steps = p.getNumSteps();
    setRange (lo, hi, steps > 1 ? 1.0 / (double) (steps - 1) : 0.0);
    setValue (snapValue ((double) p.getNormalisedValue(), notDragging), juce::dontSendNotification);

    wheelStep = (double) p.getNormalisedStep (true);

    // The GUI default is the one the parameter was built with; presets move only the current one.
    setDoubleClickReturnValue (true, (double) p.convertTo0to1 (p.getGuiDefault()), juce::ModifierKeys::altModifier);

    if (steps == 0)
        setTextBoxIsEditable (true);
}

void BetterSlider::setValueSnapped (double normalised, juce::NotificationType notification)
{
    setValue (snapValue (normalised, notDragging), notification);
}

void BetterSlider::showRulerIfRotary()
{
    if (! isRotary())
        return;

    ruler.setVisible (true);
    addAndMakeVisible (ruler);
}

void BetterSlider::setSteppedMode (bool shouldBeStepped)
{
    steppedMode = shouldBeStepped;
}

void BetterSlider::setUiScale (float newScale)
{
    if (newScale == scale)
        return;

    scale = newScale;

    if (ruler.getScale() != newScale)
        ruler.setScale (newScale);

    resized();
}

//==============================================================================
double BetterSlider::snapValue (double attemptedValue, DragMode)
{
    // Only what the mouse does is snapped: typed values, wheel steps and the editor's copies of
    // the parameter are taken as they are. Ctrl or the right button inverts the stepped mode.
    if (attachedParameter == nullptr || attachedParameter->getValueList().isEmpty() || ! mouseIsDown)
        return attemptedValue;

    const auto freeDragHeld = (lastModifiers & (juce::ModifierKeys::ctrlModifier
                                                | juce::ModifierKeys::rightButtonModifier)) != 0;

    if (steppedMode == freeDragHeld)
        return attemptedValue;

    return (double) attachedParameter->snapNormalised ((float) attemptedValue);
}

double BetterSlider::getValueFromText (const juce::String& text)
{
    float normalised = 0.0f;

    if (attachedParameter != nullptr && attachedParameter->getNormalisedFromTextWithUnit (text, normalised))
        return (double) normalised;

    // Text that does not read as a value leaves the slider where it is.
    return getValue();
}

juce::String BetterSlider::getTextFromValue (double value)
{
    if (attachedParameter != nullptr)
        return attachedParameter->getTextWithUnitForNormalised ((float) value);

    return juce::String (value, 2);
}

//==============================================================================
void BetterSlider::mouseDown (const juce::MouseEvent& event)
{
    mouseIsDown = true;
    lastModifiers = event.mods.getRawFlags();
    juce::Slider::mouseDown (event);
}

void BetterSlider::mouseDrag (const juce::MouseEvent& event)
{
    mouseIsDown = true;
    lastModifiers = event.mods.getRawFlags();

    if (isEnabled())
        juce::Slider::mouseDrag (event);
}

void BetterSlider::mouseUp (const juce::MouseEvent& event)
{
    juce::Slider::mouseUp (event);
    mouseIsDown = false;
}

// Hovering shows nothing, and a modifier pressed during a drag counts from the next mouse event.
void BetterSlider::mouseEnter (const juce::MouseEvent&) {}
void BetterSlider::mouseExit (const juce::MouseEvent&) {}
void BetterSlider::modifierKeysChanged (const juce::ModifierKeys&) {}
void BetterSlider::visibilityChanged() {}

//==============================================================================
bool BetterSlider::acceptsWheelEvent (const juce::MouseEvent& event) const noexcept
{
    // JUCE 7 makes a bar slider a mouse listener of its own text box, so a wheel event over the
    // box reaches the slider twice: passed up by the box (the event then names this slider, the
    // box as its origin) and as the box's listener (the event names the box). Which component
    // the event names decides, so that one notch is one step.
    const auto namesThisSlider = event.eventComponent == this;

    // Vertical bars take the wheel only over a child such as the text box.
    if (getSliderStyle() == LinearBarVertical)
        return ! namesThisSlider;

    if (isBar() && namesThisSlider && event.originalComponent != this)
        return false;

    return true;
}

double BetterSlider::nextValueForWheel (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) const
{
    const auto value = getValue();
    const auto ctrl = event.mods.isCtrlDown();
    const auto reversed = wheel.isReversed ? -1.0 : 1.0;

    if (attachedParameter != nullptr && ! attachedParameter->getValueList().isEmpty() && steppedMode != ctrl)
    {
        // From a value between two snap entries the first notch lands on the entry on that side.
        const auto& entries = attachedParameter->getValueList();
        auto i = attachedParameter->findValueListIndex ((float) value);
        const auto entry = (double) attachedParameter->convertTo0to1 (entries[i]);
        const auto direction = wheel.isSmooth ? 0.0 : (wheel.deltaY > 0.0f ? 1.0 : -1.0) * reversed;

        if (direction > 0.0 && value >= entry)
            ++i;
        else if (direction < 0.0 && entry >= value)
            --i;

        i = juce::jlimit (0, entries.size() - 1, i);
        return (double) attachedParameter->convertTo0to1 (entries[i]);
    }

    auto delta = 0.0;

    if (getInterval() == 0.0)
    {
        delta = (double) SliderBehaviour::wheelNotches (wheel.deltaY) * wheelStep;

        if (event.mods.isShiftDown() && ! ctrl)
            delta *= 0.1;
    }
    else if (! wheel.isSmooth)
    {
        delta = wheel.deltaY > 0.0f ? getInterval() : -getInterval();
    }

    return value + delta * reversed;
}

void BetterSlider::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (wheel.deltaY == 0.0f || ! acceptsWheelEvent (event))
        return;

    const auto newValue = juce::jlimit (getMinimum(), getMaximum(), nextValueForWheel (event, wheel));

    // Each wheel event is one gesture: drag start, the value, drag end, so one undo step. JUCE
    // 7's mouse-down would treat the wheel event as a click as well (Alt returning the slider to
    // its default first, a bar jumping to the pointer), so only the gesture is taken from it.
    hideTextBox (true);
    ScopedDragNotification gesture (*this);
    setValue (snapValue (newValue, notDragging), juce::sendNotificationSync);
}

//==============================================================================
void BetterSlider::paint (juce::Graphics&)
{
    // Drawn in paintOverChildren, over the ruler.
}

void BetterSlider::paintOverChildren (juce::Graphics& g)
{
    paintSlider (g);
}

void BetterSlider::paintSlider (juce::Graphics& g)
{
    juce::Slider::paint (g);
}

void BetterSlider::resized()
{
    juce::Slider::resized();
    ruler.setBounds (0, 0, getWidth(), juce::jmax (0, getHeight() - getTextBoxHeight()));
}
