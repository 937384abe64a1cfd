#pragma once

#include "product/dsp/engine/EngineRouter.h"
#include "product/processor/KavorProcessor.h"

/**
    The plug-in's processor as the format wrappers create it: the compressor processor on the
    DSP engine, with the editor factory.
*/
class VnlKavorXqAudioProcessor final : public KavorProcessor<kavor::EngineRouter>
{
public:
    VnlKavorXqAudioProcessor() = default;

    /** The product's editor; the framework takes ownership. Defined in the editor layer, so
        whatever creates this processor links the product editor too. */
    juce::AudioProcessorEditor* createEditor() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VnlKavorXqAudioProcessor)
};
