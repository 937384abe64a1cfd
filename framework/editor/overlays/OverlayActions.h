#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/**
    The one table of action strings that overlays, dialogs and banners may send to the editor.
    Every string that arrives is looked up here first: anything not in the table is dropped, so a
    typo in an overlay (or a string built from user input) can never reach a preset or settings
    operation.
*/
namespace OverlayActions
{
    enum class Action
    {
        changeScale,
        changeFrameRate,
        changeSliderMode,
        changeSliderIncrementMode,
        changeMouseSensitivity,
        changeCheckForUpdate,
        changeHighestQualityRendering,
        addUserPreset,
        overwriteUserPreset,
        deleteUserPreset,
        revertDefaultPreset,
        overwriteDefaultPreset,
        checkForUpdate,
        downloadUpdate
    };

    /** The overlay class an action must come from, when it must come from one. */
    enum class Sender
    {
        any,
        settingsOverlay,
        addUserPresetOverlay,
        overwriteUserPresetOverlay,
        deleteUserPresetOverlay
    };

    struct Entry
    {
        const char* text;
        Action action;
        Sender sender;
    };

    /** All known actions, in the order the editor documents them. */
    const std::vector<Entry>& getTable();

    /** The entry for an action string (exact, case-sensitive match), or nullptr for an unknown one. */
    const Entry* find (const juce::String& actionString);

    /** The action string of an action. */
    juce::String toString (Action action);
}
