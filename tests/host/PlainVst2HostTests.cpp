// The built VST2 plug-in driven by a host written without JUCE and without our VST2 header: the
// opcodes a real host sends (bypass, tail, pins, programs) and the calls it expects back (latency
// and display changes) must carry their customary numbers; a rate or block size the host sets
// while the plug-in is on is taken as if the host had switched it off and on around the call.

#include "PlainHostCases.h"
#include "PlainVst2Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
    using namespace plainvst2;

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    constexpr float live = 0.0f, eco = 1.0f / 3.0f, precise = 2.0f / 3.0f, insane = 1.0f;

    // Stereo sines at -6 dBFS on the main input and silence on the sidechain, block by block.
    class Signal
    {
    public:
        explicit Signal (int length) : left ((size_t) length), right ((size_t) length), silence ((size_t) blockSize, 0.0f)
        {
            for (int i = 0; i < length; ++i)
            {
                left[(size_t) i] = 0.5f * (float) std::sin (2.0 * M_PI * 440.0 * i / sampleRate);
                right[(size_t) i] = 0.5f * (float) std::sin (2.0 * M_PI * 550.0 * i / sampleRate);
            }
        }

        float largestStep() const
        {
            return std::max (largestStepOf (left, 0, (int) left.size()), largestStepOf (right, 0, (int) right.size()));
        }

        static float largestStepOf (const std::vector<float>& channel, int from, int to)
        {
            float largest = 0.0f;

            for (int i = std::max (from, 1); i < to; ++i)
                largest = std::max (largest, std::fabs (channel[(size_t) i] - channel[(size_t) i - 1]));

            return largest;
        }

        std::vector<float> left, right, silence;
    };

    class PlainVst2HostTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            std::string error;
            ASSERT_TRUE (host.load (KAVOR_VST2_FILE, error)) << error;
            ASSERT_EQ (host.numInputs(), 4);
            ASSERT_EQ (host.numOutputs(), 2);
            quality = host.findParameter ("Quality");
            ASSERT_GE (quality, 0);
        }

        // Runs `signal` from `from` to `to` (whole blocks) into `left`/`right`.
        void run (const Signal& signal, int from, int to, std::vector<float>& left, std::vector<float>& right)
        {
            left.resize (signal.left.size());
            right.resize (signal.right.size());

            for (int at = from; at < to; at += blockSize)
            {
                host.process ({ &signal.left[(size_t) at], &signal.right[(size_t) at], signal.silence.data(), signal.silence.data() },
                              { &left[(size_t) at], &right[(size_t) at] }, blockSize);
                host.idle();
            }
        }

        // Long enough for the plug-in's message thread to pass on what the audio thread asked for.
        void settle()
        {
            host.runFor (0.3);
        }

        // The largest difference between the output and the input `delay` samples earlier, over [from, to).
        static float differenceFromDelayedInput (const Signal& signal, const std::vector<float>& left,
                                                 const std::vector<float>& right, int delay, int from, int to)
        {
            float largest = 0.0f;

            for (int i = from; i < to; ++i)
            {
                largest = std::max (largest, std::fabs (left[(size_t) i] - signal.left[(size_t) (i - delay)]));
                largest = std::max (largest, std::fabs (right[(size_t) i] - signal.right[(size_t) (i - delay)]));
            }

            return largest;
        }

        PlainVst2Host host;
        int quality = -1;
    };

    TEST_F (PlainVst2HostTest, BypassFadesToTheInputDelayedByTheLatencyWithoutAClick)
    {
        char canDo[] = "bypass";
        EXPECT_EQ (host.dispatch (effCanDo, 0, 0, canDo), 1);

        host.setParameter (quality, precise);
        host.start (sampleRate, blockSize);
        settle();
        const int latency = host.latency();
        ASSERT_GT (latency, 0);

        // One second processed, one bypassed, one processed again.
        const int second = 48000 / blockSize * blockSize;
        const Signal signal (3 * second);
        std::vector<float> left, right;

        run (signal, 0, second, left, right);
        EXPECT_EQ (host.dispatch (effSetBypass, 0, 1), 1);
        run (signal, second, 2 * second, left, right);
        EXPECT_EQ (host.dispatch (effSetBypass, 0, 0), 1);
        run (signal, 2 * second, 3 * second, left, right);

        const int half = second / 2;
        EXPECT_LT (differenceFromDelayedInput (signal, left, right, latency, second + half, 2 * second), 1.0e-6f)
            << "bypassed output is not the input delayed by " << latency << " samples";
        EXPECT_GT (differenceFromDelayedInput (signal, left, right, latency, 2 * second + half, 3 * second), 0.01f)
            << "still bypassed after bypass off";

        const float allowed = 1.25f * signal.largestStep();

        for (const auto& [label, from, to] : { std::tuple { "bypass on", second, second + half },
                                               std::tuple { "bypass off", 2 * second, 2 * second + half } })
        {
            const float step = std::max (Signal::largestStepOf (left, from, to), Signal::largestStepOf (right, from, to));
            std::printf ("%s: largest step %.5f, the input's own %.5f\n", label, step, signal.largestStep());
            EXPECT_LE (step, allowed) << label << ": a click (input steps reach " << signal.largestStep() << ")";
        }
    }

    TEST_F (PlainVst2HostTest, QualityChangeWhileRunningAnnouncesTheNewLatency)
    {
        host.setParameter (quality, live);
        host.start (sampleRate, blockSize);
        settle();
        ASSERT_EQ (host.latency(), 0);

        const int announced = host.callsOf (audioMasterIOChanged);
        const auto before = std::chrono::steady_clock::now();
        host.setParameter (quality, precise);

        ASSERT_TRUE (host.waitForCall (audioMasterIOChanged, announced, 1.0, true))
            << "no latency change announced within a second";
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - before;
        std::printf ("latency change announced after %.0f ms: %d samples\n", took.count() * 1000.0, host.latency());

        // The announced latency is the real one: bypassed, the output is the input that much later.
        const int latency = host.latency();
        ASSERT_GT (latency, 0);
        host.dispatch (effSetBypass, 0, 1);

        const int second = 48000 / blockSize * blockSize;
        const Signal signal (second);
        std::vector<float> left, right;
        run (signal, 0, second, left, right);
        EXPECT_LT (differenceFromDelayedInput (signal, left, right, latency, second / 2, second), 1.0e-6f);
    }

    TEST_F (PlainVst2HostTest, TailSizeIsTheLatencyOfEachQuality)
    {
        host.start (sampleRate, blockSize);

        for (const auto& [label, value] : { std::pair { "Eco", eco }, std::pair { "Precise", precise }, std::pair { "Insane", insane } })
        {
            host.setParameter (quality, value);
            settle();
            const auto tail = host.dispatch (effGetTailSize);
            EXPECT_GT (host.latency(), 0) << label;
            EXPECT_NEAR ((double) tail, (double) host.latency(), 1.0) << label;
        }
    }

    TEST_F (PlainVst2HostTest, PinsAreStereoPairsWithTheSidechainNamed)
    {
        struct Pin
        {
            int32_t opcode;
            int index;
            int32_t flags;
            const char* label;
        };

        const int32_t active = pinIsActive | pinUseSpeaker;
        const Pin pins[] = {
            { effGetInputProperties,  0, active | pinIsStereo, "Input" },
            { effGetInputProperties,  1, active,               "Input" },
            { effGetInputProperties,  2, active | pinIsStereo, "Sidechain" },
            { effGetInputProperties,  3, active,               "Sidechain" },
            { effGetOutputProperties, 0, active | pinIsStereo, "Output" },
            { effGetOutputProperties, 1, active,               "Output" },
        };

        for (const auto& pin : pins)
        {
            PinProperties properties;
            std::memset (&properties, 0x55, sizeof (properties));
            const auto label = std::string (pin.opcode == effGetInputProperties ? "input " : "output ") + std::to_string (pin.index);

            EXPECT_EQ (host.dispatch (pin.opcode, pin.index, 0, &properties), 1) << label;
            EXPECT_EQ (properties.flags, pin.flags) << label;
            EXPECT_EQ (properties.arrangementType, speakerArrangementStereo) << label;
            EXPECT_NE (std::string (properties.label, strnlen (properties.label, sizeof (properties.label))).find (pin.label),
                       std::string::npos) << label << ": " << std::string (properties.label, 8);
        }

        PinProperties beyond {};
        EXPECT_EQ (host.dispatch (effGetInputProperties, 4, 0, &beyond), 0);
    }

    // RMS level in dB of a block.
    float levelOf (const std::vector<float>& channel, int from, int frames)
    {
        double sum = 0.0;

        for (int i = from; i < from + frames; ++i)
            sum += (double) channel[(size_t) i] * channel[(size_t) i];

        return (float) (10.0 * std::log10 (std::max (sum / frames, 1.0e-30)));
    }

    TEST_F (PlainVst2HostTest, LoadingTheCurrentStateWhileAudioRunsChangesNothingHeard)
    {
        // A state with Output at -12 dB, the threshold at 0 dB and Quality at Live: the values a
        // load's reset would replace (the Default program has 0 dB, -20 dB and Precise) are heard
        // at once as a level jump and seen as a latency change.
        host.setParameter (host.findParameter ("Output"), 0.0f);
        host.setParameter (host.findParameter ("Thresh."), 1.0f);
        host.setParameter (quality, live);
        host.start (sampleRate, blockSize);
        settle();
        ASSERT_EQ (host.latency(), 0);
        const auto state = host.getState();
        ASSERT_GT (state.size(), 8u);

        // 375 Hz: two whole periods a block, so that every block of a steady output has one level.
        const int second = 48000 / blockSize * blockSize;
        std::vector<float> tone ((size_t) blockSize), silence ((size_t) blockSize, 0.0f);

        for (int i = 0; i < blockSize; ++i)
            tone[(size_t) i] = 0.5f * (float) std::sin (2.0 * M_PI * 375.0 * i / sampleRate);

        std::vector<float> left ((size_t) 3 * second), right ((size_t) 3 * second);
        auto playBlock = [&] (int at)
        {
            host.process ({ tone.data(), tone.data(), silence.data(), silence.data() },
                          { &left[(size_t) at], &right[(size_t) at] }, blockSize);
        };

        for (int at = 0; at < second; at += blockSize)
            playBlock (at);

        const float steady = levelOf (left, second - blockSize, blockSize);
        const int announced = host.callsOf (audioMasterIOChanged);

        // Two seconds at the pace of real time, with the same state loaded again and again beside
        // them: back to back for the first, 30 to 50 ms apart for the second.
        std::atomic<bool> playing { true };
        int loads = 0;
        std::thread loader ([&]
        {
            const auto start = std::chrono::steady_clock::now();

            while (playing.load())
            {
                host.setState (state);
                ++loads;

                if (std::chrono::steady_clock::now() - start > std::chrono::seconds (1))
                    std::this_thread::sleep_for (std::chrono::milliseconds (30 + loads % 21));
            }
        });

        const auto blockTime = std::chrono::duration<double> (blockSize / sampleRate);
        auto due = std::chrono::steady_clock::now();

        for (int at = second; at < 3 * second; at += blockSize)
        {
            playBlock (at);
            due += std::chrono::duration_cast<std::chrono::steady_clock::duration> (blockTime);
            std::this_thread::sleep_until (due);
        }

        playing.store (false);
        loader.join();

        int offBlocks = 0;
        float largest = 0.0f;

        for (int at = second; at < 3 * second; at += blockSize)
        {
            const float difference = std::fabs (levelOf (left, at, blockSize) - steady);
            offBlocks += difference > 0.1f ? 1 : 0;
            largest = std::max (largest, difference);
        }

        std::printf ("%d loads beside %d blocks: %d blocks off by more than 0.1 dB (largest %.2f dB)\n",
                     loads, 2 * second / blockSize, offBlocks, largest);
        EXPECT_GT (loads, 20);
        EXPECT_EQ (offBlocks, 0) << "largest difference from the steady level " << largest << " dB";
        EXPECT_EQ (host.latency(), 0);
        EXPECT_EQ (host.callsOf (audioMasterIOChanged), announced) << "the latency changed while the same state loaded";
    }

    TEST_F (PlainVst2HostTest, ProgramChangeRefreshesTheHostDisplay)
    {
        host.start (sampleRate, blockSize);
        settle();
        const int refreshes = host.callsOf (audioMasterUpdateDisplay);

        host.dispatch (effSetProgram, 0, 2);

        EXPECT_EQ (host.dispatch (effGetProgram), 2);
        EXPECT_TRUE (host.waitForCall (audioMasterUpdateDisplay, refreshes, 1.0, true))
            << "no display refresh within a second of a program change";
    }

    //==============================================================================
    // A rate or maximum block size set while the plug-in is on. Audacity sets 44.1 kHz and 8192,
    // switches the plug-in on, and only then sets its project's rate; a plug-in that took a rate
    // only when switched on would run at the wrong one. What the host sets while the plug-in is on
    // must sound, and report its latency, exactly as if the host had switched the plug-in off
    // before the call and on after it (a rate that is no rate, too: silence until a real one
    // comes); the same value again, or a block size of none, changes nothing, so nothing is reset.

    struct Setting
    {
        enum Kind { rate, block } kind;
        double value;
    };

    struct WhileOnCase
    {
        const char* name;
        double startRate;
        int startBlock;
        int blocksBefore;                // played before the settings
        std::vector<Setting> settings;   // sent while on, one after the other
        bool takesEffect;                // as if switched off and on around them; otherwise as if never sent
        double rateAfter;
        int blockAfter;
        int blocksAfter;
    };

    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();

    const WhileOnCase whileOnCases[] = {
        // Audacity's order, before the first block.
        { "AudacityAt48k",  44100.0, 8192, 0, { { Setting::rate, 48000.0 }, { Setting::block, 8192 } }, true, 48000.0, 8192, 12 },
        { "AudacityAt96k",  44100.0, 8192, 0, { { Setting::rate, 96000.0 }, { Setting::block, 8192 } }, true, 96000.0, 8192, 24 },
        { "AudacityAt44k1", 44100.0, 8192, 0, { { Setting::rate, 44100.0 }, { Setting::block, 8192 } }, false, 44100.0, 8192, 12 },
        // While playing.
        { "RateUpWhilePlaying",   48000.0, 512, 100, { { Setting::rate, 96000.0 } }, true, 96000.0, 512, 300 },
        { "RateDownWhilePlaying", 96000.0, 512, 200, { { Setting::rate, 44100.0 } }, true, 44100.0, 512, 150 },
        { "BlockUpWhilePlaying",   48000.0, 256, 200, { { Setting::block, 4096 } }, true, 48000.0, 4096, 20 },
        { "BlockDownWhilePlaying", 48000.0, 4096, 12, { { Setting::block, 256 } }, true, 48000.0, 256, 200 },
        { "RateAndBlockWhilePlaying", 48000.0, 512, 100, { { Setting::rate, 88200.0 }, { Setting::block, 1024 } }, true, 88200.0, 1024, 150 },
        // Rates that are no rate: silent, and a real rate after them plays as if just switched on.
        { "NoRateWhilePlaying", 48000.0, 512, 100, { { Setting::rate, 0.0 } }, true, 0.0, 512, 50 },
        { "BelowOneHertzWhilePlaying", 48000.0, 512, 100, { { Setting::rate, 0.1 } }, true, 0.1, 512, 50 },
        { "NoRatesThenARealOne", 48000.0, 512, 100,
          { { Setting::rate, 0.0 }, { Setting::rate, -48000.0 }, { Setting::rate, nan }, { Setting::rate, infinity },
            { Setting::rate, 48000.0 } }, true, 48000.0, 512, 100 },
        // Nothing to take: the same again, or a block size of none.
        { "SameRateAndBlockAgain", 48000.0, 512, 100, { { Setting::rate, 48000.0 }, { Setting::block, 512 } }, false, 48000.0, 512, 100 },
        { "NoBlockSize", 48000.0, 512, 100, { { Setting::block, 0 }, { Setting::block, -512 }, { Setting::block, 512 } },
          false, 48000.0, 512, 100 },
    };

    void PrintTo (const WhileOnCase& c, std::ostream* os)   { *os << c.name; }

    // Tone bursts, loud and quiet in turn, so that attack and release are heard: the same samples
    // at every rate and block size.
    float burstSample (long i)
    {
        const double level = (i / 3000) % 2 == 0 ? 0.5 : 0.05;
        return (float) (level * std::sin (2.0 * M_PI * 0.0213 * (double) i));
    }

    // Plays blocks of the bursts into a plug-in, keeping every output sample.
    class BurstPlayer
    {
    public:
        explicit BurstPlayer (PlainVst2Host& h) : host (h) {}

        void play (int blocks, int block)
        {
            std::vector<float> left ((size_t) block), right ((size_t) block), silence ((size_t) block, 0.0f);
            std::vector<float> outLeft ((size_t) block), outRight ((size_t) block);

            for (int b = 0; b < blocks; ++b)
            {
                for (int i = 0; i < block; ++i)
                    left[(size_t) i] = right[(size_t) i] = burstSample (position + i);

                host.process ({ left.data(), right.data(), silence.data(), silence.data() },
                              { outLeft.data(), outRight.data() }, block);
                output.insert (output.end(), outLeft.begin(), outLeft.end());
                output.insert (output.end(), outRight.begin(), outRight.end());
                position += block;
            }
        }

        std::vector<float> output;

    private:
        PlainVst2Host& host;
        long position = 0;
    };

    class SetWhileOnTest : public ::testing::TestWithParam<WhileOnCase>
    {
    };

    TEST_P (SetWhileOnTest, SoundsAndReportsAsIfSwitchedOffAndOnAroundIt)
    {
        const auto& c = GetParam();
        PlainVst2Host subject, reference;
        std::string error;
        ASSERT_TRUE (subject.load (KAVOR_VST2_FILE, error)) << error;
        ASSERT_TRUE (reference.load (KAVOR_VST2_FILE, error)) << error;

        // One state for both, so that they differ in nothing but the calls.
        reference.setState (subject.getState());

        BurstPlayer subjectPlayer (subject), referencePlayer (reference);
        subject.start (c.startRate, c.startBlock);
        subjectPlayer.play (c.blocksBefore, c.startBlock);

        if (c.blocksBefore > 0 || ! c.takesEffect)
        {
            reference.start (c.startRate, c.startBlock);
            referencePlayer.play (c.blocksBefore, c.startBlock);
        }

        // Notices of the start go out first, so that any later one answers the settings.
        subject.idleFor (0.3);
        const int latencyBefore = subject.latency();
        const int noticesBefore = subject.callsOf (audioMasterIOChanged);
        const auto stateBefore = subject.getState();

        for (const auto& setting : c.settings)
        {
            // A rate or size that is none goes out as it is, while the host keeps its own.
            const bool usable = std::isfinite (setting.value) && setting.value > 0.0;

            if (setting.kind == Setting::rate)
                usable ? subject.setSampleRate (setting.value)
                       : (void) subject.dispatch (effSetSampleRate, 0, 0, nullptr, (float) setting.value);
            else
                usable ? subject.setBlockSize ((int) setting.value)
                       : (void) subject.dispatch (effSetBlockSize, 0, (intptr_t) setting.value);
        }

        EXPECT_TRUE (subject.getState() == stateBefore) << c.name << ": the state changed";

        if (c.takesEffect)
        {
            reference.stop();
            reference.start (c.rateAfter, c.blockAfter);
        }

        subjectPlayer.play (c.blocksAfter, c.blockAfter);
        referencePlayer.play (c.blocksAfter, c.blockAfter);

        ASSERT_EQ (subjectPlayer.output.size(), referencePlayer.output.size());
        EXPECT_TRUE (std::all_of (subjectPlayer.output.begin(), subjectPlayer.output.end(),
                                  [] (float x) { return std::isfinite (x); }))
            << c.name << ": NaN or infinity in the output";
        size_t firstDifference = subjectPlayer.output.size();
        float largest = 0.0f;

        for (size_t i = 0; i < subjectPlayer.output.size(); ++i)
        {
            const float difference = std::fabs (subjectPlayer.output[i] - referencePlayer.output[i]);

            if (! (difference == 0.0f))
                firstDifference = std::min (firstDifference, i);

            largest = std::max (largest, difference);
        }

        std::printf ("%s: latency %d -> %d (the reference: %d), largest difference %g\n",
                     c.name, latencyBefore, subject.latency(), reference.latency(), (double) largest);
        EXPECT_EQ (firstDifference, subjectPlayer.output.size())
            << c.name << ": output differs from sample " << firstDifference << " of " << subjectPlayer.output.size()
            << " (interleaved by block and channel) by up to " << largest;
        EXPECT_EQ (subject.latency(), reference.latency()) << c.name << ": reported latency";

        if (reference.latency() != latencyBefore)
        {
            EXPECT_TRUE (subject.waitForCall (audioMasterIOChanged, noticesBefore, 1.0, false))
                << c.name << ": the host was not told of the latency change (" << latencyBefore << " -> "
                << subject.latency() << ")";
        }
        else
        {
            subject.idleFor (0.3);
            EXPECT_EQ (subject.callsOf (audioMasterIOChanged), noticesBefore) << c.name << ": a latency notice for no change";
        }
    }

    INSTANTIATE_TEST_SUITE_P (Cases, SetWhileOnTest, ::testing::ValuesIn (whileOnCases),
                              [] (const ::testing::TestParamInfo<WhileOnCase>& info) { return std::string (info.param.name); });

    // Audio on its own thread while the host's thread changes the rate and the block size again
    // and again, as a host does when its project's rate changes during playback: every call
    // returns, no sample is NaN or infinite, and the last rate is the one that plays.
    std::string changeRatesBesideAudio()
    {
        PlainVst2Host host, fresh;
        std::string error;

        if (! host.load (KAVOR_VST2_FILE, error) || ! fresh.load (KAVOR_VST2_FILE, error))
            return error;

        constexpr int block = 256;
        host.start (44100.0, block);
        fresh.start (96000.0, block);

        std::atomic<bool> done { false };
        std::atomic<int> nonFinite { 0 }, blocks { 0 };
        std::vector<float> lastBlock ((size_t) block);

        std::thread audio ([&]
        {
            BurstPlayer player (host);

            while (! done.load())
            {
                player.play (1, block);
                nonFinite += std::all_of (player.output.begin(), player.output.end(),
                                          [] (float x) { return std::isfinite (x); }) ? 0 : 1;
                std::copy (player.output.end() - block, player.output.end(), lastBlock.begin());
                player.output.clear();
                ++blocks;
                std::this_thread::sleep_for (std::chrono::microseconds (500));
            }
        });

        const double rates[] = { 48000.0, 88200.0, 44100.0, 96000.0, 96000.0 };
        const int sizes[] = { 256, 1024, 512 };

        for (int round = 0; round < 200; ++round)
        {
            host.setSampleRate (rates[round % 5]);

            if (round % 7 == 0)
                host.setBlockSize (sizes[round % 3]);

            host.idle();
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }

        host.setSampleRate (96000.0);
        const int blocksAtTheEnd = blocks.load();

        while (blocks.load() < blocksAtTheEnd + 100)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        done.store (true);
        audio.join();

        std::ostringstream failures;
        std::printf ("%d blocks played beside 200 rate changes; latency %d (a fresh instance at 96 kHz: %d)\n",
                     blocks.load(), host.latency(), fresh.latency());

        if (nonFinite.load() > 0)
            failures << nonFinite.load() << " blocks held NaN or infinity\n";

        if (host.latency() != fresh.latency())
            failures << "latency " << host.latency() << ", at 96 kHz it is " << fresh.latency() << "\n";

        if (std::all_of (lastBlock.begin(), lastBlock.end(), [] (float x) { return x == 0.0f; }))
            failures << "silent after the last rate change\n";

        return failures.str();
    }

    TEST (SetWhileOnBesideAudioTest, EveryCallReturnsAndTheLastRatePlays)
    {
        // In a process of its own (started afresh, not forked beside the plug-in's threads), so
        // that a crash fails this test alone.
        GTEST_FLAG_SET (death_test_style, "threadsafe");
        EXPECT_EXIT (plainhostcases::runAndExit (changeRatesBesideAudio), ::testing::ExitedWithCode (0), "")
            << "crashed, or failed as the lines above say";
    }
}
