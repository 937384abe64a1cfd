/*
 * Stores the bound parameter and its index. Binding looks the parameter up in the hub and goes
 * through the virtual attachParameter, so overrides run, then marks the control bound.
 */
#include "framework/editor/ParamManagerComponent.h"

#include "framework/params/ParamHub.h"

ParamManagerComponent::~ParamManagerComponent() = default;

void ParamManagerComponent::attachParameter (Parameter* parameterToAttach, juce::int32 indexToAttach)
{
    attachedParameter = parameterToAttach;
    attachedIndex = indexToAttach;
}

void ParamManagerComponent::bindControlToParameter (const ParamHub& hub, juce::int32 index)
{
    attachParameter (hub.getParameter (index), index);
    bound = true;
}

void bindControlToParameter (ParamManagerComponent& control, const ParamHub& hub, juce::int32 index)
{
    control.bindControlToParameter (hub, index);
}
