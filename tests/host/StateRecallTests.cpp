// A state the host loads wins over every change the host made before it. First as a validator's
// state test checks through JUCE's hosting: each parameter in turn set to a random value (from
// the validator's own thread, or from the message thread), sometimes after a program change, then
// the saved state loaded on the message thread and every value read back, while other threads
// keep the cores busy; after each load the plug-in's own values are read too, once what the
// plug-in and the host post to their message threads and timers has had time to arrive. Then the
// path that made a VST3 program change outlive a later load: its values reach the host by a
// restart soon after the program change, never as edits from another thread.

#include "HostingNotices.h"
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace
{
    struct Deliverable
    {
        const char* label;
        const char* path;
        bool hostCachesValues;   // VST3: the host keeps its own copy; VST2: it asks the plug-in
    };

    void PrintTo (const Deliverable& d, std::ostream* os) { *os << d.label; }

    const Deliverable deliverables[] = {
        { "VST3", KAVOR_VST3_FILE, true },
        { "VST2", KAVOR_VST2_FILE, false },
    };

    /** What the host does before each load, and how many rounds over all parameters. */
    struct HostChange
    {
        const char* name;
        bool fromValidatorThread;   // else on the message thread
        bool programFirst;          // a program change before the value
        int rounds;
    };

    const HostChange hostChanges[] = {
        { "a value set from the validator's thread", true, false, 2 },
        { "a value set on the message thread", false, false, 2 },
        { "a program change, then a value, from the validator's thread", true, true, 6 },
        { "a program change, then a value, on the message thread", false, true, 6 },
    };

    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    /** Runs fn on the message thread and waits for it, as validators do from their own thread. */
    template <typename Fn>
    void onMessageThread (Fn&& fn)
    {
        juce::WaitableEvent done;
        juce::MessageManager::callAsync ([&] { fn(); done.signal(); });
        done.wait();
    }

    /** The values element of our state inside a VST3 host's state (the component's part). */
    std::unique_ptr<juce::XmlElement> pluginValues (const juce::MemoryBlock& hostState)
    {
        const auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        const auto* component = head != nullptr ? head->getChildByName ("IComponent") : nullptr;

        if (component == nullptr)
            return {};

        juce::MemoryBlock ours;
        ours.fromBase64Encoding (component->getAllSubText());
        const auto root = juce::AudioProcessor::getXmlFromBinary (ours.getData(), (int) ours.getSize());
        const auto* values = root != nullptr ? root->getChildByName ("values") : nullptr;
        return values != nullptr ? std::make_unique<juce::XmlElement> (*values) : nullptr;
    }

    /** "id state -> now" for each value that differs. */
    juce::String describeDifferences (const juce::XmlElement& expected, const juce::XmlElement* now)
    {
        if (now == nullptr)
            return "no values";

        juce::StringArray differences;

        for (int i = 0; i < expected.getNumAttributes(); ++i)
        {
            const auto id = expected.getAttributeName (i);

            if (now->getStringAttribute (id) != expected.getAttributeValue (i))
                differences.add (id + " " + expected.getAttributeValue (i) + " -> " + now->getStringAttribute (id));
        }

        return differences.joinIntoString (", ");
    }

    /** A prepared plug-in, as a validator leaves it, and two threads that keep the cores busy,
        so that the plug-in's message thread and the host's timers run late. (A host playing
        blocks beside the loads is left out: JUCE's hosting hands a value set before a load to a
        block that can reach the plug-in after the load has returned, which no plug-in can tell
        from a later change; values arriving during a load are the processor tests' part.) */
    class BusyHost
    {
    public:
        explicit BusyHost (juce::AudioPluginInstance& p) : plugin (p)
        {
            plugin.setRateAndBufferSizeDetails (rate, blockSize);
            plugin.prepareToPlay (rate, blockSize);

            for (int i = 0; i < 2; ++i)
            {
                threads.emplace_back ([this]
                {
                    volatile double sink = 0.0;

                    while (! stopping.load())
                        for (int k = 0; k < 10000; ++k)
                            sink = sink + 1.0;
                });
            }
        }

        ~BusyHost()
        {
            stopping.store (true);

            for (auto& t : threads)
                t.join();

            plugin.releaseResources();
        }

    private:
        juce::AudioPluginInstance& plugin;
        std::atomic<bool> stopping { false };
        std::vector<std::thread> threads;
    };

    class StateRecallTest : public ::testing::TestWithParam<Deliverable> {};

    TEST_P (StateRecallTest, ALoadedStateWinsOverEveryEarlierHostChange)
    {
        juce::String error;
        auto plugin = kavorhost::loadPlugin (juce::File (GetParam().path), rate, blockSize, error);
        ASSERT_NE (plugin, nullptr) << error;
        kavorhost::settleMessages();

        auto& parameters = plugin->getParameters();

        // The factory programs but the first, which the state was saved with (the user slots,
        // USER001 on, select nothing until a preset is saved there).
        std::vector<int> programs;

        for (int i = 1; i < plugin->getNumPrograms(); ++i)
            if (! plugin->getProgramName (i).startsWith ("USER"))
                programs.push_back (i);

        ASSERT_GE (programs.size(), 2u);

        juce::MemoryBlock state;
        plugin->getStateInformation (state);
        std::vector<float> expected;

        for (auto* p : parameters)
            expected.push_back (p->getValue());

        const auto expectedValues = GetParam().hostCachesValues ? pluginValues (state) : nullptr;

        if (GetParam().hostCachesValues)
            ASSERT_NE (expectedValues, nullptr);

        std::atomic<bool> finished { false };
        int loads = 0;
        std::vector<std::string> failures;   // written on the message thread only

        const auto fail = [&] (const HostChange& change, int round, int set, const juce::String& what)
        {
            failures.push_back ((juce::String (change.name) + ", round " + juce::String (round) + ", "
                                 + parameters[set]->getName (64) + " set: " + what).toStdString());
        };

        const auto readBack = [&] (const HostChange& change, int round, int set, const char* when)
        {
            for (int read = 0; read < parameters.size(); ++read)
                if (parameters[read]->getValue() != expected[(size_t) read])
                    fail (change, round, set, juce::String (when) + " the host reads " + parameters[read]->getName (64) + " = "
                                              + juce::String (parameters[read]->getValue()) + ", the state holds "
                                              + juce::String (expected[(size_t) read]));
        };

        BusyHost busy (*plugin);

        // The validator's thread: it changes values itself or has the message thread do it, and
        // always loads and reads on the message thread.
        std::thread validator ([&]
        {
            juce::Random random (20240611);

            for (const auto& change : hostChanges)
            {
                for (int round = 0; round < change.rounds; ++round)
                {
                    for (int set = 0; set < parameters.size(); ++set)
                    {
                        const int program = programs[(size_t) random.nextInt ((int) programs.size())];
                        const float value = random.nextFloat();

                        const auto onChangingThread = [&] (auto&& fn)
                        {
                            if (change.fromValidatorThread)
                                fn();
                            else
                                onMessageThread (fn);
                        };

                        // The program change first, and the rest a moment later: whatever the
                        // plug-in does about the program then meets the load at any point.
                        if (change.programFirst)
                        {
                            onChangingThread ([&] { plugin->setCurrentProgram (program); });
                            std::this_thread::sleep_for (std::chrono::microseconds (random.nextInt (1000)));
                        }

                        if (change.fromValidatorThread)
                            parameters[set]->setValue (value);

                        onMessageThread ([&]
                        {
                            if (! change.fromValidatorThread)
                                parameters[set]->setValue (value);

                            plugin->setStateInformation (state.getData(), (int) state.getSize());
                            ++loads;
                            readBack (change, round, set, "right after the load");
                        });

                        // What is still on its way (from the plug-in's message thread; reading the
                        // state hands on what waits in the host's dispatch timer) arrives; then the
                        // values are read again, the plug-in's own too.
                        std::this_thread::sleep_for (std::chrono::microseconds (3000 + random.nextInt (3000)));

                        onMessageThread ([&]
                        {
                            readBack (change, round, set, "later");

                            if (GetParam().hostCachesValues)
                            {
                                juce::MemoryBlock now;
                                plugin->getStateInformation (now);
                                const auto values = pluginValues (now);

                                if (values == nullptr || ! values->isEquivalentTo (expectedValues.get(), false))
                                    fail (change, round, set, "later the plug-in's own values differ from the state's: "
                                                              + describeDifferences (*expectedValues, values.get()));
                            }

                            // The next round starts from the state, whatever this one left.
                            plugin->setStateInformation (state.getData(), (int) state.getSize());
                        });
                    }
                }
            }

            finished.store (true);
        });

        while (! finished.load())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        validator.join();
        std::printf ("%s: %d loads, %d failures\n", GetParam().label, loads, (int) failures.size());

        for (size_t i = 0; i < juce::jmin ((size_t) 10, failures.size()); ++i)
            ADD_FAILURE() << GetParam().label << ": " << failures[i];

        EXPECT_TRUE (failures.empty()) << failures.size() << " failures in " << loads << " loads";
    }

    INSTANTIATE_TEST_SUITE_P (Deliverables, StateRecallTest, ::testing::ValuesIn (deliverables),
                              [] (const auto& info) { return std::string (info.param.label); });

    /** How many of the value notices the host gets come from a thread other than its message
        thread: the plug-in's edits from its own thread. */
    struct ValueNotices : public juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
        {
            if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
                ++fromOtherThreads;
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        std::atomic<int> fromOtherThreads { 0 };
    };

    TEST (StateRecallVst3, AProgramChangeOrStateLoadReachesTheHostWithinItsCallOnItsThread)
    {
        // Edits a VST3 plug-in sends from its own message thread reach the host at any moment,
        // and JUCE's host sends them back to the plug-in: a program's values told that way came
        // back after a state the host loaded next. A restart asked for within the host's own call,
        // on its thread, has the host read the values before that call returns.
        juce::String error;
        auto plugin = kavorhost::loadPlugin (juce::File (KAVOR_VST3_FILE), rate, blockSize, error);
        auto reference = kavorhost::loadPlugin (juce::File (KAVOR_VST3_FILE), rate, blockSize, error);
        ASSERT_NE (plugin, nullptr) << error;
        ASSERT_NE (reference, nullptr) << error;
        kavorhost::settleMessages();

        ValueNotices notices;
        plugin->addListener (&notices);
        auto& parameters = plugin->getParameters();

        // The host lists the program change as a parameter too; it follows the host's own call.
        int programParameter = -1;

        for (int i = 0; i < parameters.size(); ++i)
            if (parameters[i]->getName (64) == "Program")
                programParameter = i;

        ASSERT_GE (programParameter, 0);

        const auto hostValues = [] (juce::AudioPluginInstance& instance)
        {
            std::vector<float> values;

            for (auto* p : instance.getParameters())
                values.push_back (p->getValue());

            return values;
        };

        juce::MemoryBlock startingState;
        plugin->getStateInformation (startingState);

        for (const int program : { 2, 9, 5 })
        {
            for (const bool byStateLoad : { false, true })
            {
                const auto what = "program " + std::to_string (program) + (byStateLoad ? " by a state load" : "");
                const auto before = hostValues (*plugin);
                const int offThreadBefore = kavortest::vst3RestartsOffMessageThread();
                notices.fromOtherThreads = 0;

                // The program's state, as another instance saves it.
                juce::MemoryBlock state;

                if (byStateLoad)
                {
                    reference->setCurrentProgram (program);
                    reference->getStateInformation (state);
                    plugin->setStateInformation (state.getData(), (int) state.getSize());
                }
                else
                {
                    plugin->setCurrentProgram (program);
                    plugin->getStateInformation (state);
                }

                // What the plug-in plays, as a host shows it once it has loaded the plug-in's state.
                const auto shownAtReturn = hostValues (*plugin);
                reference->setStateInformation (state.getData(), (int) state.getSize());
                auto expected = hostValues (*reference);
                expected[(size_t) programParameter] = (float) program / (float) (plugin->getNumPrograms() - 1);

                // Whatever either side posts to its message thread or timers meanwhile.
                juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
                kavorhost::settleMessages();
                const auto after = hostValues (*plugin);
                int changed = 0;

                for (size_t i = 0; i < after.size(); ++i)
                    changed += after[i] != before[i] ? 1 : 0;

                EXPECT_GT (changed, 1) << what << ": the program changed no value the host shows";
                EXPECT_EQ (notices.fromOtherThreads.load(), 0) << what << ": value notices (edits) from the plug-in's own thread";
                EXPECT_EQ (kavortest::vst3RestartsOffMessageThread(), offThreadBefore) << what << ": restarts off the host's thread";

                for (int i = 0; i < parameters.size(); ++i)
                {
                    if (byStateLoad && i == programParameter)
                        continue;   // a state carries its values, not the host's program list

                    EXPECT_EQ (shownAtReturn[(size_t) i], expected[(size_t) i]) << what << ": when the host's call returned it showed "
                                                                              << parameters[i]->getName (64) << " as the program does not have it";
                    EXPECT_EQ (after[(size_t) i], expected[(size_t) i]) << what << ": later the host showed " << parameters[i]->getName (64)
                                                                       << " as the program does not have it";
                }

                plugin->setStateInformation (startingState.getData(), (int) startingState.getSize());
                kavorhost::settleMessages();
            }
        }

        plugin->removeListener (&notices);
    }

    TEST (StateRecallVst3, AnInstanceClosedRightAfterAProgramOrStateLoadGetsNoLateNotice)
    {
        // JUCE's host crashed now and then when a restart asked for after its call arrived from
        // the plug-in's thread while the host was taking the instance down. Every notice of a
        // change the host made must come within its call, so none is left to arrive late.
        juce::MemoryBlock programState;

        {
            juce::String error;
            auto saver = kavorhost::loadPlugin (juce::File (KAVOR_VST3_FILE), rate, blockSize, error);
            ASSERT_NE (saver, nullptr) << error;
            saver->setCurrentProgram (10);
            saver->getStateInformation (programState);
        }

        const int offThreadBefore = kavortest::vst3RestartsOffMessageThread();

        for (int round = 0; round < 20; ++round)
        {
            juce::String error;
            auto plugin = kavorhost::loadPlugin (juce::File (KAVOR_VST3_FILE), rate, blockSize, error);
            ASSERT_NE (plugin, nullptr) << error;

            if (round % 2 == 0)
                plugin->setCurrentProgram (3 + round % 7);
            else
                plugin->setStateInformation (programState.getData(), (int) programState.getSize());

            plugin.reset();
        }

        kavorhost::settleMessages();
        EXPECT_EQ (kavortest::vst3RestartsOffMessageThread(), offThreadBefore) << "restarts off the host's thread";
    }
}
