// The built VST3 and VST2 deliverables in the project's host: parameters, programs, every stereo
// configuration and quality at two rates on each bus layout, latency against an impulse, and
// state moved bit-exactly into a fresh instance.

#include "PluginHost.h"
#include "framework/params/ParamManager.h"
#include "product/processor/KavorParameters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
    struct Deliverable
    {
        const char* label;
        const char* path;
        bool hasMonoBus;   // JUCE hosts VST2 as fixed stereo pins
    };

    void PrintTo (const Deliverable& d, std::ostream* os) { *os << d.label; }

    const Deliverable deliverables[] = {
        { "VST3", KAVOR_VST3_FILE, true },
        { "VST2", KAVOR_VST2_FILE, false },
    };

    // Display names in host order, and the Default preset's texts (unit included).
    const char* const expectedNames[44] = {
        "Input", "SC Filter Freq", "SC Filter On", "SC Rotator", "Attack", "Att.Mod", "Release", "Ratio",
        "Thresh.", "Knee", "Makeup", "DualStage", "SecondaryAttack", "SecondaryRelease", "SecondAttackMix",
        "Feedback", "ReleaseRelaxed", "RatioSpecial", "MidEQ", "MidEQOn", "MidEQMode", "Limiter", "Lim. Active",
        "SaturationOn", "Saturation", "SatDrive", "LoFi", "DryMix", "Output", "StereoLink", "StereoLinkType",
        "StereoLinkCrossover", "Mode", "Quality", "Bypass", "Sidechain Mode", "Delta", "Width.Thresh",
        "Width.Makeup", "Meter Range", "Meter Mode", "Meter Source", "Meter Speed", "MasterBypass"
    };

    const char* const stereoModes[7] = { "Mono", "Left", "Right", "Sum", "Diff", "Sum Diff", "Stereo" };
    const char* const qualities[4] = { "Live", "Eco", "Precise", "Insane" };

    class ProductHostTest : public ::testing::TestWithParam<Deliverable>
    {
    protected:
        std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 44100.0)
        {
            juce::String error;
            auto plugin = kavorhost::loadPlugin (juce::File (GetParam().path), sampleRate, 256, error);
            EXPECT_NE (plugin, nullptr) << GetParam().label << ": " << error;
            return plugin;
        }

        static void set (juce::AudioPluginInstance& plugin, const juce::String& assignment)
        {
            juce::String error;
            ASSERT_TRUE (kavorhost::setParameterFromAssignment (plugin, assignment, error)) << error;
        }

        /** Normalised values: a VST2 host cannot turn a display text into a value. */
        static void setNormalised (juce::AudioPluginInstance& plugin, const juce::String& name, double value)
        {
            set (plugin, name + "=@" + juce::String (value, 9));
        }

        static juce::AudioBuffer<double> signal (int channels, int length, double rate, double level = 0.5)
        {
            juce::AudioBuffer<double> b (channels, length);

            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < length; ++i)
                    b.setSample (ch, i, level * std::sin (2.0 * juce::MathConstants<double>::pi * (220.0 + 330.0 * ch) * i / rate));

            return b;
        }

        /** A short render that hands the parameters set so far to the plug-in (a VST3 host passes
            them with the next process call), so that the next prepare starts from them. */
        static void settle (juce::AudioPluginInstance& plugin, const kavorhost::RenderOptions& options)
        {
            const auto quiet = signal (2, 2048, options.sampleRate, 0.0);
            kavorhost::render (plugin, quiet, &quiet, options);
        }

        /** Runs the message loop until the host's copy of every parameter holds the reference's
            value (false after a generous time). */
        static bool waitForHostView (juce::AudioPluginInstance& plugin, const ParamManager& reference)
        {
            const auto deadline = juce::Time::getMillisecondCounter() + 20000;

            for (;;)
            {
                bool matches = true;

                for (int i = 0; i < KavorParameters::count; ++i)
                    if (plugin.getParameters()[i]->getValue() != reference.getParam (i)->getNormalisedValue())
                        matches = false;

                if (matches)
                    return true;

                if (juce::Time::getMillisecondCounter() > deadline)
                    return false;

                juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            }
        }
    };

    TEST_P (ProductHostTest, ListsTheFortyFourParametersWithNamesAndTexts)
    {
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        const auto& parameters = plugin->getParameters();

        // The VST3 wrapper adds its program parameter after ours.
        ASSERT_GE (parameters.size(), 44);
        ASSERT_LE (parameters.size(), 45);

        for (int i = 0; i < 44; ++i)
        {
            EXPECT_EQ (parameters[i]->getName (1024), juce::String (expectedNames[i])) << "parameter " << i;
            EXPECT_TRUE (parameters[i]->getCurrentValueAsText().isNotEmpty()) << "parameter " << i;
        }

        // Texts of the Default preset, and a text read back after a change.
        EXPECT_EQ (parameters[8]->getCurrentValueAsText(), "-20.0");
        EXPECT_EQ (parameters[32]->getCurrentValueAsText(), "Stereo");
        EXPECT_EQ (parameters[33]->getCurrentValueAsText(), "Precise");
        EXPECT_EQ (parameters[8]->getLabel(), "dB");

        // Only VST3 can ask for the text of a value other than the current one.
        if (GetParam().hasMonoBus)
        {
            EXPECT_EQ (parameters[3]->getText (1.0f, 1024), "Hilbert");
            EXPECT_EQ (parameters[35]->getText (1.0f, 1024), "Ext. SC");
        }
    }

    TEST_P (ProductHostTest, SelectsEachProgram)
    {
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        ASSERT_EQ (plugin->getNumPrograms(), 38);
        EXPECT_EQ (plugin->getProgramName (0), "Default");

        // The same bank outside the plug-in, stepped through the same programs, tells what the
        // host's view of each parameter must come to.
        std::unique_ptr<ParamManager> reference (KavorParameters::create());
        juce::Array<juce::MemoryBlock> states;

        const auto select = [&] (int program)
        {
            plugin->setCurrentProgram (program);
            reference->selectPreset (program, true);

            juce::MemoryBlock state;
            plugin->getStateInformation (state);

            // A VST3 plug-in reports a program's values from its own message thread. Until that
            // report has landed, the next process call would hand the host's copies of the old
            // program's values back to the plug-in, as it would in any host that switches programs
            // faster than the plug-in can report them.
            EXPECT_TRUE (waitForHostView (*plugin, *reference)) << "program " << program;

            // With the host's copies up to date, processing leaves the program as it is.
            settle (*plugin, {});
            juce::MemoryBlock afterProcessing;
            plugin->getStateInformation (afterProcessing);
            EXPECT_EQ (afterProcessing, state) << "program " << program << " changed while processing";

            EXPECT_EQ (plugin->getCurrentProgram(), program);
            return state;
        };

        for (int p = 0; p < 14; ++p)
        {
            const auto state = select (p);
            EXPECT_TRUE (plugin->getProgramName (p).isNotEmpty()) << "program " << p;

            for (int other = 0; other < states.size(); ++other)
                EXPECT_NE (state, states.getReference (other)) << "programs " << other << " and " << p << " hold the same values";

            states.add (state);
        }

        // The host's own view of the values follows the program, texts included.
        EXPECT_EQ (select (9), states.getReference (9));
        EXPECT_EQ (plugin->getParameters()[28]->getCurrentValueAsText(), "-1.1") << "Output of \"Less Colorful\"";
        EXPECT_EQ (plugin->getParameters()[12]->getCurrentValueAsText(), "149") << "SecondaryAttack of \"Less Colorful\"";

        EXPECT_EQ (select (0), states.getReference (0)) << "program 0 does not come back";
    }

    TEST_P (ProductHostTest, RendersEveryConfigurationAndQualityFinite)
    {
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);

        for (const double rate : { 44100.0, 96000.0 })
        {
            const auto input = signal (2, 1024, rate);
            const auto sidechain = signal (2, 1024, rate, 0.25);

            for (const bool mono : { false, true })
            {
                if (mono && ! GetParam().hasMonoBus)
                    continue;

                for (const bool useSidechain : { false, true })
                {
                    for (const bool useDouble : { false, true })
                    {
                        for (int q = 0; q < 4; ++q)
                        {
                            for (int m = 0; m < 7; ++m)
                            {
                                setNormalised (*plugin, "Quality", q / 3.0);
                                setNormalised (*plugin, "Mode", m / 6.0);
                                setNormalised (*plugin, "Sidechain Mode", useSidechain ? 1.0 : 0.0);

                                kavorhost::RenderOptions options;
                                options.sampleRate = rate;
                                options.blockSize = 256;
                                options.monoMainBus = mono;
                                options.useSidechain = useSidechain;
                                options.doublePrecision = useDouble;

                                const auto label = juce::String (GetParam().label) + " " + juce::String (rate) + " Hz "
                                                 + (mono ? "mono" : "stereo") + (useSidechain ? " + sidechain " : " ")
                                                 + (useDouble ? "double " : "float ") + qualities[q] + " " + stereoModes[m];

                                const auto result = kavorhost::render (*plugin, input, &sidechain, options);
                                ASSERT_TRUE (result.error.isEmpty()) << label << ": " << result.error;

                                double energy = 0.0;

                                for (int ch = 0; ch < result.output.getNumChannels(); ++ch)
                                    for (int i = 0; i < result.output.getNumSamples(); ++i)
                                    {
                                        const double s = result.output.getSample (ch, i);
                                        ASSERT_TRUE (std::isfinite (s)) << label << " channel " << ch << " frame " << i;
                                        energy += s * s;
                                    }

                                EXPECT_GT (energy, 0.0) << label;
                            }
                        }
                    }
                }
            }
        }
    }

    TEST_P (ProductHostTest, ReportedLatencyIsTheDelayOfAnImpulse)
    {
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);

        // A silent external sidechain compresses nothing; saturation and limiter off, so the
        // chain passes the impulse through, only delayed.
        for (const auto* a : { "Sidechain Mode=@1", "SaturationOn=@0", "Lim. Active=@0", "MidEQOn=@0", "DryMix=@0",
                               "Input=@0.5", "Makeup=@0.5", "Output=@0.5", "Mode=@1" })
            set (*plugin, a);

        for (const double rate : { 44100.0, 96000.0 })
        {
            for (int q = 0; q < 4; ++q)
            {
                setNormalised (*plugin, "Quality", q / 3.0);

                kavorhost::RenderOptions options;
                options.sampleRate = rate;
                options.blockSize = 256;
                options.useSidechain = true;
                settle (*plugin, options);

                const int length = 4096, at = 300;
                juce::AudioBuffer<double> impulse (2, length);
                impulse.clear();
                impulse.setSample (0, at, 0.5);
                impulse.setSample (1, at, 0.5);
                juce::AudioBuffer<double> silence (2, length);
                silence.clear();

                const auto result = kavorhost::render (*plugin, impulse, &silence, options);
                const auto label = juce::String (GetParam().label) + " " + juce::String (rate) + " Hz " + qualities[q];
                ASSERT_TRUE (result.error.isEmpty()) << label << ": " << result.error;

                int peak = 0;

                for (int i = 1; i < length; ++i)
                    if (std::fabs (result.output.getSample (0, i)) > std::fabs (result.output.getSample (0, peak)))
                        peak = i;

                EXPECT_GT (std::fabs (result.output.getSample (0, peak)), 0.1) << label;
                EXPECT_EQ (result.latencySamples, peak - at) << label;

                if (q == 0)
                    EXPECT_EQ (result.latencySamples, 0) << label;
            }
        }
    }

    TEST_P (ProductHostTest, StateRestoresBitExactlyIntoAFreshInstance)
    {
        auto first = load();
        ASSERT_NE (first, nullptr);

        for (const auto* a : { "Thresh.=@0.375", "Ratio=@0.9", "MidEQOn=@1", "MidEQMode=@0", "MidEQ=@0.75",
                               "Quality=@0.3333333", "Attack=@0.3", "Makeup=@0.65" })
            set (*first, a);

        kavorhost::RenderOptions options;
        options.sampleRate = 48000.0;
        options.blockSize = 256;
        settle (*first, options);

        juce::MemoryBlock saved;
        first->getStateInformation (saved);

        auto second = load();
        ASSERT_NE (second, nullptr);
        second->setStateInformation (saved.getData(), (int) saved.getSize());
        settle (*second, options);

        juce::MemoryBlock restored;
        second->getStateInformation (restored);
        EXPECT_EQ (saved, restored) << "parameters or seed differ";

        for (int i = 0; i < 44; ++i)
            EXPECT_EQ (first->getParameters()[i]->getCurrentValueAsText(), second->getParameters()[i]->getCurrentValueAsText())
                << "parameter " << i;

        const auto input = signal (2, 8192, options.sampleRate);
        const auto a = kavorhost::render (*first, input, nullptr, options);
        const auto b = kavorhost::render (*second, input, nullptr, options);
        ASSERT_TRUE (a.error.isEmpty() && b.error.isEmpty());

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_EQ (a.output.getSample (ch, i), b.output.getSample (ch, i)) << "channel " << ch << " frame " << i;

        // A third instance keeps its own seed, and with the mid EQ on its output differs.
        auto third = load();
        ASSERT_NE (third, nullptr);

        for (const auto* a3 : { "Thresh.=@0.375", "Ratio=@0.9", "MidEQOn=@1", "MidEQMode=@0", "MidEQ=@0.75",
                                "Quality=@0.3333333", "Attack=@0.3", "Makeup=@0.65" })
            set (*third, a3);

        settle (*third, options);
        const auto c = kavorhost::render (*third, input, nullptr, options);
        double difference = 0.0;

        for (int i = 0; i < input.getNumSamples(); ++i)
            difference = std::max (difference, std::fabs (a.output.getSample (0, i) - c.output.getSample (0, i)));

        EXPECT_GT (difference, 0.0) << "another seed should vary the mid EQ";
    }

    TEST_P (ProductHostTest, LoadingTheCurrentStateWhileAudioRunsChangesNothingHeard)
    {
        // Output -12 dB, threshold 0 dB, Quality Live: the values the reset a load starts with
        // would replace (0 dB, -20 dB, Precise) are heard at once, and Precise has a latency.
        constexpr double rate = 48000.0;
        constexpr int blockSize = 256;
        auto plugin = load (rate);
        ASSERT_NE (plugin, nullptr);
        setNormalised (*plugin, "Output", 0.0);
        setNormalised (*plugin, "Thresh.", 1.0);
        set (*plugin, "Quality=Live");

        plugin->setProcessingPrecision (juce::AudioProcessor::singlePrecision);
        plugin->enableAllBuses();
        plugin->setRateAndBufferSizeDetails (rate, blockSize);
        plugin->prepareToPlay (rate, blockSize);

        // 375 Hz: two whole periods a block, so that every block of a steady output has one level.
        juce::AudioBuffer<float> buffer (plugin->getTotalNumInputChannels(), blockSize);
        juce::MidiBuffer midi;
        auto playBlock = [&]
        {
            buffer.clear();

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 375.0 * i / rate));

            plugin->processBlock (buffer, midi);
            return juce::Decibels::gainToDecibels (buffer.getRMSLevel (0, 0, blockSize), -300.0f);
        };

        float steady = 0.0f;

        for (int i = 0; i < 200; ++i)
            steady = playBlock();

        juce::MemoryBlock state;
        plugin->getStateInformation (state);
        const int latency = plugin->getLatencySamples();
        ASSERT_EQ (latency, 0);

        // Two seconds at the pace of real time on an audio thread, the same state loaded again
        // and again on this (the message) thread, as hosts load states.
        std::atomic<bool> playing { true };
        std::atomic<int> offBlocks { 0 };
        std::atomic<float> largest { 0.0f };
        std::thread audio ([&]
        {
            const auto blockTime = std::chrono::duration_cast<std::chrono::steady_clock::duration> (
                std::chrono::duration<double> (blockSize / rate));
            auto due = std::chrono::steady_clock::now();

            for (int b = 0; b < (int) (2.0 * rate) / blockSize; ++b)
            {
                const float difference = std::abs (playBlock() - steady);
                offBlocks += difference > 0.1f ? 1 : 0;
                largest.store (juce::jmax (largest.load(), difference));
                due += blockTime;
                std::this_thread::sleep_until (due);
            }

            playing.store (false);
        });

        int loads = 0;

        while (playing.load())
        {
            plugin->setStateInformation (state.getData(), (int) state.getSize());
            ++loads;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (loads % 2 == 0 ? 1 : 30);
        }

        audio.join();
        plugin->releaseResources();

        std::printf ("%s: %d loads, %d blocks off by more than 0.1 dB (largest %.2f dB)\n",
                     GetParam().label, loads, offBlocks.load(), largest.load());
        EXPECT_GT (loads, 20);
        EXPECT_EQ (offBlocks.load(), 0) << "largest difference from the steady level " << largest.load() << " dB";
        EXPECT_EQ (plugin->getLatencySamples(), latency);
    }

    INSTANTIATE_TEST_SUITE_P (Deliverables, ProductHostTest, ::testing::ValuesIn (deliverables),
                              [] (const auto& info) { return std::string (info.param.label); });
}
