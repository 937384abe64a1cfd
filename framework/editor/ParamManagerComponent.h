#pragma once

#include <juce_core/juce_core.h>

class Parameter;
class ParamHub;

/**
    Mix-in of a control that is bound to one parameter. The editor binds each control once through
    bindControlToParameter; the product's controls override attachParameter to take over the
    parameter's range, default and value. The editor base finds a control's parameter index
    through this mix-in.
*/
class ParamManagerComponent
{
public:
    ParamManagerComponent() = default;
    virtual ~ParamManagerComponent();

    /** Stores the parameter (never null: the shared "invalid" one stands in for a bad index) and
        its index. Overrides call this version too, or keep both themselves. */
    virtual void attachParameter (Parameter* parameterToAttach, juce::int32 indexToAttach);

    /** Looks the parameter up in the hub (the "invalid" parameter for a bad index), attaches it
        and marks the control bound. */
    void bindControlToParameter (const ParamHub& hub, juce::int32 index);

    Parameter* getAttachedParameter() const noexcept       { return attachedParameter; }
    /** -1 until bound. */
    juce::int32 getAttachedParameterIndex() const noexcept { return attachedIndex; }
    bool isBoundToParameter() const noexcept               { return bound; }

protected:
    Parameter* attachedParameter = nullptr;
    juce::int32 attachedIndex = -1;
    bool bound = false;

private:
    JUCE_DECLARE_NON_COPYABLE (ParamManagerComponent)
};

/** The same as control.bindControlToParameter (hub, index), in the form the editors call it. */
void bindControlToParameter (ParamManagerComponent& control, const ParamHub& hub, juce::int32 index);
