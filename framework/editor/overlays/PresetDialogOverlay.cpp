/*
 * Base of the preset confirmation dialogs: a WindowOverlay with confirm and cancel buttons, a
 * fixed action string and a design size multiplied by the scale. Confirm sends the action string
 * and then a change message; cancel sends only the change message, which the host treats as a
 * close request. Subclasses choose a button layout and draw their text with the body helpers.
 */
#include "framework/editor/overlays/PresetDialogOverlay.h"

PresetDialogOverlay::PresetDialogOverlay (const juce::String& titleText, const juce::String& confirmText,
                                          const juce::String& action, float width, float height)
    : WindowOverlay (titleText),
      confirmButton (confirmText),
      cancelButton ("Cancel"),
      actionString (action),
      designWidth (width),
      designHeight (height)
{
    for (auto* button : { &confirmButton, &cancelButton })
    {
        button->setLookAndFeel (&overlayLook);
        button->addListener (this);
        addAndMakeVisible (*button);
    }

    // Return confirms through the button, so it passes the same checks as a click.
    setConfirmButton (&confirmButton);
}

PresetDialogOverlay::~PresetDialogOverlay()
{
    for (auto* button : { &confirmButton, &cancelButton })
        button->removeListener (this);
}

void PresetDialogOverlay::setScale (float s)
{
    WindowOverlay::setScale (s);
    // The size follows each scale change, so the dialog grows and shrinks with the interface.
    applyDesignSize();
}

void PresetDialogOverlay::applyDesignSize()
{
    setSize (truncatedScaled (designWidth), truncatedScaled (designHeight));
}

void PresetDialogOverlay::buttonClicked (juce::Button* button)
{
    if (button == &confirmButton)
        confirm();
    else if (button == &cancelButton)
        sendChangeMessage();
}

void PresetDialogOverlay::confirm()
{
    // Confirming both acts and closes: the action string goes to action listeners, then the change
    // message asks the owner to close the dialog.
    sendActionMessage (actionString);
    sendChangeMessage();
}

void PresetDialogOverlay::placeButtonsWide()
{
    const auto width = truncatedScaled (120.5f);
    confirmButton.setBounds (getWidth() - margin - windowArea.getX() - width,
                             getHeight() - truncatedScaled (25.5f) - truncatedScaled (13.5f),
                             width, truncatedScaled (26.5f));
    placeCancelButton (confirmButton.getY());
}

void PresetDialogOverlay::placeButtonsCompact()
{
    confirmButton.setBounds (getWidth() - truncatedScaled (105.5f) - margin,
                             getHeight() - truncatedScaled (23.5f) - margin,
                             truncatedScaled (110.5f), truncatedScaled (26.5f));
    placeCancelButton (getHeight() - truncatedScaled (23.5f) - margin - windowArea.getY());
}

void PresetDialogOverlay::placeCancelButton (int y)
{
    const auto width = truncatedScaled (80.5f);
    // Cancel ends 2.5 design units left of confirm's left edge, so confirm must be placed first.
    cancelButton.setBounds (confirmButton.getX() - width - truncatedScaled (2.5f), y, width, truncatedScaled (26.5f));
}

int PresetDialogOverlay::bodyWrapWidth (int wantedWidth) const noexcept
{
    // A wanted width wider than the space left after contentX and the right margin is cut down to
    // that space.
    return juce::jmin (wantedWidth, getWidth() - contentX - margin);
}

void PresetDialogOverlay::drawBody (juce::Graphics& g, const juce::String& text, int baselineOffset, int wrapWidth)
{
    drawShadowedLabel (g, text, contentX, contentY + baselineOffset, wrapWidth, 0xff000000u);
}
