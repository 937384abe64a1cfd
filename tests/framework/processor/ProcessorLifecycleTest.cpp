// The processor base's construction, destruction, live-instance registry with unique names,
// shared fonts and configuration tree, configuration keys, preparation and the latency rule.

#include "ConfigTestProfile.h"
#include "TestProcessor.h"

#include "framework/editor/lookandfeel/SharedFonts.h"
#include "framework/processor/ProcessorRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>

using namespace proctest;

namespace
{
    const juce::String configName ("VNL Kavor XQ.conf");

    // Reads the file from disk rather than the shared in-memory tree, so the tests see what
    // construction actually wrote. The value starts as "<missing>", so an attribute that
    // getConfigAttribute does not fill stays distinguishable from an empty one.
    juce::String attributeInFile (const juce::File& file, const juce::String& section, const juce::String& key)
    {
        const auto xml = juce::parseXML (file);
        juce::String value ("<missing>");
        getConfigAttribute (xml.get(), section, key, value);
        return value;
    }

    // Takes configXmlLock so the check cannot race with a construction or destruction that creates
    // or frees sharedConfigXml. The tests use it to show that the tree lives exactly as long as
    // some instance does.
    bool configTreeInMemory()
    {
        const OrderedLock::ScopedLockType sl (configXmlLock);
        return sharedConfigXml != nullptr;
    }

    // The smallest editor that createEditorIfNeeded can return, given a fixed non-zero size.
    class EmptyEditor : public juce::AudioProcessorEditor
    {
    public:
        explicit EmptyEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p)   { setSize (100, 100); }
    };

    // Reports an editor so that createEditorIfNeeded builds a real one, which lets the preparation
    // test see an open editor.
    class ProcessorWithEditor : public TestProcessor
    {
    public:
        juce::AudioProcessorEditor* createEditor() override   { return new EmptyEditor (*this); }
        bool hasEditor() const override                        { return true; }
    };

    /** Counts the latency changes the processor announces to the host. */
    struct LatencyListener : juce::AudioProcessorListener
    {
        // Parameter changes are ignored; only latency announcements are counted.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            // audioProcessorChanged also fires for other kinds of change, so only details with
            // latencyChanged set are counted.
            if (details.latencyChanged)
                ++notices;
        }

        int notices = 0;
    };

    /** Makes the next processor built on this thread believe it runs in the given wrapper. */
    struct ScopedWrapperType
    {
        // The wrapper type must be set before the processor's constructor runs, because the
        // processor takes it during construction; see the check against wrapperType after the
        // build.
        explicit ScopedWrapperType (juce::AudioProcessor::WrapperType type)   { juce::AudioProcessor::setTypeOfNextNewPlugin (type); }
        // Resetting to undefined keeps every later processor, in this or other tests, from
        // inheriting the wrapper type.
        ~ScopedWrapperType()   { juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined); }
    };
}

// Each test gets a fresh ConfigTestProfile, so files written by one test never reach another.
class ProcessorLifecycleTest : public ::testing::Test
{
protected:
    ConfigTestProfile profile;
    // Declared after profile because its initializer calls profile.getFile; members initialize in
    // declaration order.
    juce::File configFile { profile.getFile (configName) };
};

//==============================================================================
TEST_F (ProcessorLifecycleTest, ANewInstanceIsRegisteredNamedAndNotPrepared)
{
    // Measured as a difference, so the check does not depend on instances left alive elsewhere.
    const auto before = ProcessorRegistry::getInstance().size();

    {
        // Scoped so that its destructor runs before the final registry check below.
        TestProcessor processor;

        EXPECT_EQ (ProcessorRegistry::getInstance().size(), before + 1);
        EXPECT_TRUE (ProcessorRegistry::getInstance().contains (&processor));
        EXPECT_EQ (processor.getName(), "VNL Kavor XQ");
        EXPECT_EQ (processor.getVersion(), JucePlugin_VersionString);
        // Before any prepareToPlay, the reported rate is 44100.
        EXPECT_EQ (processor.getCurrentSampleRate(), 44100.0);
        EXPECT_FALSE (processor.isPrepared());
        EXPECT_EQ (processor.getSliceCounter(), 0);
        EXPECT_EQ (processor.getRequestedLatency(), 0);
        // Passing false only asks whether a change is pending and does not consume it.
        EXPECT_FALSE (processor.takeLatencyChangePending (false));
        EXPECT_TRUE (processor.isAutoNamed());
        EXPECT_EQ (processor.getExtraState().getTagName(), "param");
        EXPECT_TRUE (processor.supportsDoublePrecisionProcessing());
        // The hub points at the processor's own preferences object, not a copy.
        EXPECT_EQ (processor.getHub().getPreferences(), &processor.getPreferences());
        EXPECT_EQ (processor.getPreferences().getFileName(), "global.conf");
        // Constructing the processor writes global.conf into the profile when it is absent.
        EXPECT_TRUE (profile.getFile ("global.conf").existsAsFile());

        // One adapter per parameter; Meta on the per-slice list; MasterBypass is the host bypass.
        EXPECT_EQ (processor.getParameters().size(), baseParameterCount);
        // Meta is the only parameter on the per-slice list.
        EXPECT_EQ (processor.getPerSliceList(), std::vector<juce::int32> { meta });
        ASSERT_NE (processor.getBypassParameter(), nullptr);
        // 100 is the maximum length passed to JUCE's getName, long enough for the full name.
        EXPECT_EQ (processor.getBypassParameter()->getName (100), "MasterBypass");
    }

    // The destructor removes the instance from the registry.
    EXPECT_EQ (ProcessorRegistry::getInstance().size(), before);
}

TEST_F (ProcessorLifecycleTest, AHostOrderPlacesEachParameterAtItsPosition)
{
    // Reverses the list, so host position 0 holds list index 6 and position 6 holds list index 0.
    const std::vector<juce::int32> order { 6, 5, 4, 3, 2, 1, 0 };
    // The order vector is the second Options field; each position looks up its list index in it.
    TestProcessor processor (Options { 0, order });

    for (int position = 0; position < (int) order.size(); ++position)
    {
        auto* adapter = processor.getAdapter (position);
        ASSERT_NE (adapter, nullptr);
        // For example, position 2 must hold the adapter for list index order[2], which is 4.
        EXPECT_EQ (adapter->getParameterListIndex(), order[(size_t) position]) << "position " << position;
        // The adapter's JUCE index is its host position, not its list index. At position 0,
        // getParameterIndex is 0 while getParameterListIndex is 6.
        EXPECT_EQ (adapter->getParameterIndex(), position) << "JUCE's index is the host position";
        EXPECT_EQ (processor.getParameters()[position], adapter);
    }

    // Both ends out of range give nullptr rather than clamping.
    EXPECT_EQ (processor.getAdapter (-1), nullptr);
    EXPECT_EQ (processor.getAdapter ((int) order.size()), nullptr);
}

//==============================================================================
// Names

TEST_F (ProcessorLifecycleTest, InstancesTakeTheFirstFreeSuffixAndReleaseItWhenDestroyed)
{
    // Suffixes start at 1 and each new instance takes the lowest one no live instance holds.
    auto first = std::make_unique<TestProcessor>();
    auto second = std::make_unique<TestProcessor>();
    EXPECT_EQ (first->getInstanceName(), "VNL Kavor XQ (1)");
    EXPECT_EQ (second->getInstanceName(), "VNL Kavor XQ (2)");

    // Destroying the holder of "(1)" makes that suffix free again.
    first.reset();
    auto third = std::make_unique<TestProcessor>();
    // third has just taken "(1)" and second still holds "(2)", so the lowest free suffix is 3.
    auto fourth = std::make_unique<TestProcessor>();
    EXPECT_EQ (third->getInstanceName(), "VNL Kavor XQ (1)") << "a destroyed instance's name is free again";
    EXPECT_EQ (fourth->getInstanceName(), "VNL Kavor XQ (3)");

    // Renaming releases "(2)" even though nothing else changed, so the next build takes it.
    second->setInstanceName ("Bus", false);
    auto fifth = std::make_unique<TestProcessor>();
    EXPECT_EQ (fifth->getInstanceName(), "VNL Kavor XQ (2)") << "a renamed instance frees its old name";
}

// One rename scenario: the other instance's name, the request with its makeUnique flag, and the
// expected name and auto-name flag afterwards.
struct RenameCase
{
    const char* name;
    const char* otherName;
    const char* request;
    bool makeUnique;
    const char* expectedName;
    bool expectedAutoName;
};

TEST_F (ProcessorLifecycleTest, RenamingFollowsTheUniqueNameRule)
{
    // The other instance is built first (suffix 1) and renamed; ours keeps "VNL Kavor XQ (2)".
    const RenameCase cases[] = {
        { "a free name is taken as it is", "Drums", "Bass", false, "Bass", false },
        { "a taken name ending in blank and digit gets the word with the first free suffix",
          "Drums 2", "Drums 2", false, "Drums (1)", false },
        { "a taken plain word is ignored", "Drums", "Drums", false, "VNL Kavor XQ (2)", true },
        { "a taken name ending in a digit without a blank is ignored", "Take2", "Take2", false, "VNL Kavor XQ (2)", true },
        { "a taken name ending in a parenthesis is ignored", "Drums (1)", "Drums (1)", false, "VNL Kavor XQ (2)", true },
        { "the own current name is kept and the auto-name flag cleared", "Drums", "VNL Kavor XQ (2)", false,
          "VNL Kavor XQ (2)", false },
        { "makeUnique with a name appends the first free suffix", "Lead Vox (1)", "Lead Vox", true, "Lead Vox (2)", false },
        { "makeUnique with an empty name goes back to an automatic name", "Drums", "", true, "VNL Kavor XQ (1)", true },
    };

    for (const auto& c : cases)
    {
        // Both processors die at the end of each iteration, so every case starts again with other
        // on "(1)" and own on "(2)".
        TestProcessor other;
        TestProcessor own;
        ASSERT_EQ (own.getInstanceName(), "VNL Kavor XQ (2)") << c.name;
        // Renaming other first also frees "(1)". That is why the last case, an empty name with
        // makeUnique, comes back to "(1)" rather than "(3)".
        other.setInstanceName (c.otherName, false);
        ASSERT_EQ (other.getInstanceName(), c.otherName) << c.name;

        // In the "Drums 2" case, the requested name is taken and ends in a blank and a digit. The
        // word before the blank, "Drums", therefore gets the first free suffix, giving "Drums
        // (1)". Taken names of other shapes are ignored, and the current name stays.
        own.setInstanceName (c.request, c.makeUnique);

        EXPECT_EQ (own.getInstanceName(), c.expectedName) << c.name;
        EXPECT_EQ (own.isAutoNamed(), c.expectedAutoName) << c.name;
    }
}

TEST_F (ProcessorLifecycleTest, ANameIsUnusedOnlyWhenNoLiveInstanceHasItExactly)
{
    // a keeps the automatic "(1)" name.
    TestProcessor a;
    TestProcessor b;
    // b's rename frees "(2)", which is why that name counts as unused below.
    b.setInstanceName ("Lead", false);

    // The comparison is exact and case-sensitive, and a trailing blank makes a different name. The
    // caller's own name counts as used.
    const struct { const char* name; bool unused; } cases[] = {
        { "VNL Kavor XQ (1)", false },   // a's own name
        { "Lead", false },               // b's name
        { "lead", true },                // case matters
        { "VNL Kavor XQ (2)", true },    // nobody has it
        { "Lead ", true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (a.isInstanceNameUnused (c.name), c.unused) << c.name;
}

TEST_F (ProcessorLifecycleTest, WhenEveryCandidateIsTakenTheNameStays)
{
    std::vector<std::unique_ptr<TestProcessor>> others;

    // Gives every suffix from 1 to maxNameSuffix an owner, so no "Pad (i)" candidate is free.
    for (int i = 1; i <= VantrelLabsAudioProcessor::maxNameSuffix; ++i)
    {
        others.push_back (std::make_unique<TestProcessor>());
        others.back()->setInstanceName ("Pad (" + juce::String (i) + ")", false);
    }

    TestProcessor seventh;
    // Also takes "Pad 7", so a request for that name can only fall back to the "Pad (i)"
    // candidates.
    seventh.setInstanceName ("Pad 7", false);

    TestProcessor own;
    // A distinct starting name makes a refused rename visible, because the name staying "Mine"
    // can't be mistaken for an automatic one.
    own.setInstanceName ("Mine", false);
    // With makeUnique set and every "Pad (i)" taken, no name can be formed, so the name stays as
    // it was.
    own.setInstanceName ("Pad", true);
    EXPECT_EQ (own.getInstanceName(), "Mine");

    own.setInstanceName ("Pad 7", false);
    EXPECT_EQ (own.getInstanceName(), "Mine") << "the fallback to \"Pad (i)\" finds nothing free either";

    // Index 4 holds "Pad (5)" because the loop above starts its suffixes at 1.
    others[4].reset();   // frees "Pad (5)"
    // The lowest free candidate is now suffix 5, so the same request that failed at 225 succeeds.
    own.setInstanceName ("Pad", true);
    EXPECT_EQ (own.getInstanceName(), "Pad (5)");
}

TEST_F (ProcessorLifecycleTest, InstancesBuiltAtTheSameTimeNeverShareAName)
{
    // Both files exist, so the builds only read them: this is about the names.
    { TestProcessor warmUp; }

    constexpr int threads = 8;
    constexpr int perThread = 4;
    // Pre-sized slots let each thread write only its own indices, with no shared push_back.
    std::vector<std::unique_ptr<TestProcessor>> built ((size_t) (threads * perThread));
    std::atomic<int> ready { 0 };
    std::vector<std::thread> workers;

    for (int t = 0; t < threads; ++t)
    {
        workers.emplace_back ([&, t]
        {
            // A spin barrier: each thread counts itself in and busy-waits until all have started.
            // This makes the constructions overlap as much as possible.
            ++ready;
            while (ready.load() < threads) {}

            // Thread t fills slots t * perThread to t * perThread + 3; thread 2, for example,
            // fills 8 to 11.
            for (int i = 0; i < perThread; ++i)
                built[(size_t) (t * perThread + i)] = std::make_unique<TestProcessor>();
        });
    }

    for (auto& w : workers)
        w.join();

    // The set drops duplicates, so its size equals the instance count only when every name
    // differs.
    std::set<juce::String> names;

    for (auto& p : built)
    {
        ASSERT_NE (p, nullptr);
        EXPECT_TRUE (ProcessorRegistry::getInstance().contains (p.get()));
        names.insert (p->getInstanceName());
    }

    EXPECT_EQ ((int) names.size(), threads * perThread) << "two instances got the same name";
    // std::set orders the names, and "(1)" sorts before "(10)" and the rest. The lowest suffix
    // therefore still comes first when the builds race.
    EXPECT_EQ (*names.begin(), "VNL Kavor XQ (1)");

    // And the names stay whole while renames race with readers.
    const auto initialName = built[0]->getInstanceName();
    std::atomic<bool> stop { false };
    // The writer alternates between two names of different lengths 2000 times while the main
    // thread reads, so a torn read would show up as a mixed string.
    std::thread renamer ([&]
    {
        for (int i = 0; i < 2000; ++i)
            built[0]->setInstanceName (i % 2 == 0 ? "Left channel strip" : "Right", false);
        stop = true;
    });

    juce::String torn;

    while (! stop.load())
    {
        const auto name = built[0]->getInstanceName();

        // Any name other than the two written and the name held before the race counts as torn.
        if (! (name == "Left channel strip" || name == "Right" || name == initialName))
            torn = name;
    }

    renamer.join();
    EXPECT_TRUE (torn.isEmpty()) << "read a name no writer wrote: " << torn;

    // The earlier threads are already joined, so clearing only discards finished thread objects
    // before a second batch destroys the instances concurrently.
    workers.clear();
    for (int t = 0; t < threads; ++t)
        workers.emplace_back ([&, t]
        {
            for (int i = 0; i < perThread; ++i)
                built[(size_t) (t * perThread + i)].reset();
        });

    for (auto& w : workers)
        w.join();

    // Concurrent destruction must leave no instance registered, and the last destructor must free
    // the shared fonts.
    EXPECT_EQ (ProcessorRegistry::getInstance().size(), 0);
    EXPECT_EQ (SharedFonts::getInstanceWithoutCreating(), nullptr);
}

//==============================================================================
// Shared fonts and configuration tree

TEST_F (ProcessorLifecycleTest, TheLastInstanceFreesTheSharedFontsAndConfigurationTree)
{
    // No other instance may be alive, or a and b would not be the last holders.
    ASSERT_EQ (ProcessorRegistry::getInstance().size(), 0);

    auto a = std::make_unique<TestProcessor>();
    auto b = std::make_unique<TestProcessor>();

    // Created while a and b live. The later checks use getInstanceWithoutCreating, so they observe
    // the holder without recreating it.
    auto* fonts = SharedFonts::getInstance();
    ASSERT_NE (fonts, nullptr);
    EXPECT_EQ (SharedFonts::getInstance(), fonts) << "one holder for the process";
    ASSERT_NE (fonts->regularTypeface, nullptr);
    ASSERT_NE (fonts->semiBoldTypeface, nullptr);
    EXPECT_EQ (fonts->regularTypeface->getName(), "Open Sans");
    EXPECT_FLOAT_EQ (fonts->getRegularFont (20.0f).getHeight(), 20.0f);
    EXPECT_FLOAT_EQ (fonts->getSemiBoldFont (0.0f).getHeight(), 0.1f) << "JUCE's lower clamp";
    // Copied before the holder is freed, to show that a font handed out stays usable afterwards.
    const auto keptFont = fonts->getSemiBoldFont (14.0f);
    EXPECT_TRUE (configTreeInMemory());

    a.reset();
    // One instance remains, so both shared resources stay.
    EXPECT_EQ (SharedFonts::getInstanceWithoutCreating(), fonts) << "one instance still lives";
    EXPECT_TRUE (configTreeInMemory());

    // Destroying the last instance frees the fonts and the configuration tree together.
    b.reset();
    EXPECT_EQ (SharedFonts::getInstanceWithoutCreating(), nullptr);
    EXPECT_FALSE (configTreeInMemory());
    EXPECT_GT (keptFont.getStringWidthFloat ("Kavor"), 0.0f) << "fonts handed out keep their typeface";

    // The next instance loads the file again: a value written meanwhile by someone else is seen.
    profile.writeRaw (configName, "<VantrelLabs><rendering always_highest_quality=\"yes\"/></VantrelLabs>");
    // With the tree freed, this construction loads the file again and sees the value just written.
    TestProcessor c;
    EXPECT_TRUE (c.isAlwaysHighestQuality());
    // The holder is recreated on demand after having been freed.
    EXPECT_NE (SharedFonts::getInstance(), nullptr);
}

//==============================================================================
// Configuration keys

TEST_F (ProcessorLifecycleTest, AFreshProfileGetsTheDefaultsWritten)
{
    // The profile has no configuration file yet, so construction writes every default key.
    TestProcessor processor;

    EXPECT_EQ (attributeInFile (configFile, "rendering", "always_highest_quality"), "no");
    EXPECT_EQ (attributeInFile (configFile, "on_load", "AAX_stepped_force_old_behavior"), "0");
    EXPECT_EQ (attributeInFile (configFile, "on_load", "AAX_useLegacyPluginID"), "0");
    EXPECT_FALSE (processor.isAlwaysHighestQuality());
}

// fileText sits inside the root element. expectedInFile is the attribute on disk after the
// processor has been built and destroyed.
struct HighestQualityCase
{
    const char* name;
    const char* fileText;
    bool expectedFlag;
    const char* expectedInFile;
};

TEST_F (ProcessorLifecycleTest, AlwaysHighestQualityIsReadAtConstruction)
{
    // Only the exact lowercase "yes" turns the flag on. A non-empty value is left in the file as
    // written, even when it does not count as yes. An empty or missing value is replaced with
    // "no".
    const HighestQualityCase cases[] = {
        { "yes", "<rendering always_highest_quality=\"yes\"/>", true, "yes" },
        { "no", "<rendering always_highest_quality=\"no\"/>", false, "no" },
        { "other case", "<rendering always_highest_quality=\"YES\"/>", false, "YES" },
        { "trailing blank", "<rendering always_highest_quality=\"yes \"/>", false, "yes " },
        { "empty is rewritten", "<rendering always_highest_quality=\"\"/>", false, "no" },
        { "missing is written", "<rendering other=\"1\"/>", false, "no" },
    };

    for (const auto& c : cases)
    {
        // Each case rewrites the file. The previous case's only instance is gone, so the next
        // construction loads this text rather than a cached tree.
        profile.writeRaw (configName, juce::String ("<VantrelLabs>") + c.fileText + "</VantrelLabs>");

        {
            // Built in a scope so it is destroyed before the file is read back at the check below.
            TestProcessor processor;
            EXPECT_EQ (processor.isAlwaysHighestQuality(), c.expectedFlag) << c.name;
        }

        EXPECT_EQ (attributeInFile (configFile, "rendering", "always_highest_quality"), c.expectedInFile) << c.name;
    }
}

TEST_F (ProcessorLifecycleTest, PrepareReadsAlwaysHighestQualityAgain)
{
    TestProcessor processor;
    ASSERT_FALSE (processor.isAlwaysHighestQuality());

    // Changes the stored value only; the cached flag still holds what construction read.
    processor.getHub().setConfigValue ("rendering", "always_highest_quality", "yes");
    EXPECT_FALSE (processor.isAlwaysHighestQuality()) << "read only at construction and prepare";
    processor.prepareToPlay (48000.0, 256);
    EXPECT_TRUE (processor.isAlwaysHighestQuality());

    // Any value other than "yes", here "sometimes", clears the flag at the next prepare.
    processor.getHub().setConfigValue ("rendering", "always_highest_quality", "sometimes");
    processor.prepareToPlay (48000.0, 256);
    EXPECT_FALSE (processor.isAlwaysHighestQuality());
}

struct AaxFlagCase
{
    const char* name;
    // The value includes its own quotes, so the empty case yields
    // AAX_stepped_force_old_behavior="" AAX_useLegacyPluginID="".
    const char* attributes;   // inside <on_load .../>; both keys get the same text
    bool expected;
};

TEST_F (ProcessorLifecycleTest, AaxKeysSetTheProcessWideFlags)
{
    // The cases show the rule: after leading blanks, a key is on when its text begins with a
    // non-zero integer. Trailing letters are ignored, any number of leading zeros is accepted, and
    // text that does not start with a digit counts as zero.
    const AaxFlagCase cases[] = {
        { "1", "\"1\"", true },
        { "blanks before 1", "\"   1\"", true },
        { "1 followed by letters", "\"1abc\"", true },
        { "0", "\"0\"", false },
        { "yes", "\"yes\"", false },
        { "empty", "\"\"", false },
        { "negative", "\"-3\"", true },
        { "zeros", "\"000\"", false },
        { "too long for any integer", "\"000000000000000000000000000000000001\"", true },
    };

    for (const auto& c : cases)
    {
        // Start each case from the opposite flag, so that a case which changes nothing fails.
        const juce::String opposite (c.expected ? "0" : "1");
        // A first build with the opposite value flips the process-wide flag. A case that leaves
        // the flag untouched then fails instead of passing on leftover state.
        profile.writeRaw (configName, "<VantrelLabs><on_load AAX_stepped_force_old_behavior=\"" + opposite
                                          + "\" AAX_useLegacyPluginID=\"" + opposite + "\"/></VantrelLabs>");
        { TestProcessor processor; }
        // Only the stepped flag is checked here as proof that the opposite value took effect.
        ASSERT_EQ (VantrelLabsAudioProcessor::isAaxSteppedForceOldBehaviour(), ! c.expected) << c.name;

        profile.writeRaw (configName, juce::String ("<VantrelLabs><on_load AAX_stepped_force_old_behavior=")
                                          + c.attributes + " AAX_useLegacyPluginID=" + c.attributes
                                          + "/></VantrelLabs>");
        { TestProcessor processor; }

        EXPECT_EQ (VantrelLabsAudioProcessor::isAaxSteppedForceOldBehaviour(), c.expected) << c.name;
        EXPECT_EQ (VantrelLabsAudioProcessor::isAaxLegacyPluginIdUsed(), c.expected) << c.name;
    }
}

TEST_F (ProcessorLifecycleTest, AMissingAaxKeyIsWrittenAndLeavesTheFlagAsItWas)
{
    // Sets both process-wide flags before the second build, which has no on_load keys.
    profile.writeRaw (configName, "<VantrelLabs><on_load AAX_stepped_force_old_behavior=\"1\" "
                                  "AAX_useLegacyPluginID=\"1\"/></VantrelLabs>");
    { TestProcessor processor; }
    ASSERT_TRUE (VantrelLabsAudioProcessor::isAaxSteppedForceOldBehaviour());

    // Without on_load, construction writes both keys as "0" but leaves the flags as they were.
    profile.writeRaw (configName, "<VantrelLabs><rendering always_highest_quality=\"no\"/></VantrelLabs>");
    { TestProcessor processor; }

    EXPECT_TRUE (VantrelLabsAudioProcessor::isAaxSteppedForceOldBehaviour());
    EXPECT_TRUE (VantrelLabsAudioProcessor::isAaxLegacyPluginIdUsed());
    EXPECT_EQ (attributeInFile (configFile, "on_load", "AAX_stepped_force_old_behavior"), "0");
    EXPECT_EQ (attributeInFile (configFile, "on_load", "AAX_useLegacyPluginID"), "0");

    // Leave the process-wide flags as a fresh module has them.
    { TestProcessor processor; }
    // This build reads the zeros written just above, so the stepped flag is off again for later
    // tests.
    EXPECT_FALSE (VantrelLabsAudioProcessor::isAaxSteppedForceOldBehaviour());
}

//==============================================================================
// Preparation

TEST_F (ProcessorLifecycleTest, PrepareAndReleaseToggleThePreparedState)
{
    TestProcessor processor;
    // A slice is applied before preparation, so the zero checked after prepare shows the counter's
    // state after preparing, not its initial value.
    processor.applyParameterChangesForSlice (64);

    processor.prepareToPlay (48000.0, 256);
    EXPECT_TRUE (processor.isPrepared());
    // Host audio counts as running exactly while the processor is prepared.
    EXPECT_TRUE (processor.isHostAudioRunning());
    EXPECT_EQ (processor.getCurrentSampleRate(), 48000.0);
    EXPECT_EQ (processor.getSliceCounter(), 0);

    processor.releaseResources();
    EXPECT_FALSE (processor.isPrepared());
    EXPECT_FALSE (processor.isHostAudioRunning());

    // After a release, a new prepare may change the rate.
    processor.prepareToPlay (96000.0, 64);
    EXPECT_TRUE (processor.isPrepared());
    EXPECT_EQ (processor.getCurrentSampleRate(), 96000.0);
}

TEST_F (ProcessorLifecycleTest, ANewRateMarksTheRateDependentParameters)
{
    TestProcessor processor;
    // 44100 matches the rate held before any prepare, so the first step below is a repeat.
    processor.prepareToPlay (44100.0, 256);

    const struct { const char* name; double rate; bool marked; } steps[] = {
        { "same rate again", 44100.0, false },
        { "new rate", 48000.0, true },
        { "same new rate", 48000.0, false },
        { "back to the first", 44100.0, true },
    };

    for (const auto& step : steps)
    {
        // Clears every parameter's change bits, so only marks set by this prepare are seen.
        clearAllBits (processor);
        processor.prepareToPlay (step.rate, 256);

        // Only gain depends on the rate among the base parameters. It gets both the dsp and host
        // bits when the rate differs from the last prepare, and nothing when it is the same.
        EXPECT_EQ (processor.getHub().getParameter (gain)->hasChangeBits (ChangeBits::dsp), step.marked) << step.name;
        EXPECT_EQ (processor.getHub().getParameter (gain)->hasChangeBits (ChangeBits::host), step.marked) << step.name;

        for (int i = 0; i < baseParameterCount; ++i)
        {
            if (i != gain)
            {
                // -1 has every bit set, so no change bit of any kind may be present on another
                // parameter.
                EXPECT_FALSE (processor.getHub().getParameter (i)->hasChangeBits (-1)) << step.name << ", " << i;
            }
        }
    }
}

TEST_F (ProcessorLifecycleTest, PrepareRecordsWhetherAnEditorWasOpen)
{
    ProcessorWithEditor processor;

    processor.prepareToPlay (44100.0, 256);
    // No editor exists yet, so prepare records it as closed.
    EXPECT_FALSE (processor.isPreparedWithEditorOpen());

    // The unique_ptr owns the editor, while the processor knows it as its active editor.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    processor.prepareToPlay (44100.0, 256);
    EXPECT_TRUE (processor.isPreparedWithEditorOpen());

    // Clears the record without another prepare.
    processor.clearPreparedWithEditorOpen();
    EXPECT_FALSE (processor.isPreparedWithEditorOpen());

    // As a wrapper does: the processor hears of the editor's end before it goes.
    processor.editorBeingDeleted (editor.get());
    editor.reset();
    // After editorBeingDeleted, the processor no longer counts an editor as open, so prepare
    // records false.
    processor.prepareToPlay (44100.0, 256);
    EXPECT_FALSE (processor.isPreparedWithEditorOpen());
}

//==============================================================================
// Latency

namespace
{
    // Each action maps to one processor or message-loop call in the switch inside the scenario
    // loop.
    enum class LatencyAction { prepare, release, request, report, take, messages, attachEditor, detachEditor };

    // value is used only by request and report. Every expectation except expectedTaken is checked
    // after every step.
    struct LatencyStep
    {
        LatencyAction action;
        int value;
        int expectedReported;
        int expectedRequested;
        bool expectedPending;
        int expectedNotices;   // latency changes announced to the host so far
        // Defaults to false, so steps other than take can omit it.
        bool expectedTaken = false;
    };

    struct LatencyScenario
    {
        const char* name;
        juce::AudioProcessor::WrapperType wrapper;
        std::vector<LatencyStep> steps;
    };

    using A = LatencyAction;
}

TEST_F (ProcessorLifecycleTest, LatencyRequestsFollowTheRule)
{
    // With a VST3 wrapper a request made while prepared waits; the AAX scenario applies it at
    // once.
    const auto vst3 = juce::AudioProcessor::wrapperType_VST3;

    // Pending is set when a deferred request differs from the current request and cannot be
    // applied at once. In "a direct report supersedes a pending request", report 300 sets both
    // reported and requested latency to 300 and clears pending, with one notice. Requesting 200
    // again then differs from 300, so it is pending once more. A repeated identical request
    // changes nothing.
    const LatencyScenario scenarios[] = {
        { "not running: applied at once", vst3, {
            { A::request, 100, 100, 100, false, 1 },
            { A::request, 100, 100, 100, false, 1 },
            { A::request, 0, 0, 0, false, 2 } } },
        { "running in VST3: left pending until taken", vst3, {
            { A::prepare, 0, 0, 0, false, 0 },
            { A::request, 100, 0, 100, true, 0 },
            { A::request, 100, 0, 100, true, 0 },
            { A::take, 0, 0, 100, false, 0, true },
            { A::take, 0, 0, 100, false, 0, false },
            { A::request, 100, 0, 100, false, 0 } } },
        { "release adopts the reported latency", vst3, {
            { A::prepare, 0, 0, 0, false, 0 },
            { A::request, 100, 0, 100, true, 0 },
            { A::release, 0, 0, 0, false, 0 },
            { A::request, 100, 100, 100, false, 1 } } },
        { "AAX applies while running", juce::AudioProcessor::wrapperType_AAX, {
            { A::prepare, 0, 0, 0, false, 0 },
            { A::request, 100, 100, 100, false, 1 },
            { A::request, 64, 64, 64, false, 2 } } },
        { "VST2 while running waits", juce::AudioProcessor::wrapperType_VST, {
            { A::prepare, 0, 0, 0, false, 0 },
            { A::request, 100, 0, 100, true, 0 } } },
        { "AU outside REAPER and Logic waits", juce::AudioProcessor::wrapperType_AudioUnit, {
            { A::prepare, 0, 0, 0, false, 0 },
            { A::request, 100, 0, 100, true, 0 },
            { A::messages, 0, 0, 100, true, 0 } } },
        // With no editor open to take a pending change, the VST2 and VST3 wrappers get it from
        // the message thread soon after, once.
        { "VST3 without an editor: reported from the message thread", vst3, {
            { A::prepare, 0, 0, 0, false, 0 },
            { A::request, 100, 0, 100, true, 0 },
            { A::messages, 0, 100, 100, false, 1 },
            { A::messages, 0, 100, 100, false, 1 } } },
        { "VST2 without an editor: reported from the message thread", juce::AudioProcessor::wrapperType_VST, {
            { A::prepare, 0, 0, 0, false, 0 },
            { A::request, 64, 0, 64, true, 0 },
            { A::messages, 0, 64, 64, false, 1 } } },
        { "an open latency editor takes the change itself", vst3, {
            { A::prepare, 0, 0, 0, false, 0 },
            { A::attachEditor, 0, 0, 0, false, 0 },
            { A::request, 100, 0, 100, true, 0 },
            { A::messages, 0, 0, 100, true, 0 },
            { A::take, 0, 0, 100, false, 0, true },
            { A::detachEditor, 0, 0, 100, false, 0 },
            { A::messages, 0, 0, 100, false, 0 } } },
        { "a change still pending when the editor closes is reported", vst3, {
            { A::prepare, 0, 0, 0, false, 0 },
            { A::attachEditor, 0, 0, 0, false, 0 },
            { A::request, 100, 0, 100, true, 0 },
            { A::detachEditor, 0, 0, 100, true, 0 },
            { A::messages, 0, 100, 100, false, 1 } } },
        { "released: nothing polls", vst3, {
            { A::prepare, 0, 0, 0, false, 0 },
            { A::request, 100, 0, 100, true, 0 },
            { A::release, 0, 0, 0, false, 0 },
            { A::messages, 0, 0, 0, false, 0 } } },
        // The stale case: a direct report moves the host away from the request; asking for the
        // old request again must reach the host.
        { "a direct report becomes the request", vst3, {
            { A::request, 100, 100, 100, false, 1 },
            { A::report, 300, 300, 300, false, 2 },
            { A::request, 100, 100, 100, false, 3 } } },
        { "a direct report supersedes a pending request", vst3, {
            { A::prepare, 0, 0, 0, false, 0 },
            { A::request, 200, 0, 200, true, 0 },
            { A::report, 300, 300, 300, false, 1 },
            { A::request, 200, 300, 200, true, 1 } } },
    };

    // In "release adopts the reported latency", release sets the request back to the reported 0
    // and clears pending. The next request, made while not running, is applied with a notice.
    for (const auto& scenario : scenarios)
    {
        std::unique_ptr<TestProcessor> processor;

        {
            // Scoped so that only this construction sees the wrapper type.
            const ScopedWrapperType wrapper (scenario.wrapper);
            processor = std::make_unique<TestProcessor>();
        }

        // Confirms that the wrapper type reached the processor; the rule under test depends on it.
        ASSERT_EQ (processor->wrapperType, scenario.wrapper) << scenario.name;
        LatencyListener listener;
        // Added after construction, so notices count only changes made by the steps.
        processor->addListener (&listener);
        int stepNumber = 0;

        for (const auto& step : scenario.steps)
        {
            const auto where = std::string (scenario.name) + ", step " + std::to_string (++stepNumber);
            bool taken = false;

            switch (step.action)
            {
                case A::prepare: processor->prepareToPlay (44100.0, 256); break;
                case A::release: processor->releaseResources(); break;
                // May apply the value or leave it pending, depending on the wrapper and whether
                // the processor is prepared.
                case A::request: processor->setLatencySamplesDeferred (step.value); break;
                // Reports directly to the host, which also replaces the current request.
                case A::report:  processor->reportLatencySamples (step.value); break;
                // Passing true consumes the pending change; the false checks below must not.
                case A::take:    taken = processor->takeLatencyChangePending (true); break;
                // Runs the message loop for 300 ms, so that wrapper callbacks on the message
                // thread can report a pending change.
                case A::messages: juce::MessageManager::getInstance()->runDispatchLoopUntil (300); break;
                case A::attachEditor: processor->setLatencyEditorAttached (true); break;
                case A::detachEditor: processor->setLatencyEditorAttached (false); break;
            }

            EXPECT_EQ (processor->getLatencySamples(), step.expectedReported) << where;
            EXPECT_EQ (processor->getRequestedLatency(), step.expectedRequested) << where;
            // A peek with false, so the check itself never consumes a pending change that later
            // steps still expect.
            EXPECT_EQ (processor->takeLatencyChangePending (false), step.expectedPending) << where;
            EXPECT_EQ (listener.notices, step.expectedNotices) << where;

            // Only take steps produce a result worth comparing.
            if (step.action == A::take)
            {
                EXPECT_EQ (taken, step.expectedTaken) << where;
            }
        }

        // The listener is declared after the processor, so it is destroyed first. Removing it here
        // keeps the processor from holding a dangling listener while it is destroyed.
        processor->removeListener (&listener);
    }
}
