#include "product/processor/VnlKavorXqAudioProcessor.h"

// createEditor is defined with the editor (product/editor), the layer that knows the editor's class.

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VnlKavorXqAudioProcessor();
}
