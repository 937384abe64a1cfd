/*
 * Opens the product editor through HostEditor at each stored UI scale, checks its size and toolbar
 * colours once the opening frames have run, and writes a PNG of each. A second test opens and
 * closes the editor twenty times while HostActivity processes audio and automates. It then checks
 * that no frame messages stay queued and that the processor holds no active editor.
 */
#include "framework/processor/ConfigTestProfile.h"
#include "product/editor/VnlKavorXqAudioProcessorEditor.h"
#include "product/processor/VnlKavorXqAudioProcessor.h"
#include "support/HostActivity.h"
#include "support/HostEditor.h"

#include <gtest/gtest.h>

namespace
{
    class ProductEditorTest : public ::testing::Test
    {
    protected:
        ConfigTestProfile profile;
    };

    void runMessageLoop (int ms)
    {
        // Pumps JUCE's message loop on this thread for the given milliseconds, so timers, frames
        // and posted messages get delivered.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
    }

    /** Snapshots go next to the build's test binaries, for people to look at. */
    juce::File snapshotFile (const juce::String& name)
    {
        const auto folder = juce::File (KAVOR_EDITOR_SNAPSHOT_DIR);
        folder.createDirectory();
        return folder.getChildFile (name);
    }
}

TEST_F (ProductEditorTest, CreateEditorOpensTheProductEditorAtEachScale)
{
    // 850 x 463 below the toolbar: each side scaled and rounded, plus the toolbar 28, 35 or 42.
    struct Case { const char* stored; int width, height; const char* file; };
    // Worked numbers at 1.25: 850 x 1.25 = 1062.5 rounds to 1063, 463 x 1.25 = 578.75 rounds to
    // 579, and the toolbar is 28 x 1.25 = 35.
    const Case cases[] = {
        { "1.0", 850, 463 + 28, "product-editor-100.png" },
        { "1.25", 1063, 579 + 35, "product-editor-125.png" },
        { "1.5", 1275, 695 + 42, "product-editor-150.png" },
    };

    for (const auto& c : cases)
    {
        VnlKavorXqAudioProcessor processor;
        // Stored before the editor is built, so the editor opens at this scale.
        processor.getHub().setConfigValue ("ui_scale", "scale", c.stored);

        HostEditor editor (processor);
        ASSERT_NE (dynamic_cast<VnlKavorXqAudioProcessorEditor*> (editor.get()), nullptr);
        EXPECT_EQ (editor->getWidth(), c.width) << c.stored;
        EXPECT_EQ (editor->getHeight(), c.height) << c.stored;

        // Past the curtain's frames (ten at the editor's rate; on a busy machine they take longer).
        auto& base = dynamic_cast<VantrelLabsEditor&> (*editor);
        // Waits at least 400 ms, then keeps waiting until four frames have run, and gives up after
        // 5000 ms.
        for (int waited = 0; waited < 5000 && (waited < 400 || base.getFrameCount() < 4); waited += 50)
            runMessageLoop (50);
        ASSERT_GE (base.getFrameCount(), 4);

        const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        const auto toolbar = base.getToolbarHeight();
        EXPECT_EQ (image.getPixelAt (c.width / 2, toolbar / 2), juce::Colours::black) << "the toolbar's ground";
        EXPECT_NE (image.getPixelAt (c.width - 2, toolbar + 2), juce::Colours::black) << "the window's own ground below it";

        juce::FileOutputStream out (snapshotFile (c.file));
        ASSERT_TRUE (out.openedOk());
        // FileOutputStream appends to an existing file, so rewinding and truncating stops an
        // older, longer PNG from leaving stale bytes at the end.
        out.setPosition (0);
        out.truncate();
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }
}

TEST_F (ProductEditorTest, OpenAndCloseWhileAudioRunsAndHostAutomates)
{
    VnlKavorXqAudioProcessor processor;
    // Held by pointer so the activity can be stopped before the final checks while the processor
    // lives on.
    auto host = std::make_unique<HostActivity> (processor);

    for (int i = 0; i < 20; ++i)
    {
        HostEditor editor (processor);
        ASSERT_NE (editor.get(), nullptr);
        // Waits 0, 10, 20, 30 or 40 ms before the editor closes, so closing meets its frames at
        // different stages.
        runMessageLoop (i % 5 * 10);
    }

    EXPECT_GT (host->getBlocksProcessed(), 0);
    host.reset();

    // Lets messages posted during the last close arrive before the counts are read.
    runMessageLoop (50);
    EXPECT_EQ (VantrelLabsEditor::getLiveFrameMessageCount(), 0);
    EXPECT_EQ (processor.getActiveEditor(), nullptr);
}
