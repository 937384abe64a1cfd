#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// JUCE tests run with the message manager up, as inside a host; the test body runs on the
// message thread.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
