#pragma once

#include "framework/editor/VantrelLabsEditor.h"

class VnlKavorXqAudioProcessor;

/**
    The compressor's editor window: 850 x 463 below the toolbar at scale 1.0, scaled with the UI
    scale.

    Until the product's own controls and meters exist, the area below the toolbar shows JUCE's
    generic list of the parameters, so that users keep a way to set every parameter.
*/
class VnlKavorXqAudioProcessorEditor : public VantrelLabsEditor
{
public:
    static constexpr int designWidth = 850;
    static constexpr int designHeight = 463;

    explicit VnlKavorXqAudioProcessorEditor (VnlKavorXqAudioProcessor& processor);
    ~VnlKavorXqAudioProcessorEditor() override;

    void resized() override;

private:
    // The desktop's default look is the dialogs' overlay look while an editor is open, which
    // JUCE's parameter list is not drawn for: the list keeps JUCE's own look.
    juce::LookAndFeel_V4 parameterListLookAndFeel;
    juce::GenericAudioProcessorEditor parameterList;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VnlKavorXqAudioProcessorEditor)
};
