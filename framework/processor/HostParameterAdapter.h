#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

class ParamHub;
class Parameter;

/**
    What the host sees of one of our parameters. It holds no value of its own: every query goes
    to the Parameter at its index in the hub's list (the shared "invalid" parameter for an index
    outside it), and the host's normalised value is the parameter's normalised value.

    The processor base creates one per parameter, in host order, and hands it to JUCE with
    addParameter, which owns it from then on (the processor base names this class
    VantrelLabsAudioProcessor::VantrelLabsAudioProcessorParameter).

    JUCE's wrappers call these on any thread; JUCE 7's VST3 wrapper delivers automation through
    setValue on the audio thread. Nothing here takes a lock or allocates on the value path. The
    hub must outlive every call; the destructor touches nothing but the JUCE base, since JUCE
    deletes the adapters after the processor's own members are gone.
*/
class HostParameterAdapter : public juce::AudioProcessorParameter
{
public:
    /** statesLoading, when given, counts the state loads under way (the processor's); it must
        outlive every call. */
    HostParameterAdapter (ParamHub& hub, int index, const std::atomic<int>* statesLoading = nullptr);
    ~HostParameterAdapter() override;

    float getValue() const override;
    /** Host automation: see ParamHub::setValueFromHost. Dropped while a state is being loaded
        (from the call until it returns): the load wins. */
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::String getText (float normalisedValue, int maximumStringLength) const override;

    /**
        The normalised value a host text stands for. A text the parameter cannot read answers the
        parameter's current value, so that neither wrapper changes anything: JUCE 7's VST2 wrapper
        sets whatever this returns, and the VST3 wrapper hands it to the host as a valid result.
    */
    float getValueForText (const juce::String& text) const override;

    bool isOrientationInverted() const override;
    bool isAutomatable() const override;
    bool isMetaParameter() const override;
    Category getCategory() const override;
    juce::String getCurrentValueAsText() const override;
    juce::StringArray getAllValueStrings() const override;

    /** The parameter's index in the hub's list (not its host position). */
    int getParameterListIndex() const noexcept   { return index; }

private:
    ParamHub& hub;
    const int index;
    const std::atomic<int>* const statesLoading;

    Parameter& parameter() const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostParameterAdapter)
};
