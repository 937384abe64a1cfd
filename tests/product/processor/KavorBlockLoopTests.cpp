// The block loop: slices of at most 32 frames with a parameter delivery after each, the input
// guard, the sidechain routes and the mono-input rule.

#include "product/processor/ProductTestSupport.h"

using namespace producttest;

namespace
{
    using Set = juce::AudioChannelSet;

    // Builds one main input, one sidechain input and an output matching the main. It returns
    // whether the processor accepted the layout, and every test asserts that before preparing.
    bool setLayout (RecordingProcessor& p, const Set& main, const Set& side)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (main);
        layout.inputBuses.add (side);
        layout.outputBuses.add (main);
        return p.setBusesLayout (layout);
    }

    // Sets the rate and block size first, then prepares, the same pair of calls a host makes. The
    // defaults are 44.1 kHz and 512 frames.
    void prepare (RecordingProcessor& p, double rate = 44100.0, int block = 512)
    {
        p.setRateAndBufferSizeDetails (rate, block);
        p.prepareToPlay (rate, block);
    }

    void fill (juce::AudioBuffer<double>& b, int channel, double value)
    {
        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample (channel, i, value);
    }

    // Keeps only the listed call names, in call order, each with its first argument as an integer.
    // In these tests that argument is the slice length for processBlock and the parameter index
    // for deliver.
    std::vector<std::string> callNames (const RecordingRouter& router, std::initializer_list<const char*> keep)
    {
        std::vector<std::string> names;

        for (const auto& c : router.calls)
            for (const auto* k : keep)
                if (c.name == k)
                    names.push_back (c.name == "deliver" ? "deliver " + std::to_string ((int) c.args[0])
                                                         : c.name + " " + std::to_string ((int) c.args[0]));

        return names;
    }
}

TEST_F (ProductTest, ABlockRunsInSlicesOfThirtyTwoWithADeliveryAfterEach)
{
    auto processor = make();
    ASSERT_TRUE (setLayout (*processor, Set::stereo(), Set::disabled()));
    prepare (*processor);
    // Clears every pending mark, so the one set below is the only parameter waiting for delivery.
    clearDspBits (*processor);
    // Clears the recorded calls from preparing, so only this block's calls are compared.
    processor->getRouter().clear();

    // Only SideHPOn (index 2) is pending: the rotation reaches it after the second slice.
    processor->getHub().markForDsp (SideHPOn);
    const auto counterBefore = processor->getSliceCounter();

    // 100 frames split into slices of 32 + 32 + 32 + 4.
    juce::AudioBuffer<double> buffer (2, 100);
    fill (buffer, 0, 0.1);
    fill (buffer, 1, -0.1);
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);

    // One deliver appears, after the second slice, where the rotation reaches the one pending
    // parameter. No delivery is logged after the other slices.
    const std::vector<std::string> expected = { "processBlock 32", "processBlock 32", "deliver 2",
                                                "processBlock 32", "processBlock 4" };
    EXPECT_EQ (callNames (processor->getRouter(), { "processBlock", "deliver" }), expected);
    // The counter grows by each slice's length, so the short last slice adds 4, not 32.
    EXPECT_EQ (processor->getSliceCounter() - counterBefore, 100) << "the deliveries counted 32 + 32 + 32 + 4 frames";
}

TEST_F (ProductTest, ABlockOfNoFramesUpdatesTheFlagsAndRunsNoSlice)
{
    auto processor = make();
    ASSERT_TRUE (setLayout (*processor, Set::stereo(), Set::stereo()));
    prepare (*processor);
    processor->getRouter().clear();

    // A four-channel buffer of zero frames, passed through the bypassed path.
    juce::AudioBuffer<double> buffer (4, 0);
    juce::MidiBuffer midi;
    processor->processBlockBypassed (buffer, midi);

    // The host-bypass and sidechain flags still update, yet no slice reaches the router.
    EXPECT_TRUE (processor->isHostBypassed());
    EXPECT_TRUE (processor->isSidechainActive());
    EXPECT_TRUE (processor->getRouter().blocks.empty());
}

TEST_F (ProductTest, ARunawaySampleSilencesItsWholeSliceOnly)
{
    struct Case
    {
        double value;
        bool silenced;
    };

    // The limit sits between 99999 and 100000 in magnitude: both signs of 100000 are silenced,
    // 99999 passes, and a NaN is silenced too.
    for (const auto c : { Case { 100000.0, true }, Case { -100000.0, true }, Case { 99999.0, false },
                          Case { std::nan (""), true } })
    {
        auto processor = make();
        ASSERT_TRUE (setLayout (*processor, Set::stereo(), Set::disabled()));
        prepare (*processor);
        processor->getRouter().clear();

        // 96 frames give three slices of 32. Frame 40 falls into the second slice, which covers
        // frames 32 to 63.
        juce::AudioBuffer<double> buffer (2, 96);
        fill (buffer, 0, 0.25);
        fill (buffer, 1, 0.25);
        buffer.setSample (0, 40, c.value);   // in the second slice
        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);

        const auto& blocks = processor->getRouter().blocks;
        ASSERT_EQ (blocks.size(), 3u);
        // The slices on either side keep their 0.25 peak, so silencing stays confined to the slice
        // that held the bad sample.
        EXPECT_DOUBLE_EQ (blocks[0].mainPeak, 0.25) << c.value;
        EXPECT_DOUBLE_EQ (blocks[2].mainPeak, 0.25) << c.value;

        if (c.silenced)
            EXPECT_EQ (blocks[1].mainPeak, 0.0) << c.value << " reached the engine";
        else
            EXPECT_DOUBLE_EQ (blocks[1].mainPeak, c.value) << "a value below the limit must pass unchanged";

        // No non-finite sample is left anywhere in the output, including the slice that was
        // silenced.
        for (int i = 0; i < 96; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (0, i))) << c.value << " frame " << i;
    }
}

TEST_F (ProductTest, ANanInTheSidechainSilencesOnlyTheSidechainSlice)
{
    auto processor = make();
    ASSERT_TRUE (setLayout (*processor, Set::stereo(), Set::stereo()));
    prepare (*processor);
    processor->getRouter().clear();

    // Channels 0 and 1 carry the main input, channels 2 and 3 the sidechain.
    juce::AudioBuffer<double> buffer (4, 64);
    fill (buffer, 0, 0.5);
    fill (buffer, 1, 0.5);
    fill (buffer, 2, 0.125);
    fill (buffer, 3, 0.125);
    // A NaN in sidechain channel 3 at frame 10, inside the first of two slices.
    buffer.setSample (3, 10, std::nan (""));
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);

    const auto& blocks = processor->getRouter().blocks;
    ASSERT_EQ (blocks.size(), 2u);
    // The first slice keeps its external sidechain route, but the route is silent while the main
    // signal passes untouched.
    EXPECT_FALSE (blocks[0].sidechainIsMain);
    EXPECT_EQ (blocks[0].sidePeak, 0.0);
    EXPECT_DOUBLE_EQ (blocks[0].mainPeak, 0.5);
    // The second slice's sidechain is back at its input value.
    EXPECT_DOUBLE_EQ (blocks[1].sidePeak, 0.125);
}

TEST_F (ProductTest, SidechainRoutesFollowTheBuses)
{
    struct Case
    {
        const char* label;
        Set main, side;
        bool mono;
        bool sidechainIsMain;
    };

    // Each row gives the bus pair, whether the mono engine path is expected, and whether the
    // sidechain is taken from the main input.
    const Case cases[] = {
        { "mono main, mono sidechain",     Set::mono(),   Set::mono(),     true,  false },
        { "mono main, no sidechain",       Set::mono(),   Set::disabled(), true,  true },
        { "stereo main, stereo sidechain", Set::stereo(), Set::stereo(),   false, false },
        { "stereo main, mono sidechain",   Set::stereo(), Set::mono(),     false, false },
        { "stereo main, no sidechain",     Set::stereo(), Set::disabled(), false, true },
    };

    for (const auto& c : cases)
    {
        auto processor = make();
        ASSERT_TRUE (setLayout (*processor, c.main, c.side)) << c.label;
        prepare (*processor);
        processor->getRouter().clear();

        const int mainChannels = c.main.size();
        // At least two channels, so the mono main without a sidechain still gets a two-channel
        // buffer.
        juce::AudioBuffer<double> buffer (juce::jmax (2, mainChannels + c.side.size()), 32);
        buffer.clear();

        for (int ch = 0; ch < mainChannels; ++ch)
            fill (buffer, ch, 0.5);

        for (int ch = mainChannels; ch < mainChannels + c.side.size(); ++ch)
            fill (buffer, ch, 0.25);

        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);

        const auto& router = processor->getRouter();
        // A mono main goes through processMono whatever the sidechain. A stereo main goes through
        // processBlock.
        EXPECT_EQ (router.countOf (c.mono ? "processMono" : "processBlock"), 1) << c.label;
        ASSERT_EQ (router.blocks.size(), 1u) << c.label;
        EXPECT_EQ (router.blocks[0].sidechainIsMain, c.sidechainIsMain) << c.label;
        // With no sidechain bus, the sidechain is the main signal, so its first sample reads 0.5
        // instead of 0.25.
        EXPECT_DOUBLE_EQ (router.blocks[0].firstSide, c.sidechainIsMain ? 0.5 : 0.25) << c.label;
        EXPECT_EQ (router.isMonoInput(), c.mono) << c.label;
        // The sidechain-active value follows whether the side bus is enabled. The mono-input value
        // follows whether the main bus is mono.
        EXPECT_EQ ((bool) processor->getValue (RecordingProcessor::sidechainActiveValue), ! c.side.isDisabled()) << c.label;
        EXPECT_EQ ((bool) processor->getValue (RecordingProcessor::monoInputValue), c.mono) << c.label;
    }
}

TEST_F (ProductTest, ASteadyInputMarksNothingBlockAfterBlock)
{
    // Stereo main, active sidechain, a mono-engine configuration: the input stays stereo, so no
    // block may ask for all parameters again (that would redesign every filter on every block).
    for (const bool sidechain : { true, false })
    {
        auto processor = make();
        ASSERT_TRUE (setLayout (*processor, Set::stereo(), sidechain ? Set::stereo() : Set::disabled()));
        // StereoMode is set before preparing, and the router confirms it holds 2 after the
        // prepare.
        setParameter (*processor, StereoMode, 2.0);
        prepare (*processor);
        ASSERT_EQ (processor->getRouter().getStereoMode(), 2);

        juce::AudioBuffer<double> buffer (4, 64);
        buffer.clear();
        juce::MidiBuffer midi;
        // The first block may still leave marks, so they are cleared before the three blocks that
        // must mark nothing.
        processor->processBlock (buffer, midi);
        clearDspBits (*processor);

        for (int block = 0; block < 3; ++block)
        {
            processor->processBlock (buffer, midi);
            EXPECT_EQ (countDspBits (*processor), 0) << (sidechain ? "with" : "without") << " sidechain, block " << block;
        }
    }
}

TEST_F (ProductTest, TheMonoInputRuleMarksEverythingOnlyOnAChange)
{
    auto processor = make();
    clearDspBits (*processor);
    // A fresh processor with no layout applied does not start with mono input.
    ASSERT_FALSE (processor->getRouter().isMonoInput());

    // Setting the value it already has marks nothing.
    processor->setMonoInput (false);
    EXPECT_EQ (countDspBits (*processor), 0);

    processor->setMonoInput (true);
    EXPECT_TRUE (processor->getRouter().isMonoInput());
    // The change to mono marks all 44 parameters, the same count the dispatch table uses as its
    // first index past the list.
    EXPECT_EQ (countDspBits (*processor), 44);

    clearDspBits (*processor);
    // Repeating true after clearing marks nothing, so only a change triggers the full redelivery.
    processor->setMonoInput (true);
    EXPECT_EQ (countDspBits (*processor), 0);
}

TEST_F (ProductTest, SwitchingTheHostFromMonoToStereoMovesToTheStereoEngine)
{
    auto processor = make();
    ASSERT_TRUE (setLayout (*processor, Set::mono(), Set::disabled()));
    prepare (*processor);
    EXPECT_TRUE (processor->getRouter().isMonoInput());
    EXPECT_TRUE (processor->getRouter().isMonoEngineInUse());

    ASSERT_TRUE (setLayout (*processor, Set::stereo(), Set::disabled()));
    // The delivery log is emptied before the second prepare, so the check below sees only what
    // that prepare delivered.
    processor->delivered.clear();
    prepare (*processor);

    EXPECT_FALSE (processor->getRouter().isMonoInput());
    EXPECT_FALSE (processor->getRouter().isMonoEngineInUse()) << "StereoMode 6 runs the stereo engine";

    // Every group reached the stereo engine before audio started.
    for (const int index : { (int) InputGain, (int) SideHP, (int) Attack, (int) Ratio, (int) MidEQ, (int) StereoMode })
        EXPECT_NE (std::find (processor->delivered.begin(), processor->delivered.end(), index), processor->delivered.end())
            << "parameter " << index;

    // The prepare leaves no parameter pending for the rotation.
    EXPECT_EQ (countDspBits (*processor), 0);
}

TEST_F (ProductTest, FloatAndDoubleBlocksComeOutFiniteAndProcessed)
{
    // The real processor, not the recording one, so this checks actual audio output.
    VnlKavorXqAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (44100.0, 256);
    processor.prepareToPlay (44100.0, 256);

    juce::AudioBuffer<float> floats (4, 256);
    juce::AudioBuffer<double> doubles (4, 256);

    for (int ch = 0; ch < 4; ++ch)
        for (int i = 0; i < 256; ++i)
        {
            // A sine on the two main channels; the sidechain channels stay silent.
            const double x = ch < 2 ? 0.5 * std::sin (0.05 * i + ch) : 0.0;
            floats.setSample (ch, i, (float) x);
            doubles.setSample (ch, i, x);
        }

    juce::MidiBuffer midi;

    // Both buffers are processed in place, so each round feeds the previous round's output back
    // in. Forty rounds alternate the float and double paths.
    for (int round = 0; round < 40; ++round)
    {
        processor.processBlock (floats, midi);
        processor.processBlock (doubles, midi);
    }

    double energy = 0.0;

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
        {
            ASSERT_TRUE (std::isfinite (floats.getSample (ch, i)));
            ASSERT_TRUE (std::isfinite (doubles.getSample (ch, i)));
            // Energy is summed over the double output only. The float output is only checked for
            // finiteness.
            energy += doubles.getSample (ch, i) * doubles.getSample (ch, i);
        }

    EXPECT_GT (energy, 0.0);
}
