#pragma once

#include "framework/editor/overlays/BetterTextEditor.h"
#include "framework/editor/overlays/WindowOverlay.h"

class VantrelLabsAudioProcessor;

/**
    "RENAME INSTANCE": renames this plug-in instance. Unlike the preset dialogs it makes its
    change itself: the processor takes the new name before the dialog asks to close.

    The confirm button is enabled only for a name no live instance of the process has yet (the
    current name included); Return renames whatever non-empty name is typed, and the processor's
    own rule then decides (a taken name ending in a number is made unique, another stays).
*/
class EditInstanceNameOverlay : public WindowOverlay,
                                private juce::ChangeListener,
                                private juce::TextEditor::Listener
{
public:
    EditInstanceNameOverlay (const juce::String& titleText, VantrelLabsAudioProcessor& processorToRename);
    ~EditInstanceNameOverlay() override;

    void setScale (float s) override;
    void resized() override;
    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;

    juce::TextEditor& getNameEditor() noexcept     { return nameEditor; }
    juce::Button& getConfirmButton() noexcept      { return confirmButton; }
    juce::Button& getCancelButton() noexcept       { return cancelButton; }

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override   {}
    void textEditorTextChanged (juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void rename();
    void applySize();

    BetterTextEditor nameEditor { {} };
    juce::TextButton confirmButton { "Rename Instance" };
    juce::TextButton cancelButton { "Cancel" };
    VantrelLabsAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditInstanceNameOverlay)
};
