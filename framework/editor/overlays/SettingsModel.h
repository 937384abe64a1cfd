#pragma once

/**
    The preferences the settings dialog edits. The dialog writes the values here as its controls
    change and then reports which one changed (its action); the editor takes the value from here,
    never from the dialog's controls.
*/
struct SettingsModel
{
    bool linearMode = false;
    int mouseSensitivity = 0;
    /** The mouse picture's state (the slider increment mode's "0"). */
    bool incrementPicture = true;
    float uiScale = 1.0f;
    int frameRate = 25;
    bool highestQuality = false;
    bool dailyCheck = false;
};
