/*
 * Holds the fixed list pairing each action string with its Action and the overlay it must come
 * from, and looks entries up in either direction by a linear scan. The table is a function-local
 * static, built on first use and shared by both lookups, so Entry pointers returned by find stay
 * valid for the life of the program.
 */
#include "framework/editor/overlays/OverlayActions.h"

namespace OverlayActions
{
    const std::vector<Entry>& getTable()
    {
        // Strings from the settings and user-preset overlays are bound to their sender class; the
        // last four are accepted from any sender. If two entries shared a text or an action, each
        // lookup would return the first.
        static const std::vector<Entry> table {
            { "changeSettings_scale",                      Action::changeScale,                   Sender::settingsOverlay },
            { "changeSettings_framerate",                  Action::changeFrameRate,               Sender::settingsOverlay },
            { "changeSettings_sliderMode",                 Action::changeSliderMode,              Sender::settingsOverlay },
            { "changeSettings_sliderIncrementMode",        Action::changeSliderIncrementMode,     Sender::settingsOverlay },
            { "changeSettings_mouseSensitivity",           Action::changeMouseSensitivity,        Sender::settingsOverlay },
            { "changeSettings_checkForUpdate",             Action::changeCheckForUpdate,          Sender::settingsOverlay },
            { "changeSettings_useHighestQualityRendering", Action::changeHighestQualityRendering, Sender::settingsOverlay },
            { "addUserPresetOverlay_add",                  Action::addUserPreset,                 Sender::addUserPresetOverlay },
            { "overwriteUserPresetOverlay_add",            Action::overwriteUserPreset,           Sender::overwriteUserPresetOverlay },
            { "deleteUserPresetOverlay_delete",            Action::deleteUserPreset,              Sender::deleteUserPresetOverlay },
            { "revertDefaultPresetOverlay_revert",         Action::revertDefaultPreset,           Sender::any },
            { "overwriteDefaultPresetOverlay_overwrite",   Action::overwriteDefaultPreset,        Sender::any },
            { "infoOverlay_checkForUpdate",                Action::checkForUpdate,                Sender::any },
            { "updateNotificationBanner_download",         Action::downloadUpdate,                Sender::any }
        };

        return table;
    }

    const Entry* find (const juce::String& actionString)
    {
        // The comparison is exact, so letter case and spacing in the incoming string must match
        // the table.
        for (auto& entry : getTable())
            if (actionString == entry.text)
                return &entry;

        return nullptr;
    }

    juce::String toString (Action action)
    {
        for (auto& entry : getTable())
            if (entry.action == action)
                return entry.text;

        // For an action with no entry this asserts in debug builds and returns an empty string,
        // which no table entry has, so find would not match it.
        jassertfalse;
        return {};
    }
}
