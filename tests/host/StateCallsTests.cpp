// Two state calls at once on one instance, through the built deliverables in hosts written without
// JUCE: a thread that loads beside one that saves, or two that save, with and without audio
// playing on a third. A VST2 host that saves on a background thread (autosave, undo snapshots)
// while the user loads a preset does this; VST3 asks hosts for one thread, but a crash inside the
// plug-in takes the host down with it. No call may crash, and every copy a save hands out must be
// whole: loaded into another instance, it saves as exactly one of the states in play.

#include "PlainHostCases.h"
#include "PlainHostPlugins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    constexpr auto callsRunFor = std::chrono::seconds (6);
    constexpr auto caseTimeLimit = std::chrono::seconds (90);

    // Distinct copies kept for the check afterwards: a sound instance hands out only the states in
    // play, a broken one anything; beyond this many the case has failed anyway.
    constexpr size_t keptCopies = 200;

    using plainhostcases::Format;

    struct StateCallsCase
    {
        const char* name;
        Format format;
        bool loaderBesideSaver;   // else two savers
        bool audio;
    };

    const StateCallsCase stateCallsCases[] = {
        { "Vst2LoadBesideSave",             Format::vst2, true,  false },
        { "Vst2LoadBesideSaveWhilePlaying", Format::vst2, true,  true },
        { "Vst2TwoSaves",                   Format::vst2, false, false },
        { "Vst2TwoSavesWhilePlaying",       Format::vst2, false, true },
        { "Vst3LoadBesideSave",             Format::vst3, true,  false },
        { "Vst3LoadBesideSaveWhilePlaying", Format::vst3, true,  true },
        { "Vst3TwoSaves",                   Format::vst3, false, false },
        { "Vst3TwoSavesWhilePlaying",       Format::vst3, false, true },
    };

    void PrintTo (const StateCallsCase& c, std::ostream* os)   { *os << c.name; }

    // The copies one saving thread got that were not the same bytes as a state in play, each
    // once, and how many copies it got in all.
    struct SaverLog
    {
        std::set<std::vector<char>> strangers;
        long copies = 0;
    };

    std::string stateCallsAtOnce (const StateCallsCase& c)
    {
        auto instance = plainhostcases::makePlugin (c.format);
        auto checker = plainhostcases::makePlugin (c.format);

        for (auto* each : { instance.get(), checker.get() })
        {
            const auto error = each->load();

            if (! error.empty())
                return error;

            if (! each->start (sampleRate, blockSize))
                return "not started";
        }

        // The states in play: two programs', each as the checker saves it once it has loaded it
        // (a load makes the bytes a save gives, whatever the instance held before).
        std::vector<std::vector<char>> inPlay;

        for (const int program : { 3, 10 })
        {
            if (! instance->setProgram (program))
                return "program " + std::to_string (program) + " not selected";

            checker->setState (instance->getState());
            inPlay.push_back (checker->getState());
        }

        if (inPlay[0].empty() || inPlay[0] == inPlay[1])
            return "the two programs' states are empty or alike";

        // A VST3 host sends the program changes to the processor with the next block too: that
        // block is played now, before the states are loaded.
        const int channels = std::max (instance->numInputs(), instance->numOutputs());
        const auto input = plainhostcases::makeInput<float> (channels, blockSize, sampleRate);
        plainhostcases::Channels<float> output ((size_t) channels, std::vector<float> (blockSize));
        const auto in = plainhostcases::readPointersAt (input, 0);
        const auto out = plainhostcases::writePointersAt (output, 0);
        instance->process (in, out, blockSize);

        instance->setState (inPlay[0]);

        // Two savers hand out the one state the instance holds.
        if (! c.loaderBesideSaver)
            inPlay.resize (1);

        std::atomic<bool> done { false };
        std::atomic<long> loads { 0 }, blocks { 0 };
        std::vector<SaverLog> logs (2);
        std::vector<std::thread> threads;

        const auto saveAll = [&] (SaverLog& log)
        {
            while (! done.load())
            {
                const auto copy = instance->getState();
                ++log.copies;

                if (std::find (inPlay.begin(), inPlay.end(), copy) == inPlay.end() && log.strangers.size() < keptCopies)
                    log.strangers.insert (copy);
            }
        };

        threads.emplace_back ([&] { saveAll (logs[0]); });

        if (c.loaderBesideSaver)
        {
            threads.emplace_back ([&]
            {
                for (size_t next = 1; ! done.load(); next = (next + 1) % inPlay.size())
                {
                    instance->setState (inPlay[next]);
                    ++loads;
                }
            });
        }
        else
        {
            threads.emplace_back ([&] { saveAll (logs[1]); });
        }

        if (c.audio)
        {
            threads.emplace_back ([&]
            {
                while (! done.load())
                {
                    instance->process (in, out, blockSize);
                    ++blocks;
                }
            });
        }

        std::this_thread::sleep_for (callsRunFor);
        done.store (true);

        for (auto& thread : threads)
            thread.join();

        // The copies that were not byte for byte a state in play: each must still load as one,
        // and so must what the instance holds at the end.
        std::set<std::vector<char>> toCheck { instance->getState() };
        long copies = 0;

        for (const auto& log : logs)
        {
            toCheck.insert (log.strangers.begin(), log.strangers.end());
            copies += log.copies;
        }

        std::printf ("%s: %ld copies saved beside %ld loads and %ld blocks; %d distinct copies to check\n", c.name,
                     copies, loads.load(), blocks.load(), (int) toCheck.size());

        std::ostringstream failures;
        int broken = 0;

        for (const auto& copy : toCheck)
        {
            checker->setState (copy);

            if (std::find (inPlay.begin(), inPlay.end(), checker->getState()) == inPlay.end())
                ++broken;
        }

        if (broken > 0)
            failures << broken << " of " << toCheck.size() << " distinct copies load as none of the states in play\n";

        if (copies < 100)
            failures << "only " << copies << " copies saved: the savers hardly ran\n";

        return failures.str();
    }

    class StateCallsAtOnceTest : public ::testing::TestWithParam<StateCallsCase>
    {
    };

    TEST_P (StateCallsAtOnceTest, NoCrashAndEveryCopyIsAWholeStateInPlay)
    {
        const auto failure = plainhostcases::runInChildWithTimeLimit ([] { return stateCallsAtOnce (GetParam()); },
                                                                      caseTimeLimit);
        EXPECT_EQ (failure, "") << GetParam().name;
    }

    INSTANTIATE_TEST_SUITE_P (Deliverables, StateCallsAtOnceTest, ::testing::ValuesIn (stateCallsCases),
                              [] (const ::testing::TestParamInfo<StateCallsCase>& info) { return std::string (info.param.name); });
}
