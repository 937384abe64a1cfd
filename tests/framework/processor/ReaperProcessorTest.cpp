// The processor base in REAPER's VST2 host, driven through its VST callback-handler operations
// with a fake REAPER behind the host callback: naming after the take or track, REAPER's transport
// deciding delivery portions and latency deferral, and the two vendor calls.
//
// The module's REAPER function table is bound once per process by whichever test gets there
// first, so every fake REAPER here offers all four functions (the same recording fakes); tables
// with functions missing are tested on tables of their own in ReaperHostCallbackTest.

#include "ConfigTestProfile.h"
#include "ReaperFakeHost.h"
#include "TestProcessor.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

using namespace proctest;
using namespace reapertest;

namespace
{
    // The value the processor's vendor calls return when they handle a request; the tests compare
    // against it.
    constexpr juce::pointer_sized_int beef = 0xBEEF;

    class ReaperProcessorTest : public ::testing::Test
    {
    protected:
        ConfigTestProfile profile;

        // apiRecord() is process-wide, so its counts and transport state are cleared before each
        // test.
        void SetUp() override   { apiRecord().reset(); }

        static void bind (TestProcessor& processor, FakeReaperHost& host)
        {
            // The callback captures the host by its this pointer, so the host must outlive every
            // call the processor makes through it. Each test here declares its host before its
            // processor, so the processor is destroyed first.
            auto callback = host.callback();
            processor.handleVstHostCallbackAvailable (std::move (callback));
        }
    };

    /** A host text buffer of exactly vendorTextBufferSize bytes that ends where an unreadable
        page begins: a read or write past its end stops the test with a fault. */
    class GuardedTextBuffer
    {
    public:
        // Maps two pages, makes the second unreadable, and places text so that its last byte is
        // the last byte of the first page. This only fits while size is no larger than a page. If
        // mmap fails, text stays null and the test using it stops at its assertion.
        GuardedTextBuffer()
        {
            pageSize = (size_t) sysconf (_SC_PAGESIZE);
            memory = mmap (nullptr, pageSize * 2, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);

            if (memory != MAP_FAILED)
            {
                mprotect (static_cast<char*> (memory) + pageSize, pageSize, PROT_NONE);
                text = static_cast<char*> (memory) + pageSize - size;
            }
        }

        // Both pages are unmapped together, and only when the constructor mapped them.
        ~GuardedTextBuffer()
        {
            if (memory != MAP_FAILED)
                munmap (memory, pageSize * 2);
        }

        static constexpr size_t size = (size_t) VantrelLabsAudioProcessor::vendorTextBufferSize;
        char* text = nullptr;

    private:
        size_t pageSize = 0;
        // Starts as MAP_FAILED, so the destructor does nothing when nothing was mapped.
        void* memory = MAP_FAILED;
    };

    const juce::String productName (VantrelLabsAudioProcessor::productName);
}

//==============================================================================
// Naming: "<product> "<take or track>" (n)" at the first prepare or state call that finds a name.

TEST_F (ReaperProcessorTest, NamesTheInstanceAfterItsTakeOrTrackAtTheFirstCallThatFindsOne)
{
    struct Case
    {
        const char* name;
        bool hasTake;
        FakeTake take;
        FakeTrack track;
        const char* expectedName;
        bool expectedAutoName;
    };

    // The take name wins when it is non-empty. An empty or null take name falls back to the track.
    // With no usable name at all, the instance keeps its default "(1)" name and stays auto-named.
    const Case cases[] = {
        { "take wins over track",   true,  { "Chorus", false }, { "Lead Vox", true, false }, "VNL Kavor XQ \"Chorus\" (1)",   false },
        { "no take: the track",     false, {},                  { "Lead Vox", true, false }, "VNL Kavor XQ \"Lead Vox\" (1)", false },
        { "empty take name",        true,  { "", false },       { "Drums", true, false },    "VNL Kavor XQ \"Drums\" (1)",    false },
        { "null take name",         true,  { "", true },        { "Drums", true, false },    "VNL Kavor XQ \"Drums\" (1)",    false },
        { "track says false",       false, {},                  { "Hidden", false, false },  "VNL Kavor XQ (1)",              true  },
        { "track without a name",   false, {},                  { "", true, false },         "VNL Kavor XQ (1)",              true  },
    };

    enum class Trigger { prepare, getState, setState };
    // Any one of the three calls must do the naming on its own. setStateInformation (nullptr, 0)
    // shows naming happens even when there is no state to read.
    const std::pair<Trigger, const char*> triggers[] = {
        { Trigger::prepare, "prepareToPlay" },
        { Trigger::getState, "getStateInformation" },
        { Trigger::setState, "setStateInformation (even with an unreadable blob)" },
    };

    for (const auto& c : cases)
    {
        for (const auto& trigger : triggers)
        {
            // A new host and processor for every case and trigger. Each pass still expects the
            // suffix (1), so an instance already destroyed holds no suffix.
            FakeReaperHost host;
            auto take = c.take;
            auto track = c.track;
            host.take = c.hasTake ? &take : nullptr;
            host.track = &track;

            TestProcessor processor;
            bind (processor, host);
            ASSERT_TRUE (processor.hasReaperHost()) << c.name;
            // Binding alone only finds the host; the name is still the default until one of the
            // triggers runs.
            EXPECT_EQ (processor.getInstanceName(), "VNL Kavor XQ (1)") << c.name << ": binding names nothing";

            switch (trigger.first)
            {
                case Trigger::prepare:  processor.prepareToPlay (44100.0, 256); break;
                case Trigger::getState: { juce::MemoryBlock block; processor.getStateInformation (block); break; }
                case Trigger::setState: processor.setStateInformation (nullptr, 0); break;
            }

            EXPECT_EQ (processor.getInstanceName(), juce::String (c.expectedName)) << c.name << " via " << trigger.second;
            EXPECT_EQ (processor.isAutoNamed(), c.expectedAutoName) << c.name << " via " << trigger.second;
        }
    }
}

TEST_F (ReaperProcessorTest, NamingHappensOnceAndTriesAgainUntilItFindsAName)
{
    FakeReaperHost host;
    FakeTrack track { "", true, false };
    host.track = &track;

    TestProcessor processor;
    bind (processor, host);

    // An empty track name leaves the instance auto-named, so the next prepare or state call must
    // ask again.
    processor.prepareToPlay (44100.0, 256);
    EXPECT_EQ (processor.getInstanceName(), "VNL Kavor XQ (1)");
    EXPECT_TRUE (processor.isAutoNamed());

    track.name = "Lead Vox";
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    EXPECT_EQ (processor.getInstanceName(), "VNL Kavor XQ \"Lead Vox\" (1)") << "the next call tries again";

    // Snapshot of the track queries so far; once a name is found, neither prepare nor
    // setStateInformation with the saved state may ask REAPER again.
    const int queries = host.trackQueries.load();
    track.name = "Bass";
    processor.prepareToPlay (44100.0, 256);
    processor.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (processor.getInstanceName(), "VNL Kavor XQ \"Lead Vox\" (1)") << "named once only";
    EXPECT_EQ (host.trackQueries.load(), queries) << "REAPER is not even asked once named";
}

TEST_F (ReaperProcessorTest, ARenameInTheEditorEndsReaperNaming)
{
    FakeReaperHost host;
    FakeTake take { "Chorus", false };
    host.take = &take;

    TestProcessor processor;
    bind (processor, host);
    // A name set in the editor ends naming from REAPER: prepare keeps it and never asks for the
    // take.
    processor.setInstanceName ("My Compressor", false);
    processor.prepareToPlay (44100.0, 256);

    EXPECT_EQ (processor.getInstanceName(), "My Compressor");
    EXPECT_EQ (host.takeQueries.load(), 0);
}

TEST_F (ReaperProcessorTest, TwoInstancesOnOneTakeGetTheNextFreeSuffix)
{
    FakeReaperHost firstHost, secondHost;
    FakeTake take { "Chorus", false };
    // Both instances read the same take, so the second finds the name in use and gets suffix (2).
    firstHost.take = &take;
    secondHost.take = &take;

    TestProcessor first, second;
    bind (first, firstHost);
    bind (second, secondHost);
    EXPECT_TRUE (first.hasReaperHost());
    EXPECT_TRUE (second.hasReaperHost()) << "the second instance keeps its record too";
    // Whether this test or an earlier one bound the module's table, the second instance never
    // looks anything up.
    EXPECT_EQ (secondHost.lookups.load(), 0) << "the table is already bound when the second one comes";

    first.prepareToPlay (44100.0, 256);
    second.prepareToPlay (44100.0, 256);

    EXPECT_EQ (first.getInstanceName(), "VNL Kavor XQ \"Chorus\" (1)");
    EXPECT_EQ (second.getInstanceName(), "VNL Kavor XQ \"Chorus\" (2)");
}

TEST_F (ReaperProcessorTest, AnotherHostGetsNoRecordNoNamingAndThePreparedFlagDecides)
{
    FakeReaperHost host;
    FakeReaperHost::makeOtherHost (host);
    FakeTrack track { "Lead Vox", true, false };
    host.track = &track;
    // Audio_IsRunning would answer running, so any use of REAPER's transport here would show up as
    // a wrong answer or a counted call.
    apiRecord().audioRunning = 1;

    TestProcessor processor;
    bind (processor, host);
    EXPECT_FALSE (processor.hasReaperHost());

    // Outside REAPER the answer follows prepareToPlay and releaseResources alone.
    EXPECT_FALSE (processor.isHostAudioRunning()) << "not prepared";
    processor.prepareToPlay (44100.0, 256);
    EXPECT_TRUE (processor.isHostAudioRunning()) << "prepared";
    processor.releaseResources();
    EXPECT_FALSE (processor.isHostAudioRunning()) << "released";

    EXPECT_EQ (processor.getInstanceName(), "VNL Kavor XQ (1)");
    // No lookup, track, take or other extension call reaches a host that is not REAPER.
    EXPECT_EQ (host.lookups.load() + host.trackQueries.load() + host.takeQueries.load() + host.otherCalls.load(), 0);
    EXPECT_EQ (apiRecord().audioIsRunningCalls.load(), 0);
}

TEST_F (ReaperProcessorTest, ALaterCallbackNeverReplacesTheRecord)
{
    FakeReaperHost firstHost, secondHost;
    FakeTake chorus { "Chorus", false }, verse { "Verse", false };
    firstHost.take = &chorus;
    secondHost.take = &verse;

    TestProcessor processor;
    bind (processor, firstHost);
    // The second callback is ignored: the name comes from the first host's take, and the second
    // host is never asked anything.
    bind (processor, secondHost);
    processor.prepareToPlay (44100.0, 256);

    EXPECT_EQ (processor.getInstanceName(), "VNL Kavor XQ \"Chorus\" (1)");
    EXPECT_EQ (secondHost.takeQueries.load() + secondHost.lookups.load(), 0);
}

TEST_F (ReaperProcessorTest, TwoInstancesBindingAtOnceFromTwoThreadsBothKeepTheirRecords)
{
    // Each instance has its own host and take, so both end up with suffix (1), and neither
    // instance's binding may lose the other's record.
    FakeReaperHost hosts[2];
    FakeTake takes[2] = { { "Left", false }, { "Right", false } };
    TestProcessor first, second;
    TestProcessor* processors[2] = { &first, &second };

    for (int i = 0; i < 2; ++i)
    {
        hosts[i].take = &takes[i];
        hosts[i].lookupDelayMs = 2;
    }

    runOnTwoThreadsAtOnce ([&] (int i)
    {
        bind (*processors[i], hosts[i]);
        // The prepare runs on the same thread right after binding, so naming goes through the
        // record that binding just made.
        processors[i]->prepareToPlay (44100.0, 256);
    });

    // Some earlier test may have bound the module's table already; never may both have bound it.
    const int lookups = hosts[0].lookups.load() + hosts[1].lookups.load();
    EXPECT_TRUE (lookups == 0 || lookups == 4) << lookups << " lookups";
    EXPECT_EQ (first.getInstanceName(), "VNL Kavor XQ \"Left\" (1)");
    EXPECT_EQ (second.getInstanceName(), "VNL Kavor XQ \"Right\" (1)");
}

//==============================================================================
// REAPER keeps plug-ins prepared while its transport stands; there its engine state decides.
// 20 parameters, block 256: while audio runs a portion is 256 / 32 = 8 after the per-slice
// list (Meta), 9 deliveries in all; otherwise all 20.

TEST_F (ReaperProcessorTest, ReaperTransportDecidesDeliveryPortions)
{
    struct Case
    {
        const char* name;
        bool reaper;
        bool prepared;
        int audioRunning;
        int expectedDeliveries;
    };

    // In REAPER, Audio_IsRunning decides and the prepared flag does not; elsewhere only the
    // prepared flag decides. The transport value in the other-host cases is set against the
    // expected answer to show it is not read.
    const Case cases[] = {
        { "REAPER playing",                        true,  true,  1, 9  },
        { "REAPER playing before any prepare",     true,  false, 1, 9  },
        { "REAPER stopped while prepared",         true,  true,  0, 20 },
        { "another host, prepared",                false, true,  0, 9  },
        { "another host, not prepared",            false, false, 1, 20 },
    };

    for (const auto& c : cases)
    {
        apiRecord().reset();
        apiRecord().audioRunning = c.audioRunning;

        FakeReaperHost host;

        if (! c.reaper)
            FakeReaperHost::makeOtherHost (host);

        // The first argument of Options is given by number; the derivation of the 20 parameters
        // comes from TestProcessor.
        TestProcessor processor (Options { 13, {} });
        bind (processor, host);
        // Sets the block size even when the case never prepares, since the portion of 256 / 32 = 8
        // is taken from it.
        processor.setRateAndBufferSizeDetails (44100.0, 256);

        if (c.prepared)
            processor.prepareToPlay (44100.0, 256);

        // Clears the dsp bits, then marks every parameter changed, so all 20 are pending when the
        // changes are applied.
        clearDspBits (processor);
        processor.getHub().addChangeBitsToAll (ChangeBits::dsp);

        {
            // Holds the processor's callback lock around the call, as the plug-in wrapper does
            // around processBlock.
            const juce::ScopedLock sl (processor.getCallbackLock());
            processor.applyPendingParameterChanges();
        }

        EXPECT_EQ (processor.getRecordedCount(), c.expectedDeliveries) << c.name;
        // Audio_IsRunning is consulted exactly when the host is REAPER.
        EXPECT_EQ (apiRecord().audioIsRunningCalls.load() > 0, c.reaper) << c.name;
    }
}

TEST_F (ReaperProcessorTest, ReaperTransportDecidesWhetherALatencyChangeWaits)
{
    struct Case
    {
        const char* name;
        bool reaper;
        bool prepared;
        int audioRunning;
        bool appliedAtOnce;
    };

    // Mirrors the delivery cases: wherever portions are used, the latency change waits, and
    // wherever all parameters go at once, it is applied at once.
    const Case cases[] = {
        { "REAPER playing",                    true,  true,  1, false },
        { "REAPER playing before prepare",     true,  false, 1, false },
        { "REAPER stopped while prepared",     true,  true,  0, true  },
        { "another host, prepared",            false, true,  0, false },
        { "another host, not prepared",        false, false, 1, true  },
    };

    for (const auto& c : cases)
    {
        apiRecord().reset();
        apiRecord().audioRunning = c.audioRunning;

        FakeReaperHost host;

        if (! c.reaper)
            FakeReaperHost::makeOtherHost (host);

        TestProcessor processor;
        bind (processor, host);

        if (c.prepared)
            processor.prepareToPlay (44100.0, 256);

        processor.setLatencySamplesDeferred (100);

        // A change that waits leaves the reported latency at 0 and pending; in every case the
        // requested value is kept as 100.
        EXPECT_EQ (processor.getLatencySamples(), c.appliedAtOnce ? 100 : 0) << c.name;
        EXPECT_EQ (processor.takeLatencyChangePending (false), ! c.appliedAtOnce) << c.name;
        EXPECT_EQ (processor.getRequestedLatency(), 100) << c.name;
    }
}

//==============================================================================
// Vendor calls. The test product: Gain -12..12 dB, Mode Live|Eco|Precise|Insane, Toggle Off|On,
// Knee 0..1, Meta 0..10, Mix 0..100 %, MasterBypass Off|On.

TEST_F (ReaperProcessorTest, SteppedQueryAnswersBeefForParametersWithSteps)
{
    struct Case
    {
        const char* name;
        juce::pointer_sized_int value;
        juce::pointer_sized_int expected;
    };

    // Choice, toggle and bypass parameters have steps; continuous ones answer 0. Out-of-range
    // indices also answer 0. The last one has the low bits of mode but a bit set above 32, so the
    // whole pointer-sized value must be checked rather than a truncated int.
    const Case cases[] = {
        { "Gain, continuous",        gain,   0    },
        { "Mode, four steps",        mode,   beef },
        { "Toggle, off and on",      toggle, beef },
        { "Knee, continuous",        knee,   0    },
        { "MasterBypass",            bypass, beef },
        { "negative index",          -1,     0    },
        { "one past the list",       baseParameterCount, 0 },
        { "far beyond int",          (juce::pointer_sized_int) 1 << 40 | mode, 0 },
    };

    TestProcessor processor;

    for (const auto& c : cases)
        EXPECT_EQ (processor.handleVstManufacturerSpecific (VantrelLabsAudioProcessor::vendorSteppedQuery,
                                                            c.value, nullptr, 0.0f), c.expected) << c.name;
}

TEST_F (ReaperProcessorTest, TextToValueWritesTheNormalisedValueOrTheEmptyText)
{
    struct Case
    {
        const char* name;
        int parameter;
        const char* text;
        const char* expected;
    };

    // Normalised values by hand: (x - min) / (max - min), printed with six decimals.
    const Case cases[] = {
        { "-6 dB of -12..12",            gain,   "-6",        "0.250000" },
        { "decimal comma",               gain,   "1,5",       "0.562500" },   // 13.5 / 24
        { "unit after the number",       gain,   "-6 dB",     "0.250000" },
        { "75 % of 0..100",              mix,    "75",        "0.750000" },
        { "above the range",             mix,    "250",       "1.000000" },
        { "0.3 of 0..1",                 knee,   "0.3",       "0.300000" },
        { "value name, any case",        mode,   "eco",       "0.333333" },   // 1 / 3
        { "boolean label",               toggle, "On",        "1.000000" },
        { "unreadable",                  gain,   "loud",      ""         },
        { "empty",                       mix,    "",          ""         },
        { "cut UTF-8 after a number",    gain,   "-6\xe4\x93", ""        },   // not UTF-8: unreadable
        { "stray UTF-8 byte",            mix,    "7\x93" "5", ""         },
    };

    TestProcessor processor;
    // Read before the conversions so the end of the test can show that no conversion set a
    // parameter.
    const auto gainBefore = processor.getHub().getParameter (gain)->getValue();

    for (const auto& c : cases)
    {
        // Eight spare bytes filled with 'x' past the call's buffer reveal any write beyond
        // vendorTextBufferSize.
        char buffer[VantrelLabsAudioProcessor::vendorTextBufferSize + 8];
        std::memset (buffer, 'x', sizeof (buffer));
        std::strcpy (buffer, c.text);

        const auto answer = processor.handleVstManufacturerSpecific (VantrelLabsAudioProcessor::vendorTextToValue,
                                                                     c.parameter, buffer, 0.0f);
        // Every text is answered, readable or not; an unreadable one comes back as the empty text.
        EXPECT_EQ (answer, beef) << c.name;
        EXPECT_STREQ (buffer, c.expected) << c.name;
        EXPECT_EQ (std::string (buffer + VantrelLabsAudioProcessor::vendorTextBufferSize, 8), "xxxxxxxx")
            << c.name << ": written beyond the call's buffer";
    }

    EXPECT_EQ (processor.getHub().getParameter (gain)->getValue(), gainBefore) << "conversion changes no parameter";
}

TEST_F (ReaperProcessorTest, TextToValueStaysInsideTheHostBuffer)
{
    TestProcessor processor;
    GuardedTextBuffer guarded;
    // The test needs the guarded mapping; without it there is nothing to check.
    ASSERT_NE (guarded.text, nullptr) << "no guarded memory";

    // A text with no terminator in the buffer: nothing past it is read, the empty text comes back.
    std::memset (guarded.text, '1', GuardedTextBuffer::size);
    EXPECT_EQ (processor.handleVstManufacturerSpecific (VantrelLabsAudioProcessor::vendorTextToValue, mix,
                                                        guarded.text, 0.0f), beef);
    EXPECT_STREQ (guarded.text, "") << "overlong text";

    // The longest text that fits: 255 characters and the terminator in the last byte.
    std::memset (guarded.text, ' ', GuardedTextBuffer::size);
    // "-6" followed by spaces up to the terminator in the last byte: the trailing spaces must not
    // stop the parse, giving (-6 + 12) / 24 = 0.25.
    std::memcpy (guarded.text, "-6", 2);
    guarded.text[GuardedTextBuffer::size - 1] = 0;
    EXPECT_EQ (processor.handleVstManufacturerSpecific (VantrelLabsAudioProcessor::vendorTextToValue, gain,
                                                        guarded.text, 0.0f), beef);
    EXPECT_STREQ (guarded.text, "0.250000") << "longest text";

    // 255 nines parse as a number far above 100, so Mix clamps it to 1.000000.
    std::memset (guarded.text, '9', GuardedTextBuffer::size - 1);
    guarded.text[GuardedTextBuffer::size - 1] = 0;
    EXPECT_EQ (processor.handleVstManufacturerSpecific (VantrelLabsAudioProcessor::vendorTextToValue, mix,
                                                        guarded.text, 0.0f), beef);
    EXPECT_STREQ (guarded.text, "1.000000") << "255 nines";
}

TEST_F (ReaperProcessorTest, VendorCallsWithBadInput)
{
    TestProcessor processor;

    // A null text is still answered and must not be dereferenced.
    EXPECT_EQ (processor.handleVstManufacturerSpecific (VantrelLabsAudioProcessor::vendorTextToValue, gain,
                                                        nullptr, 0.0f), beef) << "null text";

    // An index outside the list converts for the shared "invalid" parameter: still answered,
    // still a terminated text inside the buffer.
    char buffer[VantrelLabsAudioProcessor::vendorTextBufferSize + 8];
    std::memset (buffer, 'x', sizeof (buffer));
    std::strcpy (buffer, "-6");
    EXPECT_EQ (processor.handleVstManufacturerSpecific (VantrelLabsAudioProcessor::vendorTextToValue, 12345,
                                                        buffer, 0.0f), beef);
    // strnlen is bounded by the buffer size, so an unterminated result fails the check instead of
    // reading on.
    EXPECT_LT (strnlen (buffer, VantrelLabsAudioProcessor::vendorTextBufferSize),
               (size_t) VantrelLabsAudioProcessor::vendorTextBufferSize);

    // Other vendor calls are not ours: 0, and the buffer stays as it was.
    for (const juce::int32 index : { 0, 7, 9, 26, 28, 45 })
    {
        std::strcpy (buffer, "-6");
        // These indices are not the two handled vendor calls: the answer is 0 and the buffer keeps
        // "-6".
        EXPECT_EQ (processor.handleVstManufacturerSpecific (index, gain, buffer, 0.0f), 0) << "index " << index;
        EXPECT_STREQ (buffer, "-6") << "index " << index;
    }
}
