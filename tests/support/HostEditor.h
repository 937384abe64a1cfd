#pragma once

// A processor's editor as a host holds it: opened through createEditorIfNeeded, and closed the way
// the plug-in wrappers close it, the processor hearing of it (editorBeingDeleted) before the
// editor is deleted.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class HostEditor
{
public:
    explicit HostEditor (juce::AudioProcessor& processorToOpen)
        : processor (processorToOpen), editor (processorToOpen.createEditorIfNeeded())
    {
    }

    ~HostEditor()   { close(); }

    void close()
    {
        if (editor != nullptr)
            processor.editorBeingDeleted (editor.get());

        editor.reset();
    }

    juce::AudioProcessorEditor* get() const noexcept        { return editor.get(); }
    juce::AudioProcessorEditor* operator->() const noexcept { return editor.get(); }
    juce::AudioProcessorEditor& operator*() const noexcept  { return *editor; }

private:
    juce::AudioProcessor& processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    JUCE_DECLARE_NON_COPYABLE (HostEditor)
};
