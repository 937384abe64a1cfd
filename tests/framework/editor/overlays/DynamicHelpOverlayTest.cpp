/*
 * Tests DynamicHelpOverlay: how help texts from two XML and two JSON sources are merged, how
 * registered regions are hit-tested, the tick-driven timing by which the bubble tip appears, hides
 * or switches, and where the tip window lands on screen. Most tests use ProbedHelpOverlay from
 * HelpTestSupport, whose pointer, focus, button and click fields the tests set before calling tick
 * or ticksUntilTipShows. HelpFixture puts that overlay over an 850 x 491 editor at scale 1; the
 * layout tests call the static placeBubble with explicit display areas.
 */
#include "DialogTestSupport.h"
#include "HelpTestSupport.h"

#include "framework/editor/lookandfeel/LookTestSupport.h"

using helptest::ProbedHelpOverlay;

namespace
{
    /** The bubble draws with the shared fonts, which only a processor frees in the plug-in; this
        test binary has none, so they go when the tests are done. */
    class SharedFontsRelease : public ::testing::Environment
    {
    public:
        void TearDown() override   { SharedFonts::deleteInstance(); }
    };

    // Google Test takes ownership of the registered environment and calls its TearDown once after
    // every test in the binary has run.
    [[maybe_unused]] auto* const release = ::testing::AddGlobalTestEnvironment (new SharedFontsRelease());

    /** The overlay over an editor-sized parent, as the editor shows it. */
    struct HelpFixture : public ::testing::Test
    {
        // The default overlay reads the built-in help sources; MissingResourceHelp passes one made
        // from other sources. The scale is set after the bounds, so the tip's maximum width starts
        // from the 850 px width.
        explicit HelpFixture (std::unique_ptr<ProbedHelpOverlay> overlayToUse = std::make_unique<ProbedHelpOverlay>())
            : overlay (std::move (overlayToUse))
        {
            editor.setBounds (100, 80, 850, 491);
            editor.addAndMakeVisible (*overlay);
            overlay->setBounds (editor.getLocalBounds());
            overlay->setScale (1.0f);
        }

        // Detaches the overlay before the members are destroyed; the overlay, declared after the
        // editor, is deleted first.
        ~HelpFixture() override   { editor.removeAllChildren(); }

        /** Regions as an editor registers them: a toolbar button and two controls, one inside the other. */
        void registerRegions()
        {
            // The tests refer to regions by index in registration order: 0 the toolbar "help"
            // button, 1 "undoRedo", 2 "settings", which contains region 1, and 3 "abStates".
            overlay->clearHelpRegions();
            overlay->addHelpRegion ({ 772, 3, 24, 22 }, "help", HelpRegion::below, -1);
            overlay->addHelpRegion ({ 300, 200, 100, 50 }, "undoRedo", HelpRegion::right, 0);
            overlay->addHelpRegion ({ 280, 180, 200, 120 }, "settings", HelpRegion::above, 0);
            overlay->addHelpRegion ({ 600, 300, 80, 40 }, "abStates", HelpRegion::left, 0);
        }

        /** The pointer leaves every region long enough that the next bubble waits for it to rest. */
        void settleOffRegions()
        {
            overlay->pointer = { 5, 400 };
            // Four ticks off every region; the timing test below shows that three or more make the
            // next tip wait the full dwell of seven ticks.
            overlay->tick (4);
        }

        const DynamicHelpTip& tip() const   { return overlay->getTip(); }

        juce::Component editor;
        std::unique_ptr<ProbedHelpOverlay> overlay;
    };

    // A row of expected text; only the start of the description is compared, so the long texts may
    // change at their ends.
    struct ExpectedText
    {
        const char* helpId;
        const char* title;
        const char* descriptionStart;
    };
}

//==============================================================================
TEST (DynamicHelpText, FrameworkIdsShowTheJsonTitlesOverTheXmlOnes)
{
    const ProbedHelpOverlay overlay;

    // "help" and "settings" are titled differently in the XML; the JSON, read last, wins.
    const ExpectedText table[] = {
        { "abStates", "A/B States", "Keeps two complete settings of the" },
        { "help", "Inline Help Tooltips", "While this button is on, resting" },
        { "presetManagement", "Preset management", "Choose factory and user presets from" },
        { "settings", "Preferences", "Opens the preferences: mouse behaviour, interface" },
        { "undoRedo", "Undo/Redo", "Steps backward and forward through your" },
        { "xqEdition", "Product Page", "Opens the product page of VNL" },
    };

    for (const auto& row : table)
    {
        // An unknown id, and an empty one, give an empty title.
        const auto text = overlay.findHelpText (row.helpId);
        EXPECT_EQ (text.title, juce::String::fromUTF8 (row.title)) << row.helpId;
        EXPECT_TRUE (text.description.startsWith (juce::String::fromUTF8 (row.descriptionStart))) << row.helpId;
    }

    EXPECT_TRUE (overlay.findHelpText ("noSuchControl").title.isEmpty());
    EXPECT_TRUE (overlay.findHelpText ({}).title.isEmpty());
}

// Sources are read in the order product XML, default XML, product JSON, default JSON, and each
// source that knows an id replaces the whole entry. For "a" the default JSON has only a title, so
// its title "DJ" wins and the missing description becomes the error text rather than keeping "pj".
TEST (DynamicHelpText, EachSourceThatKnowsAnIdReplacesTheEarlierOnes)
{
    DynamicHelpOverlay::HelpSources sources;
    sources.productXml = "<?xml version=\"1.0\"?><helpResources><a title=\"PX\"><![CDATA[px]]></a>"
                         "<b><![CDATA[Untitled text]]></b><b title=\"second b\">not this one</b></helpResources>";
    sources.defaultXml = "<helpResources><a title=\"DX\"><![CDATA[dx]]></a><x title=\"X\">only xml</x></helpResources>";
    // "n" maps to a string, not an object, so it adds nothing and the id stays unknown.
    sources.productJson = R"({ "help": { "a": { "title": "PJ", "description": "pj" }, "c": { "description": "no title" },
                                         "n": "not an object" } })";
    // fromUTF8 because the raw literal holds a non-ASCII character after a backslash, besides the
    // JSON escapes.
    sources.defaultJson = juce::String::fromUTF8 (
        R"({ "help": { "a": { "title": "DJ" }, "esc": { "title": "E", "description": "\u2022 one\n\r\• two" } } })");
    const ProbedHelpOverlay overlay (sources);

    struct Row { const char* id; const char* title; const char* description; };
    const Row table[] = {
        { "a", "DJ", "Error: description" },            // all four know it: the framework's JSON is read last
        { "b", "Warning: Missing headline", "Untitled text" },   // the first element of that name
        { "c", "Error: title", "no title" },
        { "x", "X", "only xml" },
        { "n", "", "" },                                 // an entry that is not an object is passed by
        { "esc", "E", "\xe2\x80\xa2 one\n\r\xe2\x80\xa2 two" },   // an undefined escape gives the character
        { "missing", "", "" },
    };

    for (const auto& row : table)
    {
        const auto text = overlay.findHelpText (row.id);
        EXPECT_EQ (text.title, juce::String::fromUTF8 (row.title)) << row.id;
        EXPECT_EQ (text.description, juce::String::fromUTF8 (row.description)) << row.id;
    }
}

// fromResources takes names in source order: product XML, default XML, product JSON, default JSON.
// A missing resource is skipped and the others still load; the broken set below, with unterminated
// XML, text that is no XML, truncated JSON and a JSON array, gives no text at all, not even for
// the "a" the product XML begins.
TEST (DynamicHelpText, MissingOrBrokenResourcesAreSkipped)
{
    // Both framework resources missing: the product's texts still work, the framework's ids have none.
    const ProbedHelpOverlay missing (DynamicHelpOverlay::HelpSources::fromResources (
        { "help_xml", "no_such_resource_xml", "help_json", "no_such_resource_json" }));
    EXPECT_EQ (missing.findHelpText ("thresholdSlider").title, juce::String ("Threshold"));
    EXPECT_TRUE (missing.findHelpText ("help").title.isEmpty());

    // Only the framework's XML left: its own titles show.
    const ProbedHelpOverlay xmlOnly (DynamicHelpOverlay::HelpSources::fromResources (
        { "nothing_xml", "defaultHelp_xml", "nothing_json", "nothing_either_json" }));
    EXPECT_EQ (xmlOnly.findHelpText ("help").title, juce::String ("Dynamic help mode"));
    EXPECT_EQ (xmlOnly.findHelpText ("settings").title, juce::String ("Settings"));
    EXPECT_TRUE (xmlOnly.findHelpText ("thresholdSlider").title.isEmpty());

    DynamicHelpOverlay::HelpSources broken;
    broken.productXml = "<helpResources><a title=\"A\">unterminated";
    broken.defaultXml = "not xml at all";
    broken.productJson = "{ \"help\": { \"a\": ";
    broken.defaultJson = "[1, 2, 3]";
    const ProbedHelpOverlay unreadable (broken);
    EXPECT_TRUE (unreadable.findHelpText ("a").title.isEmpty());
}

// Every resource name is missing, so no region has any text.
struct MissingResourceHelp : public HelpFixture
{
    MissingResourceHelp()
        : HelpFixture (std::make_unique<ProbedHelpOverlay> (DynamicHelpOverlay::HelpSources::fromResources (
              { "no_xml_here", "no_default_xml_here", "no_json_here", "no_default_json_here" })))
    {
    }
};

// ticksUntilTipShows gives -1 when no tip comes up, yet region 1 is recorded as the shown region
// although the tip stays hidden.
TEST_F (MissingResourceHelp, ARegionWithoutTextShowsNoTip)
{
    registerRegions();
    overlay->pointer = { 310, 210 };
    EXPECT_EQ (overlay->ticksUntilTipShows(), -1);
    EXPECT_EQ (overlay->getShownRegion(), 1) << "looked up once, then left alone";
    EXPECT_FALSE (tip().isVisible());
}

//==============================================================================
TEST_F (HelpFixture, RegionsAreFoundInRegistrationOrderWithExclusiveFarEdges)
{
    // findRegionAt returns the first registered region containing the point, with x and y inside
    // and x + w and y + h outside. (400, 220) is on undoRedo's excluded right edge, 300 + 100, but
    // inside settings (280 to 479), giving 2; (795, 24) is the help button's last pixel, 772 + 24
    // - 1 and 3 + 22 - 1. Region 1 is found before region 2 because it was registered first.
    registerRegions();

    const std::pair<juce::Point<int>, int> table[] = {
        { { 300, 200 }, 1 },    // top left corner belongs to the region
        { { 399, 249 }, 1 },    // last pixel inside
        { { 400, 220 }, 2 },    // right edge is outside the inner region, inside the outer one
        { { 350, 250 }, 2 },
        { { 280, 180 }, 2 },
        { { 480, 250 }, -1 },
        { { 279, 250 }, -1 },
        { { 795, 24 }, 0 },
        { { 796, 10 }, -1 },
    };

    for (const auto& [point, expected] : table)
        EXPECT_EQ (overlay->findRegionAt (point), expected) << point.toString();

    // After clearing, no point finds a region and the list is empty.
    overlay->clearHelpRegions();
    EXPECT_EQ (overlay->findRegionAt ({ 310, 210 }), -1);
    EXPECT_TRUE (overlay->getRegions().isEmpty());
}

// The record keeps bounds, id, placement and extra exactly as registered, with text empty; a
// default HelpRegion has placement -1 and empty strings.
TEST_F (HelpFixture, RegionRecordsKeepWhatWasRegistered)
{
    registerRegions();
    ASSERT_EQ (overlay->getRegions().size(), 4);

    const auto& first = overlay->getRegions().getReference (0);
    EXPECT_EQ (first.bounds, juce::Rectangle<int> (772, 3, 24, 22));
    EXPECT_EQ (first.helpId, juce::String ("help"));
    EXPECT_EQ (first.placement, HelpRegion::below);
    EXPECT_EQ (first.extra, -1);
    EXPECT_TRUE (first.text.isEmpty());

    const HelpRegion empty;
    EXPECT_EQ (empty.placement, -1);
    EXPECT_TRUE (empty.helpId.isEmpty() && empty.text.isEmpty());
}

// The overlay passes every click through to the controls below and keeps no cached image; the tip
// is its own desktop window, always on top, hidden until needed, and also lets clicks through.
TEST_F (HelpFixture, TheOverlayLetsClicksThroughAndIsNotBuffered)
{
    bool self = true, children = true;
    overlay->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);
    EXPECT_EQ (overlay->getCachedComponentImage(), nullptr);
    EXPECT_TRUE (tip().isOnDesktop());
    EXPECT_TRUE (tip().isAlwaysOnTop());
    EXPECT_FALSE (tip().isVisible());
    ASSERT_NE (tip().getPeer(), nullptr);
    EXPECT_EQ (tip().getPeer()->getStyleFlags() & 1030, 1030);
    tip().getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);
}

// Maximum width is int (width / 2.4), capped at 360: 850 gives 354.17, so 354; 400 gives 166.67,
// so 166; 1063 gives 442.9, capped to 360.
TEST_F (HelpFixture, MaximumBubbleWidthFollowsTheOverlayWidth)
{
    // int (width / 2.4), at most 360.
    const std::pair<int, int> table[] = { { 850, 354 }, { 1063, 360 }, { 1275, 360 }, { 600, 250 }, { 400, 166 } };

    for (const auto& [width, expected] : table)
    {
        overlay->setSize (width, 463);
        EXPECT_EQ (tip().getMaxWidth(), expected) << width;
    }
}

//==============================================================================
TEST_F (HelpFixture, ATipComesUpOnTheSeventhTickOfRestingOnARegion)
{
    registerRegions();
    settleOffRegions();

    // Having settled off the regions, resting on region 1 takes seven ticks; the tip then holds
    // undoRedo's default texts, its "right" placement and its bounds.
    overlay->pointer = { 310, 210 };
    EXPECT_EQ (overlay->ticksUntilTipShows(), 7);
    EXPECT_EQ (overlay->getShownRegion(), 1);
    EXPECT_EQ (tip().getTitle(), juce::String ("Undo/Redo"));
    EXPECT_TRUE (tip().getDescription().startsWith ("Steps backward and forward"));
    EXPECT_EQ (tip().getPlacement(), HelpRegion::right);
    EXPECT_EQ (tip().getRegionBounds(), juce::Rectangle<int> (300, 200, 100, 50));
}

// A fresh overlay has no earlier absence to wait out, so the first tick already shows the tip.
TEST_F (HelpFixture, RightAfterOpeningATipComesUpAtOnce)
{
    registerRegions();
    overlay->pointer = { 310, 210 };
    EXPECT_EQ (overlay->ticksUntilTipShows(), 1);
}

// Timing rule: after two ticks off every region a new region's tip still comes at once, but after
// four ticks off the full dwell of seven applies again.
TEST_F (HelpFixture, ATipThatJustWentAwayIsFollowedAtOnceOtherwiseAfterTheDwell)
{
    registerRegions();
    overlay->pointer = { 310, 210 };
    overlay->tick();
    ASSERT_TRUE (tip().isVisible());

    // Off every region for two ticks: the next region's tip still comes at once.
    overlay->pointer = { 5, 400 };
    overlay->tick();
    EXPECT_FALSE (tip().isVisible());
    EXPECT_EQ (overlay->getHoveredRegion(), -1);
    overlay->tick();
    overlay->pointer = { 610, 310 };
    EXPECT_EQ (overlay->ticksUntilTipShows(), 1);
    EXPECT_EQ (tip().getTitle(), juce::String ("A/B States"));

    // Off for three ticks: the pointer must rest again.
    overlay->pointer = { 5, 400 };
    overlay->tick (4);
    overlay->pointer = { 611, 310 };
    EXPECT_EQ (overlay->ticksUntilTipShows(), 7);
}

TEST_F (HelpFixture, MovingFromOneRegionToTheNextSwitchesTheTipAtOnce)
{
    registerRegions();
    overlay->pointer = { 310, 210 };
    overlay->tick();
    ASSERT_EQ (tip().getTitle(), juce::String ("Undo/Redo"));

    // (290, 190) lies in settings but outside undoRedo, so one tick moves the shown region from 1
    // to 2 with no dwell.
    overlay->pointer = { 290, 190 };
    overlay->tick();
    EXPECT_TRUE (tip().isVisible());
    EXPECT_EQ (tip().getTitle(), juce::String ("Preferences"));
    EXPECT_EQ (overlay->getShownRegion(), 2);
}

// A click or a wheel turn hides the tip for the region the pointer is in, even through ten ticks
// of moving within it; reaching region 2 brings its tip at once. Each pass starts with
// settleOffRegions, so the wheel pass does not inherit the click pass's state.
TEST_F (HelpFixture, AClickOrWheelHidesTheTipUntilThePointerReachesAnotherRegion)
{
    registerRegions();

    for (const bool wheel : { false, true })
    {
        settleOffRegions();
        overlay->pointer = { 310, 210 };
        ASSERT_EQ (overlay->ticksUntilTipShows(), 7);

        // Bumps the counter the overlay reads on its next tick.
        if (wheel)
            ++overlay->wheels;
        else
            ++overlay->clicks;

        overlay->tick();
        EXPECT_FALSE (tip().isVisible()) << "wheel " << wheel;

        // Staying in the same region, even moving within it, keeps it hidden.
        overlay->pointer = { 320, 215 };
        overlay->tick (10);
        EXPECT_FALSE (tip().isVisible()) << "wheel " << wheel;

        overlay->pointer = { 290, 190 };
        overlay->tick();
        EXPECT_TRUE (tip().isVisible()) << "wheel " << wheel;
        EXPECT_EQ (tip().getTitle(), juce::String ("Preferences"));
    }
}

// With a button held, the region is not even recorded as hovered, so no dwell starts.
TEST_F (HelpFixture, EnteringARegionWithAButtonHeldShowsNothing)
{
    registerRegions();
    overlay->buttonDown = true;
    overlay->pointer = { 310, 210 };
    overlay->tick (10);
    EXPECT_FALSE (tip().isVisible());
    EXPECT_EQ (overlay->getHoveredRegion(), -1);
}

//==============================================================================
TEST_F (HelpFixture, AWindowThatLostTheFocusShowsNoTip)
{
    // Losing focus hides the tip and clears the hovered and shown regions; nothing shows through
    // twenty ticks of resting, and once focus returns a tip comes up again.
    registerRegions();
    overlay->pointer = { 310, 210 };
    overlay->tick();
    ASSERT_TRUE (tip().isVisible());

    // In the background: hidden, and nothing comes up while the pointer rests there.
    overlay->focused = false;
    overlay->tick();
    EXPECT_FALSE (tip().isVisible());
    EXPECT_EQ (overlay->getHoveredRegion(), -1);
    EXPECT_EQ (overlay->getShownRegion(), -1);
    overlay->pointer = { 290, 190 };
    overlay->tick (20);
    EXPECT_FALSE (tip().isVisible());

    overlay->focused = true;
    overlay->pointer = { 291, 190 };
    EXPECT_GT (overlay->ticksUntilTipShows(), 0);
}

// Not focused, but pointerOver is set: the tip comes at once; clearing pointerOver hides it and
// keeps it hidden.
TEST_F (HelpFixture, AWindowThatNeverHasTheFocusUsesThePointerInstead)
{
    // An editor embedded in a host's window often never gets the keyboard focus.
    registerRegions();
    overlay->focused = false;
    overlay->pointerOver = true;
    overlay->pointer = { 310, 210 };
    EXPECT_EQ (overlay->ticksUntilTipShows(), 1);

    // Another window in front of it (the pointer is over that one): the tip goes.
    overlay->pointerOver = false;
    overlay->tick();
    EXPECT_FALSE (tip().isVisible());
    overlay->pointer = { 290, 190 };
    overlay->tick (20);
    EXPECT_FALSE (tip().isVisible());
}

// The new size is about 1.25 times 850 x 491, and the re-registered undoRedo bounds are its
// earlier ones scaled by 1.25 and rounded. The resize hides the tip and resets hovered, shown and
// offset; the regions must be registered again by the caller before a tip can show.
TEST_F (HelpFixture, AResizeHidesTheTipAndHelpCarriesOn)
{
    registerRegions();
    overlay->pointer = { 310, 210 };
    overlay->tick();
    ASSERT_TRUE (tip().isVisible());

    overlay->setBounds (0, 0, 1063, 614);
    EXPECT_FALSE (tip().isVisible()) << "a bubble left up would point at the old layout";
    EXPECT_EQ (overlay->getHoveredRegion(), -1);
    EXPECT_EQ (overlay->getShownRegion(), -1);
    EXPECT_EQ (tip().getOffset(), juce::Point<int>());

    // The regions come again at the new layout; the pointer's next region gets its tip.
    overlay->clearHelpRegions();
    overlay->addHelpRegion ({ 375, 250, 125, 63 }, "undoRedo", HelpRegion::right, 0);
    overlay->pointer = { 380, 260 };
    EXPECT_GT (overlay->ticksUntilTipShows(), 0);
    EXPECT_EQ (tip().getRegionBounds(), juce::Rectangle<int> (375, 250, 125, 63));
}

// Uses the real overlay with the real focus and pointer queries; the timer is stopped so only the
// ten manual callbacks run. The editor is never put on the desktop, so even a region covering it
// all shows nothing.
TEST (DynamicHelpDesktop, AnOverlayWhoseWindowIsNotOnScreenShowsNothing)
{
    // The real desktop queries: no native window, so neither focus nor the pointer is ours.
    juce::Component editor;
    editor.setSize (850, 491);
    DynamicHelpOverlay help;
    editor.addAndMakeVisible (help);
    help.setBounds (editor.getLocalBounds());
    help.stopTimer();
    help.addHelpRegion (editor.getLocalBounds(), "help", HelpRegion::below, -1);

    for (int i = 0; i < 10; ++i)
        help.timerCallback();

    EXPECT_FALSE (help.getTip().isVisible());
    EXPECT_EQ (help.getHoveredRegion(), -1);
    editor.removeAllChildren();
}

//==============================================================================
TEST_F (HelpFixture, TheTipWindowIsTheBubbleWithItsMarginOnScreen)
{
    registerRegions();

    struct Row { float scale; int width, height; int maxWidth; int editorWidth; int bubbleWidth; int margin; };
    // At 1.25: maxWidth 360, editor int (342.5 x 1.25) = 428, q (9) = floor (11.25 + 0.5) = 11, so
    // min (428 + 22, q (360) = 450) gives 450, and margin q (14) = 18. At 1.5: editor 513, 513 +
    // 28 = 541 capped to q (360) = 540, margin 21.
    const Row table[] = {
        // editor width int ((maxWidth - 18 + 0.5) x s); bubble max (min (editor + 2 q(9), q(maxWidth)), q(180))
        { 1.0f, 850, 491, 354, 336, 354, 14 },
        { 1.25f, 1063, 614, 360, 428, 450, 18 },
        { 1.5f, 1275, 737, 360, 513, 540, 21 },
    };

    for (const auto& row : table)
    {
        editor.setSize (row.width, row.height);
        overlay->setBounds (editor.getLocalBounds());
        overlay->setScale (row.scale);
        EXPECT_EQ (tip().getMaxWidth(), row.maxWidth) << row.scale;

        // One tick off the regions, then onto region 1, so the tip shows within a positive count.
        overlay->pointer = { 5, 400 };
        overlay->tick();
        overlay->pointer = { 310, 210 };
        ASSERT_GT (overlay->ticksUntilTipShows(), 0) << row.scale;

        auto& description = overlay->getTip().getDescriptionEditor();
        const auto q = [&] (float v) { return (int) std::floor (v * row.scale + 0.5f); };
        EXPECT_EQ (description.getWidth(), row.editorWidth) << row.scale;
        EXPECT_EQ (description.getHeight(), description.getTextHeight() + 2) << row.scale;
        // Margin plus padding across, margin plus title and gap down: at scale 1.0 this is (14 +
        // 9, 14 + 20 + 18) = (23, 52).
        EXPECT_EQ (description.getPosition(), juce::Point<int> (q (14) + q (9), q (14) + q (20) + q (18))) << row.scale;
        EXPECT_GT (description.getHeight(), q (14)) << "the text takes more than one line";

        // Title line, description, then three paddings of q (9): at 1.0, 20 + height + 27.
        const int bubbleHeight = q (20) + description.getHeight() + 3 * q (9);
        const auto region = juce::Rectangle<int> (300, 200, 100, 50);
        // Right of the region (placement 3), vertically centred on it.
        const juce::Rectangle<int> bubble (region.getRight() + q (14), region.getY() + region.getHeight() / 2 - bubbleHeight / 2,
                                           row.bubbleWidth, bubbleHeight);
        // The tip window is the bubble grown by the margin on every side, in screen coordinates;
        // at 1.0 the bubble's x is 400 + 14 = 414.
        EXPECT_EQ (tip().getBounds(), overlay->localAreaToGlobal (bubble.expanded (row.margin))) << row.scale;
        EXPECT_EQ (tip().getMargin(), row.margin);

        // The description's font follows the scale.
        EXPECT_FLOAT_EQ (description.getFont().getHeight(), (float) q (14)) << row.scale;
    }
}

// With placement "right" the region lies left of the bubble, so the pointer shape sits on the left
// edge at half height; above it, at the top centre and at the right edge the margin stays
// transparent.
TEST_F (HelpFixture, ThePointerPointsBackAtTheRegion)
{
    registerRegions();
    overlay->pointer = { 310, 210 };
    overlay->tick();
    ASSERT_TRUE (tip().isVisible());

    auto& bubble = overlay->getTip();
    const auto image = bubble.createComponentSnapshot (bubble.getLocalBounds(), true, 1.0f);
    const int w = image.getWidth(), h = image.getHeight();

    // The region is left of the bubble: the pointer sits on the left edge at half height.
    EXPECT_GT (image.getPixelAt (5, h / 2).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (5, h / 2 - 10).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (w / 2, 4).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (w - 5, h / 2).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (w - 20, h - 18).getARGB(), 0xffffffffu) << "white bubble";
    EXPECT_LT (LookTestSupport::darkest (image, { 24, 22, 120, 20 }), 60.0f) << "the title in black";
}

//==============================================================================
namespace
{
    // A placeBubble case: the editor's origin on screen and the display areas go in; the expected
    // position is in editor coordinates, and the expected offset is how far the bubble was moved
    // from its ideal place.
    struct BubbleCase
    {
        const char* what;
        juce::Rectangle<int> region;
        int placement;
        float scale;
        juce::Point<int> screenOrigin;
        juce::Array<juce::Rectangle<int>> displays;
        juce::Point<int> expectedPosition;
        juce::Point<int> expectedOffset;
    };
}

TEST (DynamicHelpTipLayout, BubblesGoBesideTheRegionAndStayOnTheDisplayTheRegionIsOn)
{
    // Positions at scale 1, d = 14: below is (300 + 50 - 177, 250 + 14) = (173, 264); left is (300
    // - 14 - 354, 225 - 60) = (-68, 165); right x is 400 + 14 = 414. At 1.25, d = floor (17.5 +
    // 0.5) = 18, so right x is 418. "Below moves right": 30 - 177 = -147 on screen, pushed to 0,
    // offset 147. "Right moves up": 965 + 120 = 1085 overruns 1080 by 5, so y is 960 and the
    // offset is -5.
    const int W = 354, H = 120;
    const juce::Rectangle<int> region (300, 200, 100, 50);
    using Area = juce::Rectangle<int>;
    const juce::Array<Area> everywhere { Area (-5000, -5000, 10000, 10000) };
    const juce::Array<Area> full { Area (0, 0, 1920, 1080) };
    const juce::Array<Area> twoDisplays { Area (0, 0, 1920, 1080), Area (1920, 0, 1280, 1440) };

    // Positions by hand: d = floor (14 s + 0.5); below (x + w/2 - W/2, bottom + d), left (x - d - W, y + h/2 - H/2),
    // above (.., y - d - H + 1), right (right + d, ..), below the centre line (.., y + h/2 + d).
    const BubbleCase table[] = {
        { "below", region, 0, 1.0f, {}, everywhere, { 173, 264 }, {} },
        { "left", region, 1, 1.0f, {}, everywhere, { -68, 165 }, {} },
        { "above", region, 2, 1.0f, {}, everywhere, { 173, 67 }, {} },
        { "right", region, 3, 1.0f, {}, everywhere, { 414, 165 }, {} },
        { "below the centre line", region, 4, 1.0f, {}, everywhere, { 173, 239 }, {} },
        { "below at 1.5", region, 0, 1.5f, {}, everywhere, { 173, 271 }, {} },
        { "right at 1.25", region, 3, 1.25f, {}, everywhere, { 418, 165 }, {} },

        // One display.
        { "right flips left at the display's right edge", region, 3, 1.0f, { 1500, 100 }, full, { -68, 165 }, {} },
        { "left flips right at its left edge", { 10, 300, 50, 50 }, 1, 1.0f, {}, full, { 74, 265 }, {} },
        { "above flips below at its top", { 300, 20, 100, 50 }, 2, 1.0f, { 100, 0 }, full, { 173, 84 }, {} },
        { "below flips above at its bottom", { 300, 100, 100, 50 }, 0, 1.0f, { 100, 900 }, full, { 173, -33 }, {} },
        { "below moves right at the left edge", { 10, 100, 40, 30 }, 0, 1.0f, { 0, 100 }, full, { 0, 144 }, { 147, 0 } },
        { "right moves up at the bottom", { 300, 1000, 100, 50 }, 3, 1.0f, {}, full, { 414, 960 }, { 0, -5 } },
        { "below the centre line is never moved", { 300, 1000, 100, 50 }, 4, 1.0f, {}, full, { 173, 1039 }, {} },

        // Two displays side by side, the second one taller.
        { "on the second display it stays right", region, 3, 1.0f, { 2000, 100 }, twoDisplays, { 414, 165 }, {} },
        { "reaching onto the other display flips", region, 3, 1.0f, { 1400, 100 }, twoDisplays, { -68, 165 }, {} },
        { "below fits the taller display it is on", { 300, 1100, 100, 50 }, 0, 1.0f, { 2000, 100 }, twoDisplays,
          { 173, 1164 }, {} },
        { "below on the shorter display flips", { 300, 900, 100, 50 }, 0, 1.0f, { 100, 100 }, twoDisplays,
          { 173, 767 }, {} },
    };

    for (const auto& c : table)
    {
        const auto layout = DynamicHelpTip::placeBubble (c.region, c.placement, W, H, c.scale, { 0, 0, 850, 491 },
                                                         c.screenOrigin, c.displays);
        EXPECT_EQ (layout.bounds, juce::Rectangle<int> (c.expectedPosition.x, c.expectedPosition.y, W, H)) << c.what;
        EXPECT_EQ (layout.offset, c.expectedOffset) << c.what;

        // For real display lists and placements other than 4, the bubble must lie wholly on the
        // display holding the region's centre; the last display containing that centre decides.
        if (c.placement != 4 && c.displays != everywhere)
        {
            const auto onScreen = layout.bounds + c.screenOrigin;
            const auto regionCentre = c.region.getCentre() + c.screenOrigin;
            bool onRegionsDisplay = false;

            for (const auto& area : c.displays)
                if (area.contains (regionCentre))
                    onRegionsDisplay = area.contains (onScreen);

            EXPECT_TRUE (onRegionsDisplay) << c.what << ": " << onScreen.toString();
        }
    }
}

// Automatic placement: the table's regions at x 100 and 700 lie beyond 153 and 697 from the left,
// so they go sideways, to the left and to the right; the two middle regions go above when high in
// the editor and below when low.
TEST (DynamicHelpTipLayout, AutomaticPlacementGoesSidewaysNearTheEdgesElseByHeight)
{
    const juce::Array<juce::Rectangle<int>> everywhere { juce::Rectangle<int> (-5000, -5000, 10000, 10000) };
    const juce::Rectangle<int> editorArea (0, 0, 850, 491);
    const int W = 200, H = 100;

    // int (0.18 x 850) = 153 and int (0.82 x 850) = 697.
    const std::pair<juce::Rectangle<int>, juce::Point<int>> table[] = {
        { { 100, 200, 40, 20 }, { 100 - 14 - W, 210 - H / 2 } },      // near the left edge: to its left
        { { 700, 200, 40, 20 }, { 740 + 14, 210 - H / 2 } },          // near the right edge: to its right
        { { 400, 100, 40, 20 }, { 420 - W / 2, 100 - 14 - H + 1 } },  // upper half: above
        { { 400, 300, 40, 20 }, { 420 - W / 2, 320 + 14 } },          // lower half: below
    };

    for (const auto& [region, position] : table)
    {
        // Scale 1, so the gap is 14 and the vertical centring uses H / 2 = 50.
        const auto layout = DynamicHelpTip::placeBubble (region, HelpRegion::automatic, W, H, 1.0f, editorArea, {}, everywhere);
        EXPECT_EQ (layout.bounds.getPosition(), position) << region.toString();
    }
}
