/*
 * Asks the user to confirm reverting the default preset to its factory setting. The shared base
 * supplies the buttons and sends the revert action string; this class only sizes itself and draws
 * its question.
 */
#include "framework/editor/overlays/RevertDefaultPresetOverlay.h"

RevertDefaultPresetOverlay::RevertDefaultPresetOverlay (const juce::String& titleText)
    : PresetDialogOverlay (titleText, "Yes, Delete", "revertDefaultPresetOverlay_revert", 360.5f, 140.5f)
{
    applyDesignSize();
}

void RevertDefaultPresetOverlay::resized()
{
    WindowOverlay::resized();
    placeButtonsCompact();
    overlayLook.scale = scale;
}

void RevertDefaultPresetOverlay::paint (juce::Graphics& g)
{
    WindowOverlay::paint (g);

    // At scale 1 the first baseline sits 30 below the content top, and the text wraps at the
    // dialog width less 30.
    const auto offset = truncatedScaled (30.5f);
    drawBody (g, "You are about to revert your default preset back to the factory setting, are you sure?",
              offset, bodyWrapWidth (getWidth() - offset));
}
