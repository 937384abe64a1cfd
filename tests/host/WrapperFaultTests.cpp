// Faults the deliverables got from JUCE's plug-in client code, driven from hosts written without
// JUCE: a crafted VST3 state, a VST2 chunk handed back by the host, VST3 blocks longer than
// setupProcessing announced, and VST3 hosts that hold locks of their own around their calls or
// hand the plug-in's calls over to their UI thread, and close the plug-in right after a change.
// Each case runs in a child process, so that a crash or a hang fails that case and no
// other.

#include "PlainHostCases.h"
#include "PlainVst2Host.h"
#include "PlainVst3Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace
{
    constexpr double sampleRate = 48000.0;

    void expectChildPasses (const std::function<std::string()>& body, const char* name)
    {
        GTEST_FLAG_SET (death_test_style, "threadsafe");
        EXPECT_EXIT (plainhostcases::runAndExit (body), ::testing::ExitedWithCode (0), "")
            << name << ": crashed, or failed as the lines above say";
    }

    //==============================================================================
    // A VST3 state ends with JUCE's trailer: 8 zero bytes, JUCE's private data, its size as a
    // little-endian 64-bit number, then "JUCEPrivateData". Our processor's part before it starts
    // with the magic "VC2!" and the count of text bytes that follow.
    constexpr size_t trailerIdLength = 15;

    void writeLittleEndian (std::vector<char>& bytes, size_t at, uint64_t value, size_t width)
    {
        for (size_t i = 0; i < width; ++i)
            bytes[at + i] = (char) ((value >> (8 * i)) & 0xff);
    }

    enum class Trailer
    {
        intact,
        wrapsTo256MiB,      // the size the wrapper works out wraps round to 268,435,456 bytes
        damaged,            // a size that fits nothing
        oneByteTooLarge     // one byte more than the data before it holds
    };

    struct StateCase
    {
        const char* name;
        Trailer trailer;
        bool craftedTextCount;   // the processor's own count says 256 MiB of text
        bool loads;              // the state must load as saved (else: it may, or may leave the one before)
    };

    const StateCase stateCases[] = {
        { "Intact",                          Trailer::intact,          false, true },
        { "TrailerSizeWrapsAndTextCountLies", Trailer::wrapsTo256MiB,  true,  false },
        { "TrailerSizeWrapsAlone",           Trailer::wrapsTo256MiB,   false, false },
        { "TrailerSizeDamagedAlone",         Trailer::damaged,         false, false },
        { "TrailerSizeOneByteTooLarge",      Trailer::oneByteTooLarge, true,  false },
    };

    void PrintTo (const StateCase& c, std::ostream* os)
    {
        *os << c.name;
    }

    std::vector<char> craft (std::vector<char> state, const StateCase& c)
    {
        const auto size = (uint64_t) state.size();
        const auto sizeField = (size_t) size - trailerIdLength - 8;

        switch (c.trailer)
        {
            case Trailer::intact:          break;
            case Trailer::wrapsTo256MiB:   writeLittleEndian (state, sizeField, size - 31 - (1ull << 28), 8); break;
            case Trailer::damaged:         writeLittleEndian (state, sizeField, 0x4141414141414141ull, 8); break;
            case Trailer::oneByteTooLarge: writeLittleEndian (state, sizeField, size - trailerIdLength - 8 - 8 + 1, 8); break;
        }

        if (c.craftedTextCount)
            writeLittleEndian (state, 4, 1u << 28, 4);

        return state;
    }

    // The component's state once two reads 50 ms apart agree (at most a couple of seconds).
    std::vector<char> settledState (plainvst3::PlainVst3Host& host)
    {
        auto state = host.getState();

        for (int attempt = 0; attempt < 40; ++attempt)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
            auto again = host.getState();

            if (again == state)
                break;

            state = std::move (again);
        }

        return state;
    }

    std::string loadCraftedState (const StateCase& c)
    {
        plainvst3::PlainVst3Host host;
        std::string error;

        if (! host.load (KAVOR_VST3_MODULE, error))
            return error;

        // Two states that differ: the second program's and the first's. A program change tells
        // the host its new values from the plug-in's message thread a moment later, which may
        // round them through the controller: each state is read once it no longer changes.
        if (! host.setProgram (1))
            return "no program parameter";

        const auto saved = settledState (host);
        host.setProgram (0);
        const auto before = settledState (host);

        if (before.size() < 40 || saved == before
            || std::memcmp (saved.data() + saved.size() - trailerIdLength, "JUCEPrivateData", trailerIdLength) != 0
            || std::memcmp (saved.data(), "VC2!", 4) != 0)
            return "the programs' states are not two different states with JUCE's trailer";

        host.setState (craft (saved, c));
        const auto after = host.getState();
        std::ostringstream failures;

        if (c.loads ? after != saved : (after != saved && after != before))
            failures << "the state after the load (" << after.size() << " bytes) is "
                     << (c.loads ? "not the one saved\n" : "neither the one saved nor the one before\n");

        // The instance still loads a sound state.
        host.setState (saved);

        if (host.getState() != saved)
            failures << "a sound state no longer loads afterwards\n";

        return failures.str();
    }

    class CraftedVst3StateTest : public ::testing::TestWithParam<StateCase>
    {
    };

    TEST_P (CraftedVst3StateTest, NeverReadsBeyondTheStateAndKeepsTheInstanceSound)
    {
        expectChildPasses ([] { return loadCraftedState (GetParam()); }, GetParam().name);
    }

    INSTANTIATE_TEST_SUITE_P (Trailers, CraftedVst3StateTest, ::testing::ValuesIn (stateCases),
                              [] (const ::testing::TestParamInfo<StateCase>& info) { return std::string (info.param.name); });

    //==============================================================================
    // A VST2 host may hand back the very chunk effGetChunk gave it: that memory is the plug-in's
    // until the next effGetChunk, however long the host waits.
    struct ChunkCase
    {
        const char* name;
        double secondsBetween;   // the host idles and plays this long between taking and handing back
        int handBacks;           // how often the host hands it back, changing Output before each
    };

    const ChunkCase chunkCases[] = {
        { "AtOnce",            0.0, 1 },
        { "AfterThreeSeconds", 3.0, 1 },
        { "TwiceOver",         0.0, 2 },
    };

    void PrintTo (const ChunkCase& c, std::ostream* os)
    {
        *os << c.name;
    }

    std::string handBackTheChunk (const ChunkCase& c)
    {
        plainvst2::PlainVst2Host host;
        std::string error;

        if (! host.load (KAVOR_VST2_FILE, error))
            return error;

        const int output = host.findParameter ("Output");

        if (output < 0)
            return "no Output parameter";

        host.start (sampleRate, 256);
        host.setParameter (output, 0.0f);
        const float saved = host.effect().getParameter (&host.effect(), output);
        const auto chunk = host.getChunk();

        if (chunk.data == nullptr || chunk.size <= 8)
            return "no chunk";

        std::ostringstream failures;

        for (int handBack = 1; handBack <= c.handBacks; ++handBack)
        {
            host.setParameter (output, 1.0f);

            if (host.effect().getParameter (&host.effect(), output) == saved)
                failures << "Output did not change before the load\n";

            if (c.secondsBetween > 0.0)
                host.runFor (c.secondsBetween);

            host.setChunk (chunk.data, chunk.size);
            const float loaded = host.effect().getParameter (&host.effect(), output);

            if (loaded != saved)
                failures << "Output is " << loaded << " after the chunk was handed back (time " << handBack
                         << "), not the saved " << saved << "\n";
        }

        return failures.str();
    }

    class Vst2ChunkHandedBackTest : public ::testing::TestWithParam<ChunkCase>
    {
    };

    TEST_P (Vst2ChunkHandedBackTest, LoadsTheStateTheChunkHolds)
    {
        expectChildPasses ([] { return handBackTheChunk (GetParam()); }, GetParam().name);
    }

    INSTANTIATE_TEST_SUITE_P (Waits, Vst2ChunkHandedBackTest, ::testing::ValuesIn (chunkCases),
                              [] (const ::testing::TestParamInfo<ChunkCase>& info) { return std::string (info.param.name); });

    //==============================================================================
    // VST3 hosts that answer the controller as DAWs do, and change a program, load a preset file
    // or turn the Quality knob, then do nothing, load a state or close the plug-in at once:
    // - Ardour 7.3: a lock of its own, not recursive, around program changes and preset files,
    //   taken again in restartComponent; it reads every value again after a preset file;
    // - a host that holds a recursive lock of its own around every call into the plug-in,
    //   closing included, and takes it again in restartComponent and performEdit;
    // - a host whose restartComponent, called off its UI thread, waits for its UI thread.
    // Every case ends; the host hears of the values a change of its own brought within its call,
    // on its thread, and of nothing later (a late value would undo a state it loaded meanwhile);
    // its copy of every value is the plug-in's; nothing reaches it once it has closed the plug-in.
    enum class HostKind { ardour, lockingHost, handOverHost };
    enum class Change { program, presetFile, quality };
    enum class Then { nothing, stateLoad, close };

    struct HostNoticeCase
    {
        const char* name;
        HostKind host;
        Change change;
        Then then;
        bool playing;    // an audio thread processes all the while
    };

    const HostNoticeCase hostNoticeCases[] = {
        { "ArdourProgramStopped",           HostKind::ardour,       Change::program,    Then::nothing,   false },
        { "ArdourProgramPlaying",           HostKind::ardour,       Change::program,    Then::nothing,   true },
        { "ArdourProgramThenStateLoad",     HostKind::ardour,       Change::program,    Then::stateLoad, true },
        { "ArdourProgramThenClose",         HostKind::ardour,       Change::program,    Then::close,     true },
        { "ArdourPresetFile",               HostKind::ardour,       Change::presetFile, Then::nothing,   true },
        { "ArdourPresetFileThenClose",      HostKind::ardour,       Change::presetFile, Then::close,     true },
        { "ArdourQualityThenClose",         HostKind::ardour,       Change::quality,    Then::close,     true },
        { "LockingProgramStopped",          HostKind::lockingHost,  Change::program,    Then::nothing,   false },
        { "LockingProgramThenStateLoad",    HostKind::lockingHost,  Change::program,    Then::stateLoad, true },
        { "LockingProgramThenClose",        HostKind::lockingHost,  Change::program,    Then::close,     true },
        { "LockingPresetFileThenClose",     HostKind::lockingHost,  Change::presetFile, Then::close,     true },
        { "LockingQuality",                 HostKind::lockingHost,  Change::quality,    Then::nothing,   true },
        { "LockingQualityThenClose",        HostKind::lockingHost,  Change::quality,    Then::close,     true },
        { "HandOverProgramPlaying",         HostKind::handOverHost, Change::program,    Then::nothing,   true },
        { "HandOverProgramThenClose",       HostKind::handOverHost, Change::program,    Then::close,     true },
        { "HandOverPresetFileThenClose",    HostKind::handOverHost, Change::presetFile, Then::close,     true },
        { "HandOverQuality",                HostKind::handOverHost, Change::quality,    Then::nothing,   true },
        { "HandOverQualityThenClose",       HostKind::handOverHost, Change::quality,    Then::close,     true },
    };

    void PrintTo (const HostNoticeCase& c, std::ostream* os)
    {
        *os << c.name;
    }

    plainvst3::HostModel modelOf (HostKind kind)
    {
        plainvst3::HostModel model;

        switch (kind)
        {
            case HostKind::ardour:
                return plainvst3::ardourModel();

            case HostKind::lockingHost:
                model.lock = plainvst3::HostModel::Lock::recursive;
                return model;

            case HostKind::handOverHost:
                model.handsOverToUiThread = true;
                return model;
        }

        return model;
    }

    constexpr int noticedPrograms[] = { 3, 10, 8, 1 };

    // Playing time between the change and the close, each in a round of its own with a fresh
    // instance: at once, and while a notice the plug-in starts by itself may be on its way.
    constexpr int closeDelaysMs[] = { 0, 2, 20, 100 };
    constexpr int closedPrograms[] = { 3, 10 };

    // The Quality the knob turns to: Insane from the default program's Precise, with another latency.
    constexpr double insaneQuality = 1.0;

    using Values = std::vector<double>;

    // Each title's value as `read` gives it (-1 where it gives none).
    template <typename Read>
    Values valuesByTitle (const std::vector<std::string>& titles, Read&& read)
    {
        Values values;

        for (const auto& title : titles)
        {
            double value = -1.0;
            read (title, value);
            values.push_back (value);
        }

        return values;
    }

    // What a fresh instance's controller shows once it has loaded `state`: the values the
    // processor holds, by title.
    Values valuesOfState (const std::vector<char>& state, const std::vector<std::string>& titles)
    {
        plainvst3::PlainVst3Host reference;
        std::string error;

        if (! reference.load (KAVOR_VST3_MODULE, error) || ! reference.setState (state))
            return {};

        return valuesByTitle (titles, [&] (const std::string& title, double& value) { reference.getParameter (title, value); });
    }

    // The host's own copy of each value.
    Values hostValues (plainvst3::PlainVst3Host& host, const std::vector<std::string>& titles)
    {
        return valuesByTitle (titles, [&] (const std::string& title, double& value) { host.getHostValue (title, value); });
    }

    std::string differences (const Values& expected, const Values& seen, const std::vector<std::string>& titles)
    {
        std::ostringstream text;

        for (size_t i = 0; i < titles.size(); ++i)
            if (i >= seen.size() || i >= expected.size() || seen[i] != expected[i])
                text << " " << titles[i] << " " << (i < seen.size() ? seen[i] : -1.0) << " (not "
                     << (i < expected.size() ? expected[i] : -1.0) << ")";

        return text.str();
    }

    // Each program's state, as another instance saves it: the preset files.
    std::map<int, std::vector<char>> presetFilesOfPrograms()
    {
        std::map<int, std::vector<char>> files;
        plainvst3::PlainVst3Host saver;
        std::string error;

        if (saver.load (KAVOR_VST3_MODULE, error))
            for (const int program : noticedPrograms)
                files[program] = saver.setProgram (program) ? saver.getState() : std::vector<char>();

        return files;
    }

    // One instance in the case's host, prepared and (when the case plays) processing on a thread
    // of its own; the host's UI thread idles while it waits.
    class NoticeRun
    {
    public:
        explicit NoticeRun (const HostNoticeCase& c) : noticeCase (c), host (std::make_unique<plainvst3::PlainVst3Host> (modelOf (c.host))) {}

        ~NoticeRun()
        {
            stopAudio();
        }

        std::string start()
        {
            std::string error;

            if (! host->load (KAVOR_VST3_MODULE, error))
                return error;

            if (! host->setupProcessing (sampleRate, 256, false) || ! host->setActive (true) || ! host->setProcessing (true))
                return "not started";

            calls = host->handlerCalls();
            titles = host->getParameterTitles();

            if (calls == nullptr || titles.size() < 44)
                return "no component handler or parameters";

            if (noticeCase.playing)
            {
                audio = std::thread ([this]
                {
                    const int channels = std::max (host->numInputs(), host->numOutputs());
                    const auto input = plainhostcases::makeInput<float> (channels, 256, sampleRate);
                    plainhostcases::Channels<float> output ((size_t) channels, std::vector<float> (256));

                    while (! audioStops.load())
                    {
                        host->process (plainhostcases::readPointersAt (input, 0), plainhostcases::writePointersAt (output, 0), 256);
                        std::this_thread::sleep_for (std::chrono::milliseconds (1));
                    }
                });
            }

            return {};
        }

        // The host's change; false when the plug-in refused it.
        bool change (int program, const std::map<int, std::vector<char>>& presetFiles)
        {
            switch (noticeCase.change)
            {
                case Change::program:     return host->setProgram (program);
                case Change::presetFile:  return host->loadPresetFile (presetFiles.at (program));
                case Change::quality:     return host->setFromHost ("Quality", insaneQuality);
            }

            return false;
        }

        void idleFor (std::chrono::milliseconds time)
        {
            const auto end = std::chrono::steady_clock::now() + time;

            while (std::chrono::steady_clock::now() < end)
            {
                host->idle();
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
        }

        void stopAudio()
        {
            audioStops.store (true);

            if (audio.joinable())
                audio.join();
        }

        // The host closes the plug-in on its UI thread, the audio thread having stopped as hosts
        // stop it first.
        void close()
        {
            stopAudio();
            host->close();
        }

        // What the host counted that it should never see.
        std::string misdeeds() const
        {
            std::ostringstream text;

            if (calls->selfWaits.load() > 0)
                text << calls->selfWaits.load() << " calls came from within the host's own call and waited for its lock: that host hangs\n";

            if (calls->fromAudioThread.load() > 0)
                text << calls->fromAudioThread.load() << " restarts came on the audio thread\n";

            if (calls->afterClose.load() > 0)
                text << calls->afterClose.load() << " calls reached the host after it had closed the plug-in\n";

            if (calls->lateValues.load() > 0)
                text << calls->lateValues.load() << " times values were told after the host's call had returned\n";

            if (calls->valuesOffUiThread.load() > 0)
                text << calls->valuesOffUiThread.load() << " value restarts came off the host's UI thread\n";

            return text.str();
        }

        const HostNoticeCase& noticeCase;
        std::unique_ptr<plainvst3::PlainVst3Host> host;
        std::shared_ptr<const plainvst3::HandlerCalls> calls;
        std::vector<std::string> titles;

    private:
        std::atomic<bool> audioStops { false };
        std::thread audio;
    };

    // Rounds of a change followed by a close, each with a fresh instance: every round must end,
    // and nothing may reach the host after the close.
    std::string closeRightAfterChange (const HostNoticeCase& c, const std::map<int, std::vector<char>>& presetFiles)
    {
        std::ostringstream failures;

        for (const int delayMs : closeDelaysMs)
        {
            for (const int program : closedPrograms)
            {
                NoticeRun run (c);

                if (const auto error = run.start(); ! error.empty())
                    return error;

                if (! run.change (program, presetFiles))
                    failures << "program " << program << ": the change was refused\n";

                run.idleFor (std::chrono::milliseconds (delayMs));
                run.close();

                // Anything still on its way arrives meanwhile, and is counted.
                std::this_thread::sleep_for (std::chrono::milliseconds (20));

                if (const auto wrong = run.misdeeds(); ! wrong.empty())
                    failures << "program " << program << ", closed after " << delayMs << " ms: " << wrong;

                if (c.change == Change::quality)
                    break;   // the same knob turn for every program
            }
        }

        return failures.str();
    }

    std::string hostHearsOfItsChange (const HostNoticeCase& c)
    {
        const auto presetFiles = c.change == Change::presetFile ? presetFilesOfPrograms() : std::map<int, std::vector<char>>();

        if (c.change == Change::presetFile && presetFiles.size() != std::size (noticedPrograms))
            return "no preset files";

        if (c.then == Then::close)
            return closeRightAfterChange (c, presetFiles);

        NoticeRun run (c);

        if (const auto error = run.start(); ! error.empty())
            return error;

        auto& host = *run.host;
        const auto startingState = host.getState();
        const auto startingValues = valuesOfState (startingState, run.titles);

        if (startingValues.size() != run.titles.size())
            return "the starting state does not load";

        std::ostringstream failures;

        for (const int program : noticedPrograms)
        {
            const auto what = "program " + std::to_string (program) + ": ";
            const auto before = hostValues (host, run.titles);

            if (! run.change (program, presetFiles))
                failures << what << "the change was refused\n";

            if (c.then == Then::stateLoad)
                host.loadPresetFile (startingState);

            // What the host shows when its calls have returned, without waiting.
            const auto shown = hostValues (host, run.titles);

            // Anything arriving later may not change that; a block that was under way during the
            // host's calls settles meanwhile.
            const int latencyRestartsBefore = run.calls->latencyRestarts.load();

            for (int waited = 0; c.change == Change::quality && waited < 100
                                 && run.calls->latencyRestarts.load() == latencyRestartsBefore; ++waited)
                run.idleFor (std::chrono::milliseconds (50));

            run.idleFor (std::chrono::milliseconds (300));
            const auto playing = valuesOfState (host.getState(), run.titles);
            const auto shownLater = hostValues (host, run.titles);

            if (shown != playing)
                failures << what << "when the host's calls returned it showed values the plug-in does not play:"
                         << differences (playing, shown, run.titles) << "\n";

            if (shownLater != playing)
                failures << what << "later the host showed values the plug-in does not play:"
                         << differences (playing, shownLater, run.titles) << "\n";

            if (c.then == Then::stateLoad && playing != startingValues)
                failures << what << "the state loaded after the change did not win:"
                         << differences (startingValues, playing, run.titles) << "\n";

            if (c.change != Change::quality && c.then == Then::nothing && before == shown)
                failures << what << "changed no value the host shows: nothing was tested\n";

            if (c.change == Change::quality)
            {
                if (run.calls->latencyRestarts.load() == latencyRestartsBefore)
                    failures << "the Quality change told the host no new latency within five seconds\n";

                break;   // one knob turn is the case
            }
        }

        run.stopAudio();
        return failures.str() + run.misdeeds();
    }

    class Vst3HostNoticeTest : public ::testing::TestWithParam<HostNoticeCase>
    {
    };

    TEST_P (Vst3HostNoticeTest, EndsAndTheHostHearsOfItsChangeWithinItsCallAndOfNothingAfterClose)
    {
        const auto failure = plainhostcases::runInChildWithTimeLimit ([] { return hostHearsOfItsChange (GetParam()); },
                                                                      std::chrono::seconds (90));
        EXPECT_EQ (failure, "") << GetParam().name;
    }

    INSTANTIATE_TEST_SUITE_P (Hosts, Vst3HostNoticeTest, ::testing::ValuesIn (hostNoticeCases),
                              [] (const ::testing::TestParamInfo<HostNoticeCase>& info) { return std::string (info.param.name); });

    //==============================================================================
    // A VST2 host that holds a lock of its own (recursive) around its calls into the plug-in and
    // takes it again when the plug-in tells it a value (audioMasterAutomate), with audio playing on a thread of its
    // own: a program change followed at once by a chunk load, a program change, a chunk load or a
    // Quality change followed at once by the close. Every case ends; the host's copy of every
    // value is the plug-in's; a loaded chunk wins over the program before it; nothing reaches the
    // host once it has closed the plug-in.
    enum class Vst2Step { program, chunk, quality };

    struct Vst2LockCase
    {
        const char* name;
        Vst2Step change;
        bool thenClose;    // else a chunk load of the starting state follows
    };

    const Vst2LockCase vst2LockCases[] = {
        { "ProgramThenChunkLoad", Vst2Step::program, false },
        { "ProgramThenClose",     Vst2Step::program, true },
        { "ChunkThenClose",       Vst2Step::chunk,   true },
        { "QualityThenClose",     Vst2Step::quality, true },
    };

    void PrintTo (const Vst2LockCase& c, std::ostream* os)
    {
        *os << c.name;
    }

    // A plug-in in the locking host, playing on a thread of its own.
    class LockingVst2Run
    {
    public:
        std::string start()
        {
            std::string error;

            if (! host.load (KAVOR_VST2_FILE, error))
                return error;

            host.holdHostLock (true);
            host.start (sampleRate, 256);

            for (int index = 0; index < host.effect().numParams; ++index)
                readAtLoad.push_back (host.effect().getParameter (&host.effect(), index));

            audio = std::thread ([this]
            {
                const auto input = plainhostcases::makeInput<float> (host.numInputs(), 256, sampleRate);
                plainhostcases::Channels<float> output ((size_t) host.numOutputs(), std::vector<float> (256));

                while (! audioStops.load())
                {
                    host.process (plainhostcases::readPointersAt (input, 0), plainhostcases::writePointersAt (output, 0), 256);
                    std::this_thread::sleep_for (std::chrono::milliseconds (1));
                }
            });

            return {};
        }

        ~LockingVst2Run()
        {
            stopAudio();
        }

        void stopAudio()
        {
            audioStops.store (true);

            if (audio.joinable())
                audio.join();
        }

        void idleFor (std::chrono::milliseconds time)
        {
            const auto end = std::chrono::steady_clock::now() + time;

            while (std::chrono::steady_clock::now() < end)
            {
                host.idle();
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
        }

        // The values the host shows that the plug-in does not have.
        std::string hostDifferences()
        {
            std::ostringstream text;

            for (int index = 0; index < host.effect().numParams; ++index)
            {
                const auto told = host.hostValue (index);
                const auto shown = told >= 0.0f ? told : readAtLoad[(size_t) index];
                const auto held = host.effect().getParameter (&host.effect(), index);

                if (shown != held)
                    text << " #" << index << " " << shown << " (not " << held << ")";
            }

            return text.str();
        }

        plainvst2::PlainVst2Host host;

    private:
        std::vector<float> readAtLoad;
        std::atomic<bool> audioStops { false };
        std::thread audio;
    };

    std::string changeInLockingVst2Host (const Vst2LockCase& c)
    {
        // Each program's state, as the host keeps it in a project.
        std::map<int, std::vector<char>> programStates;
        std::vector<char> startingState;
        std::vector<float> startingValues;

        {
            plainvst2::PlainVst2Host saver;
            std::string error;

            if (! saver.load (KAVOR_VST2_FILE, error))
                return error;

            startingState = saver.getState();

            for (int index = 0; index < saver.effect().numParams; ++index)
                startingValues.push_back (saver.effect().getParameter (&saver.effect(), index));

            for (const int program : noticedPrograms)
            {
                saver.dispatch (plainvst2::effSetProgram, 0, program);
                programStates[program] = saver.getState();
            }
        }

        std::ostringstream failures;

        for (const int delayMs : c.thenClose ? std::vector<int> { 0, 2, 20, 100 } : std::vector<int> { 300 })
        {
            for (const int program : noticedPrograms)
            {
                LockingVst2Run run;

                if (const auto error = run.start(); ! error.empty())
                    return error;

                auto& host = run.host;
                const auto what = "program " + std::to_string (program) + ", " + std::to_string (delayMs) + " ms: ";

                switch (c.change)
                {
                    case Vst2Step::program:  host.dispatch (plainvst2::effSetProgram, 0, program); break;
                    case Vst2Step::chunk:    host.setState (programStates[program]); break;
                    case Vst2Step::quality:  host.setParameter (host.findParameter ("Quality"), 1.0f); break;
                }

                if (! c.thenClose)
                {
                    host.setState (startingState);
                    run.idleFor (std::chrono::milliseconds (delayMs));

                    if (const auto wrong = run.hostDifferences(); ! wrong.empty())
                        failures << what << "the host shows values the plug-in does not have:" << wrong << "\n";

                    for (int index = 0; index < host.effect().numParams; ++index)
                        if (host.effect().getParameter (&host.effect(), index) != startingValues[(size_t) index])
                            failures << what << "#" << index << ": the chunk loaded after the program change did not win\n";

                    continue;
                }

                run.idleFor (std::chrono::milliseconds (delayMs));
                run.stopAudio();
                host.close();
                std::this_thread::sleep_for (std::chrono::milliseconds (20));

                if (host.callsAfterClose() > 0)
                    failures << what << host.callsAfterClose() << " calls reached the host after it had closed the plug-in\n";

                if (c.change == Vst2Step::quality)
                    break;
            }
        }

        return failures.str();
    }

    class Vst2LockingHostTest : public ::testing::TestWithParam<Vst2LockCase>
    {
    };

    TEST_P (Vst2LockingHostTest, EndsAndTheHostKeepsThePlugInsValues)
    {
        const auto failure = plainhostcases::runInChildWithTimeLimit ([] { return changeInLockingVst2Host (GetParam()); },
                                                                      std::chrono::seconds (90));
        EXPECT_EQ (failure, "") << GetParam().name;
    }

    INSTANTIATE_TEST_SUITE_P (Hosts, Vst2LockingHostTest, ::testing::ValuesIn (vst2LockCases),
                              [] (const ::testing::TestParamInfo<Vst2LockCase>& info) { return std::string (info.param.name); });



    //==============================================================================
    // VST3 blocks longer than setupProcessing announced, and announced maxima of 0 and below.
    struct BlockCase
    {
        const char* name;
        int announced;
        int sent;
        bool doublePrecision;
    };

    const BlockCase blockCases[] = {
        { "Announced512Sent513",     512, 513,       false },
        { "Announced512Sent1024",    512, 1024,      false },
        { "Announced512Sent4096",    512, 4096,      true },
        { "Announced64Sent8192",     64,  8192,      false },
        { "Announced512Sent2Pow21",  512, 1 << 21,   false },
        { "Announced0Sent512",       0,   512,       false },
        { "AnnouncedMinus5Sent512",  -5,  512,       true },
    };

    void PrintTo (const BlockCase& c, std::ostream* os)
    {
        *os << c.name;
    }

    using plainhostcases::Channels;

    // Plays `input` through a fresh instance that announced `announced`, in blocks whose lengths
    // `blocks` gives in turn. Empty output when a call was refused.
    template <typename Sample>
    Channels<Sample> play (int announced, const Channels<Sample>& input, const std::vector<int>& blocks, std::string& error)
    {
        constexpr bool doublePrecision = std::is_same_v<Sample, double>;
        plainvst3::PlainVst3Host host;
        const int length = (int) input.front().size();

        if (! host.load (KAVOR_VST3_MODULE, error))
            return {};

        // An announced maximum the plug-in refuses leaves it as set up before: hosts play on.
        host.setupProcessing (sampleRate, announced, doublePrecision);

        if (! host.setActive (true) || ! host.setProcessing (true) || host.numInputs() != (int) input.size())
            return (error = "not started, or not the inputs expected", Channels<Sample>());

        Channels<Sample> output ((size_t) host.numOutputs(), std::vector<Sample> ((size_t) length));
        int at = 0;

        for (const int frames : blocks)
        {
            const auto in = plainhostcases::readPointersAt (input, at);
            const auto out = plainhostcases::writePointersAt (output, at);

            bool played = false;

            if constexpr (std::is_same_v<Sample, double>)
                played = host.processDouble (in, out, frames);
            else
                played = host.process (in, out, frames);

            if (! played)
                return (error = "a block refused", Channels<Sample>());

            at += frames;
        }

        return output;
    }

    template <typename Sample>
    std::string playLongBlocks (const BlockCase& c)
    {
        // Two blocks as sent (one of 2^21), and the same audio in the pieces the announced
        // maximum allows.
        const int blocksSent = c.sent > (1 << 16) ? 1 : 2;
        const int length = blocksSent * c.sent;
        const auto input = plainhostcases::makeInput<Sample> (4, length, sampleRate);
        std::vector<int> sent ((size_t) blocksSent, c.sent), pieces;

        for (int block = 0; block < blocksSent && c.announced > 0; ++block)
            for (int done = 0; done < c.sent; done += c.announced)
                pieces.push_back (std::min (c.announced, c.sent - done));

        std::string error;
        const auto output = play (c.announced, input, sent, error);

        if (output.empty())
            return error;

        std::ostringstream failures;
        double peak = 0.0;

        for (const auto& channel : output)
            for (const auto sample : channel)
                peak = std::isfinite ((double) sample) ? std::max (peak, std::abs ((double) sample)) : HUGE_VAL;

        if (! (peak > 0.01 && peak < 4.0))
            failures << "output peak " << peak << ": silent or not sound\n";

        // An announced maximum of 0 or below has no pieces to compare with: playing is enough.
        if (c.announced > 0)
        {
            const auto reference = play (c.announced, input, pieces, error);

            if (reference.empty())
                return failures.str() + "reference: " + error;

            double largest = 0.0;

            for (size_t channel = 0; channel < output.size(); ++channel)
                for (size_t i = 0; i < output[channel].size(); ++i)
                    largest = std::max (largest, std::abs ((double) output[channel][i] - (double) reference[channel][i]));

            if (largest != 0.0)
                failures << "differs from the same audio in blocks of " << c.announced << " by up to " << largest << "\n";
        }

        return failures.str();
    }

    class Vst3LongBlockTest : public ::testing::TestWithParam<BlockCase>
    {
    };

    TEST_P (Vst3LongBlockTest, PlaysAsTheSameAudioInAnnouncedBlocks)
    {
        const auto& c = GetParam();
        expectChildPasses ([&c] { return c.doublePrecision ? playLongBlocks<double> (c) : playLongBlocks<float> (c); }, c.name);
    }

    INSTANTIATE_TEST_SUITE_P (Blocks, Vst3LongBlockTest, ::testing::ValuesIn (blockCases),
                              [] (const ::testing::TestParamInfo<BlockCase>& info) { return std::string (info.param.name); });
}
