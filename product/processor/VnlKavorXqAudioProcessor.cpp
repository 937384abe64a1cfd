#include "product/processor/VnlKavorXqAudioProcessor.h"

juce::AudioProcessorEditor* VnlKavorXqAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VnlKavorXqAudioProcessor();
}
