#include "product/processor/VnlKavorXqAudioProcessor.h"

VnlKavorXqAudioProcessor::VnlKavorXqAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
                                .withInput ("Sidechain", juce::AudioChannelSet::stereo(), false))
{
}

const juce::String VnlKavorXqAudioProcessor::getName() const
{
    return "VNL Kavor XQ";
}

bool VnlKavorXqAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mainIn = layouts.getMainInputChannelSet();
    const auto mainOut = layouts.getMainOutputChannelSet();

    if (mainIn != mainOut)
        return false;
    if (mainIn != juce::AudioChannelSet::mono() && mainIn != juce::AudioChannelSet::stereo())
        return false;

    if (layouts.inputBuses.size() < 2)
        return true;

    // A mono main bus takes a mono sidechain; a stereo one takes mono or stereo.
    const auto side = layouts.getChannelSet (true, 1);
    if (side.isDisabled() || side == juce::AudioChannelSet::mono())
        return true;
    return side == juce::AudioChannelSet::stereo() && mainIn == juce::AudioChannelSet::stereo();
}

void VnlKavorXqAudioProcessor::prepareToPlay (double, int) {}

void VnlKavorXqAudioProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) {}

void VnlKavorXqAudioProcessor::processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) {}

juce::AudioProcessorEditor* VnlKavorXqAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

void VnlKavorXqAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement root ("VNLKavorXQ");
    copyXmlToBinary (root, destData);
}

void VnlKavorXqAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    juce::ignoreUnused (getXmlFromBinary (data, sizeInBytes));
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VnlKavorXqAudioProcessor();
}
