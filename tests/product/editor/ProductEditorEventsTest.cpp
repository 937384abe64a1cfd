/*
 * Drives the product's editor through its event handlers on a real processor: the trim button, the
 * meter menu and the meter's own clicks, automatic meter ranging, logo double-clicks, slider
 * rebinding and preference files written elsewhere. ScriptedValues takes the processor's side of
 * the value channel so tests can choose the values the editor receives. Many checks depend on the
 * frame order that requires one updateFrame to ask for values and the next one to receive them.
 * Parameters are addressed by the index numbers in the first enum.
 */
#include "EditorWindowFixture.h"

#include "framework/editor/ParamManagerComponent.h"
#include "framework/editor/overlays/InfoBanner.h"
#include "framework/params/Parameter.h"
#include "product/editor/controls/BetterSlider.h"
#include "product/editor/meters/MeterBackground.h"

#include <cmath>
#include <map>
#include <vector>

namespace
{
    // Parameter numbers of the product's parameter table.
    enum
    {
        // Indexes passed to hub().getParameter.
        Threshold = 8, Output = 28, MeterRange = 39, MeterMode = 40, MeterSource = 41, MeterSpeed = 42
    };

    // Value ids of the processor's value channel.
    enum
    {
        // Keys in ScriptedValues::values for the reply's id and value pairs.
        gainValue = 3, loudnessMatchValue = 9
    };

    /** Stands in for the processor's side of the value channel: every poll gets one reply with
        these values (the editor takes those it asked for). */
    class ScriptedValues : public DataInterface::Endpoint
    {
    public:
        // It connects in the constructor and disconnects in the destructor, so the scripted
        // replies last only as long as this object.
        explicit ScriptedValues (DataInterface& channelToServe) : channel (channelToServe)
        {
            channel.setChannel (this);
        }

        ~ScriptedValues() override   { channel.setChannel (nullptr); }

        // Requests are ignored but reported as sent, so the editor goes on to read a reply.
        bool send (std::int32_t, const juce::var&) override   { return true; }

        // Each reply flattens the whole map into alternating ids and values, for example {9: 2.5}
        // becomes [9, 2.5]. A std::map keeps the ids in ascending order.
        bool receive (std::int32_t& type, juce::var& payload) override
        {
            juce::Array<juce::var> reply;

            for (const auto& [id, value] : values)
            {
                reply.add (id);
                reply.add (value);
            }

            type = DataInterface::replyMessage;
            payload = std::move (reply);
            return true;
        }

        // Public so tests can change values between frames.
        std::map<int, juce::var> values;

    private:
        DataInterface& channel;
    };

    // Dereferences the cast directly, so the editor must have a child member named
    // "vuMeterBackground" of that type.
    MeterBackground& meterBackgroundOf (VnlKavorXqAudioProcessorEditor& e)
    {
        return *dynamic_cast<MeterBackground*> (e.findChildByMemberName ("vuMeterBackground"));
    }

    // Builds a left-button event with a click count of 2, using the same time for the press and
    // the event, with the component as both the event and original component.
    juce::MouseEvent doubleClickAt (juce::Component& component, juce::Point<int> position)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position.toFloat(),
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &component, &component, now,
                                 position.toFloat(), now, 2, false);
    }

    // The meter's ranges in dB, step by step.
    constexpr double meterRanges[] = { 2.0, 3.0, 4.0, 6.0, 9.0, 12.0, 18.0, 24.0, 32.0 };
}

//==============================================================================
TEST_F (EditorWindowTest, TrimSetsOutputToCancelTheLoudnessMatchGainAndNeverStaysDown)
{
    // The trim sets Output to the negative of the last loudness-match value and then clears its
    // own toggle.
    auto& editor = open();
    auto* trim = dynamic_cast<juce::Button*> (editor.findChildByMemberName ("trimButton"));
    ASSERT_NE (trim, nullptr);

    // Each click runs the message loop for 20 ms, so work posted by the click finishes before the
    // checks.
    const auto click = [&]
    {
        trim->triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    };

    // Before the first value arrives the match reads 0: Output goes to 0 dB.
    hub().getParameter (Output)->setValue (5.0, true);
    // With no value received yet, the match counts as 0, so Output goes from 5 dB to 0 dB.
    click();
    EXPECT_NEAR (hub().getParameter (Output)->getValue(), 0.0, 0.05);
    EXPECT_FALSE (trim->getToggleState());

    // From here on, each poll of the processor's value channel gets the scripted reply.
    ScriptedValues values (*processor);

    for (const double match : { 2.5, -4.0, 0.7 })
    {
        hub().getParameter (Output)->setValue (5.0, true);
        values.values[loudnessMatchValue] = match;

        // One frame asks for the value, the next one takes the reply.
        editor.updateFrame();
        editor.updateFrame();
        click();

        // Output cancels the match: a match of -4.0 gives +4.0 dB.
        EXPECT_NEAR (hub().getParameter (Output)->getValue(), -match, 0.05) << "match " << match;
        EXPECT_FALSE (trim->getToggleState()) << "match " << match;
        // The toggle must still be off after another frame, not only just after the click.
        editor.updateFrame();
        EXPECT_FALSE (trim->getToggleState()) << "match " << match;
    }
}

//==============================================================================
TEST_F (EditorWindowTest, MeterMenuOffersModeSourceRangeAndSpeedTickedAsShown)
{
    // Mode 1, source 0, range index 5 and speed 1 decide which item in each submenu is ticked.
    auto& editor = open();
    hub().getParameter (MeterMode)->setValue (1.0, true);
    hub().getParameter (MeterSource)->setValue (0.0, true);
    hub().getParameter (MeterRange)->setValue (5.0, true);
    hub().getParameter (MeterSpeed)->setValue (1.0, true);
    editor.updateFrame();

    struct Row { int id; const char* text; bool ticked; };
    // Ids come in blocks of a thousand: range 1001 plus the index, mode 2000, source 3000, speed
    // 4000. Range index 5 is id 1006, "12 dB".
    const std::vector<std::pair<juce::String, std::vector<Row>>> expected = {
        { "Mode", { { 2000, "Relative (Gain Reduction)", false }, { 2001, "Absolute (Total Gain)", true } } },
        { "Source", { { 3000, "Internal Gain", true }, { 3001, "Effective Gain (incl. dry/wet)", false } } },
        { "Range", { { 1001, "2 dB", false }, { 1002, "3 dB", false }, { 1003, "4 dB", false }, { 1004, "6 dB", false },
                     { 1005, "9 dB", false }, { 1006, "12 dB", true }, { 1007, "18 dB", false }, { 1008, "24 dB", false },
                     { 1009, "32 dB", false } } },
        { "Speed", { { 4000, "Slow", false }, { 4001, "Fast", true } } },
    };

    // The top level must be the "Meter" header, the four submenus in this order, then a separator,
    // and nothing after it.
    const auto menu = editor.createMeterMenu();
    juce::PopupMenu::MenuItemIterator top (menu);

    ASSERT_TRUE (top.next());
    EXPECT_TRUE (top.getItem().isSectionHeader);
    EXPECT_EQ (top.getItem().text, "Meter");

    for (const auto& [name, rows] : expected)
    {
        ASSERT_TRUE (top.next()) << name;
        const auto& item = top.getItem();
        EXPECT_EQ (item.text, name);
        ASSERT_NE (item.subMenu, nullptr) << name;

        juce::PopupMenu::MenuItemIterator sub (*item.subMenu);

        for (const auto& row : rows)
        {
            ASSERT_TRUE (sub.next()) << name << " " << row.text;
            EXPECT_EQ (sub.getItem().itemID, row.id) << row.text;
            EXPECT_EQ (sub.getItem().text, row.text) << row.id;
            EXPECT_EQ (sub.getItem().isTicked, row.ticked) << row.text;
            EXPECT_TRUE (sub.getItem().isEnabled) << row.text;
        }

        // Each submenu must have exactly the listed items.
        EXPECT_FALSE (sub.next()) << name << " has more items";
    }

    ASSERT_TRUE (top.next());
    EXPECT_TRUE (top.getItem().isSeparator);
    EXPECT_FALSE (top.next());
}

TEST_F (EditorWindowTest, MeterMenuChoicesWriteTheMeterParameters)
{
    // Each case writes the before value, clears the editor bit, picks a menu id, and checks the
    // after value. The range ids clamp: 1000 gives index 0, and 1010 or 1999 give index 8.
    auto& editor = open();
    auto& background = meterBackgroundOf (editor);

    struct Case { int id; int parameter; int before; int after; };
    const Case cases[] = {
        { 1001, MeterRange, 4, 0 },  { 1004, MeterRange, 0, 3 },  { 1009, MeterRange, 0, 8 },
        { 1000, MeterRange, 4, 0 },  // below the first range item: the first range
        { 1010, MeterRange, 0, 8 },  { 1999, MeterRange, 0, 8 },  // past the last: the last
        { 2001, MeterMode, 0, 1 },   { 2001, MeterMode, 1, 1 },   // chosen again: stays Absolute
        { 2000, MeterMode, 1, 0 },   { 2000, MeterMode, 0, 0 },
        { 3000, MeterSource, 1, 0 }, { 3001, MeterSource, 0, 1 },
        { 4000, MeterSpeed, 1, 0 },  { 4001, MeterSpeed, 0, 1 },
    };

    for (const auto& c : cases)
    {
        // Setting the value, running a frame and clearing the editor bit means the bit checked
        // after the menu pick can only come from the pick itself.
        hub().getParameter (c.parameter)->setValue ((double) c.before, true);
        editor.updateFrame();
        hub().getParameter (c.parameter)->testAndClearChangeBits (ChangeBits::editor);

        editor.handleMenuResult (c.id);

        EXPECT_EQ (hub().getParameter (c.parameter)->getDspIntValue(), c.after) << "id " << c.id;
        // Written through the editor's path, also when the value stays (the frame sees a change).
        EXPECT_TRUE (hub().getParameter (c.parameter)->hasChangeBits (ChangeBits::editor)) << "id " << c.id;

        // The meter shows the choice at once, before the next frame.
        if (c.parameter == MeterRange)
            EXPECT_EQ (background.getRangeIndex(), c.after) << "id " << c.id;
        else if (c.parameter == MeterMode)
            EXPECT_EQ (background.getMode(), c.after) << "id " << c.id;
        else if (c.parameter == MeterSource)
            EXPECT_EQ (background.getSource(), c.after) << "id " << c.id;
    }

    // Ids of other menus leave the meter alone.
    hub().getParameter (MeterRange)->setValue (2.0, true);
    // Ids outside the meter's blocks, and the language item, must leave MeterRange at 2 and
    // MeterSpeed at 1, the value left by the last case.
    for (const int id : { 20, 999, 2002, 2999, 3002, 4002, 9000 })
        editor.handleMenuResult (id);
    editor.handleMenuResult (VnlKavorXqAudioProcessorEditor::englishMenuId);

    EXPECT_EQ (hub().getParameter (MeterRange)->getDspIntValue(), 2);
    EXPECT_EQ (hub().getParameter (MeterSpeed)->getDspIntValue(), 1);
}

TEST_F (EditorWindowTest, TheMetersOwnClicksReachTheParameters)
{
    auto& editor = open();
    auto& background = meterBackgroundOf (editor);
    editor.updateFrame();

    // The background's own click is simulated by setting the index and then calling the editor's
    // notification directly.
    background.setRangeIndex (6);
    editor.meterRangeChanged (&background);
    EXPECT_EQ (hub().getParameter (MeterRange)->getDspIntValue(), 6);

    background.setMode (1);
    editor.meterModeChanged (&background);
    EXPECT_EQ (hub().getParameter (MeterMode)->getDspIntValue(), 1);

    // Another background's range is not the meter's.
    MeterBackground other;
    for (int i = 0; i < 9; ++i)
        other.addRangeName (juce::String (i));
    other.setRangeIndex (2);
    editor.meterRangeChanged (&other);
    EXPECT_EQ (hub().getParameter (MeterRange)->getDspIntValue(), 6);
}

//==============================================================================
TEST_F (EditorWindowTest, AutoRangeClimbsOneStepAtOnceThenEvery26FramesUntilTheReductionFits)
{
    // Cases: 10 dB from 6 dB, 50 dB beyond every range, 20 dB from the smallest range, and 5 dB,
    // which already fits.
    struct Case { double reduction; int startIndex; };
    const Case cases[] = { { 10.0, 3 }, { 50.0, 3 }, { 20.0, 0 }, { 5.0, 3 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.reduction) + " dB from range " + juce::String (c.startIndex));
        // A fresh editor for each case, so a counter left by the previous case cannot shift the
        // step frames.
        host.reset();
        auto& editor = open();

        // The internal gain, so the dry mix does not move what the meter shows.
        hub().getParameter (MeterSource)->setValue (0.0, true);
        hub().getParameter (MeterRange)->setValue ((double) c.startIndex, true);

        ScriptedValues values (*processor);
        // The gain is sent as a linear factor: a 10 dB reduction is 10^-0.5 ≈ 0.316.
        values.values[gainValue] = std::pow (10.0, -c.reduction / 20.0);

        // The range the reduction fits in (the largest when none does), from the range table.
        int expectedIndex = c.startIndex;
        // 10 dB from index 3 passes 6 and 9 and stops at index 5 (12 dB). 20 dB from index 0 ends
        // at index 7 (24 dB). 50 dB ends at index 8. 5 dB stays at index 3.
        while (expectedIndex < 8 && meterRanges[expectedIndex] < c.reduction)
            ++expectedIndex;

        std::vector<int> stepFrames;
        int shown = c.startIndex;

        // 300 frames are enough: the longest climb, 7 steps from index 0, takes the first step by
        // frame 2 and six more 26 frames apart, by frame 158.
        for (int frame = 1; frame <= 300; ++frame)
        {
            editor.updateFrame();
            const auto now = (int) hub().getParameter (MeterRange)->getDspIntValue();

            if (now != shown)
            {
                // Every change must raise the range by exactly one step.
                EXPECT_EQ (now, shown + 1) << "one step at a time, frame " << frame;
                stepFrames.push_back (frame);
                shown = now;
            }
        }

        EXPECT_EQ (shown, expectedIndex);
        // The number of steps must equal the distance climbed, so the range never moves back.
        ASSERT_EQ ((int) stepFrames.size(), expectedIndex - c.startIndex);

        if (! stepFrames.empty())
        {
            // At once: on the frame the first value reaches the meter (the second at the latest,
            // as a frame asks for what the next one receives).
            EXPECT_LE (stepFrames.front(), 2);

            // After the first step the steps are exactly 26 frames apart.
            for (size_t i = 1; i < stepFrames.size(); ++i)
                EXPECT_EQ (stepFrames[i] - stepFrames[i - 1], 26) << "step " << i;
        }
    }
}

//==============================================================================
TEST_F (EditorWindowTest, DoubleClickOnTheLogoRenewsTheMidEqSeedAndNowhereElse)
{
    auto& editor = open();
    editor.updateFrame();
    auto* logo = editor.findChildByMemberName ("logo");
    ASSERT_NE (logo, nullptr);
    // The logo's bounds in editor coordinates. The positions are given in the editor's own space.
    const auto logoBounds = logo->getBounds();

    // Elsewhere: the top-left corner just outside the logo, an empty panel spot, the meter.
    for (const auto position : { logoBounds.getBottomRight(), logoBounds.getTopLeft().translated (-1, 0),
                                 juce::Point<int> (5, 200) })
    {
        // A position off the logo must keep the seed and must not show a banner.
        const auto seed = processor->getSeed();
        editor.mouseDoubleClick (doubleClickAt (editor, position));
        EXPECT_EQ (processor->getSeed(), seed) << position.toString();
        EXPECT_EQ (editor.getInfoBanner(), nullptr) << position.toString();
    }

    // On the logo: corners inclusive on the left and top, one short of the right and bottom.
    for (const auto position : { logoBounds.getCentre(), logoBounds.getTopLeft(),
                                 logoBounds.getBottomRight().translated (-1, -1) })
    {
        // The seed is read before the clicks; up to two clicks try to change it.
        const auto seed = processor->getSeed();
        bool changed = false;

        // A new random seed may repeat the old one (one in the seed bound): a second try settles it.
        for (int attempt = 0; attempt < 2 && ! changed; ++attempt)
        {
            editor.mouseDoubleClick (doubleClickAt (editor, position));
            changed = processor->getSeed() != seed;
        }

        EXPECT_TRUE (changed) << position.toString();

        // The pink notice, for three seconds, without an action or restart advice.
        auto* banner = editor.getInfoBanner();
        ASSERT_NE (banner, nullptr) << position.toString();
        EXPECT_EQ (banner->getText(), "MID EQ random seed updated");
        // The expected colour comes from a banner built with that colour code, so both go through
        // the same conversion.
        EXPECT_EQ (banner->getBackgroundColour(), InfoBanner (0xffff69b4, {}, {}, 0).getBackgroundColour());
        EXPECT_TRUE (banner->getAction().isEmpty());
        EXPECT_EQ (banner->getTimeoutMs(), 3000);
        // The banner is hidden so the next position starts without one.
        editor.hideInfoBanner();
    }
}

//==============================================================================
TEST_F (EditorWindowTest, ASliderFollowsItsParametersChangedDefaultAndRangeOnTheNextFrame)
{
    auto& editor = open();
    editor.updateFrame();
    // The slider works in normalised values from 0 to 1.
    auto* slider = dynamic_cast<BetterSlider*> (editor.findChildByMemberName ("thresholdSlider"));
    ASSERT_NE (slider, nullptr);
    auto* threshold = hub().getParameter (Threshold);

    // -30 dB must sit clearly above 0 in normalised terms, so a changed minimum can be told apart
    // from 0.
    const auto low = (double) threshold->convertTo0to1 (-30.0);
    ASSERT_GT (low, 0.05);
    // Before any change the slider spans the parameter's whole range.
    EXPECT_NEAR (slider->getMinimum(), 0.0, 1.0e-9);

    // A range change alone is not a new binding; the changed default brings it with it.
    threshold->setGuiRange (-30.0, 0.0, -20.0, 1);
    editor.updateFrame();
    EXPECT_NEAR (slider->getMinimum(), 0.0, 1.0e-9);

    // Changing the default sets the defaultChanged bit, and that bit is what makes the editor take
    // up the new range.
    threshold->setDefault (threshold->getDefault() - 3.0);
    ASSERT_TRUE (threshold->hasChangeBits (ChangeBits::defaultChanged));
    // The value is also changed, and the slider must show it within the new range.
    threshold->setValue (-12.0, true);
    editor.updateFrame();

    // The new range runs from -30 dB to 0 dB, shown as the normalised values low and 1.
    EXPECT_NEAR (slider->getMinimum(), low, 1.0e-6);
    EXPECT_NEAR (slider->getMaximum(), 1.0, 1.0e-6);
    EXPECT_NEAR (slider->getValue(), threshold->convertTo0to1 (-12.0), 1.0e-6);
    // Taking up the default clears the bit, so the next frame does not bind again.
    EXPECT_FALSE (threshold->hasChangeBits (ChangeBits::defaultChanged)) << "taken once";
}

//==============================================================================
// Another instance, or another product of ours, writes the shared preferences file: the open
// editor notices within about a second and applies the new slider mode.

TEST_F (EditorWindowTest, APreferencesFileWrittenElsewhereReachesTheOpenEditorsSliders)
{
    // The two ways the shared preferences file is written from outside the editor.
    enum class Writer { anotherInstance, anotherProcess };

    for (const auto writer : { Writer::anotherInstance, Writer::anotherProcess })
    {
        SCOPED_TRACE (writer == Writer::anotherInstance ? "another instance" : "another process");
        // The editor closes before each round, so it opens on the values saved just below.
        host.reset();
        // Start from preference 0 at 0 and preference 1 at 100, saved to the shared file.
        processor->getPreferences().getParam (0)->setValue (0.0, true);
        processor->getPreferences().getParam (1)->setValue (100.0, true);
        ASSERT_TRUE (processor->getPreferences().saveAndRestamp());

        auto& editor = open();
        auto* slider = dynamic_cast<juce::Slider*> (editor.findChildByMemberName ("thresholdSlider"));
        ASSERT_NE (slider, nullptr);

        // Velocity mode until the file says "linear" (frames come from the editor's clock).
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
        ASSERT_TRUE (slider->getVelocityBasedMode());
        // The sensitivity before the change, to check below that it moved.
        const auto sensitivity = slider->getMouseDragSensitivity();

        if (writer == Writer::anotherInstance)
        {
            // A second processor writes preference 0 = 1 and preference 1 = 30 and goes out of
            // scope with this block.
            VnlKavorXqAudioProcessor other;
            other.getPreferences().getParam (0)->setValue (1.0, true);
            other.getPreferences().getParam (1)->setValue (30.0, true);
            ASSERT_TRUE (other.getPreferences().saveAndRestamp());
        }
        else
        {
            // Edits the XML file directly as another process would, setting sliderMode to 1 and
            // mouseSensitivity to 30, the same values the other instance writes.
            const juce::File file (processor->getPreferences().getFullPath());
            auto xml = juce::parseXML (file);
            ASSERT_NE (xml, nullptr);
            xml->getChildByName ("sliderMode")->deleteAllTextElements();
            xml->getChildByName ("sliderMode")->addTextElement ("1");
            xml->getChildByName ("mouseSensitivity")->deleteAllTextElements();
            xml->getChildByName ("mouseSensitivity")->addTextElement ("30");
            ASSERT_TRUE (file.replaceWithText (xml->toString()));
        }

        // The time the write finished. The loop waits at most 4 s, in 10 ms slices, for the slider
        // to leave velocity mode.
        const auto written = juce::Time::getMillisecondCounter();

        while (slider->getVelocityBasedMode() && juce::Time::getMillisecondCounter() - written < 4000)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        // The time taken to notice, compared below with the 2500 ms limit.
        const auto elapsed = juce::Time::getMillisecondCounter() - written;
        EXPECT_FALSE (slider->getVelocityBasedMode());
        EXPECT_NE (slider->getMouseDragSensitivity(), sensitivity);
        // The processor's own preferences took the new value from the file.
        EXPECT_EQ ((int) processor->getPreferences().getParam (1)->getValue(), 30);
        // One look a second, plus a frame or two (generous for the slow sanitizer builds).
        EXPECT_LT (elapsed, 2500u);
    }
}

TEST_F (EditorWindowTest, TheSeedNoticeAtEachScale)
{
    for (const char* scale : { "1.0", "1.25", "1.5" })
    {
        auto& editor = open (scale);

        for (int i = 0; i < 5; ++i)
            editor.updateFrame();

        // Double-clicks the logo's centre so the seed notice opens. The banner must fit inside the
        // editor at each scale.
        editor.mouseDoubleClick (doubleClickAt (editor, editor.findChildByMemberName ("logo")->getBounds().getCentre()));
        auto* banner = editor.getInfoBanner();
        ASSERT_NE (banner, nullptr) << scale;
        EXPECT_TRUE (editor.getLocalBounds().contains (banner->getBounds())) << scale;

        // For a person to look at.
        const auto folder = juce::File (KAVOR_WINDOW_SNAPSHOT_DIR);
        folder.createDirectory();
        // File names carry the scale as a percentage, for example editor-125-seed-notice.png.
        const auto file = folder.getChildFile ("editor-" + juce::String (juce::roundToInt (std::atof (scale) * 100.0))
                                               + "-seed-notice.png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (editor.createComponentSnapshot (editor.getLocalBounds()), out));
        // Release the host so the next scale opens a fresh editor on the same processor.
        host.reset();
    }
}
