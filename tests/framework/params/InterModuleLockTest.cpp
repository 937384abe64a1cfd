// The lock instances take around a write of the configuration file: it must keep out another
// module of the same process (the VST2 and VST3 plug-ins in one host each have their own copy of
// the code, so their lock attempts come from one process on different threads) as well as other
// processes, and never wait beyond its limit.

#include "framework/params/InterModuleLock.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    class InterModuleLockTest : public ::testing::Test
    {
    protected:
        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("kavor-lock-test", {}, false);
        juce::String key;

        void SetUp() override
        {
            ASSERT_TRUE (folder.createDirectory().wasOk());
            key = folder.getChildFile (".lock").getFullPathName();
        }

        void TearDown() override   { folder.deleteRecursively(); }

        /** An attempt from another thread, as another module's would be; a lock it gets it lets
            go of again on that thread (a mutex belongs to the thread that took it). */
        static bool takesElsewhere (const juce::String& lockKey, int timeoutMs)
        {
            bool taken = false;
            std::thread other ([&]
            {
                const auto handle = InterModuleLock::acquire (lockKey, timeoutMs);
                taken = handle != InterModuleLock::none;
                InterModuleLock::release (handle);
            });
            other.join();
            return taken;
        }
    };
}

TEST_F (InterModuleLockTest, AHeldLockKeepsOutEveryOtherTakerUntilReleased)
{
    const auto held = InterModuleLock::acquire (key, 1000);
    ASSERT_NE (held, InterModuleLock::none);

    const auto start = juce::Time::getMillisecondCounter();
    EXPECT_FALSE (takesElsewhere (key, 100)) << "two takers held the lock at once";
    EXPECT_GE (juce::Time::getMillisecondCounter() - start, 90u) << "it gave up before its time";

    InterModuleLock::release (held);
    EXPECT_TRUE (takesElsewhere (key, 1000)) << "the lock was not free after its release";
}

TEST_F (InterModuleLockTest, LocksOfOtherFoldersAreIndependent)
{
    const auto held = InterModuleLock::acquire (key, 1000);
    ASSERT_NE (held, InterModuleLock::none);
    EXPECT_TRUE (takesElsewhere (folder.getChildFile ("other.lock").getFullPathName(), 100));
    InterModuleLock::release (held);
}
