/*
 * Builds, scales, places and refreshes the toolbar controls, which live here but are children of
 * the editor passed in as parent. addButtons runs before addPresetBox, so the preset arrows are
 * already children when addPresetBox brings them in front of the box. layout places everything for
 * a width and scale, and setScale gives that scale to the four looks. updateStates runs each frame
 * and reads the hub's undo history, A/B flags and bank. refreshUserPresets and takeBankChange
 * bring the preset box's items back in line with the bank whenever the bank's changed flag is set.
 */
#include "framework/editor/EditorToolbar.h"

#include "framework/params/ParamHub.h"
#include "framework/params/ParamManager.h"
#include "framework/params/UndoHistory.h"

namespace
{
    constexpr juce::uint32 helpButtonOnColour = 0xffffa500;

    // Rounds half up to whole pixels: 22 at scale 1.5 is 33.0, giving 33, and 11 at 1.5 is 16.5,
    // giving 17.
    int roundedScaled (float length, float scale) noexcept
    {
        return (int) std::floor (length * scale + 0.5f);
    }
}

void EditorToolbar::addButtons (juce::Component& parent, juce::Button::Listener& listener)
{
    // Holds references, so each entry configures the toolbar's own button and look.
    struct ButtonSetup
    {
        juce::ToggleButton& button;
        juce::LookAndFeel& look;
        juce::String text;
        juce::String tooltip;
    };

    // Turns an icon-font code point into a one-character label.
    const auto glyph = [] (int codePoint) { return juce::String::charToString ((juce::juce_wchar) codePoint); };

    // In the order they are added; the undo and redo tooltips follow the history every frame.
    const ButtonSetup buttons[] = {
        { undoButton,           symbolLookAndFeel,  glyph (undoGlyph),           {} },
        { redoButton,           symbolLookAndFeel,  glyph (redoGlyph),           {} },
        { helpButton,           symbolLookAndFeel,  glyph (helpGlyph),           {} },
        { settingsButton,       symbolLookAndFeel,  glyph (settingsGlyph),       {} },
        { productPageButton,    symbolLookAndFeel,  glyph (productPageGlyph),    {} },
        { stateAButton,         stateALookAndFeel,  {},                          "State A" },
        { stateBButton,         stateBLookAndFeel,  {},                          "State B" },
        { copyAToBButton,       toolbarLookAndFeel, "A > B",                     "Copy A to B" },
        { copyBToAButton,       toolbarLookAndFeel, "A < B",                     "Copy B to A" },
        // The preset box sits between these and the preset arrows.
        { previousPresetButton, symbolLookAndFeel,  glyph (previousPresetGlyph), {} },
        { nextPresetButton,     symbolLookAndFeel,  glyph (nextPresetGlyph),     {} },
    };

    // The array order is the order the buttons become children, so later buttons draw above
    // earlier ones wherever they overlap.
    for (const auto& setup : buttons)
    {
        setup.button.setLookAndFeel (&setup.look);
        setup.button.setButtonText (setup.text);
        setup.button.setTooltip (setup.tooltip);
        setup.button.addListener (&listener);
        parent.addAndMakeVisible (setup.button);
    }

    // Only the help button repaints on mouse activity and gets an explicit on-colour.
    helpButton.setRepaintsOnMouseActivity (true);
    helpButton.setColour (juce::TextButton::textColourOnId, juce::Colour (helpButtonOnColour));
}

void EditorToolbar::addPresetBox (juce::Component& parent, ParamHub& hub, juce::ComboBox::Listener& listener,
                                  std::function<void (int)> onMenuResult)
{
    presetBox.setLookAndFeel (&toolbarLookAndFeel);
    presetBox.setEditableText (false);
    presetBox.setJustificationType (juce::Justification::centredLeft);

    const auto& bank = hub.getParamManager();
    // Item ids are slot index plus 1, because a ComboBox id of 0 means no selection: slot 0 is id
    // 1.
    const int firstUser = bank.getFirstUserSlot();

    // Factory presets, then (when the bank has them) the user slots, those not in use disabled.
    for (int i = 0; i < juce::jmin (firstUser, bank.getBankSize()); ++i)
        presetBox.addItem (hub.getPresetName (i), i + 1);

    if (bank.getUserSlotCount() > 0)
    {
        presetBox.addSeparator();

        // Unused user slots are still listed but disabled, so every user slot's id still equals
        // its index plus 1.
        for (int i = firstUser; i < bank.getBankSize(); ++i)
        {
            presetBox.addItem (hub.getPresetName (i), i + 1);
            presetBox.setItemEnabled (i + 1, bank.getWorkingSlot (i).isInUse());
        }
    }

    presetBox.addListener (&listener);
    // No notification is sent, so filling the box does not reach the listener as if a preset had
    // been chosen.
    presetBox.setSelectedId (bank.getCurrentPresetIndex() + 1, juce::dontSendNotification);
    presetBox.onMenuResult = std::move (onMenuResult);
    // Captures hub by reference, so the hub must outlive the box. The refresh runs each time the
    // list opens.
    presetBox.onOpening = [this, &hub] { refreshUserPresets (hub); };
    parent.addAndMakeVisible (presetBox);

    // The arrows beside the box come after it.
    previousPresetButton.toFront (false);
    nextPresetButton.toFront (false);
}

void EditorToolbar::setScale (float scale)
{
    // All four looks, cast to their common base, take the same scale.
    for (juce::ScalableLookAndFeel* look : { (juce::ScalableLookAndFeel*) &toolbarLookAndFeel,
                                             (juce::ScalableLookAndFeel*) &stateALookAndFeel,
                                             (juce::ScalableLookAndFeel*) &stateBLookAndFeel,
                                             (juce::ScalableLookAndFeel*) &symbolLookAndFeel })
        look->scale = scale;
}

void EditorToolbar::layout (int width, float scale)
{
    // In design pixels scaled and rounded.
    const auto L = [scale] (int length) { return roundedScaled ((float) length, scale); };
    // At scale 2 these are d = 6, f = 44, g = 22, m = 48 and a = 2.
    const int d = L (3), f = L (22), g = L (11), m = L (24), t = L (36), a = L (1), v = L (14), w = L (214);

    // The right-hand group runs leftward from the editor's right edge, a pixels apart. At scale 1
    // and width 600, the product page sits at x = 600 - 1 - 24 - 3 = 572, settings at 547 and help
    // at 522.
    productPageButton.setBounds (width - a - m - d, d, m, f);
    settingsButton.setBounds (productPageButton.getX() - a - m, d, m, f);
    helpButton.setBounds (settingsButton.getX() - a - m, d, m, f);

    undoButton.setBounds (d, d, m, f);
    redoButton.setBounds (undoButton.getRight() + a, d, m, f);

    // The box is rescaled only when its scale differs from the new one.
    if (presetBox.getScale() != scale)
        presetBox.setScale (scale);

    // This is the width left between redo and help once the gaps, the arrows, the state button and
    // the copy button are taken out. At scale 1 and width 600, help's right edge is 546 and redo's
    // is 52, so room = 546 - 52 - 70 - 72 - 24 + 1 = 329 and the box gets w = 214. In narrower
    // editors the box shrinks to fit.
    const int room = helpButton.getRight() - redoButton.getRight() - 5 * v - 2 * t - m + a;
    presetBox.setBounds (redoButton.getRight() + v, d, juce::jmin (w, room), f);

    // The two preset arrows stack in one toolbar slot.
    previousPresetButton.setBounds (presetBox.getRight() + a, d, m, g);
    // Each arrow is half the toolbar height (g against f), and the next arrow sits directly below
    // the previous one.
    nextPresetButton.setBounds (previousPresetButton.getX(), previousPresetButton.getBottom(), m, g);

    // A and B share their place, and so do the two copy buttons: only the active ones show.
    stateAButton.setBounds (previousPresetButton.getRight() + v, d, t, f);
    // B takes A's exact bounds and B-to-A takes A-to-B's, so updateStates must hide one of each
    // pair.
    stateBButton.setBounds (stateAButton.getBounds());
    copyAToBButton.setBounds (stateAButton.getRight() + a, d, t, f);
    copyBToAButton.setBounds (copyAToBButton.getBounds());
}

void EditorToolbar::updateStates (ParamHub& hub)
{
    auto& bank = hub.getParamManager();
    auto& history = hub.getUndoHistory();

    // Each button needs the history to be enabled as well as a step to take.
    undoButton.setEnabled (history.isEnabled() && history.canUndo());
    redoButton.setEnabled (history.isEnabled() && history.canRedo());

    const bool linked = bank.isABLinked();
    const bool equal = hub.getABEqualFlag();
    // Copy is disabled only when the states are equal and not linked. While they are linked, copy
    // stays enabled even when the states are equal.
    copyAToBButton.setEnabled (! (equal && ! linked));
    copyBToAButton.setEnabled (! (equal && ! linked));
    // While A and B are linked, neither state button can be used.
    stateAButton.setEnabled (! linked);
    stateBButton.setEnabled (! linked);

    // Only the selected state's button and its copy-away button show: with B selected, that is
    // State B and "A < B".
    const bool b = bank.isBSelected();
    stateBButton.setVisible (b);
    copyBToAButton.setVisible (b);
    stateAButton.setVisible (! b);
    copyAToBButton.setVisible (! b);

    {
        // The lock is held only for updateFlags, which reads the bank and the modified flag.
        const ParamHub::ScopedLock sl (hub.getLock());
        presetBox.updateFlags (bank, hub.getModifiedFlag());
    }

    previousPresetButton.setEnabled (bank.hasPreviousPreset());
    nextPresetButton.setEnabled (bank.hasNextPreset());

    // The tooltips are rebuilt only when takeUndoChangedFlag returns true, not on every frame.
    if (hub.takeUndoChangedFlag())
    {
        undoButton.setTooltip (history.canUndo() ? history.getUndoText (bank) : juce::String());
        redoButton.setTooltip (history.canRedo() ? history.getRedoText (bank) : juce::String());
    }

    // This runs before the preset-changed check, so when both flags are set, the selection by
    // current index below overrides the selection by name in takeBankChange.
    takeBankChange (hub);

    bool presetChanged = false;

    {
        const ParamHub::ScopedLock sl (hub.getLock());
        // The flag is taken under the lock, but the box is updated after the lock is released.
        presetChanged = bank.takePresetChangedFlag();
    }

    if (presetChanged)
        presetBox.setSelectedId (bank.getCurrentPresetIndex() + 1, juce::dontSendNotification);
}

void EditorToolbar::refreshUserPresets (ParamHub& hub)
{
    // Reloads the user presets, applies any bank change they caused, then refreshes the flags, so
    // the list is current before it opens.
    hub.refreshUserPresets();
    takeBankChange (hub);

    const ParamHub::ScopedLock sl (hub.getLock());
    presetBox.updateFlags (hub.getParamManager(), hub.getModifiedFlag());
}

void EditorToolbar::takeBankChange (ParamHub& hub)
{
    auto& bank = hub.getParamManager();

    // Does nothing unless the bank's changed flag is set.
    if (! bank.takeBankChangedFlag())
        return;

    for (int i = 0; i < bank.getBankSize(); ++i)
    {
        // Only existing items are updated; none are added, so the list keeps the items
        // addPresetBox gave it.
        if (presetBox.indexOfItemId (i + 1) < 0)
            continue;

        presetBox.changeItemText (i + 1, hub.getPresetName (i));
        // Factory items stay enabled, while user items follow whether their slot is in use.
        presetBox.setItemEnabled (i + 1, i < bank.getFirstUserSlot() || bank.getWorkingSlot (i).isInUse());
    }

    const auto name = hub.getCurrentPresetName();
    bool shown = false;

    // Selects the first item whose text matches the current name, so with duplicate names the
    // earliest one wins.
    for (int item = 0; item < presetBox.getNumItems() && ! shown; ++item)
    {
        if (presetBox.getItemText (item) == name)
        {
            presetBox.setSelectedItemIndex (item, juce::dontSendNotification);
            shown = true;
        }
    }

    // When no item has the name, the box shows the name as plain text with no item selected.
    if (! shown)
        presetBox.setText (name, juce::dontSendNotification);
}
