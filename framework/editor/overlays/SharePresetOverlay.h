#pragma once

#include "framework/editor/lookandfeel/LfTextEditor.h"
#include "framework/editor/overlays/BetterTextEditor.h"
#include "framework/editor/overlays/WindowOverlay.h"

/**
    "SHARE PRESET": shows the plug-in state as a one-line text code, lets the user add a preset
    name to it, copies the code to the clipboard or opens an e-mail holding it.

    The code is the state text with, when a name is given, the attribute `_preset_name` right
    after the tag word; pasting such a code loads the state and tries to create a user preset of
    that name. The state is captured once, when the editor opens the dialog.
*/
class SharePresetOverlay : public WindowOverlay,
                           private juce::TextEditor::Listener
{
public:
    explicit SharePresetOverlay (const juce::String& titleText);
    ~SharePresetOverlay() override;

    /** The editor's state text; the code field shows the code built from it. */
    void setStateText (const juce::String& text);
    const juce::String& getStateText() const noexcept   { return stateText; }

    /** The code for stateText and the name typed (not trimmed): see the class comment. A name
        attribute an earlier call put first into stateText is replaced, never repeated. */
    juce::String buildShareCode() const;

    /** The same, from any state text and name. */
    static juce::String buildShareCode (const juce::String& stateText, const juce::String& presetName);

    /** The e-mail: a mailto URL without address, its subject and body escaped as query values.
        It opens through UrlLauncher. */
    static juce::URL makeMailUrl (const juce::String& productName, const juce::String& code);

    void setScale (float s) override;
    void resized() override;
    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;

    juce::TextEditor& getCodeEditor() noexcept    { return codeEditor; }
    juce::TextEditor& getNameEditor() noexcept    { return nameEditor; }
    juce::Button& getCopyButton() noexcept        { return copyButton; }
    juce::Button& getMailButton() noexcept        { return mailButton; }

private:
    void textEditorTextChanged (juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override   {}
    void applySize();

    LfTextEditor codeLook;
    juce::TextButton copyButton { "Copy to Clipboard" };
    juce::TextButton mailButton { "Share via e-mail" };
    juce::TextEditor codeEditor { {} };
    BetterTextEditor nameEditor { {} };
    juce::String stateText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharePresetOverlay)
};
