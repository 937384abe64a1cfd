#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

// JUCE tests run with the message manager up, as inside a host; the test body runs on the
// message thread.
//
// Every test process gets a user profile of its own: HOME points at an empty temporary folder,
// so that no test (nor a plug-in a test loads) reads or writes the real settings and presets,
// and a user's saved default never changes what a test sees. Tests that need a fresh profile
// of their own still set one up per test.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("kavor-test-home-" + juce::Uuid().toString(), {}, false);
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    int result = 0;

    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        result = RUN_ALL_TESTS();
    }

    home.deleteRecursively();
    return result;
}
