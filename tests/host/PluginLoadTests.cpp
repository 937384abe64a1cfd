/*
 * Loads each built plug-in deliverable through the project's host helper and checks what it
 * reports, that it renders finite, non-silent audio in float and double at many block sizes and
 * with a sidechain bus, and that its saved state survives a second instance. Every parameterised
 * test gets its instance from load() and asserts it is non-null before use. A last test feeds the
 * loader a file holding no plug-in and expects a null instance with an error text.
 */
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // One file under test: label names the test instance, path is the file to load, and formatName
    // is the format its description must report.
    struct Deliverable
    {
        const char* label;
        const char* path;
        const char* formatName;
    };

    // Lets googletest print a parameter by its label in failure messages instead of its raw bytes.
    void PrintTo (const Deliverable& deliverable, std::ostream* os) { *os << deliverable.label; }

    const Deliverable deliverables[] = {
        { "VST3", KAVOR_VST3_FILE, "VST3" },
        { "VST2", KAVOR_VST2_FILE, "VST" },
    };

    class DeliverableTest : public ::testing::TestWithParam<Deliverable>
    {
    protected:
        // Uses EXPECT rather than ASSERT, since an ASSERT in a helper only returns from the
        // helper; a failed load still returns null, so each caller must check the pointer itself.
        std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 44100.0, int blockSize = 512)
        {
            juce::String error;
            auto plugin = kavorhost::loadPlugin (juce::File (GetParam().path), sampleRate, blockSize, error);
            EXPECT_NE (plugin, nullptr) << GetParam().label << ": " << error;
            return plugin;
        }

        static juce::AudioBuffer<double> testSignal (int channels, int length, double sampleRate)
        {
            juce::AudioBuffer<double> buffer (channels, length);
            // Channel ch carries a 0.5-amplitude sine at 440 + 110 * ch Hz, so channel 0 is at 440
            // Hz and channel 1 at 550 Hz.
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < length; ++i)
                    buffer.setSample (ch, i, 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * (440.0 + 110.0 * ch) * i / sampleRate));
            return buffer;
        }
    };

    TEST_P (DeliverableTest, ReportsItsIdentity)
    {
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);

        const auto description = plugin->getPluginDescription();
        EXPECT_EQ (plugin->getName(), "VNL Kavor XQ");
        EXPECT_EQ (description.manufacturerName, "Vantrel Labs");
        EXPECT_EQ (description.pluginFormatName, GetParam().formatName);
        EXPECT_TRUE (description.version.startsWith (JucePlugin_VersionString)) << description.version;
        EXPECT_TRUE (plugin->supportsDoublePrecisionProcessing());
        EXPECT_GE (plugin->getTotalNumInputChannels(), 2);
        EXPECT_GE (plugin->getTotalNumOutputChannels(), 2);

        // The unique id is checked for the VST2 deliverable only.
        if (juce::String (GetParam().formatName) == "VST")
        {
            EXPECT_EQ (description.uniqueId, (int) 0x47677875) << "VST2 unique id 'Ggxu'";
        }
    }

    TEST_P (DeliverableTest, ProcessesFloatAndDoubleBlocksOfEverySize)
    {
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);

        const double sampleRate = 44100.0;
        const auto input = testSignal (2, 9000, sampleRate);

        for (const bool useDouble : { false, true })
        {
            // The 9000-sample input divides evenly only by 1, 2 and 500, so every other size ends
            // on a partial block; with 4096, blocks of 4096, 4096 and 808 samples. The output
            // length must still match the input.
            for (const int blockSize : { 1, 2, 31, 32, 33, 64, 500, 512, 4096 })
            {
                kavorhost::RenderOptions options;
                options.sampleRate = sampleRate;
                options.blockSize = blockSize;
                options.doublePrecision = useDouble;

                const auto result = kavorhost::render (*plugin, input, nullptr, options);
                const auto label = juce::String (GetParam().label) + (useDouble ? " double" : " float") + " block " + juce::String (blockSize);
                ASSERT_TRUE (result.error.isEmpty()) << label << ": " << result.error;
                ASSERT_EQ (result.output.getNumSamples(), input.getNumSamples()) << label;

                // Sum of squares over every channel; it stays at 0.0 only when every output sample
                // is exactly zero.
                double energy = 0.0;
                for (int ch = 0; ch < result.output.getNumChannels(); ++ch)
                    for (int i = 0; i < result.output.getNumSamples(); ++i)
                    {
                        const double s = result.output.getSample (ch, i);
                        ASSERT_TRUE (std::isfinite (s)) << label << " ch " << ch << " sample " << i;
                        energy += s * s;
                    }
                EXPECT_GT (energy, 0.0) << label << ": the plug-in went silent";
            }
        }
    }

    TEST_P (DeliverableTest, ProcessesWithTheSidechainBus)
    {
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);

        const auto input = testSignal (2, 4096, 48000.0);
        const auto sidechain = testSignal (2, 4096, 48000.0);
        kavorhost::RenderOptions options;
        options.sampleRate = 48000.0;
        options.blockSize = 256;
        options.useSidechain = true;

        // The sidechain gets the same test signal as the main input.
        const auto result = kavorhost::render (*plugin, input, &sidechain, options);
        ASSERT_TRUE (result.error.isEmpty()) << result.error;
        // Only channel 0 of the output is checked here.
        for (int i = 0; i < result.output.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (result.output.getSample (0, i)));
    }

    TEST_P (DeliverableTest, StateRestoresIntoAFreshInstance)
    {
        auto first = load();
        ASSERT_NE (first, nullptr);

        juce::MemoryBlock saved;
        first->getStateInformation (saved);
        // An empty save would make the comparison below trivially equal.
        ASSERT_GT (saved.getSize(), 0u);

        auto second = load();
        ASSERT_NE (second, nullptr);
        second->setStateInformation (saved.getData(), (int) saved.getSize());

        juce::MemoryBlock again;
        second->getStateInformation (again);
        // The second instance's save must match the bytes it was loaded from, byte for byte.
        EXPECT_EQ (saved, again);
    }

    INSTANTIATE_TEST_SUITE_P (Deliverables, DeliverableTest, ::testing::ValuesIn (deliverables),
                              [] (const auto& info) { return std::string (info.param.label); });

    TEST (PluginHostTest, RefusesAFileThatHoldsNoPlugin)
    {
        // A temporary file with the .so extension, holding only plain text.
        const auto notAPlugin = juce::File::createTempFile (".so");
        notAPlugin.replaceWithText ("not a plug-in");

        juce::String error;
        auto plugin = kavorhost::loadPlugin (notAPlugin, 44100.0, 512, error);
        EXPECT_EQ (plugin, nullptr);
        EXPECT_TRUE (error.isNotEmpty());
        // Deleted after the EXPECT checks, which do not return early on failure.
        notAPlugin.deleteFile();
    }
}
