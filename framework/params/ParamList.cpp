/*
 * Holds a fixed number of owned parameters in an array of unique_ptr that is sized once at
 * construction and never grows. Every access checks the index against count and treats an empty
 * entry like a bad index. Lookups hand back the shared invalid parameter instead of null, and the
 * loops skip empty entries.
 */
#include "framework/params/ParamList.h"

ParamList::ParamList (juce::int32 numParameters)
    : count (juce::jmax (0, numParameters))
{
    // The array form of make_unique value-initialises its elements, so every entry starts as an
    // empty pointer until setParam fills it.
    parameters = std::make_unique<std::unique_ptr<Parameter>[]> ((size_t) count);
}

ParamList::~ParamList() = default;

void ParamList::setParam (juce::int32 index, Parameter* parameter)
{
    if (index < 0 || index >= count)
        return;

    // The shared "invalid" parameter belongs to nobody, and storing an entry again must not
    // delete it: neither is taken.
    if (parameter == invalidParameter() || parameter == parameters[(size_t) index].get())
        return;

    // reset deletes the parameter that stood at this index before, so the list stays the only
    // owner of each entry.
    parameters[(size_t) index].reset (parameter);
}

Parameter* ParamList::getParam (juce::int32 index) const noexcept
{
    if (index < 0 || index >= count)
        return invalidParameter();

    auto* parameter = parameters[(size_t) index].get();
    // An index in range whose entry was never filled gets the same answer as a bad index.
    return parameter != nullptr ? parameter : invalidParameter();
}

bool ParamList::hasParam (juce::int32 index) const noexcept
{
    return index >= 0 && index < count && parameters[(size_t) index] != nullptr;
}

void ParamList::addChangeBitsToAll (juce::int32 bits)
{
    for (juce::int32 i = 0; i < count; ++i)
        if (auto* parameter = parameters[(size_t) i].get())
            parameter->addChangeBits (bits);
}

void ParamList::markSampleRateDependent()
{
    for (juce::int32 i = 0; i < count; ++i)
        if (auto* parameter = parameters[(size_t) i].get())
            if ((parameter->getFlags() & ParameterFlags::sampleRateDependent) != 0)
                parameter->addChangeBits (ChangeBits::allConsumers);
}

void ParamList::finaliseValueLists()
{
    for (juce::int32 i = 0; i < count; ++i)
    {
        auto* parameter = parameters[(size_t) i].get();

        if (parameter == nullptr)
            return;

        if (parameter->getNumSteps() == 0)
            parameter->makeValueList();
    }
}
