#include "product/processor/VnlKavorXqAudioProcessor.h"

#include "product/editor/VnlKavorXqAudioProcessorEditor.h"

juce::AudioProcessorEditor* VnlKavorXqAudioProcessor::createEditor()
{
    return new VnlKavorXqAudioProcessorEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VnlKavorXqAudioProcessor();
}
