// What a host and its validator see of the built deliverables, block by block as a DAW drives
// them: the host's bypass reaches the DSP, no output sample is subnormal, NaN or infinite, a
// latency that host automation changes reaches the host with no editor open, the tail, buses and
// display refreshes a host reads, and display texts set the same values on both formats.

#include "PluginHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
    struct Deliverable
    {
        const char* label;
        const char* path;
    };

    void PrintTo (const Deliverable& d, std::ostream* os) { *os << d.label; }

    const Deliverable deliverables[] = {
        { "VST3", KAVOR_VST3_FILE },
        { "VST2", KAVOR_VST2_FILE },
    };

    const char* const qualities[4] = { "Live", "Eco", "Precise", "Insane" };

    /** One prepared plug-in fed block by block, the way a host plays it: parameters change
        between blocks, and every output sample is checked in the precision the host reads. */
    class Stream
    {
    public:
        Stream (juce::AudioPluginInstance& p, double rate, int blockSize, bool useDouble)
            : plugin (p), frames (blockSize), doublePrecision (useDouble)
        {
            plugin.setProcessingPrecision (useDouble ? juce::AudioProcessor::doublePrecision
                                                     : juce::AudioProcessor::singlePrecision);
            plugin.setRateAndBufferSizeDetails (rate, blockSize);
            plugin.prepareToPlay (rate, blockSize);
        }

        ~Stream() { plugin.releaseResources(); }

        /** Runs input (stereo) through the plug-in, calling beforeBlock with each block's first
            frame; returns the output. Counts subnormal and non-finite output samples. */
        juce::AudioBuffer<double> run (const juce::AudioBuffer<double>& input,
                                       const std::function<void (int)>& beforeBlock = {})
        {
            return doublePrecision ? runAs<double> (input, beforeBlock) : runAs<float> (input, beforeBlock);
        }

        int subnormals = 0;
        int nonFinite = 0;

    private:
        template <typename Sample>
        juce::AudioBuffer<double> runAs (const juce::AudioBuffer<double>& input, const std::function<void (int)>& beforeBlock)
        {
            const int channels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
            juce::AudioBuffer<Sample> block (channels, frames);
            juce::AudioBuffer<double> output (2, input.getNumSamples());
            juce::MidiBuffer midi;

            for (int start = 0; start < input.getNumSamples(); start += frames)
            {
                const int count = juce::jmin (frames, input.getNumSamples() - start);

                if (beforeBlock)
                    beforeBlock (start);

                block.setSize (channels, count, false, false, true);
                block.clear();

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < count; ++i)
                        block.setSample (ch, i, (Sample) input.getSample (ch, start + i));

                plugin.processBlock (block, midi);

                for (int ch = 0; ch < 2; ++ch)
                {
                    for (int i = 0; i < count; ++i)
                    {
                        const Sample s = block.getSample (ch, i);
                        subnormals += std::fpclassify (s) == FP_SUBNORMAL ? 1 : 0;
                        nonFinite += std::isfinite (s) ? 0 : 1;
                        output.setSample (ch, start + i, (double) s);
                    }
                }
            }

            return output;
        }

        juce::AudioPluginInstance& plugin;
        const int frames;
        const bool doublePrecision;
    };

    juce::AudioBuffer<double> noise (int length, double level, juce::int64 seed)
    {
        juce::Random random (seed);
        juce::AudioBuffer<double> b (2, length);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                b.setSample (ch, i, level * (2.0 * random.nextDouble() - 1.0));

        return b;
    }

    juce::AudioBuffer<double> sine (int length, double rate, double level)
    {
        juce::AudioBuffer<double> b (2, length);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                b.setSample (ch, i, level * std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / rate));

        return b;
    }

    /** The largest step between neighbouring output samples from frame `from` on. */
    double largestStep (const juce::AudioBuffer<double>& b, int from)
    {
        double step = 0.0;

        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            for (int i = juce::jmax (1, from); i < b.getNumSamples(); ++i)
                step = juce::jmax (step, std::abs (b.getSample (ch, i) - b.getSample (ch, i - 1)));

        return step;
    }

    class HostValidationTest : public ::testing::TestWithParam<Deliverable>
    {
    protected:
        std::unique_ptr<juce::AudioPluginInstance> load (double rate = 48000.0)
        {
            juce::String error;
            auto plugin = kavorhost::loadPlugin (juce::File (GetParam().path), rate, 512, error);
            EXPECT_NE (plugin, nullptr) << GetParam().label << ": " << error;
            return plugin;
        }

        static void set (juce::AudioPluginInstance& plugin, const juce::String& assignment)
        {
            juce::String error;
            ASSERT_TRUE (kavorhost::setParameterFromAssignment (plugin, assignment, error)) << error;
        }

        juce::String label (const juce::String& what) const   { return juce::String (GetParam().label) + " " + what; }
    };

    /** The latency the host knows once the plug-in's report has reached it. The plug-in's copy of
        JUCE reports from a message thread of its own, so a busy machine can deliver it after the
        host's queue has settled: wait for it, up to a second, as a host would see it arrive. */
    int reportedLatency (juce::AudioPluginInstance& plugin)
    {
        kavorhost::settleMessages();
        const auto deadline = juce::Time::getMillisecondCounter() + 1000;

        while (plugin.getLatencySamples() == 0 && juce::Time::getMillisecondCounter() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        return plugin.getLatencySamples();
    }

    TEST_P (HostValidationTest, HostBypassPassesTheInputDelayedByTheLatency)
    {
        const double rate = 48000.0;
        const int length = 24000;
        const auto input = noise (length, 0.5, 7);

        for (const int quality : { 1, 2 })
        {
            const auto renderWithBypass = [&] (bool bypassed)
            {
                auto plugin = load (rate);
                set (*plugin, "Quality=@" + juce::String (quality / 3.0, 9));
                set (*plugin, juce::String ("MasterBypass=@") + (bypassed ? "1" : "0"));
                Stream stream (*plugin, rate, 512, false);
                auto output = stream.run (input);
                return std::make_pair (output, reportedLatency (*plugin));
            };

            const auto [bypassedOutput, latency] = renderWithBypass (true);
            const auto [processedOutput, processedLatency] = renderWithBypass (false);
            const auto what = label (qualities[quality]);

            ASSERT_GT (latency, 0) << what;
            EXPECT_EQ (latency, processedLatency) << what;

            // After the fade into bypass (36 ms) the output is the input, only delayed; float in,
            // float out, so to the bit.
            const int settled = 4800;
            double largestDifference = 0.0, processedDifference = 0.0;

            for (int ch = 0; ch < 2; ++ch)
            {
                for (int i = settled; i < length; ++i)
                {
                    const double dry = (double) (float) input.getSample (ch, i - latency);
                    largestDifference = juce::jmax (largestDifference, std::abs (bypassedOutput.getSample (ch, i) - dry));
                    processedDifference = juce::jmax (processedDifference, std::abs (processedOutput.getSample (ch, i) - dry));
                }
            }

            EXPECT_EQ (largestDifference, 0.0) << what << ": bypassed output is not the delayed input";
            EXPECT_GT (processedDifference, 0.05) << what << ": the compressor should change this noise when not bypassed";
        }
    }

    TEST_P (HostValidationTest, SwitchingTheHostBypassMidRenderIsClickFree)
    {
        const double rate = 48000.0;
        const int length = 48000;
        const auto input = sine (length, rate, 0.3);

        for (const int quality : { 0, 2 })
        {
            auto plugin = load (rate);
            set (*plugin, "Quality=@" + juce::String (quality / 3.0, 9));
            auto* bypass = kavorhost::findParameter (*plugin, "MasterBypass");
            ASSERT_NE (bypass, nullptr);

            // Steady state on either side tells how large a step the signal itself makes.
            Stream stream (*plugin, rate, 256, false);
            const auto processed = stream.run (input);
            bypass->setValueNotifyingHost (1.0f);
            const auto dry = stream.run (input);
            const double ownStep = juce::jmax (largestStep (processed, 9600), largestStep (dry, 9600));

            // Now on and off again every 100 ms, in the middle of a block.
            const auto toggled = stream.run (input, [&] (int start)
            {
                if (start % 4800 < 256 && start > 0)
                    bypass->setValueNotifyingHost (bypass->getValue() >= 0.5f ? 0.0f : 1.0f);
            });

            const auto what = label (qualities[quality]);
            EXPECT_GT (ownStep, 0.0) << what;
            EXPECT_LE (largestStep (toggled, 0), 1.5 * ownStep) << what << ": a click where the bypass switched";
        }
    }

    TEST_P (HostValidationTest, FreshInstancesNeverOutputSubnormalNanOrInf)
    {
        for (const double rate : { 44100.0, 48000.0, 96000.0 })
        {
            // Noise, then silence: the filters' tails decay towards the subnormal range.
            auto input = noise ((int) rate, 0.5, 3);

            for (int ch = 0; ch < 2; ++ch)
                input.clear (ch, (int) rate / 4, (int) rate * 3 / 4);

            for (int quality = 0; quality < 4; ++quality)
            {
                for (const bool useDouble : { false, true })
                {
                    auto plugin = load (rate);
                    set (*plugin, "Quality=@" + juce::String (quality / 3.0, 9));

                    Stream stream (*plugin, rate, 512, useDouble);
                    stream.run (input);

                    const auto what = label (juce::String (rate) + " Hz " + qualities[quality] + (useDouble ? " double" : " float"));
                    EXPECT_EQ (stream.subnormals, 0) << what;
                    EXPECT_EQ (stream.nonFinite, 0) << what;
                }
            }
        }
    }

    TEST_P (HostValidationTest, AutomatedQualityChangeReachesTheHostWithNoEditorOpen)
    {
        const double rate = 48000.0;
        auto plugin = load (rate);
        ASSERT_EQ (plugin->getActiveEditor(), nullptr);
        set (*plugin, "Quality=Precise");
        set (*plugin, "Sidechain Mode=@1");   // a silent external sidechain leaves the impulse alone

        for (const auto* a : { "SaturationOn=@0", "Lim. Active=@0", "MidEQOn=@0", "DryMix=@0", "Mode=@1" })
            set (*plugin, a);

        Stream stream (*plugin, rate, 256, false);
        juce::AudioBuffer<double> silence (2, 4096);
        silence.clear();
        stream.run (silence);
        const int precise = reportedLatency (*plugin);
        ASSERT_GT (precise, 0);

        for (const auto* next : { "Live", "Insane", "Eco" })
        {
            // Host automation while audio runs: the plug-in takes the change on its audio thread.
            set (*plugin, juce::String ("Quality=") + next);
            stream.run (silence);

            // Whatever the wrapper and host do with it happens on the message thread.
            kavorhost::settleMessages();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
            const int reported = plugin->getLatencySamples();

            // An impulse through the running stream comes out exactly at the reported latency.
            juce::AudioBuffer<double> impulse (2, 4096);
            impulse.clear();
            const int at = 300;
            impulse.setSample (0, at, 0.5);
            impulse.setSample (1, at, 0.5);
            const auto output = stream.run (impulse);

            int peak = 0;

            for (int i = 1; i < output.getNumSamples(); ++i)
                if (std::abs (output.getSample (0, i)) > std::abs (output.getSample (0, peak)))
                    peak = i;

            const auto what = label (juce::String ("Precise -> ") + next);
            EXPECT_GT (std::abs (output.getSample (0, peak)), 0.1) << what;
            EXPECT_EQ (reported, peak - at) << what << ": the host compensates a latency the audio does not have";

            if (juce::String (next) == "Live")
                EXPECT_EQ (reported, 0) << what;
        }
    }

    TEST_P (HostValidationTest, HostsParameterTextsRefuseWhatNoValueShows)
    {
        auto plugin = load();

        for (const auto* bad : { "Quality=Fast", "Thresh.=-100", "Thresh.=loud", "Knee=3", "Quality=@2", "Quality=@x", "Nothing=1" })
        {
            const float before = kavorhost::findParameter (*plugin, "Quality")->getValue();
            juce::String error;
            EXPECT_FALSE (kavorhost::setParameterFromAssignment (*plugin, bad, error)) << label (bad);
            EXPECT_TRUE (error.isNotEmpty()) << label (bad);
            EXPECT_EQ (kavorhost::findParameter (*plugin, "Quality")->getValue(), before) << label (bad);
        }

        juce::String error;
        ASSERT_FALSE (kavorhost::setParameterFromAssignment (*plugin, "Quality=Fast", error));
        EXPECT_TRUE (error.contains ("Quality") && error.contains ("Fast")) << error;
    }

    /** Records what the plug-in told its host, from whichever thread it came. */
    struct HostNotices : public juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            latency += details.latencyChanged ? 1 : 0;
            display += (details.programChanged || details.parameterInfoChanged) ? 1 : 0;
        }

        /** Runs the message loop until `count` passes `known`; false after a second. */
        static bool arrives (const std::atomic<int>& count, int known)
        {
            const auto deadline = juce::Time::getMillisecondCounter() + 1000;

            while (count.load() <= known)
            {
                if (juce::Time::getMillisecondCounter() > deadline)
                    return false;

                juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            }

            return true;
        }

        std::atomic<int> latency { 0 }, display { 0 };
    };

    TEST_P (HostValidationTest, TheHostsOwnBypassFadesToTheDelayedInputAndBack)
    {
        // What a DAW's bypass button uses: on VST2 the bypass opcode, on VST3 the bypass parameter.
        const double rate = 48000.0;
        const int second = 48000;
        auto plugin = load (rate);
        set (*plugin, "Quality=Precise");
        auto* bypass = plugin->getBypassParameter();
        ASSERT_NE (bypass, nullptr);

        const auto input = sine (3 * second, rate, 0.5);
        Stream stream (*plugin, rate, 256, false);
        const auto output = stream.run (input, [&] (int start)
        {
            if (start / second != (start + 256) / second)
                bypass->setValueNotifyingHost (start < second ? 1.0f : 0.0f);
        });
        const int latency = reportedLatency (*plugin);
        ASSERT_GT (latency, 0) << label ("latency");

        double bypassedDifference = 0.0, processedDifference = 0.0;

        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = second + second / 2; i < 2 * second; ++i)
                bypassedDifference = juce::jmax (bypassedDifference, std::abs (output.getSample (ch, i) - (double) (float) input.getSample (ch, i - latency)));

            for (int i = 2 * second + second / 2; i < 3 * second; ++i)
                processedDifference = juce::jmax (processedDifference, std::abs (output.getSample (ch, i) - (double) (float) input.getSample (ch, i - latency)));
        }

        EXPECT_EQ (bypassedDifference, 0.0) << label ("bypassed output is not the input delayed by the latency");
        EXPECT_GT (processedDifference, 0.01) << label ("still bypassed after the host switched bypass off");
        EXPECT_LE (largestStep (output, 0), 1.25 * largestStep (input, 0)) << label ("a click where the bypass switched");
    }

    TEST_P (HostValidationTest, QualityChangeWhileRunningIsAnnouncedWithinASecond)
    {
        const double rate = 48000.0;
        auto plugin = load (rate);
        set (*plugin, "Quality=Live");
        HostNotices notices;
        plugin->addListener (&notices);

        Stream stream (*plugin, rate, 256, false);
        juce::AudioBuffer<double> silence (2, 12000);
        silence.clear();
        stream.run (silence);
        kavorhost::settleMessages();
        ASSERT_EQ (plugin->getLatencySamples(), 0);

        const int known = notices.latency.load();
        stream.run (silence, [&] (int start)
        {
            if (start == 0)
                set (*plugin, "Quality=Precise");
        });

        EXPECT_TRUE (HostNotices::arrives (notices.latency, known)) << label ("no latency notice");
        EXPECT_GT (reportedLatency (*plugin), 0) << label ("latency");
        plugin->removeListener (&notices);
    }

    TEST_P (HostValidationTest, TailIsTheLatencyOfEachQuality)
    {
        const double rate = 48000.0;
        juce::AudioBuffer<double> silence (2, 4096);
        silence.clear();

        for (const int quality : { 1, 2, 3 })
        {
            auto plugin = load (rate);
            set (*plugin, juce::String ("Quality=") + qualities[quality]);
            Stream stream (*plugin, rate, 256, false);
            stream.run (silence);

            const int latency = reportedLatency (*plugin);
            EXPECT_GT (latency, 0) << label (qualities[quality]);
            EXPECT_NEAR (plugin->getTailLengthSeconds() * rate, (double) latency, 1.0) << label (qualities[quality]);
        }
    }

    TEST_P (HostValidationTest, OffersAStereoInputAndAStereoSidechain)
    {
        auto plugin = load();
        ASSERT_EQ (plugin->getBusCount (true), 2) << label ("input buses");
        EXPECT_EQ (plugin->getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo()) << label ("main input");
        EXPECT_EQ (plugin->getBus (true, 1)->getCurrentLayout(), juce::AudioChannelSet::stereo()) << label ("sidechain");
        EXPECT_TRUE (plugin->getBus (true, 1)->getName().containsIgnoreCase ("Sidechain")) << label (plugin->getBus (true, 1)->getName());
        EXPECT_EQ (plugin->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo()) << label ("output");
    }

    TEST_P (HostValidationTest, ProgramChangeRefreshesTheHostsDisplay)
    {
        // A VST3 host changes programs through the program parameter it set itself, so it gets
        // the new values (SelectsEachProgram) but no restart; a VST2 host waits for the refresh.
        if (juce::String (GetParam().label) == "VST3")
            GTEST_SKIP() << "VST3 hosts get no display refresh for a program change of their own";

        auto plugin = load();
        HostNotices notices;
        plugin->addListener (&notices);
        kavorhost::settleMessages();

        const int known = notices.display.load();
        plugin->setCurrentProgram (2);

        EXPECT_EQ (plugin->getCurrentProgram(), 2) << label ("program");
        EXPECT_TRUE (HostNotices::arrives (notices.display, known)) << label ("no display refresh");
        plugin->removeListener (&notices);
    }

    INSTANTIATE_TEST_SUITE_P (Deliverables, HostValidationTest, ::testing::ValuesIn (deliverables),
                              [] (const auto& info) { return std::string (info.param.label); });

    /** Display texts of every kind (numbers in dB, ms, Hz, ratios, on/off and named modes), at
        the ends of ranges and between display steps, set the same values on both formats. */
    TEST (HostParameterTexts, TheSameTextsSetTheSameValuesOnVst3AndVst2)
    {
        const char* const assignments[] = {
            "Thresh.=-20", "Attack=30", "Quality=Eco", "SC Filter Freq=120", "Knee=0.3", "Ratio=4", "Mode=Sum Diff",
            "Lim. Active=On", "Release=1000", "Input=-6.5", "Output=6", "SC Rotator=Hilbert", "Sidechain Mode=Ext. SC",
            "Makeup=0", "DryMix=25", "Thresh.=-48", "MidEQOn=Off", "Feedback=On"
        };

        juce::String error;
        auto vst3 = kavorhost::loadPlugin (juce::File (KAVOR_VST3_FILE), 48000.0, 512, error);
        auto vst2 = kavorhost::loadPlugin (juce::File (KAVOR_VST2_FILE), 48000.0, 512, error);
        ASSERT_TRUE (vst3 != nullptr && vst2 != nullptr) << error;

        for (const auto* assignment : assignments)
        {
            juce::String e3, e2;
            ASSERT_TRUE (kavorhost::setParameterFromAssignment (*vst3, assignment, e3)) << assignment << ": " << e3;
            ASSERT_TRUE (kavorhost::setParameterFromAssignment (*vst2, assignment, e2)) << assignment << ": " << e2;

            const auto key = juce::String (assignment).upToFirstOccurrenceOf ("=", false, false);
            auto* p3 = kavorhost::findParameter (*vst3, key);
            auto* p2 = kavorhost::findParameter (*vst2, key);

            // VST2 finds the value through what the plug-in displays, so log-scaled values land
            // within a display step's fraction of the exact one; the texts are identical.
            EXPECT_NEAR (p3->getValue(), p2->getValue(), 1e-4) << assignment;
            EXPECT_EQ (p3->getCurrentValueAsText(), p2->getCurrentValueAsText()) << assignment;
        }
    }
}
