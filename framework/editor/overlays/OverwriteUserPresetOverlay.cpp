/*
 * Reuses the add-preset dialog with overwrite texts and action prefix, and adds the target slot
 * plus a name check that lets the current preset keep its own exact name.
 */
#include "framework/editor/overlays/OverwriteUserPresetOverlay.h"

#include "framework/params/ParamHub.h"

OverwriteUserPresetOverlay::OverwriteUserPresetOverlay (const juce::String& titleText, ParamHub* hubToCheck)
    : AddUserPresetOverlay (titleText, hubToCheck, "Overwrite preset", "overwriteUserPresetOverlay_",
                            "You are about to overwrite the user preset.")
{
}

void OverwriteUserPresetOverlay::setPreset (int index, const juce::String& name)
{
    // The field is filled without a change notification, so the button is disabled first and
    // re-evaluated explicitly afterwards.
    confirmButton.setEnabled (false);
    presetIndex = index;
    presetName = name;
    nameEditor.setText (name, false);
    updateConfirmButton();
}

bool OverwriteUserPresetOverlay::acceptsName (const juce::String& trimmedName) const
{
    if (trimmedName.isEmpty())
        return false;

    // Without a hub no name can be checked, so any non-empty name passes.
    if (hub == nullptr)
        return true;

    // Changing only the letter case of the current name counts as taken: the slot itself has it.
    return ! hub->hasPresetNamed (trimmedName) || trimmedName == hub->getCurrentPresetName();
}
