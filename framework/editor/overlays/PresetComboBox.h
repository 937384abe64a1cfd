#pragma once

#include "framework/editor/lookandfeel/LookAndFeelContextMenu.h"

#include <functional>

class ParamManager;

/**
    The toolbar's preset selector. A left press opens the list of presets (which the editor fills
    and keeps up to date); a right press opens the menu of preset actions, whose chosen item id
    goes to onMenuResult (never 0: a dismissed menu reports nothing). The menu is asynchronous and
    tied to the box's lifetime, so a result for a box that has gone is dropped.

    The editor refreshes the five flags every frame (updateFlags, under the hub's lock); they
    decide which actions are shown and enabled.
*/
class PresetComboBox : public juce::ComboBox
{
public:
    /** Menu item ids, shared with the editor's context menu. */
    enum MenuItem
    {
        resetItem = 1,
        saveAsNewItem = 2,
        overwriteItem = 3,
        deleteItem = 4,
        copyStateItem = 5,
        pasteStateItem = 6,
        shareStateItem = 7,
        saveAsDefaultItem = 8,
        revertDefaultItem = 9
    };

    PresetComboBox();
    ~PresetComboBox() override;

    /** Nothing when s is the current scale; else stores it and lays out again. */
    virtual void setScale (float s);
    float getScale() const noexcept   { return scale; }

    /** The look of the preset action menu; it follows the scale on every layout. */
    const LookAndFeelContextMenu& getMenuLook() const noexcept   { return contextMenuLook; }

    /** The flags from the bank: the current slot, whether it is a user slot in use, whether the
        bank has user slots and whether the saved default (slot 0) is in use. currentModified is
        the hub's modified flag. The caller holds the hub's lock. */
    void updateFlags (const ParamManager& bank, bool currentModified);

    /** The preset action menu for the flags as they are now. */
    juce::PopupMenu createActionMenu() const;

    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    /** The list of presets, after onOpening. */
    void showPopup() override;

    /** Receives the chosen id of the preset action menu. */
    std::function<void (int)> onMenuResult;

    /** Called just before the list or the action menu opens: other instances may have changed
        the user presets since. */
    std::function<void()> onOpening;

    bool resetItemEnabled = false;
    bool currentIsUserSlot = false;
    bool deleteItemEnabled = false;
    bool hasUserSlots = false;
    bool revertItemEnabled = false;

private:
    LookAndFeelContextMenu contextMenuLook;
    float scale = 1.0f;

    static void menuFinished (int result, PresetComboBox* box);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetComboBox)
};
