// The editor's side of the state clipboard: the menu items and keys, the product's conversion of
// pasted text, and the share dialog. The text itself is StateClipboard's.

#include "framework/editor/VantrelLabsEditor.h"

#include "framework/editor/overlays/SharePresetOverlay.h"

void VantrelLabsEditor::copyStateToClipboard()
{
    clipboard.copy();
}

void VantrelLabsEditor::convertPastedStateText (juce::String&)   {}

void VantrelLabsEditor::pasteStateFromClipboard()
{
    auto text = StateClipboard::readClipboard();

    if (text.isEmpty())
        return;

    convertPastedStateText (text);
    loadPastedState (text);
}

bool VantrelLabsEditor::loadPastedState (const juce::String& text)
{
    if (! clipboard.load (text))
        return false;

    tellHostAndDsp();
    return true;
}

void VantrelLabsEditor::showShareDialog()
{
    // The state is captured once, now: later changes do not reach an open share dialog.
    auto overlay = std::make_unique<SharePresetOverlay> ("SHARE PRESET");
    overlay->setStateText (getStateText());
    showOverlay (std::move (overlay));
}
