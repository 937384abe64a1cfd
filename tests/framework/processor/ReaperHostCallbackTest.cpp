// REAPER's extension interface below the processor: recognising REAPER, binding a function table
// once (also when two instances bind at the same moment), and the track, take and transport
// queries. Each test binds a table of its own, so the order of the tests does not matter.

#include "ReaperFakeHost.h"

#include "framework/processor/ReaperApi.h"
#include "framework/processor/ReaperHostCallback.h"

#include <gtest/gtest.h>

#include <memory>

using namespace reapertest;

namespace
{
    class ReaperHostCallbackTest : public ::testing::Test
    {
    protected:
        // apiRecord() is one static object shared by every test in the process, so it is reset
        // here to start each test with zero call counts, no running transport and no recorded
        // attribute.
        void SetUp() override   { apiRecord().reset(); }
    };

    //==============================================================================
    struct HostIdentityCase
    {
        // One host identity; vendorFillsWholeBuffer makes the fake write 'V' over all
        // hostStringBufferSize bytes of the vendor buffer with no terminator.
        const char* name;
        const char* vendor;
        const char* product;
        bool vendorFillsWholeBuffer;
        bool isReaper;
    };

    // Either string alone is enough: an upper-case vendor with an empty product counts, and so
    // does the product REAPER64. The fake answers the two string opcodes for any vendor, so these
    // results come from isReaperHost's own matching. In the last case the unterminated vendor text
    // must be read only within its buffer and must not match.
    const HostIdentityCase hostIdentityCases[] = {
        { "REAPER",                      "Cockos",        "REAPER",               false, true  },
        { "vendor only, other case",     "COCKOS",        "",                     false, true  },
        { "product only",                "",              "REAPER64",             false, true  },
        { "another host",                "Example Audio", "Example Workstation",  false, false },
        { "a host that says nothing",    "",              "",                     false, false },
        { "vendor text fills the buffer", "",             "Example Workstation",  true,  false },
    };

    TEST_F (ReaperHostCallbackTest, RecognisesReaperByWhatTheHostSaysOfItself)
    {
        for (const auto& c : hostIdentityCases)
        {
            // A fresh host for each case, so no setting from one case carries into the next.
            FakeReaperHost host;
            host.vendor = c.vendor;
            host.product = c.product;
            host.vendorFillsWholeBuffer = c.vendorFillsWholeBuffer;

            EXPECT_EQ (ReaperHostCallback::isReaperHost (host.callback()), c.isReaper) << c.name;
        }

        // A null callback must be handled without a call and give false.
        EXPECT_FALSE (ReaperHostCallback::isReaperHost (nullptr)) << "no callback at all";
    }

    //==============================================================================
    TEST_F (ReaperHostCallbackTest, AnotherHostGetsNoRecordAndBindsNothing)
    {
        ReaperApi table;
        FakeReaperHost host;
        FakeReaperHost::makeOtherHost (host);

        EXPECT_EQ (ReaperHostCallback::attach (host.callback(), table), nullptr);
        EXPECT_FALSE (table.isBound());
        EXPECT_EQ (host.lookups.load(), 0);
        // For a host that is not REAPER, the fake counts every opcode other than the two string
        // queries in otherCalls, so zero here means attach asked nothing beyond the vendor and
        // product strings.
        EXPECT_EQ (host.otherCalls.load(), 0) << "no REAPER extension call may reach another host";
    }

    TEST_F (ReaperHostCallbackTest, FirstInstanceBindsTheTableThroughItsOwnCallbackSecondOnlyKeepsItsRecord)
    {
        ReaperApi table;
        FakeReaperHost first, second;

        const auto firstRecord = ReaperHostCallback::attach (first.callback(), table);
        ASSERT_NE (firstRecord, nullptr);
        EXPECT_TRUE (table.isBound());

        // allFunctions() is a std::set and iterates in sorted order, so sorting the looked-up
        // names makes their order irrelevant, while a name looked up twice would still show as an
        // extra entry.
        auto names = first.lookedUp();
        std::sort (names.begin(), names.end());
        const std::vector<std::string> expected (allFunctions().begin(), allFunctions().end());
        EXPECT_EQ (names, expected) << "each function looked up once by its name";

        // Each slot must hold the very function that functionFor hands out for its own name, so no
        // two slots can have been swapped.
        EXPECT_EQ ((void*) table.getAudioIsRunning(), (void*) &fakeAudioIsRunning);
        EXPECT_EQ ((void*) table.getGetCursorPosition(), (void*) &fakeGetCursorPosition);
        EXPECT_EQ ((void*) table.getGetSetMediaTrackInfoString(), (void*) &fakeGetSetMediaTrackInfoString);
        EXPECT_EQ ((void*) table.getGetTakeName(), (void*) &fakeGetTakeName);

        // The table is already bound, so the second instance still gets a record but sends no
        // lookup; first.lookups stays at 4, one per function.
        const auto secondRecord = ReaperHostCallback::attach (second.callback(), table);
        EXPECT_NE (secondRecord, nullptr);
        EXPECT_EQ (second.lookups.load(), 0) << "the table is bound once per module";
        EXPECT_EQ (first.lookups.load(), 4);
    }

    TEST_F (ReaperHostCallbackTest, ReaperWithoutGetCursorPositionCountsAsAnotherHost)
    {
        ReaperApi table;
        FakeReaperHost first, second;
        // With GetCursorPosition erased, the lookup for that name answers null while the other
        // three resolve.
        first.provided.erase ("GetCursorPosition");

        // A missing GetCursorPosition makes attach give no record, even though the lookups ran and
        // the table counts as bound.
        EXPECT_EQ (ReaperHostCallback::attach (first.callback(), table), nullptr);
        EXPECT_TRUE (table.isBound()) << "the lookup happened; the table stays as REAPER gave it";
        EXPECT_EQ (table.getGetCursorPosition(), nullptr);
        EXPECT_NE (table.getAudioIsRunning(), nullptr);

        // A table bound without GetCursorPosition also turns every later instance away, with no
        // fresh lookup to fill the gap.
        EXPECT_EQ (ReaperHostCallback::attach (second.callback(), table), nullptr);
        EXPECT_EQ (second.lookups.load(), 0);
    }

    //==============================================================================
    // Two instances created at the same moment on two threads: the table is bound exactly once,
    // through one of the two callbacks, and neither instance ever sees it half-filled.

    TEST_F (ReaperHostCallbackTest, ConcurrentBindingLooksEachFunctionUpOnce)
    {
        // The race is repeated over several rounds, each with a new table, so that one lucky
        // interleaving cannot hide a double binding.
        constexpr int rounds = 12;

        for (int round = 0; round < rounds; ++round)
        {
            ReaperApi table;
            FakeReaperHost hosts[2];
            std::unique_ptr<ReaperHostCallback> records[2];
            // Each thread writes only its own index of records and complete; both are read only
            // after runOnTwoThreadsAtOnce has joined the threads.
            bool complete[2] = { false, false };

            // A 2 ms sleep inside each lookup keeps the first binder busy long enough for the
            // other thread to arrive while binding is under way.
            for (auto& host : hosts)
                host.lookupDelayMs = 2;

            runOnTwoThreadsAtOnce ([&] (int i)
            {
                records[i] = ReaperHostCallback::attach (hosts[i].callback(), table);

                // Read right away: the table must be whole once attach returns.
                complete[i] = table.getAudioIsRunning() != nullptr && table.getGetCursorPosition() != nullptr
                           && table.getGetSetMediaTrackInfoString() != nullptr && table.getGetTakeName() != nullptr;
            });

            const int firstLookups = hosts[0].lookups.load();
            const int secondLookups = hosts[1].lookups.load();

            // Four lookups in all, and one host with none, means a single callback did the whole
            // binding while the other instance waited for it.
            EXPECT_EQ (firstLookups + secondLookups, 4) << "round " << round;
            EXPECT_TRUE (firstLookups == 0 || secondLookups == 0) << "round " << round << ": both callbacks bound";
            EXPECT_NE (records[0], nullptr) << "round " << round;
            EXPECT_NE (records[1], nullptr) << "round " << round;
            EXPECT_TRUE (complete[0] && complete[1]) << "round " << round << ": a thread saw a half-bound table";
        }
    }

    //==============================================================================
    TEST_F (ReaperHostCallbackTest, TakeAndTrackNames)
    {
        struct Case
        {
            const char* name;
            bool hasTake;
            FakeTake take;
            bool hasTrack;
            FakeTrack track;
            const char* takeName;
            const char* trackName;
        };

        // Field order matches FakeTake {name, nullName} and FakeTrack {name, answers,
        // fillsWholeBuffer}. A missing take, a null take name, a track that answers false, an
        // empty track name and a missing track must each give an empty string.
        const Case cases[] = {
            { "take and track",        true,  { "Chorus", false }, true,  { "Lead Vox", true, false }, "Chorus", "Lead Vox" },
            { "no take",               false, {},                  true,  { "Lead Vox", true, false }, "",       "Lead Vox" },
            { "take name is null",     true,  { "", true },        true,  { "Bass", true, false },     "",       "Bass"     },
            { "track says false",      false, {},                  true,  { "Hidden", false, false },  "",       ""         },
            { "track name empty",      false, {},                  true,  { "", true, false },         "",       ""         },
            { "no track",              false, {},                  false, {},                          "",       ""         },
        };

        for (const auto& c : cases)
        {
            // The counters are checked per case, so they are reset inside the loop, not only in
            // SetUp.
            apiRecord().reset();
            ReaperApi table;
            FakeReaperHost host;
            // The cases are const, but the host holds non-const pointers to the take and track, so
            // each case works on local copies that outlive the attach call.
            auto take = c.take;
            auto track = c.track;
            host.take = c.hasTake ? &take : nullptr;
            host.track = c.hasTrack ? &track : nullptr;

            const auto record = ReaperHostCallback::attach (host.callback(), table);
            ASSERT_NE (record, nullptr) << c.name;

            EXPECT_EQ (record->getTakeName(), juce::String (c.takeName)) << c.name;
            EXPECT_EQ (record->getTrackName(), juce::String (c.trackName)) << c.name;
            // GetTakeName is called exactly once when there is a take and never with a null take.
            EXPECT_EQ (apiRecord().takeNameCalls.load(), c.hasTake ? 1 : 0) << c.name << ": GetTakeName only with a take";

            if (c.hasTrack)
            {
                // lastAttribute and lastSet are written under the record's mutex by the fake, so
                // they are read under it too.
                const std::lock_guard<std::mutex> l (apiRecord().lock);
                EXPECT_EQ (apiRecord().lastAttribute, "P_NAME") << c.name;
                EXPECT_FALSE (apiRecord().lastSet) << c.name << ": the name is read, never set";
            }
        }
    }

    TEST_F (ReaperHostCallbackTest, TrackNameThatFillsTheWholeBufferIsReadWithinIt)
    {
        ReaperApi table;
        FakeReaperHost host;
        // The track writes trackNameBufferSize letters 'T' and no terminator.
        FakeTrack track { "", true, true };
        host.track = &track;

        const auto record = ReaperHostCallback::attach (host.callback(), table);
        ASSERT_NE (record, nullptr);

        const auto name = record->getTrackName();
        // The name is the whole buffer and nothing past it, so the reader is bounded by
        // trackNameBufferSize rather than by a terminator.
        EXPECT_EQ (name.length(), ReaperHostCallback::trackNameBufferSize);
        EXPECT_TRUE (name.containsOnly ("T"));
    }

    //==============================================================================
    TEST_F (ReaperHostCallbackTest, FunctionsReaperDoesNotProvideAreNeverCalled)
    {
        ReaperApi table;
        FakeReaperHost host;
        FakeTake take { "Chorus", false };
        FakeTrack track { "Lead Vox", true, false };
        host.take = &take;
        host.track = &track;
        // Only GetCursorPosition is provided; that is still enough for attach to give a record.
        host.provided = { "GetCursorPosition" };

        const auto record = ReaperHostCallback::attach (host.callback(), table);
        ASSERT_NE (record, nullptr);

        bool running = true;
        // Without Audio_IsRunning the query reports false and does not write to running, which is
        // why running starts as true.
        EXPECT_FALSE (record->queryAudioRunning (running));
        EXPECT_TRUE (running) << "left untouched";
        EXPECT_TRUE (record->getTakeName().isEmpty());
        EXPECT_TRUE (record->getTrackName().isEmpty());
        // The record must not ask the host for the take or track when it lacks the function that
        // would read them.
        EXPECT_EQ (host.takeQueries.load() + host.trackQueries.load(), 0) << "no take or track asked for without its function";
        EXPECT_EQ (apiRecord().audioIsRunningCalls.load() + apiRecord().takeNameCalls.load()
                       + apiRecord().trackInfoCalls.load(), 0);
    }

    TEST_F (ReaperHostCallbackTest, TransportStateComesFromAudioIsRunning)
    {
        ReaperApi table;
        FakeReaperHost host;
        const auto record = ReaperHostCallback::attach (host.callback(), table);
        ASSERT_NE (record, nullptr);

        for (const int state : { 1, 0, 7 })
        {
            apiRecord().audioRunning = state;
            // running starts as the opposite of the expected answer, so a query that does not
            // write it would fail the next check.
            bool running = state == 0;
            EXPECT_TRUE (record->queryAudioRunning (running)) << "state " << state;
            // Any nonzero state, 7 as well as 1, counts as running.
            EXPECT_EQ (running, state != 0) << "state " << state;
        }

        // One Audio_IsRunning call per query: three states, three calls.
        EXPECT_EQ (apiRecord().audioIsRunningCalls.load(), 3);
    }
}
