// The editor's frame clock under ThreadSanitizer: every open editor has a clock thread posting to
// the message thread, while the host's audio and automation threads keep working on the processor
// and editors open and close. A data race between the clock threads, the frame messages, the
// registry and the editors' teardown ends the run with a report.

#include "framework/editor/EditorTestSupport.h"
#include "framework/processor/ConfigTestProfile.h"
#include "support/HostActivity.h"
#include "support/HostEditor.h"

#include "framework/editor/EditorRegistry.h"

#include <gtest/gtest.h>

using namespace edtest;

namespace
{
    class EditorFrameClockConcurrency : public ::testing::Test
    {
    protected:
        ConfigTestProfile profile;
        EditorTestProcessor processor;
    };
}

TEST_F (EditorFrameClockConcurrency, EditorsOpenAndCloseWhileTheHostWorks)
{
    HostActivity host (processor);
    int frames = 0;

    for (int i = 0; i < 30; ++i)
    {
        HostEditor editor (processor);
        auto& testEditor = dynamic_cast<TestEditor&> (*editor);
        testEditor.setFrameRate (100);
        runMessageLoop (10 + i % 3 * 10);
        frames += testEditor.log->count();
    }

    EXPECT_GT (frames, 0) << "frames ran while editors were open";
    EXPECT_GT (host.getBlocksProcessed(), 0);
}

TEST_F (EditorFrameClockConcurrency, TwoEditorsAndARateChangeWhileFramesRun)
{
    EditorTestProcessor other;
    TestEditor first (processor);
    TestEditor second (other);
    first.setFrameRate (100);
    second.setFrameRate (100);

    runMessageLoop (150);
    first.setFrameRate (50);
    runMessageLoop (150);

    EXPECT_GT (first.log->count(), 3);
    EXPECT_GT (second.log->count(), 3);
}

TEST_F (EditorFrameClockConcurrency, AnEditorClosedFromItsOwnFrame)
{
    auto editor = std::make_unique<TestEditor> (processor);
    editor->setFrameRate (100);
    bool closed = false;
    editor->onFrame = [&] { editor.reset(); closed = true; };

    ASSERT_TRUE (runMessageLoopUntil ([&] { return closed; }, 5000));
    runMessageLoop (50);
    EXPECT_EQ (VantrelLabsEditor::getLiveFrameMessageCount(), 0);
}
