// The compressor processor's construction, buses, state with its seed, snap lists, tail length
// and value channel.

#include "product/processor/ProductTestSupport.h"
#include "product/processor/KavorValueLists.h"
#include "product/processor/VnlKavorXqAudioProcessor.h"
#include "framework/processor/SettingsLockHolder.h"

#include <chrono>
#include <thread>

using namespace producttest;

namespace
{
    using Set = juce::AudioChannelSet;

    struct LayoutCase
    {
        const char* label;
        Set mainIn, mainOut;
        int inputBuses;   // 1: no sidechain bus at all
        Set side;
        bool accepted;
    };

    juce::AudioProcessor::BusesLayout makeLayout (const LayoutCase& c)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.mainIn);
        layout.outputBuses.add (c.mainOut);

        if (c.inputBuses > 1)
            layout.inputBuses.add (c.side);

        return layout;
    }

    /** A state blob as a host stores it, with the seed attribute as given (none when null). */
    juce::MemoryBlock stateWithSeed (const char* seedText)
    {
        juce::XmlElement root ("VNLKavorXQ");
        auto* extra = root.createNewChildElement ("param");

        if (seedText != nullptr)
            extra->setAttribute ("seed", seedText);

        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (root, blob);
        return blob;
    }
}

TEST_F (ProductTest, AcceptsExactlyTheMonoAndStereoLayoutsWithTheirSidechains)
{
    const Set mono = Set::mono(), stereo = Set::stereo(), off = Set::disabled(), surround = Set::create5point1();

    const LayoutCase cases[] = {
        { "mono, no sidechain bus",          mono,   mono,   1, off,      true },
        { "mono, sidechain disabled",        mono,   mono,   2, off,      true },
        { "mono, mono sidechain",            mono,   mono,   2, mono,     true },
        { "mono, stereo sidechain",          mono,   mono,   2, stereo,   false },
        { "stereo, no sidechain bus",        stereo, stereo, 1, off,      true },
        { "stereo, sidechain disabled",      stereo, stereo, 2, off,      true },
        { "stereo, mono sidechain",          stereo, stereo, 2, mono,     true },
        { "stereo, stereo sidechain",        stereo, stereo, 2, stereo,   true },
        { "stereo, 5.1 sidechain",           stereo, stereo, 2, surround, false },
        { "mono in, stereo out",             mono,   stereo, 2, off,      false },
        { "stereo in, mono out",             stereo, mono,   2, off,      false },
        { "5.1 main",                        surround, surround, 1, off,  false },
        { "no main input",                   off,    stereo, 1, off,      false },
    };

    auto processor = make();

    for (const auto& c : cases)
        EXPECT_EQ (processor->isBusesLayoutSupported (makeLayout (c)), c.accepted) << c.label;
}

TEST_F (ProductTest, BuildsStereoBusesWithAnActiveStereoSidechain)
{
    VnlKavorXqAudioProcessor processor;

    ASSERT_EQ (processor.getBusCount (true), 2);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (true, 1)->getName(), "Sidechain");
    EXPECT_TRUE (processor.getBus (true, 1)->isEnabled());
    EXPECT_EQ (processor.getChannelLayoutOfBus (true, 1), Set::stereo());
    EXPECT_EQ (processor.getParameters().size(), 44);
    EXPECT_EQ (processor.getNumPrograms(), 38);
    EXPECT_TRUE (processor.hasEditor());
}

TEST_F (ProductTest, EachInstanceDrawsItsOwnSeedInRange)
{
    auto a = make();
    auto b = make();

    for (const auto* p : { a.get(), b.get() })
    {
        EXPECT_GE (p->getSeed(), 0);
        EXPECT_LT (p->getSeed(), 9999999);
    }

    EXPECT_NE (a->getSeed(), b->getSeed()) << "two instances drew the same seed (one chance in ten million)";
}

TEST_F (ProductTest, StateRoundTripCarriesTheSeedToTheEngines)
{
    auto first = make();
    setParameter (*first, Threshold, -20.0);

    juce::MemoryBlock saved;
    first->getStateInformation (saved);

    auto second = make();
    ASSERT_NE (second->getSeed(), first->getSeed());
    clearDspBits (*second);
    second->getRouter().clear();
    second->setStateInformation (saved.getData(), (int) saved.getSize());

    EXPECT_EQ (second->getSeed(), first->getSeed());
    EXPECT_DOUBLE_EQ (second->getHub().getValue (Threshold), -20.0);

    // The engines are designed with the restored seed together with the state's values: at once
    // here, where no block is being processed.
    EXPECT_FALSE (second->getHub().getParameter (MidEQ)->hasChangeBits (ChangeBits::dsp));
    ASSERT_FALSE (second->getRouter().last ("setSeed").empty());
    EXPECT_EQ (second->getRouter().last ("setSeed")[0], (double) first->getSeed());

    juce::MemoryBlock again;
    second->getStateInformation (again);
    EXPECT_EQ (saved, again);
}

TEST_F (ProductTest, AStateLoadedWhileTheHostPlaysReachesEveryEngineStageAtOnce)
{
    // A state that changes a setting of nearly every stage. While the host plays, one delivery
    // hands over a portion of the pending changes; a state must not arrive that way: right after
    // the load every stage has its new setting (nothing processes at this moment), and the first
    // block plays them all.
    auto source = make();
    const std::pair<int, double> changes[] = {
        { Threshold, -30.0 }, { DualStage, 1.0 }, { SecondaryAttack, 100.0 }, { MidEQOn, 1.0 }, { MidEQ, 6.0 },
        { LimOn, 1.0 }, { Limiter, -6.0 }, { LoFi, 1.0 }, { Output, -6.0 }, { StereoLinkCrossover, 3000.0 },
        { SidechainMode, 1.0 }, { DeltaMode, 1.0 }
    };

    for (const auto& [index, value] : changes)
        setParameter (*source, index, value);

    juce::MemoryBlock state;
    source->getStateInformation (state);

    auto processor = make();
    processor->setRateAndBufferSizeDetails (48000.0, 256);
    processor->prepareToPlay (48000.0, 256);
    ASSERT_TRUE (processor->isHostAudioRunning());
    auto& router = processor->getRouter();
    router.clear();

    processor->setStateInformation (state.getData(), (int) state.getSize());

    // The engine takes gains as factors and times in seconds.
    const auto gain = [] (double decibels) { return std::pow (10.0, decibels / 20.0); };

    struct Expected { const char* call; size_t argument; double value; };
    const Expected expected[] = {
        { "setCurve", 2, gain (-30.0) }, { "setDualStage", 0, 1.0 }, { "setDualStage", 1, 0.1 },
        { "setMidEq", 0, gain (6.0) }, { "setLimiter", 0, gain (-6.0) }, { "setLimiter", 1, 1.0 },
        { "setLoFi", 0, 1.0 }, { "setGains", 3, gain (-6.0) }, { "setSidechainMode", 0, 1.0 }, { "setDelta", 0, 1.0 }
    };

    for (const auto& e : expected)
    {
        const auto call = router.last (e.call);
        ASSERT_GT (call.size(), e.argument) << e.call << " was not called with the state";
        EXPECT_NEAR (call[e.argument], e.value, 1.0e-9) << e.call << " argument " << e.argument;
    }

    EXPECT_EQ (countDspBits (*processor), 0) << "changes of the state still wait for the rotation";
}

TEST_F (ProductTest, APrepareBesideLoadsOfTheSameStateLeavesTheEngineAsTheStateSays)
{
    // The host resumes on one thread while another loads the state it already has (Quality Live).
    // A load starts from the defaults (Quality Precise): a prepare that read the values in between
    // would build the engine at Precise, and the load, whose values did not change, would never
    // hand Live to it again.
    auto processor = make();
    setParameter (*processor, Quality, live);
    setParameter (*processor, Output, -12.0);
    processor->setRateAndBufferSizeDetails (48000.0, 256);
    processor->prepareToPlay (48000.0, 256);
    ASSERT_EQ (processor->getRouter().getQuality(), (int) live);

    juce::MemoryBlock state;
    processor->getStateInformation (state);
    juce::Random random (7);
    int wrongRounds = 0;

    for (int round = 0; round < 300; ++round)
    {
        const int loadDelay = random.nextInt (200), prepareDelay = random.nextInt (200);

        std::thread loader ([&]
        {
            std::this_thread::sleep_for (std::chrono::microseconds (loadDelay));
            processor->setStateInformation (state.getData(), (int) state.getSize());
        });

        std::this_thread::sleep_for (std::chrono::microseconds (prepareDelay));
        processor->prepareToPlay (48000.0, 256);
        loader.join();
        processor->applyAllPendingParameterChanges();

        if (processor->getRouter().getQuality() != (int) live || processor->getLatencySamples() != 0)
            ++wrongRounds;
    }

    EXPECT_EQ (wrongRounds, 0) << "rounds whose engine ran another quality than the state's Live";
}

TEST_F (ProductTest, ASeedFromTheStateIsLimitedToTheRangeSeedsAreDrawnFrom)
{
    struct Case
    {
        const char* text;   // null: no seed attribute
        int expected;
    };

    const Case cases[] = {
        { nullptr,                     0 },
        { "123",                       123 },
        { " 42",                       42 },
        { "77abc",                     77 },
        { "9999998",                   9999998 },
        { "9999999",                   9999998 },
        { "2147483648",                9999998 },
        { "99999999999999999999999",   9999998 },
        { "-5",                        0 },
        { "-2147483648",               0 },
        { "abc",                       0 },
        { "",                          0 },
    };

    auto processor = make();

    for (const auto& c : cases)
    {
        const auto label = c.text == nullptr ? juce::String ("no attribute") : "\"" + juce::String (c.text) + "\"";
        const auto blob = stateWithSeed (c.text);
        clearDspBits (*processor);

        // A seed equal to the one the engines have is not designed again: the last one they got
        // is the state's.
        processor->setStateInformation (blob.getData(), (int) blob.getSize());

        EXPECT_EQ (processor->getSeed(), c.expected) << label;
        const auto seedCall = processor->getRouter().last ("setSeed");
        ASSERT_FALSE (seedCall.empty()) << label;
        EXPECT_EQ (seedCall[0], (double) c.expected) << label << ": the engines got another seed";
    }
}

TEST_F (ProductTest, SetsTheNineteenValueListsAndWritesTheMissingOnesBack)
{
    profile.writeRaw ("VNL Kavor XQ.conf",
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                      "<VantrelLabs>\r\n  <snap Ratio=\"2.0,3.0,4.0\"/>\r\n</VantrelLabs>\r\n");

    auto processor = make();
    auto& hub = processor->getHub();

    // The user's Ratio list took the place of the built-in one (which holds 1.5 and 10.0).
    const auto& ratioList = hub.getParameter (Ratio)->getValueList();

    for (const double v : { 2.0, 3.0, 4.0 })
        EXPECT_TRUE (ratioList.contains (v)) << v;

    EXPECT_FALSE (ratioList.contains (1.5));
    EXPECT_FALSE (ratioList.contains (10.0));

    // A built-in list: SideHP snaps to the frequencies of its table.
    const auto& sideList = hub.getParameter (SideHP)->getValueList();

    for (const double v : { 45.0, 65.0, 110.0, 220.0 })
        EXPECT_TRUE (sideList.contains (v)) << v;

    EXPECT_FALSE (sideList.contains (130.0));

    const auto* entries = KavorValueLists::getEntries();

    for (int i = 0; i < KavorValueLists::count; ++i)
    {
        const auto id = hub.getParameter (entries[i].index)->getId();
        juce::String text;
        EXPECT_TRUE (hub.getConfigValue ("snap", id, text)) << id << " was not written back";

        if (id == "Ratio")
            EXPECT_EQ (text, "2.0,3.0,4.0") << "the user's entry was overwritten";
        else
            EXPECT_TRUE (text.isNotEmpty()) << id;
    }

    // The built-in lists are written as the values they give: Threshold in 4 dB steps over its range.
    juce::String threshold;
    ASSERT_TRUE (hub.getConfigValue ("snap", "Threshold", threshold));
    EXPECT_EQ (threshold, "-48.0,-44.0,-40.0,-36.0,-32.0,-28.0,-24.0,-20.0,-16.0,-12.0,-8.0,-4.0,0.0");

    const auto written = profile.getFile ("VNL Kavor XQ.conf").loadFileAsString();
    EXPECT_TRUE (written.contains ("StereoLinkCrossover=")) << written;
}

TEST_F (ProductTest, TailLengthIsTheLatencyOfTheEngineInUse)
{
    auto processor = make();

    for (const int quality : { 0, 1, 2, 3 })
    {
        setParameter (*processor, Quality, quality);
        deliver (*processor, Quality);

        const double expected = processor->getRouter().getLatency() / 44100.0;
        EXPECT_DOUBLE_EQ (processor->getTailLengthSeconds(), expected) << "quality " << quality;

        if (quality == 0)
            EXPECT_EQ (processor->getTailLengthSeconds(), 0.0) << "Live has no latency";
        else
            EXPECT_GT (processor->getTailLengthSeconds(), 0.0) << "quality " << quality;
    }

    processor->setRateAndBufferSizeDetails (96000.0, 256);
    processor->prepareToPlay (96000.0, 256);
    EXPECT_DOUBLE_EQ (processor->getTailLengthSeconds(), processor->getRouter().getLatency() / 96000.0);
}

TEST_F (ProductTest, ValueChannelAnswersItsFourteenIdsAndNothingElse)
{
    using Ids = RecordingProcessor;
    auto processor = make();

    EXPECT_TRUE (processor->getValue (Ids::valueCount).isVoid());
    EXPECT_TRUE (processor->getValue (-1).isVoid());
    EXPECT_TRUE (processor->getValue (Ids::sidechainActiveValue).isBool());
    EXPECT_TRUE (processor->getValue (Ids::monoInputValue).isBool());
    EXPECT_TRUE (processor->getValue (Ids::hostBypassValue).isBool());

    // A fresh engine, never prepared: the gain meters at rest (no reduction shown before the
    // host's first prepare), no detector level, a loudness match of unity.
    EXPECT_NEAR ((double) processor->getValue (Ids::gainValue), 1.0, 1e-9);

    for (const int id : { Ids::firstChannelGainValue, Ids::secondChannelGainValue })
        EXPECT_NEAR ((double) processor->getValue (id), 1.0, 1e-9) << "id " << id;

    for (const int id : { Ids::detectorValue, Ids::firstChannelDetectorValue, Ids::secondChannelDetectorValue })
        EXPECT_DOUBLE_EQ ((double) processor->getValue (id), -200.0) << "id " << id;

    EXPECT_NEAR ((double) processor->getValue (Ids::loudnessMatchValue), 0.0, 1e-12);

    const auto envelope = processor->getValue (Ids::envelopeValue);
    ASSERT_TRUE (envelope.isArray());
    EXPECT_EQ (envelope.size(), 2);

    for (int id = Ids::gainValue; id < Ids::valueCount; ++id)
        EXPECT_FALSE (processor->getValue (id).isVoid()) << "id " << id;
}

TEST_F (ProductTest, TheEditorsSeedRequestRenewsTheSeedAndOtherIdsChangeNothing)
{
    using Ids = RecordingProcessor;
    auto processor = make();
    const auto before = processor->getSeed();
    clearDspBits (*processor);

    processor->setValue (Ids::monoInputValue, 1.0);
    EXPECT_EQ (processor->getSeed(), before);
    EXPECT_EQ (countDspBits (*processor), 0);

    processor->getRouter().clear();
    processor->setValue (Ids::sidechainActiveValue, {});  // id 0 asks for a new seed
    EXPECT_NE (processor->getSeed(), before);
    EXPECT_GE (processor->getSeed(), 0);
    EXPECT_LT (processor->getSeed(), 9999999);
    EXPECT_TRUE (processor->getHub().getParameter (MidEQ)->hasChangeBits (ChangeBits::dsp));
    ASSERT_FALSE (processor->getRouter().last ("setSeed").empty());
    EXPECT_EQ (processor->getRouter().last ("setSeed")[0], (double) processor->getSeed());
}

TEST_F (ProductTest, FreshInstancesStartFromTheDefaultPreset)
{
    VnlKavorXqAudioProcessor processor;
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
}

TEST_F (ProductTest, CreatingAnInstanceInACompleteSettingsFolderDoesNotWaitForTheSettingsLock)
{
    // The first instance leaves the folder complete: everything a new instance would write is there.
    make().reset();
    const auto file = profile.getFile ("VNL Kavor XQ.conf");
    ASSERT_TRUE (file.existsAsFile());
    const auto before = file.loadFileAsString();

    // Another module (or a host process) holds the settings lock meanwhile.
    const SettingsLockHolder other;
    ASSERT_TRUE (other.isHeld());

    const auto start = juce::Time::getMillisecondCounterHiRes();
    auto processor = make();
    const auto elapsedMs = juce::Time::getMillisecondCounterHiRes() - start;

    // The lock's wait is 2 s; an instance that never asks for it is built far within 1 s.
    EXPECT_LT (elapsedMs, 1000.0) << "the new instance waited for the settings lock";
    EXPECT_EQ (file.loadFileAsString(), before) << "the new instance wrote into a complete folder";
}

TEST_F (ProductTest, CreatingAnInstanceInANewSettingsFolderWaitsForTheSettingsLockAtMostOnce)
{
    // A new folder: the instance writes its defaults, its flags and its value lists, each a write
    // of its own. Another module holds the lock meanwhile: the first write waits its 2 s and goes
    // ahead, the others follow at once instead of waiting 2 s each.
    const auto file = profile.getFile ("VNL Kavor XQ.conf");
    ASSERT_FALSE (file.existsAsFile());
    ASSERT_TRUE (profile.getDataFolder().createDirectory());
    const SettingsLockHolder other;
    ASSERT_TRUE (other.isHeld());

    const auto start = juce::Time::getMillisecondCounterHiRes();
    auto processor = make();
    const auto elapsedMs = juce::Time::getMillisecondCounterHiRes() - start;

    EXPECT_LT (elapsedMs, 1.5 * ConfigFileGuard::waitLimitMs) << "the new instance waited for the lock more than once";

    juce::String value;
    EXPECT_TRUE (processor->getHub().getConfigValue ("rendering", "always_highest_quality", value));
    EXPECT_EQ (value, "no");
    EXPECT_TRUE (file.loadFileAsString().contains ("snap")) << "the value lists were not written";
}
