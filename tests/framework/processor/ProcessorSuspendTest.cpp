// The processor base is suspended from releaseResources until the next prepareToPlay: JUCE's
// wrappers then write silence instead of calling processBlock, which is what keeps a host that
// processes after suspending us from crashing the VST2 (see tests/host/SuspendedProcessingTests).

#include "ConfigTestProfile.h"
#include "TestProcessor.h"

#include <gtest/gtest.h>

using namespace proctest;

class ProcessorSuspendTest : public ::testing::Test
{
protected:
    ConfigTestProfile profile;
};

TEST_F (ProcessorSuspendTest, SuspendedFromReleaseUntilTheNextPrepare)
{
    enum class Call { prepare, release };

    const struct { const char* name; Call call; bool suspended; } steps[] = {
        { "prepared", Call::prepare, false },
        { "released", Call::release, true },
        { "released twice", Call::release, true },
        { "prepared again", Call::prepare, false },
        { "prepared twice", Call::prepare, false },
        { "released again", Call::release, true },
    };

    TestProcessor processor;
    EXPECT_FALSE (processor.isSuspended()) << "new";

    for (const auto& step : steps)
    {
        if (step.call == Call::prepare)
            processor.prepareToPlay (48000.0, 256);
        else
            processor.releaseResources();

        EXPECT_EQ (processor.isSuspended(), step.suspended) << step.name;
    }
}
