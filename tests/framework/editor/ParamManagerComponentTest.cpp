// Binding a control to a parameter of the hub: the mix-in the editors' controls derive from.

#include "framework/params/PresetTestSupport.h"
#include "framework/processor/ConfigTestProfile.h"

#include "framework/editor/ParamManagerComponent.h"
#include "framework/params/ParamHub.h"

#include <gtest/gtest.h>

using namespace presettest;

namespace
{
    /** A product control: configures itself from the parameter it is given. */
    class RecordingControl : public ParamManagerComponent
    {
    public:
        // The base call runs first so the binding is in place before the call is counted and the
        // name is taken from the parameter actually handed over.
        void attachParameter (Parameter* p, juce::int32 index) override
        {
            ParamManagerComponent::attachParameter (p, index);
            ++calls;
            seenName = p->getName();
        }

        int calls = 0;
        juce::String seenName;
    };
}

TEST (ParamManagerComponentTest, BindingAControlAttachesTheParameterAndMarksItBound)
{
    ConfigTestProfile profile;
    ParamHub hub (makeManager().release(), configName);

    // Each case gives the index to bind and the name the attached parameter must report; indices
    // below 0 or at parameterCount must bind the hub's parameter named "invalid", while the
    // control still keeps the index it was given.
    struct BindCase { const char* name; int index; const char* parameterName; };
    const BindCase cases[] =
    {
        { "an index in the list", attack, "Attack" },
        { "a negative index binds the invalid parameter", -1, "invalid" },
        { "an index past the list binds the invalid parameter", parameterCount, "invalid" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RecordingControl control;
        EXPECT_FALSE (control.isBoundToParameter());
        EXPECT_EQ (control.getAttachedParameterIndex(), -1);
        EXPECT_EQ (control.getAttachedParameter(), nullptr);

        bindControlToParameter (control, hub, c.index);

        EXPECT_EQ (control.calls, 1);
        EXPECT_EQ (control.seenName, c.parameterName);
        // The bound flag is checked on its own because in the -1 case the stored index equals the
        // unbound default of -1.
        EXPECT_TRUE (control.isBoundToParameter());
        EXPECT_EQ (control.getAttachedParameterIndex(), c.index);
        // The control must hold the very object the hub returns for that index; for out-of-range
        // indices this is the hub's invalid parameter.
        EXPECT_EQ (control.getAttachedParameter(), hub.getParameter (c.index));
    }
}
