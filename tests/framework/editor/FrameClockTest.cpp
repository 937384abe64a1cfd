#include "EditorTestSupport.h"

#include "framework/editor/EditorRegistry.h"
#include "framework/processor/ConfigTestProfile.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace edtest;

namespace
{
    struct RateCase
    {
        juce::uint32 requested;
        juce::uint32 rate;
        int intervalMs;
    };

    // Interval = 1000 / rate in whole milliseconds, the rate limited to 5..100.
    const RateCase rateCases[] = {
        { 0, 5, 200 },
        { 4, 5, 200 },
        { 5, 5, 200 },
        { 25, 25, 40 },
        { 30, 30, 33 },
        { 60, 60, 16 },
        { 100, 100, 10 },
        { 101, 100, 10 },
        { (juce::uint32) -1, 100, 10 },   // a negative configured rate
    };

    class FrameClockTest : public ::testing::Test
    {
    protected:
        ConfigTestProfile profile;
        EditorTestProcessor processor;
    };
}

TEST (FrameClockRules, RateIsLimitedAndIntervalIsWholeMilliseconds)
{
    for (const auto& c : rateCases)
    {
        EXPECT_EQ (VantrelLabsEditor::clampFrameRate (c.requested), c.rate) << "requested " << c.requested;
        EXPECT_EQ (VantrelLabsEditor::frameIntervalMs (c.requested), c.intervalMs) << "requested " << c.requested;
    }
}

TEST (FrameClockRules, AClockRightAfterAnotherEditorsFrameSteppsBack)
{
    struct Case { juce::uint32 now, last; bool stagger; };
    const Case cases[] = {
        { 1000, 1000, true },
        { 1001, 1000, true },
        { 1002, 1000, false },
        { 999, 1000, false },
        { 0, 0xffffffffu, true },   // the counter wrapped between the two
        { 1, 0xffffffffu, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (VantrelLabsEditor::shouldStaggerFrame (c.now, c.last), c.stagger) << c.now << " after " << c.last;
}

TEST_F (FrameClockTest, SetFrameRateRestartsTheClockWithTheNewInterval)
{
    TestEditor editor (processor);

    for (const auto& c : rateCases)
    {
        editor.setFrameRate (c.requested);
        EXPECT_EQ (editor.getFrameRate(), c.rate);
        EXPECT_EQ (editor.getFrameInterval(), c.intervalMs);
    }
}

class FrameRateTest : public FrameClockTest, public ::testing::WithParamInterface<juce::uint32>
{
};

TEST_P (FrameRateTest, FramesPerSecondAreHonouredLoosely)
{
    const auto rate = GetParam();
    TestEditor editor (processor);
    editor.setFrameRate (rate);

    const auto start = juce::Time::getMillisecondCounter();
    runMessageLoop (1000);
    const auto elapsed = juce::Time::getMillisecondCounter() - start;

    // A frame starts one interval after the previous one was handled, so the rate only drops
    // below the nominal one; it may not collapse either.
    const double expected = rate * elapsed / 1000.0;
    EXPECT_LE (editor.log->count(), (int) expected + 2) << rate << " fps";
    EXPECT_GE (editor.log->count(), (int) (expected * 0.5)) << rate << " fps";
}

INSTANTIATE_TEST_SUITE_P (Rates, FrameRateTest, ::testing::Values (5u, 25u, 100u));

TEST_F (FrameClockTest, TwoEditorsRunSideBySideAtTheirRate)
{
    // Each editor has its own clock; the message thread serves both in turn. (Whether a clock
    // steps back 2 ms depends on when it wakes relative to the other's tick, so the stagger itself
    // is checked by its rule above, not by timing two live clocks.)
    EditorTestProcessor other;
    TestEditor first (processor);
    TestEditor second (other);
    first.setFrameRate (50);
    second.setFrameRate (50);

    runMessageLoop (1000);

    EXPECT_GT (first.log->count(), 20);
    EXPECT_GT (second.log->count(), 20);
    EXPECT_LE (std::abs (first.log->count() - second.log->count()), 1 + first.log->count() / 4) << "neither starves";
}

TEST_F (FrameClockTest, AStalledMessageThreadGetsNoBurstOfFrames)
{
    TestEditor editor (processor);
    editor.setFrameRate (20);   // 50 ms
    runMessageLoop (200);
    ASSERT_GT (editor.log->count(), 0);

    // Three give-up waits of 500 ms pass while the message thread is blocked.
    juce::Thread::sleep (1700);
    EXPECT_LE (VantrelLabsEditor::getLiveFrameMessageCount(), 1) << "one message in the queue at most";

    const auto unblocked = juce::Time::getMillisecondCounter();
    const auto before = editor.log->count();
    runMessageLoop (300);

    int burst = 0;
    for (int i = before; i < editor.log->count(); ++i)
        burst += editor.log->times[(size_t) i] - unblocked < 25 ? 1 : 0;

    // The one queued frame, and at most one more when the clock's interval after its last give-up
    // ended right then; a clock that kept posting would deliver a frame per give-up at once.
    EXPECT_LE (burst, 2);
    EXPECT_GE (editor.log->count() - before, 3) << "the clock resumes";
}

TEST_F (FrameClockTest, AFrameQueuedForAClosedEditorDoesNotReachIt)
{
    auto log = std::make_shared<FrameLog>();
    auto editor = std::make_unique<TestEditor> (processor, log);
    editor->setFrameRate (100);
    runMessageLoop (50);

    // A message is posted while the message thread is busy; then the editor closes.
    juce::Thread::sleep (40);
    const auto framesBefore = log->count();
    editor.reset();

    runMessageLoop (100);
    EXPECT_EQ (log->count(), framesBefore);
    EXPECT_EQ (VantrelLabsEditor::getLiveFrameMessageCount(), 0) << "the queued message was freed";
}

TEST_F (FrameClockTest, AnEditorClosedFromInsideItsOwnFrameDoesNotWaitForThatFrame)
{
    auto log = std::make_shared<FrameLog>();
    auto editor = std::make_unique<TestEditor> (processor, log);
    auto* raw = editor.get();
    bool closed = false;

    editor->onFrame = [&]
    {
        editor.reset();
        closed = true;
    };

    ASSERT_TRUE (runMessageLoopUntil ([&] { return closed; }, 3000));
    EXPECT_FALSE (EditorRegistry::getInstance().contains (raw));

    const auto frames = log->count();
    runMessageLoop (100);
    EXPECT_EQ (log->count(), frames);
    EXPECT_EQ (VantrelLabsEditor::getLiveFrameMessageCount(), 0);
}

TEST_F (FrameClockTest, TheRegistryHoldsExactlyTheOpenEditors)
{
    const auto before = EditorRegistry::getInstance().size();
    auto first = std::make_unique<TestEditor> (processor);
    auto second = std::make_unique<TestEditor> (processor);
    const VantrelLabsEditor* firstRaw = first.get();

    EXPECT_EQ (EditorRegistry::getInstance().size(), before + 2);
    EXPECT_TRUE (EditorRegistry::getInstance().contains (firstRaw));

    first.reset();
    EXPECT_FALSE (EditorRegistry::getInstance().contains (firstRaw));
    EXPECT_TRUE (EditorRegistry::getInstance().contains (second.get()));

    second.reset();
    EXPECT_EQ (EditorRegistry::getInstance().size(), before);
}
