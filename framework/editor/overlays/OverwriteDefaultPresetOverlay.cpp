/*
 * Confirmation dialog for saving over the default preset: a fixed design size, wide button
 * placement and a confirm that sends the overwriteDefaultPresetOverlay_overwrite action.
 */
#include "framework/editor/overlays/OverwriteDefaultPresetOverlay.h"

OverwriteDefaultPresetOverlay::OverwriteDefaultPresetOverlay (const juce::String& titleText)
    : PresetDialogOverlay (titleText, "Yes, overwrite", "overwriteDefaultPresetOverlay_overwrite", 330.5f, 140.5f)
{
    applyDesignSize();
}

void OverwriteDefaultPresetOverlay::resized()
{
    WindowOverlay::resized();
    placeButtonsWide();
    // Copies the scale into the buttons' look after layout, so they draw at the dialog's current
    // size.
    overlayLook.scale = scale;
}

void OverwriteDefaultPresetOverlay::paint (juce::Graphics& g)
{
    WindowOverlay::paint (g);
    drawBody (g,
              "You are about to overwrite the default preset. Are you sure?\n"
              "(the default present can be reset to factory any time).",
              truncatedScaled (30.5f), bodyWrapWidth (contentWidth));
}
