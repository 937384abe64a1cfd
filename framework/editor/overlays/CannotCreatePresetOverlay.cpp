/*
 * Shows a fixed notice that every preset slot is taken, with one Ok button. That button is also
 * the confirm button, so a click or the dialog's Return handling only requests closing through a
 * change message and sends no action string.
 */
#include "framework/editor/overlays/CannotCreatePresetOverlay.h"

CannotCreatePresetOverlay::CannotCreatePresetOverlay (const juce::String& titleText)
    : WindowOverlay (titleText),
      okButton ("Ok")
{
    okButton.setLookAndFeel (&overlayLook);
    okButton.addListener (this);
    addAndMakeVisible (okButton);
    setConfirmButton (&okButton);
    applyDesignSize();
}

CannotCreatePresetOverlay::~CannotCreatePresetOverlay()
{
    okButton.removeListener (this);
}

void CannotCreatePresetOverlay::applyDesignSize()
{
    // Truncated to whole pixels: 320 × 110 at scale 1, and 400 × 138 at 1.25.
    setSize ((int) (320.5f * scale), (int) (110.5f * scale));
}

void CannotCreatePresetOverlay::setScale (float s)
{
    // The base stores the new scale first, so the size set below uses it.
    WindowOverlay::setScale (s);
    applyDesignSize();
}

void CannotCreatePresetOverlay::resized()
{
    WindowOverlay::resized();

    // 80 × 22 at scale 1, placed in the bottom-right corner inside the margin.
    const auto width = (int) (80.5f * scale);
    const auto height = (int) (22.5f * scale);
    okButton.setBounds (getWidth() - width - margin, getHeight() - height - margin, width, height);
    overlayLook.scale = scale;
}

void CannotCreatePresetOverlay::paint (juce::Graphics& g)
{
    WindowOverlay::paint (g);

    const auto offset = (int) (30.5f * scale);
    // Wrapped to the overlay width minus the offset, which is 30 pixels at scale 1.
    drawShadowedLabel (g,
                       "All available preset slots are already in use. You'll have to delete at least one preset "
                       "before creating a new one.",
                       contentX, contentY + offset, getWidth() - offset, 0xff000000u);
}

void CannotCreatePresetOverlay::buttonClicked (juce::Button* button)
{
    if (button == &okButton)
        sendChangeMessage();
}
