// The combo slider: clicks, drags, Alt-clicks and the wheel, and how it is drawn afterwards.

#include "ControlTestSupport.h"

#include "product/editor/controls/ComboSlider.h"

using namespace controltest;

namespace
{
    using Keys = juce::ModifierKeys;

    /** Remembers whether the box was last drawn pressed. */
    class PressLook : public juce::LookAndFeel_V4
    {
    public:
        // Records the pressed flag JUCE passes when painting and then draws the box as
        // LookAndFeel_V4 would, so the test can see the state without changing the picture.
        void drawComboBox (juce::Graphics& g, int w, int h, bool isButtonDown, int x, int y, int bw, int bh,
                           juce::ComboBox& box) override
        {
            lastDrawnDown = isButtonDown;
            juce::LookAndFeel_V4::drawComboBox (g, w, h, isButtonDown, x, y, bw, bh, box);
        }

        // Stays false until the box is painted at least once, and keeps the value from the latest
        // paint only.
        bool lastDrawnDown = false;
    };

    /** Five items, "Mono" .. "Stereo" (ids 1..5), the given one selected, 150 x 30. */
    struct Combo
    {
        // The item ids start at 1, but selectedIndex is zero-based, so Combo (2) selects "Right"
        // (id 3).
        explicit Combo (int selectedIndex)
        {
            combo.setLookAndFeel (&look);
            combo.addItemList ({ "Mono", "Left", "Right", "Sum", "Stereo" }, 1);
            combo.setSelectedItemIndex (selectedIndex, juce::dontSendNotification);
            combo.setSize (150, 30);
        }

        // A plain click can leave the list open at the end of a test, so it is closed before the
        // custom look is detached.
        ~Combo()
        {
            combo.hidePopup();
            combo.setLookAndFeel (nullptr);
        }

        // x = 40 keeps the pointer over the label, left of the arrow. The press position is stored
        // so that later drags and the release report the same down position.
        void press (float y, Keys keys = Keys (Keys::leftButtonModifier))
        {
            downAt = { 40.0f, y };
            combo.mouseDown (mouseEvent (combo, downAt, keys, downAt));
        }

        void dragTo (float y, Keys keys = Keys (Keys::leftButtonModifier))
        {
            // Every drag step is flagged as dragged and carries the stored down position, so the
            // combo measures the distance from the press.
            combo.mouseDrag (mouseEvent (combo, { 40.0f, y }, keys, downAt, 1, true));
        }

        void release (float y, Keys keys = Keys (Keys::leftButtonModifier))
        {
            // The release counts as a drag only if its y differs from the press. A click at the
            // same y is undragged, but a drag that returns near its start, such as 15 to 14, still
            // counts as one.
            combo.mouseUp (mouseEvent (combo, { 40.0f, y }, keys, downAt, 1, y != downAt.y));
        }

        // The snapshot forces a paint, which runs drawComboBox and refreshes lastDrawnDown.
        bool drawnPressed()
        {
            (void) combo.createComponentSnapshot (combo.getLocalBounds());
            return look.lastDrawnDown;
        }

        PressLook look;
        ComboSlider combo;
        juce::Point<float> downAt;
    };
}

TEST (ComboSliderTest, APlainClickOpensTheListAtMouseUpAndLeavesTheBoxUnpressed)
{
    Combo c (2);

    c.press (15.0f);
    EXPECT_FALSE (c.combo.isPopupActive()) << "nothing opens at mouse-down";

    c.release (15.0f);
    EXPECT_TRUE (c.combo.isPopupActive());
    EXPECT_FALSE (c.drawnPressed()) << "the button is up, so the box is not drawn held down";
    EXPECT_EQ (c.combo.getSelectedItemIndex(), 2);
}

// Every case presses at y = 15. At 66 the drag is 51 pixels and steps one item, while at 65 it is
// 50 and does not. For 15 to 135, starting at item 0, the steps fall at 66 (51) and 117 (102),
// which ends at item 2.
TEST (ComboSliderTest, VerticalDragsStepThroughTheItemsFiftyPixelsAtATime)
{
    struct DragCase
    {
        const char* name;
        int start;
        std::vector<float> path;   // drag positions (y) after a press at y = 15
        int expected;
        bool listOpens;
    };

    const DragCase cases[] =
    {
        { "51 down: next item", 2, { 40.0f, 66.0f }, 3, false },
        { "50 down: not yet", 2, { 40.0f, 65.0f }, 2, true },
        { "51 up: previous item", 2, { -36.0f }, 1, false },
        { "120 down in one motion: steps at 51 and 102", 0, { 30.0f, 66.0f, 100.0f, 117.0f, 135.0f }, 2, false },
        { "down and back up", 2, { 66.0f, 40.0f, 14.0f }, 2, false },
        { "down at the last item: nothing, the list opens", 4, { 66.0f, 200.0f }, 4, true },
        { "up at the first item: nothing, the list opens", 0, { -36.0f, -200.0f }, 0, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Combo combo (c.start);
        combo.press (15.0f);

        for (const auto y : c.path)
            combo.dragTo (y);

        // The release happens where the drag ended, so it is flagged dragged whenever the last y
        // differs from 15.
        combo.release (c.path.back());
        EXPECT_EQ (combo.combo.getSelectedItemIndex(), c.expected);
        EXPECT_EQ (combo.combo.isPopupActive(), c.listOpens);
        EXPECT_FALSE (combo.drawnPressed());
    }
}

TEST (ComboSliderTest, AltClickSelectsTheFirstItemWithoutOpeningTheList)
{
    Combo c (3);
    // Alt is held together with the left button for both the press and the release.
    const Keys altLeft (Keys::leftButtonModifier | Keys::altModifier);

    c.press (15.0f, altLeft);
    EXPECT_EQ (c.combo.getSelectedItemIndex(), 0);
    c.release (15.0f, altLeft);
    EXPECT_FALSE (c.combo.isPopupActive());

    // The next plain click opens the list again.
    c.press (15.0f);
    c.release (15.0f);
    EXPECT_TRUE (c.combo.isPopupActive());
}

TEST (ComboSliderTest, SelectionChangesReachTheListenerOnTheMessageLoop)
{
    struct Counter : juce::ComboBox::Listener
    {
        void comboBoxChanged (juce::ComboBox*) override   { ++calls; }
        int calls = 0;
    } counter;

    Combo c (1);
    c.combo.addListener (&counter);
    c.press (15.0f);
    c.dragTo (70.0f);
    c.release (70.0f);
    // The drag from 15 to 70 moves 55 pixels, which is one step from item 1 to item 2. The
    // listener hears nothing until messages are processed.
    EXPECT_EQ (counter.calls, 0) << "asynchronous, like a choice from the list";

    // This runs the message loop for up to 50 ms, which delivers the queued change notification
    // once.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (counter.calls, 1);
    c.combo.removeListener (&counter);
}

// Negative notches roll down and select the next item, and a reversed wheel flips the direction.
// At x = 140 the pointer is within the arrow's last 30 pixels of the 150-pixel box.
TEST (ComboSliderTest, TheWheelOverTheLabelStepsOneItemPerEventAndStopsAtTheEnds)
{
    // The label covers the box but for the arrow at the right (the last 30 pixels).
    struct WheelCase
    {
        const char* name;
        int start;
        float x;
        float notches;
        bool smooth, reversed;
        int expected;
    };

    const WheelCase cases[] =
    {
        { "rolling down: the next item", 2, 40.0f, -1.0f, false, false, 3 },
        { "rolling up: the previous item", 2, 40.0f, 1.0f, false, false, 1 },
        { "a big roll is still one item", 2, 40.0f, -5.0f, false, false, 3 },
        { "reversed wheel", 2, 40.0f, -1.0f, false, true, 1 },
        { "down at the last item: stays", 4, 40.0f, -1.0f, false, false, 4 },
        { "up at the first item: stays", 0, 40.0f, 1.0f, false, false, 0 },
        { "smooth (trackpad): nothing", 2, 40.0f, -1.0f, true, false, 2 },
        { "over the arrow: nothing", 2, 140.0f, -1.0f, false, false, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Combo combo (c.start);
        // Putting the combo in a desktop window makes the wheel event travel through the peer, as
        // it does in use.
        DesktopWindow window (combo.combo, 150, 30);

        window.roll ({ c.x, 15.0f }, wheel (c.notches * x11Notch, c.smooth, c.reversed));
        EXPECT_EQ (combo.combo.getSelectedItemIndex(), c.expected);
    }
}

TEST (ComboSliderTest, ADisabledComboIgnoresDragsAndTheWheel)
{
    Combo c (2);
    // With the combo disabled, neither the mouse calls below nor the wheel event may change the
    // selection.
    c.combo.setEnabled (false);

    c.press (15.0f);
    c.dragTo (80.0f);
    c.release (80.0f);
    EXPECT_EQ (c.combo.getSelectedItemIndex(), 2);

    DesktopWindow window (c.combo, 150, 30);
    window.roll ({ 40.0f, 15.0f }, wheel (-x11Notch));
    EXPECT_EQ (c.combo.getSelectedItemIndex(), 2);
}
