/*
 * Tests for the shared editor base. They cover what it reads from and writes to the configuration
 * file on opening, how stored scale and frame-rate texts are read, the fade-in curtain, the
 * clipboard keys, UI scaling and its menu, and how editors share fonts, looks and latency
 * reporting with their processor. Each test opens a TestEditor on an EditorTestProcessor; the
 * profile member holds the folder of the configuration file. Settings are read back through the
 * hub as another instance would, and frames are driven by hand through updateFrame once the rate
 * is lowered to 5.
 */
#include "EditorTestSupport.h"

#include "framework/editor/EditorRegistry.h"
#include "framework/editor/lookandfeel/SharedFonts.h"
#include "framework/processor/ConfigTestProfile.h"

#include "support/HostActivity.h"
#include "support/HostEditor.h"

#include <gtest/gtest.h>

using namespace edtest;

namespace
{
    class EditorBaseTest : public ::testing::Test
    {
    protected:
        ConfigTestProfile profile;

        /** A value as the configuration file holds it, read the way another instance would. */
        static juce::String readConfig (VantrelLabsAudioProcessor& p, const juce::String& section, const juce::String& key)
        {
            // Filled in beforehand, so the result reads "<missing>" wherever getConfigValue leaves
            // the value untouched.
            juce::String value ("<missing>");
            p.getHub().getConfigValue (section, key, value);
            return value;
        }
    };
}

TEST_F (EditorBaseTest, FirstOpeningWritesTheFourKeysAndOpensAtScaleOneWith25Fps)
{
    EditorTestProcessor processor;
    TestEditor editor (processor);

    // On a fresh profile both version entries get the build's version, the scale 1.0 and the rate
    // 25; the toolbar then has its 1.0 height of 28 and the newest known version is the build
    // itself.
    EXPECT_EQ (readConfig (processor, "current_version", "version"), "1.0.4");
    EXPECT_EQ (readConfig (processor, "last_update_check", "version"), "1.0.4");
    EXPECT_EQ (readConfig (processor, "ui_scale", "scale"), "1.0");
    EXPECT_EQ (readConfig (processor, "refreshRate", "fps"), "25");
    EXPECT_EQ (editor.getUiScale(), 1.0f);
    EXPECT_EQ (editor.getFrameRate(), 25u);
    EXPECT_EQ (editor.getToolbarHeight(), 28);
    EXPECT_EQ (editor.getNewestVersion(), "1.0.4");

    // Written to disk at once: a fresh read of the file sees them.
    const auto file = profile.getFile ("VNL Kavor XQ.conf");
    // The file is read straight from disk, not through the hub, so a pass shows the keys reached
    // the file when the editor opened.
    ASSERT_TRUE (file.existsAsFile());
    const auto text = file.loadFileAsString();
    for (auto* expected : { "current_version", "last_update_check", "ui_scale", "refreshRate" })
        EXPECT_TRUE (text.contains (expected)) << expected;
}

TEST_F (EditorBaseTest, StoredScaleTextIsReadWithCommaAndLimited)
{
    struct Case { const char* text; float scale; const char* storedAfter; };
    // A comma is accepted as decimal point and the scale is limited to the range 1.0 to 1.5: 3
    // gives 1.5, while 0.5 and text with no number give 1.0. The stored text stays as it was
    // unless it is empty, which counts as missing and is replaced by 1.0.
    const Case cases[] = {
        { "1,25", 1.25f, "1,25" },
        { "1.5", 1.5f, "1.5" },
        { "3", 1.5f, "3" },
        { "0.5", 1.0f, "0.5" },
        { "big", 1.0f, "big" },   // no number: 0, limited to 1.0
        { "", 1.0f, "1.0" },      // empty counts as missing and is written back
    };

    for (const auto& c : cases)
    {
        EditorTestProcessor processor;
        processor.getHub().setConfigValue ("ui_scale", "scale", c.text);
        TestEditor editor (processor);

        EXPECT_FLOAT_EQ (editor.getUiScale(), c.scale) << "'" << c.text << "'";
        EXPECT_EQ (readConfig (processor, "ui_scale", "scale"), c.storedAfter) << "'" << c.text << "'";
    }
}

TEST_F (EditorBaseTest, StoredFrameRateIsParsedAndLimited)
{
    struct Case { const char* text; juce::uint32 rate; };
    // The leading number is read and the rate limited to 5 to 100: 60fps gives 60, 1000 gives 100,
    // 2 and text with no number give 5, and -5 ends at 100.
    const Case cases[] = { { "30", 30 }, { "60fps", 60 }, { "1000", 100 }, { "-5", 100 }, { "2", 5 }, { "fast", 5 } };

    for (const auto& c : cases)
    {
        EditorTestProcessor processor;
        processor.getHub().setConfigValue ("refreshRate", "fps", c.text);
        TestEditor editor (processor);

        EXPECT_EQ (editor.getFrameRate(), c.rate) << "'" << c.text << "'";
        EXPECT_EQ (readConfig (processor, "refreshRate", "fps"), c.text) << "a stored value is left as it is";
    }
}

TEST_F (EditorBaseTest, AVersionChangeResetsTheLastFetchedVersion)
{
    {
        EditorTestProcessor processor;
        // The stored current version differs from the build's, so both entries are overwritten
        // with the build's version and the 1.0.9 fetched under the old build is dropped.
        processor.getHub().setConfigValue ("current_version", "version", "1.0.3");
        processor.getHub().setConfigValue ("last_update_check", "version", "1.0.9");
        TestEditor editor (processor);

        EXPECT_EQ (readConfig (processor, "current_version", "version"), "1.0.4");
        EXPECT_EQ (readConfig (processor, "last_update_check", "version"), "1.0.4");
        EXPECT_EQ (editor.getNewestVersion(), "1.0.4");
    }

    // Same version: the fetched reply stays and becomes the newest known version.
    EditorTestProcessor processor;
    // No current_version is stored here; opening writes the build's, and this does not count as a
    // version change, so the fetched 1.0.9 stays.
    processor.getHub().setConfigValue ("last_update_check", "version", "1.0.9");
    TestEditor editor (processor);
    EXPECT_EQ (readConfig (processor, "last_update_check", "version"), "1.0.9");
    EXPECT_EQ (editor.getNewestVersion(), "1.0.9");
}

TEST_F (EditorBaseTest, OpeningMarksEveryParameterForTheEditor)
{
    EditorTestProcessor processor;
    // Every change bit is cleared first, so an editor bit found afterwards can only come from
    // opening the editor; testAndClearChangeBits reads the bit and clears it.
    proctest::clearAllBits (processor);
    TestEditor editor (processor);

    for (int i = 0; i < processor.getHub().getParameterCount(); ++i)
        EXPECT_TRUE (processor.getHub().testAndClearChangeBits (i, ChangeBits::editor)) << "parameter " << i;
}

TEST_F (EditorBaseTest, TheCurtainCoversTheFirstFramesThenGoes)
{
    EditorTestProcessor processor;
    TestEditor editor (processor);
    editor.setFrameRate (5);   // the test drives the frames itself
    auto& curtain = editor.getCurtain();

    EXPECT_EQ (curtain.getParentComponent(), &editor);
    // The curtain must be the last child so it paints above all else; the snapshot then shows
    // black at a point inside the window.
    EXPECT_EQ (editor.getIndexOfChildComponent (&curtain), editor.getNumChildComponents() - 1) << "on top";
    EXPECT_EQ (curtain.getBounds(), editor.getLocalBounds());

    const auto snapshot = editor.createComponentSnapshot (editor.getLocalBounds());
    EXPECT_EQ (snapshot.getPixelAt (200, 150), juce::Colours::black);

    // Counting frames from 1: frames 1 and 2 keep full alpha, frame 3 halves it, and frame 4
    // removes the curtain.
    editor.updateFrame();
    editor.updateFrame();
    EXPECT_EQ (curtain.getAlpha(), 1.0f);
    editor.updateFrame();
    EXPECT_NEAR (curtain.getAlpha(), 0.5f, 1.0f / 255.0f) << "kept in eight bits";
    EXPECT_EQ (curtain.getParentComponent(), &editor);
    editor.updateFrame();
    EXPECT_EQ (curtain.getParentComponent(), nullptr);
    EXPECT_EQ (editor.getFrameCount(), 4);

    // 64 frames have run by the end of this loop; the frame count must have stopped at
    // frameCountLimit instead of counting them all.
    for (int i = 0; i < 60; ++i)
        editor.updateFrame();
    EXPECT_EQ (editor.getFrameCount(), VantrelLabsEditor::frameCountLimit);
}

TEST_F (EditorBaseTest, CtrlCAndCtrlVReachTheClipboardOperations)
{
    EditorTestProcessor processor;
    TestEditor editor (processor);

    struct Case { juce::KeyPress key; bool consumed; int copies, pastes; };
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    // Ctrl with c or V counts, whatever the letter's case. A plain c and Ctrl+X are not consumed
    // and change neither counter; copies and pastes are running totals, hence 1 and 1 in the later
    // rows.
    const Case cases[] = {
        { juce::KeyPress ('c', ctrl, 0), true, 1, 0 },
        { juce::KeyPress ('V', ctrl, 0), true, 1, 1 },
        { juce::KeyPress ('c', 0, 0), false, 1, 1 },
        { juce::KeyPress ('x', ctrl, 0), false, 1, 1 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (editor.keyPressed (c.key, &editor), c.consumed) << c.key.getTextDescription();
        EXPECT_EQ (editor.copies, c.copies);
        EXPECT_EQ (editor.pastes, c.pastes);
    }
}

TEST_F (EditorBaseTest, UiScaleSnapsResizesAndIsStored)
{
    EditorTestProcessor processor;
    TestEditor editor (processor);

    // 400 x 300 below the toolbar, each rounded after scaling, plus the toolbar 28, 35 or 42.
    struct Case { float requested, scale; int width, height; const char* stored; };
    // From the 400 x 300 area, 1.25 gives 500 x 375 plus a 35 toolbar. 1.3 is not one of the three
    // scales and snaps to 1.0. Here the stored text has two decimals, unlike the 1.0 written on
    // the first opening.
    const Case cases[] = {
        { 1.25f, 1.25f, 500, 375 + 35, "1.25" },
        { 1.5f, 1.5f, 600, 450 + 42, "1.50" },
        { 1.3f, 1.0f, 400, 300 + 28, "1.00" },
    };

    for (const auto& c : cases)
    {
        editor.setUiScale (c.requested);
        EXPECT_EQ (editor.getUiScale(), c.scale);
        EXPECT_EQ (editor.getWidth(), c.width);
        EXPECT_EQ (editor.getHeight(), c.height);
        EXPECT_EQ (readConfig (processor, "ui_scale", "scale"), c.stored);
    }
}

TEST_F (EditorBaseTest, OpenAndClose100TimesWhileAudioRunsAndHostAutomates)
{
    EditorTestProcessor processor;
    // HostActivity keeps audio blocks and automation going, so every opening and closing happens
    // while the processor is in use.
    auto host = std::make_unique<HostActivity> (processor);

    const auto editorsBefore = EditorRegistry::getInstance().size();

    for (int i = 0; i < 100; ++i)
    {
        HostEditor editor (processor);
        ASSERT_NE (editor.get(), nullptr);
        EXPECT_EQ (processor.getActiveEditor(), editor.get());
        // The highest rate and a wait of i % 10 before closing vary how many frames each editor
        // gets before it goes.
        dynamic_cast<VantrelLabsEditor&> (*editor).setFrameRate (100);
        runMessageLoop (i % 10);
        editor.close();
        EXPECT_EQ (processor.getActiveEditor(), nullptr);
    }

    EXPECT_GT (host->getBlocksProcessed(), 0);
    host.reset();

    // Once every editor is closed the registry is back to its earlier size, and once the message
    // loop has run no frame message may still be alive.
    EXPECT_EQ (EditorRegistry::getInstance().size(), editorsBefore);
    runMessageLoop (50);
    EXPECT_EQ (VantrelLabsEditor::getLiveFrameMessageCount(), 0);
}

TEST_F (EditorBaseTest, SharedFontsComeOnFirstUseAndGoWithTheLastProcessorAlsoWithAnEditorOpen)
{
    // An earlier test may have used the fonts without a processor: the last one going frees them.
    std::make_unique<EditorTestProcessor>().reset();

    auto first = std::make_unique<EditorTestProcessor>();
    auto second = std::make_unique<EditorTestProcessor>();
    ASSERT_EQ (SharedFonts::getInstanceWithoutCreating(), nullptr) << "nothing asked for the fonts yet";

    auto editor = std::make_unique<TestEditor> (*first);
    auto* fonts = SharedFonts::getInstance();
    ASSERT_NE (fonts, nullptr);
    const auto font = fonts->getSemiBoldFont (20.0f);   // a font handed out while the editor is open

    // The second processor goes first: the fonts must stay while any processor lives, whichever
    // one opened the editor.
    second.reset();
    EXPECT_EQ (SharedFonts::getInstanceWithoutCreating(), fonts) << "another processor still lives";

    editor.reset();
    first.reset();
    EXPECT_EQ (SharedFonts::getInstanceWithoutCreating(), nullptr) << "the last processor freed them";

    // The font keeps its typeface alive.
    juce::Image image (juce::Image::ARGB, 60, 30, true);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.setFont (font);
        g.drawText ("Ag", image.getBounds(), juce::Justification::centred, false);
    }
    int drawn = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            drawn += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    // More than 20 covered pixels in the 60 x 30 image show that text was actually drawn with the
    // freed fonts' typeface.
    EXPECT_GT (drawn, 20);

    // A new instance opening its editor makes them again.
    EditorTestProcessor third;
    TestEditor again (third);
    EXPECT_NE (SharedFonts::getInstance(), nullptr);
}

TEST_F (EditorBaseTest, AnOpenEditorTakesPendingLatencyChangesInItsFrame)
{
    struct Case { juce::AudioProcessor::WrapperType wrapper; int reportedAfterFrame; };
    const Case cases[] = {
        { juce::AudioProcessor::wrapperType_VST3, 100 },
        { juce::AudioProcessor::wrapperType_VST, 100 },
        { juce::AudioProcessor::wrapperType_AudioUnit, 0 },   // reported when playback is prepared again
    };

    for (const auto& c : cases)
    {
        // The wrapper type applies to the next processor made, so it is reset straight after, and
        // later processors are made as undefined.
        juce::AudioProcessor::setTypeOfNextNewPlugin (c.wrapper);
        EditorTestProcessor processor;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

        processor.prepareToPlay (44100.0, 256);   // the host plays: the change waits
        auto editor = std::make_unique<TestEditor> (processor);
        editor->setFrameRate (5);                 // the test drives the frames itself
        // While playing, the change is only recorded; takeLatencyChangePending (false) reads the
        // flag without clearing it, since the frame still reports the 100 afterwards.
        processor.setLatencySamplesDeferred (100);
        ASSERT_TRUE (processor.takeLatencyChangePending (false));

        // With the editor open, the processor leaves the change to it.
        processor.reportPendingLatency();
        EXPECT_EQ (processor.getLatencySamples(), 0) << c.wrapper;

        editor->updateFrame();
        // VST3 and VST report the 100 in the frame; the Audio Unit stays at 0 until playback is
        // prepared again, but in every case the flag is cleared.
        EXPECT_EQ (processor.getLatencySamples(), c.reportedAfterFrame) << c.wrapper;
        EXPECT_FALSE (processor.takeLatencyChangePending (false)) << c.wrapper;

        // Closed, the editor no longer claims the changes.
        editor.reset();
        processor.setLatencySamplesDeferred (200);
        processor.reportPendingLatency();
        // With no editor the processor reports the change itself; the Audio Unit is not checked
        // because it waits for playback to be prepared.
        if (c.wrapper != juce::AudioProcessor::wrapperType_AudioUnit)
            EXPECT_EQ (processor.getLatencySamples(), 200) << c.wrapper;

        processor.releaseResources();
    }
}

TEST_F (EditorBaseTest, TheNewestEditorsOverlayLookIsTheDesktopDefaultUntilItCloses)
{
    auto& desktop = juce::Desktop::getInstance();
    EditorTestProcessor processor;
    auto first = std::make_unique<TestEditor> (processor);
    auto second = std::make_unique<TestEditor> (processor);

    // Opening an editor makes its overlay look the desktop default, so the second editor replaces
    // the first one's.
    EXPECT_EQ (&desktop.getDefaultLookAndFeel(), &second->getOverlayLookAndFeel());

    // Closing the older editor leaves the newer one's look in force.
    first.reset();
    EXPECT_EQ (&desktop.getDefaultLookAndFeel(), &second->getOverlayLookAndFeel());

    // Closing the newest editor brings back the framework's own default, not a dead look.
    auto third = std::make_unique<TestEditor> (processor);
    third.reset();
    // The second editor is still open, yet its look is not brought back. The check by type rules
    // out every overlay look, so a closed editor's look left in place would fail too.
    EXPECT_EQ (dynamic_cast<LookAndFeelOverlay*> (&desktop.getDefaultLookAndFeel()), nullptr);
    second.reset();
    EXPECT_EQ (dynamic_cast<LookAndFeelOverlay*> (&desktop.getDefaultLookAndFeel()), nullptr);
}

TEST_F (EditorBaseTest, TheUiScaleReachesTheEditorsLooks)
{
    EditorTestProcessor processor;
    TestEditor editor (processor);
    EXPECT_EQ (editor.getContextMenuLookAndFeel().scale, 1.0f);

    for (auto scale : { 1.5f, 1.25f, 1.0f })
    {
        editor.setUiScale (scale);
        // Both looks follow every scale set, including the return to 1.0.
        EXPECT_EQ (editor.getContextMenuLookAndFeel().scale, scale);
        EXPECT_EQ (editor.getOverlayLookAndFeel().scale, scale);
    }
}

TEST_F (EditorBaseTest, TheContextMenuOffersTheThreeScalesAndItsResultsSetThem)
{
    EditorTestProcessor processor;
    TestEditor editor (processor);

    struct Case { int menuId; float scale; };
    // Ids 20, 21 and 22 stand for 1.0, 1.25 and 1.5; they run from the largest down, so each
    // result changes the scale.
    const Case cases[] = { { 22, 1.5f }, { 21, 1.25f }, { 20, 1.0f } };

    for (const auto& c : cases)
    {
        editor.handleMenuResult (c.menuId);
        EXPECT_EQ (editor.getUiScale(), c.scale) << "menu id " << c.menuId;

        // The shared items: exactly the current scale is ticked.
        juce::PopupMenu menu;
        editor.addSharedMenuItems (menu);
        int ticked = 0, items = 0;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();

            // Entries with id 0, such as JUCE separators, are skipped.
            if (item.itemID == 0)
                continue;

            // Other shared items may exist; only ids 20 to 22 are counted, but the tick check
            // covers every item, so no other item may be ticked.
            items += (item.itemID >= 20 && item.itemID <= 22) ? 1 : 0;
            EXPECT_EQ (item.isTicked, item.itemID == c.menuId) << "item " << item.itemID;
            ticked += item.isTicked ? 1 : 0;
        }

        EXPECT_EQ (items, 3);
        EXPECT_EQ (ticked, 1);
    }

    // A dismissed menu (0) and ids the base does not know change nothing.
    for (const int id : { 0, 19, 23, 1000 })
    {
        editor.handleMenuResult (id);
        // The last case left the scale at 1.0, so each of these ids must leave it there.
        EXPECT_EQ (editor.getUiScale(), 1.0f) << "menu id " << id;
    }
}
