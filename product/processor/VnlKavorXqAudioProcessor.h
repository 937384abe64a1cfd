#pragma once

#include "product/dsp/EngineRouter.h"
#include "product/processor/KavorProcessor.h"

/**
    The plug-in's processor as the format wrappers create it: the compressor processor on the
    DSP engine, with the editor factory.
*/
class VnlKavorXqAudioProcessor final : public KavorProcessor<kavor::EngineRouter>
{
public:
    VnlKavorXqAudioProcessor() = default;

    /** The product's editor; the framework takes ownership. */
    juce::AudioProcessorEditor* createEditor() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VnlKavorXqAudioProcessor)
};
