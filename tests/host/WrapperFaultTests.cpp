// Faults the deliverables got from JUCE's plug-in client code, driven from hosts written without
// JUCE: a crafted VST3 state, a VST2 chunk handed back by the host, VST3 blocks longer than
// setupProcessing announced, and a VST3 program change in a host that holds a lock of its own
// around it. Each case runs in a child process, so that a crash or a hang fails that case and no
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
    // A VST3 program change in a host that holds a lock of its own around it and takes that lock
    // again in restartComponent (Ardour 7.3; the plain host's component handler does the same),
    // and the program's state loaded as that host loads a preset file, under the same lock. The
    // call must end; the host's own copy of every value must become the program's soon after,
    // told by a restart from outside the host's call and by no edit; a state the host loads right
    // after the change wins over it; a plug-in closed right after it calls the host no more.
    enum class AfterProgram { nothing, stateLoad, close };

    struct ProgramNoticeCase
    {
        const char* name;
        bool playing;          // an audio thread processes all the while
        AfterProgram after;    // what the host does at once after each program change
        bool presetFile;       // the program's state loaded as a preset file, not the program selected
    };

    const ProgramNoticeCase programNoticeCases[] = {
        { "Stopped",               false, AfterProgram::nothing,   false },
        { "Playing",               true,  AfterProgram::nothing,   false },
        { "StateLoadedRightAfter", true,  AfterProgram::stateLoad, false },
        { "ClosedRightAfter",      true,  AfterProgram::close,     false },
        { "PresetFileLoaded",      true,  AfterProgram::nothing,   true },
    };

    void PrintTo (const ProgramNoticeCase& c, std::ostream* os)
    {
        *os << c.name;
    }

    constexpr int noticedPrograms[] = { 3, 10, 8, 1 };
    constexpr auto noticeLimit = std::chrono::seconds (1);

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

    std::string programNoticeInLockingHost (const ProgramNoticeCase& c)
    {
        auto host = std::make_unique<plainvst3::PlainVst3Host> (true);
        std::string error;

        if (! host->load (KAVOR_VST3_MODULE, error))
            return error;

        if (! host->setupProcessing (sampleRate, 256, false) || ! host->setActive (true) || ! host->setProcessing (true))
            return "not started";

        const auto calls = host->handlerCalls();
        const auto titles = host->getParameterTitles();
        const auto startingState = host->getState();
        const auto startingValues = valuesOfState (startingState, titles);

        // Each program's state, as another instance saves it: the preset files.
        std::map<int, std::vector<char>> presetFiles;

        if (c.presetFile)
        {
            plainvst3::PlainVst3Host saver;

            if (! saver.load (KAVOR_VST3_MODULE, error))
                return error;

            for (const int program : noticedPrograms)
                presetFiles[program] = saver.setProgram (program) ? saver.getState() : std::vector<char>();
        }

        if (calls == nullptr || titles.size() < 44 || startingValues.size() != titles.size())
            return "no component handler, parameters or state";

        std::atomic<bool> stopAudio { false };
        std::thread audio;

        if (c.playing)
        {
            audio = std::thread ([&]
            {
                const int channels = std::max (host->numInputs(), host->numOutputs());
                const auto input = plainhostcases::makeInput<float> (channels, 256, sampleRate);
                plainhostcases::Channels<float> output ((size_t) channels, std::vector<float> (256));

                while (! stopAudio.load())
                {
                    host->process (plainhostcases::readPointersAt (input, 0), plainhostcases::writePointersAt (output, 0), 256);
                    std::this_thread::sleep_for (std::chrono::milliseconds (1));
                }
            });
        }

        std::ostringstream failures;

        for (const int program : noticedPrograms)
        {
            const auto before = hostValues (*host, titles);
            const int restartsBefore = calls->restarts.load(), editsBefore = calls->edits.load();
            const auto changed = std::chrono::steady_clock::now();

            if (! (c.presetFile ? host->loadPresetFile (presetFiles[program]) : host->setProgram (program)))
                failures << "program " << program << " not selected\n";

            if (c.after == AfterProgram::close)
            {
                stopAudio.store (true);

                if (audio.joinable())
                    audio.join();

                host.reset();
                std::this_thread::sleep_for (std::chrono::milliseconds (500));
                break;
            }

            if (c.after == AfterProgram::stateLoad)
                host->setState (startingState);

            while (calls->restarts.load() == restartsBefore && std::chrono::steady_clock::now() - changed < 2 * noticeLimit)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));

            const auto noticed = std::chrono::steady_clock::now() - changed;

            // Anything else still on its way arrives meanwhile.
            std::this_thread::sleep_for (std::chrono::milliseconds (300));

            const auto playing = valuesOfState (host->getState(), titles);
            const auto shown = hostValues (*host, titles);
            const auto what = "program " + std::to_string (program) + ": ";

            std::printf ("%s, program %d: the host heard of the values after %.1f ms\n", c.name, program,
                         std::chrono::duration<double, std::milli> (noticed).count());

            if (calls->restarts.load() == restartsBefore || noticed > noticeLimit)
                failures << what << "no restart told the host within " << noticeLimit.count() << " s\n";

            if (shown != playing)
                failures << what << "the host shows values the plug-in does not play:" << differences (playing, shown, titles) << "\n";

            if (c.after == AfterProgram::stateLoad && playing != startingValues)
                failures << what << "the state loaded after the program change did not win:"
                         << differences (startingValues, playing, titles) << "\n";

            if (c.after == AfterProgram::nothing && before == shown)
                failures << what << "changed no value the host shows: nothing was tested\n";

            if (calls->edits.load() != editsBefore)
                failures << what << (calls->edits.load() - editsBefore) << " edits followed the program change\n";
        }

        stopAudio.store (true);

        if (audio.joinable())
            audio.join();

        if (calls->selfWaits.load() > 0)
            failures << calls->selfWaits.load() << " restarts came from within the host's program change: that host hangs\n";

        if (calls->fromAudioThread.load() > 0)
            failures << calls->fromAudioThread.load() << " restarts came on the audio thread\n";

        if (calls->afterClose.load() > 0)
            failures << calls->afterClose.load() << " calls reached the host after it had closed the plug-in\n";

        return failures.str();
    }

    class Vst3ProgramNoticeTest : public ::testing::TestWithParam<ProgramNoticeCase>
    {
    };

    TEST_P (Vst3ProgramNoticeTest, EndsAndTheHostShowsTheProgramSoonAfter)
    {
        const auto failure = plainhostcases::runInChildWithTimeLimit ([] { return programNoticeInLockingHost (GetParam()); },
                                                                      std::chrono::seconds (60));
        EXPECT_EQ (failure, "") << GetParam().name;
    }

    INSTANTIATE_TEST_SUITE_P (Hosts, Vst3ProgramNoticeTest, ::testing::ValuesIn (programNoticeCases),
                              [] (const ::testing::TestParamInfo<ProgramNoticeCase>& info) { return std::string (info.param.name); });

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
