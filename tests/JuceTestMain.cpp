#include "support/HostingNotices.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>

#include <cstdlib>
#include <iostream>

namespace
{
    std::atomic<int> restartsOffMessageThread { 0 };

    /** JUCE reports a failed jassert through the logger (the test JUCE is built with
        JUCE_LOG_ASSERTIONS): here it fails the test that was running, whichever thread hit it. */
    class AssertionFailingLogger : public juce::Logger
    {
    protected:
        void logMessage (const juce::String& message) override
        {
            std::cerr << message << std::endl;

            if (! message.startsWith ("JUCE Assertion failure"))
                return;

            if (isExpectedHostingNotice (message))
                ++restartsOffMessageThread;
            else
                ADD_FAILURE() << message;
        }

    private:
        /** JUCE's VST3 host asserts when a plug-in asks for a restart (a new latency) from a
            thread other than the host's message thread, and then re-posts the request to that
            thread itself. A JUCE plug-in on Linux runs its own message thread until the host
            attaches its run loop, which VST3 hands over only with an editor window, so every
            restart of a plug-in without an open editor arrives this way; none comes from the
            audio thread (the tests process on the host's message thread, where no notice fires). */
        static bool isExpectedHostingNotice (const juce::String& message)
        {
            return message.endsWith ("juce_VST3PluginFormat.cpp:3635")
                && ! juce::MessageManager::getInstance()->isThisTheMessageThread();
        }
    };
}

int kavortest::vst3RestartsOffMessageThread()
{
    return restartsOffMessageThread.load();
}

// JUCE tests run with the message manager up, as inside a host; the test body runs on the
// message thread. A JUCE assertion fails the test during which it fired.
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

    AssertionFailingLogger logger;
    juce::Logger::setCurrentLogger (&logger);

    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        result = RUN_ALL_TESTS();
    }

    juce::Logger::setCurrentLogger (nullptr);

    home.deleteRecursively();
    return result;
}
