#pragma once

#include "framework/editor/lookandfeel/LookAndFeelToolbar.h"
#include "framework/editor/lookandfeel/LookAndFeelToolbarAB.h"
#include "framework/editor/lookandfeel/LookAndFeelToolbarBA.h"
#include "framework/editor/lookandfeel/LookAndFeelToolbarSymbol.h"
#include "framework/editor/overlays/PresetComboBox.h"

#include <functional>

class ParamHub;

/**
    The strip along the top of every editor: undo and redo, the preset box with its arrows, the
    A/B states and their copy buttons, help, settings and the product page, with the four looks
    they draw with.

    The buttons and the box are children of the editor (addTo puts them there), which listens to
    them: what a click does is the editor's business. The toolbar lays them out for a width and a
    scale and shows, once per frame, what the hub allows and what it holds.
*/
class EditorToolbar
{
    // First, so that they outlive every control that draws with them.
    LookAndFeelToolbar toolbarLookAndFeel;
    LookAndFeelToolbarAB stateALookAndFeel;
    LookAndFeelToolbarBA stateBLookAndFeel;
    LookAndFeelToolbarSymbol symbolLookAndFeel;

public:
    /** The glyphs of the icon buttons (the icon font's private-use code points). */
    enum Glyph
    {
        undoGlyph = 0xf060,
        redoGlyph = 0xf061,
        helpGlyph = 0xf128,
        settingsGlyph = 0xf013,
        previousPresetGlyph = 0xf0d8,
        nextPresetGlyph = 0xf0d7,
        productPageGlyph = 0xf13e
    };

    EditorToolbar() = default;

    /** Adds the eleven buttons to parent in toolbar order, each with its look, text and
        tooltip, and listener as their listener. */
    void addButtons (juce::Component& parent, juce::Button::Listener& listener);

    /** Fills the preset box from the hub's bank (factory presets, then the user slots), selects
        the current preset and adds it to parent between the buttons and the preset arrows. */
    void addPresetBox (juce::Component& parent, ParamHub& hub, juce::ComboBox::Listener& listener,
                       std::function<void (int)> onMenuResult);

    /** Places everything for an editor of this width at this scale. */
    void layout (int editorWidth, float scale);

    /** Enables, shows and names the controls for the hub's undo history, A/B states and bank. */
    void updateStates (ParamHub& hub);

    /** Before the preset list or menu opens: the user presets follow the file, and the box shows
        them at once. */
    void refreshUserPresets (ParamHub& hub);

    /** The looks' scale. */
    void setScale (float scale);

    juce::ToggleButton undoButton, redoButton, copyAToBButton, copyBToAButton, helpButton, settingsButton,
                       stateAButton, stateBButton, previousPresetButton, nextPresetButton, productPageButton;
    PresetComboBox presetBox;

    juce::ScalableLookAndFeel& getToolbarLookAndFeel() noexcept   { return toolbarLookAndFeel; }

private:
    /** Names, enabled items and the shown name after the bank changed. */
    void takeBankChange (ParamHub& hub);

    JUCE_DECLARE_NON_COPYABLE (EditorToolbar)
};
