#include "framework/processor/HostParameterAdapter.h"

#include "framework/params/ParamHub.h"
#include "framework/params/Parameter.h"

namespace
{
    // JUCE's step count of a continuous parameter.
    constexpr int continuousStepCount = 0x7fffffff;
}

HostParameterAdapter::HostParameterAdapter (ParamHub& hubToUse, int parameterIndex,
                                            const std::atomic<int>* statesLoadingToUse)
    : hub (hubToUse),
      index (parameterIndex),
      statesLoading (statesLoadingToUse)
{
}

HostParameterAdapter::~HostParameterAdapter() = default;

Parameter& HostParameterAdapter::parameter() const noexcept
{
    return *hub.getParameter (index);
}

float HostParameterAdapter::getValue() const
{
    return parameter().getNormalisedValue();
}

void HostParameterAdapter::setValue (float newValue)
{
    // A value that arrives while a state is being loaded was sent no later than that load (in a
    // block the host put together before it, say): the load wins. Any other time the host's
    // value is taken as it comes, a preset or program written at the same moment included: a
    // host that sends a value only when it changes would otherwise never send it again.
    if (statesLoading == nullptr || statesLoading->load() == 0)
        hub.setValueFromHost (index, newValue);
}

float HostParameterAdapter::getDefaultValue() const
{
    const auto& p = parameter();
    return p.convertTo0to1 (p.getDefault());
}

juce::String HostParameterAdapter::getName (int) const
{
    return parameter().getName();
}

juce::String HostParameterAdapter::getLabel() const
{
    return parameter().getUnit();
}

int HostParameterAdapter::getNumSteps() const
{
    const auto steps = parameter().getNumSteps();
    return steps == 0 ? continuousStepCount : steps;
}

bool HostParameterAdapter::isDiscrete() const
{
    return parameter().getNumSteps() != 0;
}

bool HostParameterAdapter::isBoolean() const
{
    return parameter().getNumSteps() == 2;
}

juce::String HostParameterAdapter::getText (float normalisedValue, int) const
{
    return parameter().getTextForNormalised (normalisedValue);
}

float HostParameterAdapter::getValueForText (const juce::String& text) const
{
    const auto& p = parameter();
    float normalised = 0.0f;

    if (p.getNormalisedFromText (text, normalised))
        return normalised;

    return p.getNormalisedValue();
}

bool HostParameterAdapter::isOrientationInverted() const
{
    return (parameter().getFlags() & ParameterFlags::inverted) != 0;
}

bool HostParameterAdapter::isAutomatable() const
{
    return (parameter().getFlags() & ParameterFlags::notAutomatable) == 0;
}

bool HostParameterAdapter::isMetaParameter() const
{
    return (parameter().getFlags() & ParameterFlags::meta) != 0;
}

juce::AudioProcessorParameter::Category HostParameterAdapter::getCategory() const
{
    return genericParameter;
}

juce::String HostParameterAdapter::getCurrentValueAsText() const
{
    return parameter().getValueText();
}

juce::StringArray HostParameterAdapter::getAllValueStrings() const
{
    const auto& p = parameter();
    juce::StringArray texts;

    if (p.getNumSteps() == 0)
        return texts;

    for (auto i = p.getMinimumInt(); i <= p.getMaximumInt(); ++i)
        texts.add (p.getText ((double) i));

    return texts;
}
