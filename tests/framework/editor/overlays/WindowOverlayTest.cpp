/*
 * Tests WindowOverlay through TestDialogOverlay: the panel sizes it derives from a UI scale, how
 * scaled() rounds, when a scale change causes a layout pass and which looks receive the scale,
 * closing by keys and by presses outside the window area, and the title-bar shadow drawn at each
 * scale. The messages an overlay sends are collected by a MessageLog and arrive through the
 * message loop, so tests pump it before checking them.
 */
#include "DialogTestSupport.h"

using dlgtest::TestDialogOverlay;

namespace
{
    struct PanelCase
    {
        float scale;
        int panelWidth, panelHeight, border, margin;
    };

    // int (420.5 s), int (200.5 s), int (2.5 s), int (14.5 s), worked out by hand.
    const PanelCase panelCases[] = {
        { 1.0f, 420, 200, 2, 14 },
        { 1.25f, 525, 250, 3, 18 },
        { 1.5f, 630, 300, 3, 21 },
    };
}

TEST (WindowOverlay, PanelLayoutAtTheThreeScales)
{
    // Traced at 1.25: 420.5 → 525.6 → 525, 200.5 → 250.6 → 250, 2.5 → 3.1 → 3, 14.5 → 18.1 → 18;
    // at 1.5 the border is int (3.75) = 3.
    for (auto& c : panelCases)
    {
        TestDialogOverlay overlay;
        overlay.setScale (c.scale);

        EXPECT_EQ (overlay.panelWidth, c.panelWidth) << c.scale;
        EXPECT_EQ (overlay.panelHeight, c.panelHeight) << c.scale;
        EXPECT_EQ (overlay.borderSize, c.border) << c.scale;
        EXPECT_EQ (overlay.margin, c.margin) << c.scale;
        // The content spans the panel minus a margin on each side, starting one margin in from the
        // left at the top edge.
        EXPECT_EQ (overlay.contentWidth, c.panelWidth - 2 * c.margin) << c.scale;
        EXPECT_EQ (overlay.contentX, c.margin) << c.scale;
        EXPECT_EQ (overlay.contentY, 0) << c.scale;
        // The window area starts at the origin and is one border wider than the panel.
        EXPECT_EQ (overlay.windowArea, juce::Rectangle<int> (0, 0, c.panelWidth + c.border, c.panelHeight)) << c.scale;
    }
}

// The half is added before scaling and the product is then truncated, so scaled (v) is int ((v +
// 0.5) × scale).
TEST (WindowOverlay, ScaledRoundsUpHalfAndTruncates)
{
    TestDialogOverlay overlay;
    overlay.setScale (1.25f);
    EXPECT_EQ (overlay.scaled (100), 125);   // 100.5 x 1.25 = 125.6
    EXPECT_EQ (overlay.scaled (10), 13);     // 10.5 x 1.25 = 13.1
    overlay.setScale (1.5f);
    EXPECT_EQ (overlay.scaled (1), 2);       // 1.5 x 1.5 = 2.25
}

TEST (WindowOverlay, SameScaleLaysNothingOutButStillReachesTheButtonLooks)
{
    TestDialogOverlay overlay;
    // Passes are counted from here, as the constructor may already lay out.
    const auto passes = overlay.layoutPasses;

    overlay.setScale (1.0f);
    // The overlay already starts at scale 1.0, so setting it again is no change.
    EXPECT_EQ (overlay.layoutPasses, passes) << "an unchanged scale causes no layout pass";

    overlay.setScale (1.5f);
    EXPECT_GT (overlay.layoutPasses, passes);
    EXPECT_FLOAT_EQ (overlay.buttonLookScale(), 1.5f);
    EXPECT_FLOAT_EQ (overlay.symbolLookScale(), 1.5f);
    // The button and symbol looks take the new scale while the overlay's own look stays at 1.0.
    EXPECT_FLOAT_EQ (overlay.overlayLookScale(), 1.0f) << "the overlay look keeps its own scale";
}

TEST (WindowOverlay, EscapeCancelsAndReturnConfirmsThroughTheConfirmButton)
{
    {
        TestDialogOverlay overlay;
        dlgtest::MessageLog log;
        log.listenTo (overlay);

        EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        ASSERT_TRUE (dlgtest::runMessageLoopUntil ([&] { return log.events.size() >= 1; }, 2000));
        // A further pump makes sure no action arrives after the close request.
        dlgtest::runMessageLoop (30);
        EXPECT_EQ (log.events, juce::StringArray ({ "close" })) << "Escape sends no action";
    }

    {
        // Return clicks the confirm button only when it can be clicked: it must be showing.
        juce::Component window;
        TestDialogOverlay overlay;
        window.setSize (400, 200);
        // The overlay is put inside a desktop window so that it is showing; the window is declared
        // first, so the overlay is destroyed and leaves it before the window goes.
        window.addAndMakeVisible (overlay);
        window.addToDesktop (0);
        window.setVisible (true);

        dlgtest::MessageLog log;
        log.listenTo (overlay);

        overlay.confirmButton.setEnabled (false);
        // Return is still reported as used while the confirm button is disabled; it just sends
        // nothing.
        EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        dlgtest::runMessageLoop (60);
        EXPECT_TRUE (log.events.isEmpty()) << "a disabled confirm button is not clicked";

        overlay.confirmButton.setEnabled (true);
        EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        ASSERT_TRUE (dlgtest::runMessageLoopUntil ([&] { return log.events.size() >= 2; }, 2000));
        EXPECT_EQ (log.events, juce::StringArray ({ "action:addUserPresetOverlay_add", "close" }))
            << "the action first, the close request second";

        // Keys the overlay does not use return false, so a parent can still handle them.
        EXPECT_FALSE (overlay.keyPressed (juce::KeyPress ('a'))) << "other keys travel on";
    }
}

TEST (WindowOverlay, OutsidePressTestUsesTheInsets)
{
    TestDialogOverlay overlay;
    dlgtest::MessageLog log;
    log.listenTo (overlay);

    // With the origin at (0, 0) no press inside the overlay is outside.
    for (auto p : { juce::Point<float> (0, 0), { 359, 139 }, { 180, 70 } })
        overlay.mouseDown (dlgtest::mouseAt (overlay, p.x, p.y));

    dlgtest::runMessageLoop (50);
    EXPECT_TRUE (log.events.isEmpty());

    // Moving the window area to (10, 10) leaves x = 5 left of it, so that press counts as outside
    // and sends a close request.
    overlay.windowArea.setPosition (10, 10);
    overlay.mouseDown (dlgtest::mouseAt (overlay, 5.0f, 70.0f));
    ASSERT_TRUE (dlgtest::runMessageLoopUntil ([&] { return log.events.size() >= 1; }, 2000));
    EXPECT_EQ (log.events, juce::StringArray ({ "close" }));
}

TEST (WindowOverlay, TitleBarShadowDiffersBetweenUnscaledAndScaled)
{
    for (auto scale : dlgtest::scales)
    {
        TestDialogOverlay overlay;
        overlay.setScale (scale);

        // A transparent image of the overlay's size; paintWindow is called through the
        // WindowOverlay qualification so the base drawing is tested rather than any version in
        // TestDialogOverlay.
        juce::Image image (juce::Image::ARGB, overlay.getWidth(), overlay.getHeight(), true);
        juce::Graphics g (image);
        overlay.WindowOverlay::paintWindow (g, {});

        // After setScale the window area covers the whole overlay.
        EXPECT_EQ (overlay.windowArea.getWidth(), overlay.getWidth());
        EXPECT_EQ (overlay.windowArea.getHeight(), overlay.getHeight());

        // Row 4 carries a fifth shadow line only when scaled; the panel below stays 0xeeeeee.
        const auto row4 = image.getPixelAt (50, 4);
        const auto row10 = image.getPixelAt (50, 10);
        EXPECT_EQ (row10.getARGB(), 0xffeeeeeeu) << scale;

        if (scale == 1.0f)
            EXPECT_EQ (row4.getARGB(), 0xffeeeeeeu) << "four lines at 1.0";
        else
            EXPECT_LT (row4.getBrightness(), row10.getBrightness()) << "a fifth line at " << scale;

        // The first column: the lines start at x = 0 unscaled, at x = 1 scaled.
        const auto firstColumnRow2 = image.getPixelAt (0, 2);
        if (scale == 1.0f)
            EXPECT_LT (firstColumnRow2.getBrightness(), row10.getBrightness());
        else
            EXPECT_EQ (firstColumnRow2.getARGB(), 0xffeeeeeeu) << scale;
    }
}
