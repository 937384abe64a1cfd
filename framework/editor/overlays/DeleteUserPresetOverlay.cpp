#include "framework/editor/overlays/DeleteUserPresetOverlay.h"

DeleteUserPresetOverlay::DeleteUserPresetOverlay (const juce::String& titleText)
    : PresetDialogOverlay (titleText, "Yes, Delete", "deleteUserPresetOverlay_delete", 320.5f, 110.5f)
{
    applyDesignSize();
}

void DeleteUserPresetOverlay::setPreset (int index, const juce::String& name)
{
    presetIndex = index;
    presetName = name;
    repaint();
}

void DeleteUserPresetOverlay::resized()
{
    WindowOverlay::resized();
    placeButtonsCompact();

    // The buttons follow the UI scale as in every other dialog.
    overlayLook.scale = scale;
}

void DeleteUserPresetOverlay::paint (juce::Graphics& g)
{
    WindowOverlay::paint (g);

    // The first line stays 30 pixels below the top at every scale.
    drawBody (g, "You are about to delete \"" + presetName + "\", are you sure?", 30, bodyWrapWidth (contentWidth));
}
