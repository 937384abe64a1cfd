#include "product/editor/VnlKavorXqAudioProcessorEditor.h"

#include "product/processor/VnlKavorXqAudioProcessor.h"

VnlKavorXqAudioProcessorEditor::VnlKavorXqAudioProcessorEditor (VnlKavorXqAudioProcessor& processorToEdit)
    : VantrelLabsEditor (processorToEdit),
      parameterList (processorToEdit)
{
    // Below the curtain, which the base keeps on top during the first frames.
    parameterList.setLookAndFeel (&parameterListLookAndFeel);
    addAndMakeVisible (parameterList);

    baseWidth = designWidth;
    baseHeight = designHeight;
    setUiScale (getUiScale());
}

VnlKavorXqAudioProcessorEditor::~VnlKavorXqAudioProcessorEditor() = default;

void VnlKavorXqAudioProcessorEditor::resized()
{
    VantrelLabsEditor::resized();
    parameterList.setBounds (getLocalBounds().withTrimmedTop (getToolbarHeight()));
}

juce::AudioProcessorEditor* VnlKavorXqAudioProcessor::createEditor()
{
    return new VnlKavorXqAudioProcessorEditor (*this);
}
