// The built VST2 plug-in driven by a host written without JUCE and without our VST2 header: the
// opcodes a real host sends (bypass, tail, pins, programs) and the calls it expects back (latency
// and display changes) must carry their customary numbers.

#include "PlainVst2Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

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
}
