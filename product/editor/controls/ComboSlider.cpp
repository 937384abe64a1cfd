#include "product/editor/controls/ComboSlider.h"

ComboSlider::ComboSlider()
    : juce::ComboBox (juce::String())
{
    setRepaintsOnMouseActivity (false);
    setPaintingIsUnclipped (true);
    setBufferedToImage (false);
}

ComboSlider::~ComboSlider() = default;

bool ComboSlider::stepSelection (int direction)
{
    const auto index = getSelectedItemIndex();
    const auto next = index + direction;

    if (next < 0 || next >= getNumItems())
        return false;

    setSelectedItemIndex (next, juce::sendNotificationAsync);
    return true;
}

void ComboSlider::mouseDown (const juce::MouseEvent& event)
{
    // The list is not opened here: whether this press is a click, a drag or an Alt reset is
    // known only at mouse-up.
    if (event.mods.isAltDown())
    {
        setSelectedItemIndex (0, juce::sendNotificationAsync);
        resetByAlt = true;
    }

    stepped = false;
    mouseIsDown = true;
    // The label over most of the combo passes its events on in its own coordinates.
    dragAnchor = lastPosition = event.getEventRelativeTo (this).getPosition();
}

void ComboSlider::mouseDrag (const juce::MouseEvent& event)
{
    const auto position = event.getEventRelativeTo (this).getPosition();

    if (isEnabled())
    {
        const auto dy = position.y - dragAnchor.y;
        const auto didStep = (dy > dragStepPixels && stepSelection (1))
                          || (dy < -dragStepPixels && stepSelection (-1));

        if (didStep)
        {
            dragAnchor = position;
            stepped = true;
        }
    }

    lastPosition = position;
}

void ComboSlider::mouseUp (const juce::MouseEvent& event)
{
    mouseIsDown = false;

    if (! stepped && ! resetByAlt)
    {
        // A plain click: the framework's press opens the list now. Its press also marks the box
        // as held down, which only its release clears; the button is already up, so release it
        // too, or the box stays drawn pressed. (The list is open by then, so the release opens
        // nothing more.)
        juce::ComboBox::mouseDown (event);
        juce::ComboBox::mouseUp (event);
    }

    resetByAlt = false;
}

void ComboSlider::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (! isEnabled())
        return;

    // Over the label JUCE 7 delivers each wheel event twice: passed up by the label (the event
    // then names this combo) and to this combo as the label's mouse listener (the event names the
    // label). Only the second counts, so one notch moves one item; over the arrow, where the
    // event names this combo alone, the wheel does nothing.
    if (wheel.deltaY == 0.0f || event.eventComponent == this)
        return;

    auto direction = wheel.isSmooth ? 0 : (wheel.deltaY > 0.0f ? 1 : -1);

    // Rolling an ordinary wheel up moves towards the first item, as the list reads.
    if (! wheel.isReversed)
        direction = -direction;

    if (direction != 0)
        stepSelection (direction);
}

void ComboSlider::mouseExit (const juce::MouseEvent&) {}
void ComboSlider::mouseDoubleClick (const juce::MouseEvent&) {}
