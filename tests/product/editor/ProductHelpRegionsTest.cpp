// The product window's help regions at the three scales and in both layouts, the bubble of every
// control with its text from the help resources, and snapshots of the window with a bubble up.

#include "framework/editor/ScopedXErrorsIgnored.h"
#include "framework/editor/overlays/HelpTestSupport.h"
#include "framework/editor/lookandfeel/SharedFonts.h"
#include "framework/params/ParamHub.h"
#include "framework/processor/ConfigTestProfile.h"
#include "product/editor/VnlKavorXqAudioProcessorEditor.h"
#include "product/processor/VnlKavorXqAudioProcessor.h"
#include "support/HostEditor.h"

#include <gtest/gtest.h>

namespace
{
    // A global gtest environment. Its TearDown runs once after the whole test binary has finished,
    // not after each test, and frees the shared-fonts singleton that the editors drew with.
    class SharedFontsRelease : public ::testing::Environment
    {
    public:
        void TearDown() override   { SharedFonts::deleteInstance(); }
    };

    // The environment is registered from a namespace-scope initializer, so it is in place before
    // the tests start. gtest takes ownership of the object, and the pointer is kept only for that
    // side effect.
    [[maybe_unused]] auto* const release = ::testing::AddGlobalTestEnvironment (new SharedFontsRelease());

    constexpr int stereoModeParameter = 32;
    // The index into this array also picks the column of ToolbarRow::bounds, so the two must keep
    // the same order.
    constexpr float scales[] = { 1.0f, 1.25f, 1.5f };

    /** A control's region: its bounds at scale 1.0 in the normal layout, the side of its bubble,
        whether it reaches over the caption, and the start of its help text. */
    struct RegionRow
    {
        // helpId is compared with HelpRegion::helpId; control is the member name passed to
        // findChildByMemberName to reach the live component.
        const char* helpId;
        const char* control;
        // When true, the expected region is the control stretched upward over its caption, using
        // the formula in RegionsFollowTheLayoutAtEveryScale.
        bool caption;
        // Compared as a plain number with both the registered region and the tip that shows it.
        int placement;
        // Checked literally only at scale 1.0 in the normal layout; other scales are derived from
        // the live control.
        juce::Rectangle<int> bounds;
        // title and descriptionStart are read through juce::String::fromUTF8, so escaped bytes in
        // them count as UTF-8; only a prefix of the description is matched.
        const char* title;
        const char* descriptionStart;
    };

    // In registration order. Rows 23 and 24 (the width controls) exist in the Sum Diff layout only.
    const RegionRow productRows[] = {
        { "driveSlider", "driveSlider", true, 1, { 20, 51, 88, 126 }, "Input Gain", "Gain applied before the compressor." },
        { "scoopSlider", "scoopSlider", false, 1, { 527, 81, 70, 80 }, "Mid EQ", "Boosts or cuts a broad band" },
        { "scoopDynamicButton", "scoopDynamicButton", false, 1, { 527, 161, 71, 29 }, "Dynamic Mode On/Off", "Makes the mid EQ follow the" },
        { "scoopButton", "scoopButton", false, 1, { 527, 49, 71, 29 }, "Mid EQ On/Off", "Switches the mid-band EQ on or" },
        { "scRotateButton", "scRotateButton", false, 3, { 130, 161, 71, 29 }, "Sidechain \xcf\x86 (SC Phase Rotator)", "Passes the detector signal through a" },
        { "specialButton", "specialButton", false, 1, { 27, 312, 71, 29 }, "> Infinity Ratio", "Exchanges the compressor's static curves so" },
        { "limiterSlider", "limiterSlider", false, 3, { 620, 78, 88, 102 }, "Limiter Threshold", "Sets the ceiling of the built-in" },
        { "limiterButton", "limiterButton", false, 3, { 627, 49, 71, 29 }, "Limiter On/Off", "Switches the output limiter on or" },
        { "satDriveSlider", "satDriveSlider", false, 3, { 627, 232, 70, 80 }, "Saturation Drive", "Sets how hard the saturation stage" },
        { "saturateButton", "saturateButton", false, 3, { 627, 202, 71, 29 }, "Saturation On/Off", "Switches the saturation stage on or" },
        { "saturateDynamicButton", "saturateDynamicButton", false, 3, { 627, 312, 71, 29 }, "Dynamic Saturation", "Makes the saturation follow the compressor:" },
        { "secAttackMixSlider", "secAttackMixSlider", true, 2, { 330, 384, 64, 47 }, "Secondary Attack Mix", "Dual Stage only: how much of" },
        { "secAttackSlider", "secAttackSlider", true, 2, { 243, 384, 64, 47 }, "Secondary Attack Time", "Dual Stage only: the attack time" },
        { "secReleaseSlider", "secReleaseSlider", true, 2, { 419, 384, 64, 47 }, "Secondary Release Time", "Dual Stage only: the release time" },
        { "stereoLinkCrossFeedSlider", "stereoLinkCrossFeedSlider", false, 1, { 29, 449, 67, 23 }, "Stereo Link Crossfeed", "Crossover frequency of the crossfeed link:" },
        { "trimButton", "trimButton", false, 3, { 744, 420, 84, 54 }, "Equal Loudness Trim", "Click to trim the output gain" },
        { "dualStageButton", "dualStageButton", false, 2, { 241, 445, 244, 29 }, "Dual Stage Timing", "Adds a slow second envelope stage" },
        { "relaxedButton", "relaxedButton", false, 3, { 627, 419, 71, 29 }, "Relaxed Compression", "Gives the compressor a relaxed behaviour:" },
        { "lofiButton", "lofiButton", false, 3, { 627, 445, 71, 29 }, "LoFi Compression", "Quantises the compressor's gain changes into" },
        { "feedbackButton", "feedbackButton", false, 3, { 627, 393, 71, 29 }, "Feedback Compression", "Switches from feed-forward to feedback detection:" },
        { "stereoLinkButton", "stereoLinkButton", false, 1, { 27, 393, 71, 29 }, "Stereo Link", "Links the detectors of the left" },
        { "stereoCrossfeedButton", "stereoCrossfeedButton", false, 1, { 27, 419, 71, 29 }, "Stereo Link Crossfeed", "Links the channels only below the" },
        { "widthThresholdSlider", "widthThresholdSlider", true, 3, { 130, 302, 70, 104 }, "Width Threshold", "Sum Diff configuration only: offsets the" },
        { "widthMakeupSlider", "widthMakeupSlider", true, 1, { 527, 302, 70, 104 }, "Width Makeup", "Sum Diff configuration only: makeup gain" },
        { "scHPSlider", "scHPSlider", false, 3, { 130, 81, 70, 80 }, "Sidechain Highpass Frequency", "Cut-off frequency of the high-pass filter" },
        { "scHPButton", "scHPButton", false, 3, { 130, 49, 71, 29 }, "Sidechain Highpass", "Switches the high-pass filter in the" },
        { "thresholdSlider", "thresholdSlider", true, 3, { 110, 203, 108, 146 }, "Threshold", "Sets the level where the input signal must pass for the compression to begin." },
        { "makeupSlider", "makeupSlider", true, 1, { 509, 203, 108, 146 }, "Makeup Gain", "Adds gain after compression to bring" },
        { "kneeSlider", "kneeSlider", true, 3, { 130, 365, 70, 104 }, "Compression Knee", "Shapes the transition around the threshold." },
        { "ratioSlider", "ratioSlider", true, 1, { 27, 203, 70, 104 }, "Compression Ratio", "Sets how strongly the level above" },
        { "dryMixSlider", "dryMixSlider", true, 1, { 527, 365, 70, 104 }, "Dry Mix", "Blends the unprocessed signal back in" },
        { "alphaSigmaSlider", "alphaSigmaSlider", true, 2, { 327, 270, 70, 104 }, "\xce\xb1 \xe2\x80\x93 \xcf\x83 (Alpha-Sigma) Weighting", "Blends the shape of the attack" },
        { "attackSlider", "attackSlider", true, 2, { 231, 248, 88, 126 }, "Attack Time", "How quickly the compressor reacts once" },
        { "releaseSlider", "releaseSlider", true, 2, { 407, 248, 88, 126 }, "Release Time", "How quickly the gain recovers after" },
        { "outputSlider", "outputSlider", true, 3, { 746, 367, 80, 47 }, "Output Gain", "Final gain after all processing. Use" },
        { "stereoTypeCombo", "stereoTypeCombo", false, 0, { 524, 3, 65, 22 }, "Stereo Configuration", "Chooses which channels are compressed and" },
        { "deltaButton", "deltaButton", false, 3, { 744, 322, 84, 29 }, "Delta Monitoring", "Plays only the difference between the" },
        { "qualityCombo", "qualityCombo", false, 0, { 656, 3, 65, 22 }, "Processing Quality", "Sets the oversampling: Live for the" },
        { "scCombo", "scCombo", false, 0, { 590, 3, 65, 22 }, "Sidechain Input", "Chooses the detector's source: the plug-in's" },
        { "bypassButton", "bypassButton", false, 3, { 744, 269, 84, 54 }, "Equal Loudness Bypass", "Bypasses the processing while matching the" },
        { "deltaButton", "deltaButton", false, 3, { 744, 322, 84, 29 }, "Delta Monitoring", "Plays only the difference between the" },
        { "vuMeterBackground", "vuPanel", false, 2, { 220, 47, 288, 198 }, "Compression Meter", "Shows the gain reduction, or in" },
    };

    // The two Sum Diff only rows are the ones whose id starts with "width". Normal-layout tests
    // skip them so the remaining rows line up one to one with the registered regions.
    bool isSumDiffOnly (const RegionRow& row)
    {
        return juce::String (row.helpId).startsWith ("width");
    }

    /** The toolbar's regions at the three scales (the toolbar's layout at 850, 1063 and 1275 pixels). */
    struct ToolbarRow
    {
        const char* helpId;
        // One rectangle per entry of scales, in the same order.
        juce::Rectangle<int> bounds[3];
    };

    // Listed in registration order; the first test pairs them with regions 0 to 5.
    const ToolbarRow toolbarRows[] = {
        { "undoRedo", { { 3, 3, 49, 22 }, { 4, 4, 61, 28 }, { 5, 5, 74, 33 } } },
        // At 1.5 the lower preset arrow (423, 22, 36, 17) reaches one pixel below the box.
        { "presetManagement", { { 66, 3, 239, 22 }, { 83, 4, 299, 28 }, { 100, 5, 359, 34 } } },
        { "abStates", { { 319, 3, 73, 22 }, { 400, 4, 91, 28 }, { 480, 5, 110, 33 } } },
        { "settings", { { 797, 3, 24, 22 }, { 997, 4, 30, 28 }, { 1194, 5, 36, 33 } } },
        { "xqEdition", { { 822, 3, 24, 22 }, { 1028, 4, 30, 28 }, { 1232, 5, 36, 33 } } },
        { "help", { { 772, 3, 24, 22 }, { 966, 4, 30, 28 }, { 1156, 5, 36, 33 } } },
    };

    // Members are constructed in declaration order, so the X error guard and the config test
    // profile exist before the processor is built and are destroyed after it.
    class ProductHelpTest : public ::testing::Test
    {
    protected:
        VnlKavorXqAudioProcessorEditor& open (float scale)
        {
            // The scale goes into the config before the HostEditor is built, so the new editor
            // starts at that scale. RegionsFollowTheLayoutAtEveryScale confirms this with
            // getUiScale. Assigning host replaces any editor left from an earlier call.
            processor->getHub().setConfigValue ("ui_scale", "scale", juce::String (scale));
            host = std::make_unique<HostEditor> (*processor);
            // A reference dynamic_cast throws std::bad_cast if the hosted editor is of another
            // type, which fails the test instead of letting it run on a wrong object.
            auto& e = dynamic_cast<VnlKavorXqAudioProcessorEditor&> (**host);
            e.setFrameRate (5);

            // Past the curtain of the first frames.
            for (int i = 0; i < 5; ++i)
                e.updateFrame();

            return e;
        }

        /** Help with a stand-in pointer, shown as the help button shows it. */
        helptest::ProbedHelpOverlay& showProbedHelp (VnlKavorXqAudioProcessorEditor& e)
        {
            auto probe = std::make_unique<helptest::ProbedHelpOverlay>();
            // The reference is taken before the move, because probe is empty once it has been
            // handed to showComponentOverlay.
            auto& help = *probe;
            // Fills the overlay with the six toolbar regions first, then the control regions in
            // the order that the productRows indexing relies on.
            e.registerHelpRegions (help);
            e.showComponentOverlay (std::move (probe));
            return help;
        }

        void setSumDiff (VnlKavorXqAudioProcessorEditor& e, bool sumDiff)
        {
            // The assert runs after the frame update and confirms that the value selected the
            // wanted layout. A failed ASSERT_EQ here only returns from this helper; the calling
            // test goes on.
            processor->getHub().setValueFromHost (stereoModeParameter, sumDiff ? 5.0f / 6.0f : 1.0f);
            e.updateFrame();
            ASSERT_EQ (e.isSumDiffLayout(), sumDiff);
        }

        // A linear search that returns the first region with the id, so of the two "deltaButton"
        // regions it finds the earlier one. It returns nullptr when the id is absent, as the width
        // controls are in the normal layout.
        static const HelpRegion* findRegion (const DynamicHelpOverlay& help, const juce::String& helpId)
        {
            for (const auto& region : help.getRegions())
                if (region.helpId == helpId)
                    return &region;

            return nullptr;
        }

        void TearDown() override
        {
            // The editor was built on the processor, so it is destroyed first.
            host.reset();
            processor.reset();
        }

        edtest::ScopedXErrorsIgnored xErrors;
        ConfigTestProfile profile;
        std::unique_ptr<VnlKavorXqAudioProcessor> processor = std::make_unique<VnlKavorXqAudioProcessor>();
        std::unique_ptr<HostEditor> host;
    };

    // Rounds half up. For example, q(16, 1.25) = floor(20.5) = 20 and q(12, 1.25) = floor(15.5) =
    // 15.
    int q (float v, float scale)   { return (int) std::floor (v * scale + 0.5f); }
}

//==============================================================================
TEST_F (ProductHelpTest, TheHelpButtonOpensHelpWithTheToolbarThenEveryControl)
{
    auto& e = open (1.0f);
    e.getHelpButton().triggerClick();   // delivered by the message loop
    // Runs the message loop for 20 ms so the posted click reaches the button before the overlay is
    // read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    auto* help = e.getHelpOverlay();
    ASSERT_NE (help, nullptr);

    const auto& regions = help->getRegions();
    // Six toolbar regions plus the 40 rows that remain once the two Sum Diff only rows are
    // skipped.
    ASSERT_EQ (regions.size(), 6 + 40);

    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (regions.getReference (i).helpId, juce::String (toolbarRows[i].helpId));
        EXPECT_EQ (regions.getReference (i).bounds, toolbarRows[i].bounds[0]) << toolbarRows[i].helpId;
    }

    // Control regions follow the toolbar ones and keep productRows order.
    int index = 6;

    for (const auto& row : productRows)
    {
        if (isSumDiffOnly (row))
            continue;

        const auto& region = regions.getReference (index++);
        EXPECT_EQ (region.helpId, juce::String (row.helpId));
        EXPECT_EQ (region.bounds, row.bounds) << row.helpId;
        EXPECT_EQ (region.placement, row.placement) << row.helpId;
        // Every control region registered in this layout carries zero in extra.
        EXPECT_EQ (region.extra, 0) << row.helpId;
    }
}

TEST_F (ProductHelpTest, RegionsFollowTheLayoutAtEveryScale)
{
    for (int column = 0; column < 3; ++column)
    {
        // column also indexes ToolbarRow::bounds.
        const auto scale = scales[column];
        SCOPED_TRACE (scale);
        auto& e = open (scale);
        ASSERT_EQ (e.getUiScale(), scale);
        // A new overlay is needed for each scale, because open replaced the editor.
        auto& help = showProbedHelp (e);
        e.updateFrame();

        for (const auto& row : toolbarRows)
        {
            const auto* region = findRegion (help, row.helpId);
            ASSERT_NE (region, nullptr) << row.helpId;
            EXPECT_EQ (region->bounds, row.bounds[column]) << row.helpId;
        }

        // Plain regions are the control's bounds; the caption form is R(16) + R(12) higher and 2 R(12) taller.
        for (const auto& row : productRows)
        {
            if (isSumDiffOnly (row))
                continue;

            // The expected bounds come from the control's live bounds, so only the caption
            // transform is checked here, whatever layout the scale produced.
            const auto control = e.findChildByMemberName (row.control)->getBounds();
            // Worked example: at 1.0 the caption offsets are 16 + 12 = 28 above, plus 24 in
            // height; at 1.5 they are q(16) = 24 and q(12) = 18, so 42 above and 36 taller.
            const auto expected = row.caption ? juce::Rectangle<int> (control.getX(), control.getY() - q (16, scale) - q (12, scale),
                                                                      control.getWidth(), control.getHeight() + 2 * q (12, scale))
                                              : control;
            EXPECT_EQ (findRegion (help, row.helpId)->bounds, expected) << row.helpId;
        }

        // Fixed drive regions per scale also pin the scaled control bounds, which the loop above
        // takes on trust from the live control.
        const juce::Rectangle<int> drive[] = { { 20, 51, 88, 126 }, { 25, 63, 110, 158 }, { 30, 77, 132, 190 } };
        EXPECT_EQ (findRegion (help, "driveSlider")->bounds, drive[column]);
        // Drops the editor before the next scale opens a new one.
        host.reset();
    }
}

TEST_F (ProductHelpTest, TheSumDiffLayoutAddsTheWidthControlsAndMovesTheRegions)
{
    auto& e = open (1.0f);
    auto& help = showProbedHelp (e);
    setSumDiff (e, true);
    ASSERT_EQ (e.findChildByMemberName ("stereoTypeCombo") != nullptr, true);

    // In Sum Diff all 42 rows are registered, so the width controls sit at table positions 22 and
    // 23 after the toolbar.
    ASSERT_EQ (help.getRegions().size(), 6 + 42);
    EXPECT_EQ (help.getRegions().getReference (6 + 22).helpId, juce::String ("widthThresholdSlider"));
    EXPECT_EQ (help.getRegions().getReference (6 + 22).bounds, juce::Rectangle<int> (130, 302, 70, 104));
    EXPECT_EQ (help.getRegions().getReference (6 + 23).helpId, juce::String ("widthMakeupSlider"));
    EXPECT_EQ (help.getRegions().getReference (6 + 23).bounds, juce::Rectangle<int> (527, 302, 70, 104));

    // The threshold knob moved up to (110, 176, 108, 122): its region with the caption follows.
    EXPECT_EQ (findRegion (help, "thresholdSlider")->bounds, juce::Rectangle<int> (110, 148, 108, 146));

    // The expected 148 is 176 - q(16, 1) - q(12, 1) = 176 - 28, and the height is 122 + 24 = 146.
    // Switching back on the same overlay removes the width regions and returns the threshold
    // region to 203.
    setSumDiff (e, false);
    EXPECT_EQ (help.getRegions().size(), 6 + 40);
    EXPECT_EQ (findRegion (help, "widthThresholdSlider"), nullptr);
    EXPECT_EQ (findRegion (help, "thresholdSlider")->bounds, juce::Rectangle<int> (110, 203, 108, 146));
}

TEST_F (ProductHelpTest, EveryControlShowsItsOwnHelpText)
{
    auto& e = open (1.0f);
    auto& help = showProbedHelp (e);
    setSumDiff (e, true);
    const auto& regions = help.getRegions();
    // With all 42 rows registered, region i pairs with productRows[i - 6].
    ASSERT_EQ (regions.size(), 6 + 42);

    for (int i = 6; i < regions.size(); ++i)
    {
        const auto& row = productRows[i - 6];
        const auto& region = regions.getReference (i);
        ASSERT_EQ (region.helpId, juce::String (row.helpId));

        // A point of this region that no earlier region covers (the first registered one wins).
        std::optional<juce::Point<int>> spot;

        // Scans the region on a 2-pixel grid for the first point where findRegionAt answers this
        // index. A region partly covered by an earlier one is still reached through its uncovered
        // part.
        for (int y = region.bounds.getY(); y < region.bounds.getBottom() && ! spot; y += 2)
            for (int x = region.bounds.getX(); x < region.bounds.getRight() && ! spot; x += 2)
                if (help.findRegionAt ({ x, y }) == i)
                    spot = juce::Point<int> (x, y);

        if (! spot)
        {
            // Only the second "deltaButton" lies wholly under its twin.
            EXPECT_STREQ (row.helpId, "deltaButton") << "unreachable region " << i;
            continue;
        }

        // The pointer is set directly, and tick makes the overlay act on it and show the bubble
        // for the region under that point.
        help.pointer = *spot;
        help.tick();
        const auto& tip = help.getTip();
        ASSERT_TRUE (tip.isVisible()) << row.helpId;
        EXPECT_EQ (help.getShownRegion(), i) << row.helpId;
        EXPECT_EQ (tip.getTitle(), juce::String::fromUTF8 (row.title)) << row.helpId;
        EXPECT_TRUE (tip.getDescription().startsWith (juce::String::fromUTF8 (row.descriptionStart)))
            << row.helpId << ": " << tip.getDescription();
        EXPECT_EQ (tip.getPlacement(), row.placement) << row.helpId;
        // The tip keeps the region's bounds, so caption regions hand it the taller rectangle
        // rather than the control's own.
        EXPECT_EQ (tip.getRegionBounds(), region.bounds) << row.helpId;
    }
}

//==============================================================================
TEST_F (ProductHelpTest, SnapshotsWithABubbleUpAtEveryScale)
{
    // KAVOR_HELP_SNAPSHOT_DIR comes from the build. createDirectory also succeeds when the folder
    // already exists.
    const auto folder = juce::File (KAVOR_HELP_SNAPSHOT_DIR);
    folder.createDirectory();

    for (const auto scale : scales)
    {
        SCOPED_TRACE (scale);
        auto& e = open (scale);
        auto& help = showProbedHelp (e);
        // Set without notifying listeners, so only the button's look changes for the snapshot.
        e.getHelpButton().setToggleState (true, juce::dontSendNotification);   // as the button shows it
        e.updateFrame();

        // The pointer on the threshold knob (its bubble to the right) and on the meter (above it).
        for (const char* helpId : { "thresholdSlider", "vuMeterBackground" })
        {
            const auto* region = findRegion (help, helpId);
            ASSERT_NE (region, nullptr);
            // The pointer is placed at the centre of the region.
            help.pointer = region->bounds.getCentre();
            help.tick();
            auto& tip = help.getTip();
            ASSERT_TRUE (tip.isVisible());

            // The window with the bubble's own window drawn where it stands on screen.
            const auto tipArea = tip.getScreenBounds() - e.getScreenPosition();
            // The canvas spans both the editor and the bubble. For example, a bubble at x = -30
            // gives a canvas starting at -30, and the editor is then drawn at x = 30 in the image.
            const auto canvas = e.getLocalBounds().getUnion (tipArea);
            juce::Image image (juce::Image::ARGB, canvas.getWidth(), canvas.getHeight(), true);
            {
                juce::Graphics g (image);
                // Opaque grey fills whatever neither snapshot covers.
                g.fillAll (juce::Colour (0xff404040));
                g.drawImageAt (e.createComponentSnapshot (e.getLocalBounds()), -canvas.getX(), -canvas.getY());
                g.drawImageAt (tip.createComponentSnapshot (tip.getLocalBounds()), tipArea.getX() - canvas.getX(),
                               tipArea.getY() - canvas.getY());
            }

            // The whole bubble and its text fit in the bubble window.
            auto& text = tip.getDescriptionEditor();
            // The text editor must end at least 14 pixels inside the bubble window's right and
            // bottom edges, and must be exactly 2 pixels taller than its text.
            EXPECT_LE (text.getBottom(), tip.getHeight() - 14) << helpId;
            EXPECT_LE (text.getRight(), tip.getWidth() - 14) << helpId;
            EXPECT_EQ (text.getHeight(), text.getTextHeight() + 2) << helpId;

            // For example, thresholdSlider at 1.25 is written to help_thresholdSlider_125.png.
            const auto file = folder.getChildFile (juce::String ("help_") + helpId + "_" + juce::String (juce::roundToInt (scale * 100)) + ".png");
            // JUCE's FileOutputStream appends to an existing file, so the old image is removed
            // first.
            file.deleteFile();
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk());
            EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
        }

        // Frees the editor before the next scale builds another.
        host.reset();
    }
}
