/*
 * Drives a GRMeterBackground directly with built mouse presses, releases, moves, exits and wheel
 * events, and logs every listener report as a string, so each test compares the logged sequence
 * with what it expects. The fixture names nine ranges before anything else, which lets the range
 * index run from 0 to 8, and only then attaches the logging listener. Clicks below a top strip
 * step the range, clicks inside the strip toggle a mode, right clicks only ask for a menu, and
 * hover flags say which steps are possible. The static decibel table is checked on its own, with
 * no component.
 */
#include "product/editor/EditorComponentTestSupport.h"

#include "product/editor/meters/GRMeterBackground.h"

#include <vector>

using namespace EditorComponentTestSupport;

namespace
{
    /** What the editor hears from the background. */
    struct Reports : public MeterBackground::Listener
    {
        // Each report reads the background while the callback runs, so the logged index or mode is
        // the value after the change.
        void meterRangeChanged (MeterBackground* b) override { events.push_back ("range " + juce::String (b->getRangeIndex())); }
        void meterModeChanged (MeterBackground* b) override { events.push_back ("mode " + juce::String (b->getMode())); }
        void showMeterMenu (MeterBackground*, const juce::MouseEvent&) override { events.push_back ("menu"); }

        std::vector<juce::String> events;
    };

    class MeterBackgroundTest : public ::testing::Test
    {
    protected:
        MeterBackgroundTest()
        {
            // Names must come before any index is set: RangeIndexStaysOnANamedRange shows the
            // index is clamped to the count of names, and with none it stays at 0.
            for (auto dB : { 2, 3, 4, 6, 9, 12, 18, 24, 32 })
                background.addRangeName (juce::String (dB) + " dB");

            // The 262 width puts the middle at x 131, so x 40 lies in the left half and x 200 in
            // the right. The 176 height fixes the strip height below.
            background.setBounds (0, 0, 262, 176);
            background.addListener (&reports);
        }

        // The release reuses the press event with a new position, so it carries the same buttons
        // as the press.
        void click (int x, int y, juce::ModifierKeys buttons = leftButton())
        {
            const auto e = mouseEventAt (background, { x, y }, buttons);
            background.mouseDown (e);
            background.mouseUp (e.withNewPosition (juce::Point<int> (x, y)));
        }

        GRMeterBackground background;
        Reports reports;
    };

    // 23 % of the height: 0.23 * 176 = 40.48, truncated to 40, so strip / 2 = 20 is the strip's
    // middle and strip - 5 = 35 lies in its lower margin.
    const auto strip = (int) (0.23f * 176.0f);   // 40 pixels: the mode strip
}

TEST_F (MeterBackgroundTest, ClicksStepTheRangeAndReportEveryClick)
{
    // All clicks land at y 120, below the strip. A left-half click moves to a higher index, a
    // right-half click to a lower one. At index 8 or 0 the index stays, but the click is still
    // reported once.
    const struct { int startIndex; int x; int expectedIndex; } cases[] = {
        { 0, 40, 1 },      // left half: wider
        { 4, 40, 5 },
        { 8, 40, 8 },      // at "32 dB": stays, still reported
        { 4, 200, 3 },     // right half: narrower
        { 0, 200, 0 },     // at "2 dB": stays, still reported
    };

    for (const auto& c : cases)
    {
        background.setRangeIndex (c.startIndex);
        // Cleared after setRangeIndex, so the single expected report can only come from the click.
        reports.events.clear();

        click (c.x, 120);

        EXPECT_EQ (background.getRangeIndex(), c.expectedIndex) << "from " << c.startIndex << " at x " << c.x;
        ASSERT_EQ (reports.events.size(), 1u);
        EXPECT_EQ (reports.events[0], "range " + juce::String (c.expectedIndex));
        EXPECT_FALSE (background.isPressed()) << "mouse-up clears the pressed flag";
    }
}

TEST_F (MeterBackgroundTest, TopStripTogglesTheModeExceptInItsMargins)
{
    // Starting from mode 0, three centre clicks give modes 1, 0, 1, and each click reports.
    click (131, strip / 2);
    click (131, strip / 2);
    click (131, strip / 2);
    EXPECT_EQ (reports.events, (std::vector<juce::String> { "mode 1", "mode 0", "mode 1" }));

    reports.events.clear();

    // x 10 and x 255 (7 px from the right edge of 262) lie in the side margins. y 5 and y 35 lie
    // within 10 px of the strip's top and bottom.
    for (auto point : { juce::Point<int> (10, strip / 2), juce::Point<int> (255, strip / 2),
                        juce::Point<int> (131, 5), juce::Point<int> (131, strip - 5) })
        click (point.x, point.y);

    EXPECT_TRUE (reports.events.empty()) << "within 20 px of the sides or 10 px of the strip's edges";
    // The ignored clicks leave the mode where the third toggle put it.
    EXPECT_EQ (background.getMode(), 1);
}

TEST_F (MeterBackgroundTest, RightClickOnlyAsksForTheMenu)
{
    background.setRangeIndex (3);

    // One right click in the strip and one in the range area. Each only asks for the menu.
    click (131, strip / 2, rightButton());
    click (40, 120, rightButton());

    EXPECT_EQ (reports.events, (std::vector<juce::String> { "menu", "menu" }));
    EXPECT_EQ (background.getRangeIndex(), 3);
    EXPECT_EQ (background.getMode(), 0);
}

TEST_F (MeterBackgroundTest, WheelStepsTheRangeAndStopsSilentlyAtTheEnds)
{
    // One event serves every wheel move; only the wheel details passed beside it change.
    const auto e = mouseEventAt (background, { 131, 100 }, {});

    // Rolling up (positive deltaY on an ordinary wheel) widens the range.
    for (int step = 0; step < 12; ++step)
        background.mouseWheelMove (e, wheel (0.5f));

    // Twelve steps up from index 0 stop at 8 after eight reports, one per step actually taken. The
    // four moves past the end are silent.
    EXPECT_EQ (background.getRangeIndex(), 8);
    EXPECT_EQ (reports.events.size(), 8u) << "no report once at 32 dB";

    reports.events.clear();
    // The reversed flag makes a negative delta count as rolling up, so at index 8 this is one more
    // silent attempt to widen.
    background.mouseWheelMove (e, wheel (-0.5f, true));   // reversed wheel: same direction as rolling up
    EXPECT_TRUE (reports.events.empty());

    for (int step = 0; step < 12; ++step)
        background.mouseWheelMove (e, wheel (-0.5f));

    // Twelve steps down from 8 reach 0, again with one report per real step.
    EXPECT_EQ (background.getRangeIndex(), 0);
    EXPECT_EQ (reports.events.size(), 8u);

    reports.events.clear();
    // A zero delta moves nothing. Once disabled, the background ignores even a real wheel
    // movement.
    background.mouseWheelMove (e, wheel (0.0f));
    background.setEnabled (false);
    background.mouseWheelMove (e, wheel (0.5f));
    EXPECT_TRUE (reports.events.empty()) << "no movement, or disabled";
}

TEST_F (MeterBackgroundTest, RangeIndexStaysOnANamedRange)
{
    // Requests below 0 clamp to 0 and requests past 8 clamp to 8, the last named range. Every kept
    // index has a positive decibel value in the table.
    const struct { int requested; int kept; } cases[] = { { -3, 0 }, { 0, 0 }, { 5, 5 }, { 8, 8 }, { 9, 8 }, { 40, 8 } };

    for (const auto& c : cases)
    {
        background.setRangeIndex (c.requested);
        EXPECT_EQ (background.getRangeIndex(), c.kept) << c.requested;
        EXPECT_GT (MeterBackground::meterRangeDecibels (background.getRangeIndex()), 0) << c.requested;
    }

    // A MeterBackground with no range names keeps index 0 when asked for 3, and a click in its
    // lower area leaves the index at 0.
    MeterBackground unnamed;
    unnamed.setBounds (0, 0, 100, 100);
    unnamed.setRangeIndex (3);
    EXPECT_EQ (unnamed.getRangeIndex(), 0);
    unnamed.mouseDown (mouseEventAt (unnamed, { 10, 80 }, leftButton()));
    EXPECT_EQ (unnamed.getRangeIndex(), 0) << "without names a click cannot step below 0";
}

TEST (MeterRangeTable, DecibelsPerStep)
{
    // Indices 0 to 8 hold the same decibel values the fixture uses as names. Any other index
    // yields 0.
    const int expected[] = { 2, 3, 4, 6, 9, 12, 18, 24, 32 };

    for (int index = 0; index < 9; ++index)
        EXPECT_EQ (MeterBackground::meterRangeDecibels (index), expected[index]) << index;

    for (auto outside : { -1, 9, 100 })
        EXPECT_EQ (MeterBackground::meterRangeDecibels (outside), 0) << outside;
}

TEST_F (MeterBackgroundTest, ListenersHearNewestFirstAndAreNotOwned)
{
    Reports newer;
    // The fixture already attached reports, so this second add must not make it hear one click
    // twice. Adding a null listener must not break the click either.
    background.addListener (&newer);
    background.addListener (&reports);
    background.addListener (nullptr);

    std::vector<juce::String> order;
    // Logs only range changes, tagged, into one shared vector, so the order in which listeners are
    // called can be read across two listeners.
    struct Tagger : public MeterBackground::Listener
    {
        Tagger (std::vector<juce::String>& o, juce::String t) : log (o), tag (t) {}
        void meterRangeChanged (MeterBackground*) override { log.push_back (tag); }
        void meterModeChanged (MeterBackground*) override {}
        void showMeterMenu (MeterBackground*, const juce::MouseEvent&) override {}
        std::vector<juce::String>& log;
        juce::String tag;
    } a (order, "a"), b (order, "b");

    background.addListener (&a);
    background.addListener (&b);
    click (40, 120);

    // b, added last, is called first.
    EXPECT_EQ (order, (std::vector<juce::String> { "b", "a" }));
    EXPECT_EQ (reports.events.size(), 1u);
    EXPECT_EQ (newer.events.size(), 1u);
}

TEST_F (MeterBackgroundTest, HoverOffersOnlyTheStepsThatCanBeTaken)
{
    // At index 0 a hover at y 30 sets the general hover flag but offers no narrower step.
    background.setRangeIndex (0);
    background.mouseMove (mouseEventAt (background, { 50, 30 }, {}));
    EXPECT_TRUE (background.isHovered());
    EXPECT_FALSE (background.isUpperHovered()) << "at the narrowest range there is no narrower step";

    // At index 0 a hover at y 150 offers the wider step.
    background.mouseMove (mouseEventAt (background, { 50, 150 }, {}));
    EXPECT_TRUE (background.isLowerHovered());
    EXPECT_FALSE (background.isUpperHovered());

    // At index 8 the lower area offers nothing, while the upper area still offers a narrower step.
    background.setRangeIndex (8);
    background.mouseMove (mouseEventAt (background, { 50, 150 }, {}));
    EXPECT_FALSE (background.isLowerHovered());
    background.mouseMove (mouseEventAt (background, { 50, 30 }, {}));
    EXPECT_TRUE (background.isUpperHovered());

    // Leaving the component clears both the general hover flag and the step flag.
    background.mouseExit (mouseEventAt (background, { 300, 30 }, {}));
    EXPECT_FALSE (background.isHovered());
    EXPECT_FALSE (background.isUpperHovered());
}
