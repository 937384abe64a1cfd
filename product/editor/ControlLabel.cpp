/*
 * Keeps a caption label in step with the control it follows. The constructor and syncWithControl
 * copy the control's name as the text. placeAtControl derives the bounds from the control's
 * current bounds, so the control must be placed before its caption.
 */
#include "ControlLabel.h"

ControlLabel::ControlLabel (juce::Component& controlToFollow)
    : juce::Label ({}, {}),
      followedControl (controlToFollow)
{
    setText (followedControl.getName(), juce::dontSendNotification);
}

void ControlLabel::syncWithControl()
{
    // Comparing first skips the setter, and any repaint it would cause, when the caption already
    // matches.
    if (getAlpha() != followedControl.getAlpha())
        setAlpha (followedControl.getAlpha());

    if (isVisible() != followedControl.isVisible())
        setVisible (followedControl.isVisible());

    setText (followedControl.getName(), juce::dontSendNotification);
}

void ControlLabel::placeAtControl()
{
    const auto s = scale;
    const auto control = followedControl.getBounds();
    const auto pad = (int) (10.5f * s);
    const bool twoLines = getText().contains ("\n");

    // At scale 1 a one-line caption starts 25 px above the control and is 20 px high; a two-line
    // caption starts 35 px above and is 32 px high. The casts truncate, and the control is widened
    // by 10 px on each side.
    const auto above = twoLines ? (int) (35.5f * s) : (int) (25.5f * s);
    const auto height = twoLines ? (int) (32.5f * s) : (int) (20.5f * s);

    setBounds (control.getX() - pad,
               control.getY() - above,
               juce::jmax (0, control.getWidth() + 2 * pad),
               juce::jmax (0, height));
}
