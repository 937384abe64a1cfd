#pragma once

#include "framework/editor/overlays/BetterTextEditor.h"
#include "framework/editor/overlays/PresetDialogOverlay.h"

class ParamHub;

/**
    Asks for the name of a new user preset. The confirm button is enabled only while the name
    passes the name rule (not blank, and no preset of the bank has it, letter case aside); the
    rule is checked again when the user confirms, by click or by Return, so nothing else can
    confirm a name the button would refuse. The accepted name, trimmed, is left in presetName
    for the editor, which stores the preset when the action string arrives.
*/
class AddUserPresetOverlay : public PresetDialogOverlay,
                             public juce::ChangeListener,
                             public juce::TextEditor::Listener
{
public:
    AddUserPresetOverlay (const juce::String& title, ParamHub* hub);
    ~AddUserPresetOverlay() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override   {}
    void textEditorTextChanged (juce::TextEditor&) override;
    /** Return travels on to the dialog, which clicks the confirm button when it is enabled
        (WindowOverlay::keyPressed); confirming here as well would send the action twice. */
    void textEditorReturnKeyPressed (juce::TextEditor&) override   {}

    /** The name rule for a trimmed name. */
    virtual bool acceptsName (const juce::String& trimmedName) const;

    /** Empty until the user confirms. */
    const juce::String& getPresetName() const noexcept   { return presetName; }

    static constexpr int maxNameLength = BetterTextEditor::maxNameLength;
    static const char* const allowedCharacters;

    BetterTextEditor nameEditor;

protected:
    /** For dialogs that ask for a preset name with their own action and texts. */
    AddUserPresetOverlay (const juce::String& title, ParamHub* hub, const juce::String& confirmText,
                          const juce::String& actionPrefix, const juce::String& bodyText);

    void confirm() override;
    void updateConfirmButton();

    juce::String presetName;
    const juce::String actionPrefix;
    ParamHub* const hub;

private:
    const juce::String bodyText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AddUserPresetOverlay)
};
