// The editor's state clipboard: the current state as one line of XML text, copied, pasted and
// shared. Pasted text is the outside world's: PastedStateText decides whether it is a state of
// ours before anything of it is applied.

#include "framework/editor/VantrelLabsEditor.h"

#include "framework/editor/PastedStateText.h"
#include "framework/editor/overlays/SharePresetOverlay.h"
#include "framework/params/ParamHub.h"
#include "framework/processor/VantrelLabsAudioProcessor.h"

juce::String VantrelLabsEditor::getStateText() const
{
    juce::XmlElement element (VantrelLabsAudioProcessor::stateRootTag);
    hub->exportCurrentValues (element);
    return PastedStateText::toText (element);
}

void VantrelLabsEditor::copyStateToClipboard()
{
    juce::SystemClipboard::copyTextToClipboard (getStateText());
}

void VantrelLabsEditor::convertPastedStateText (juce::String&)   {}

void VantrelLabsEditor::pasteStateFromClipboard()
{
    auto text = juce::SystemClipboard::getTextFromClipboard();

    // Bounded before any conversion looks at it.
    if (text.length() > PastedStateText::maxTextLength)
        return;

    convertPastedStateText (text);
    loadPastedState (text);
}

bool VantrelLabsEditor::loadPastedState (const juce::String& text)
{
    const auto state = PastedStateText::read (text, VantrelLabsAudioProcessor::stateRootTag);

    // Text that is not a state of ours (anything else the clipboard may hold) changes nothing.
    if (state.values == nullptr)
        return false;

    PastedStateText::apply (*hub, state);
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
