// The parameter-bound slider: binding, normalised values, snapping, the wheel, text entry and the
// UI scale, each through what a user or the editor does to it.

#include "ControlTestSupport.h"

#include "framework/editor/SliderBehaviour.h"
#include "product/editor/controls/BetterSlider.h"

using namespace controltest;

namespace
{
    using Keys = juce::ModifierKeys;

    // Kept as ints so the cases can OR them with Ctrl, Shift or Alt into a single Keys.
    constexpr int leftButton = Keys::leftButtonModifier;
    constexpr int rightButton = Keys::rightButtonModifier;

    /** A rotary knob with its text box below, bound to p, dragged linearly (550 pixels). */
    struct Knob
    {
        // Set up in a fixed order: look, style, text box, size, binding at index 3, ruler, then
        // drag mode. The recorder is added last, so none of the setup reaches it.
        explicit Knob (Parameter& p, juce::Slider::SliderStyle style = juce::Slider::RotaryVerticalDrag)
        {
            slider.setLookAndFeel (&look);
            slider.setSliderStyle (style);
            // Bar styles put the box above and rotary styles below. With a height of 124, a knob's
            // box spans y 100 to 124, which is where the wheel case at y = 112 aims.
            slider.setTextBoxStyle (style == juce::Slider::LinearBarVertical || style == juce::Slider::LinearBar
                                        ? juce::Slider::TextBoxAbove : juce::Slider::TextBoxBelow,
                                    false, 64, 24);
            slider.setSize (100, 124);
            slider.attachParameter (&p, 3);
            slider.showRulerIfRotary();
            SliderBehaviour::applySliderMode (slider, SliderBehaviour::makeDragSettings (1, 100, 0));
            slider.addListener (&recorder);
        }

        ~Knob()
        {
            // Members are destroyed in reverse order, with the recorder before the slider, so the
            // listener and the look are detached here while both still exist.
            slider.removeListener (&recorder);
            slider.setLookAndFeel (nullptr);
        }

        PlainTextBoxLook look;
        BetterSlider slider { "Knob" };
        SliderRecorder recorder;
    };
}

//==============================================================================
TEST (BetterSliderTest, BindingTakesTheParametersNormalisedRangeStepsValueAndDefault)
{
    // make builds a fresh parameter for each case. The five numbers are the slider's expected
    // normalised range, interval, value and double-click value after binding.
    struct BindCase
    {
        const char* name;
        std::unique_ptr<Parameter> (*make)();
        double lo, hi, interval, value, doubleClickValue;
        bool editable;
    };

    // By hand: Mix 25 % of 0..100 is 0.25; Depth is inverted over 0..10 dB, so its GUI range 2..8
    // maps to 0.8..0.2 and its default 4 dB to 0.6; Quality has four steps, 2 of 0..3.
    const BindCase cases[] =
    {
        { "continuous", makeMix, 0.0, 1.0, 0.0, 0.25, 0.25, true },
        { "inverted, narrower GUI range", makeInverted, 0.2, 0.8, 0.0, 0.6, 0.6, true },
        { "stepped", makeQuality, 0.0, 1.0, 1.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto p = c.make();
        BetterSlider slider ("Knob");
        slider.setTextBoxStyle (juce::Slider::TextBoxBelow, true, 64, 24);
        SliderRecorder recorder;
        slider.addListener (&recorder);

        // Any index will do here; it is only read back.
        slider.attachParameter (p.get(), 7);

        EXPECT_EQ (slider.getAttachedParameter(), p.get());
        EXPECT_EQ (slider.getAttachedParameterIndex(), 7);
        EXPECT_NEAR (slider.getMinimum(), c.lo, 1e-6);
        EXPECT_NEAR (slider.getMaximum(), c.hi, 1e-6);
        EXPECT_NEAR (slider.getInterval(), c.interval, 1e-12);
        EXPECT_NEAR (slider.getValue(), c.value, 1e-6);
        EXPECT_TRUE (slider.isDoubleClickReturnEnabled());
        EXPECT_NEAR (slider.getDoubleClickReturnValue(), c.doubleClickValue, 1e-6);
        EXPECT_EQ (slider.isTextBoxEditable(), c.editable) << "only continuous parameters open the text box";
        EXPECT_DOUBLE_EQ (slider.getWheelStep(), (double) p->getNormalisedStep (true));
        // An empty sequence means that setting the range, value and default during binding reached
        // no listener.
        EXPECT_EQ (recorder.sequence(), "") << "binding tells no listener";
        slider.removeListener (&recorder);
    }
}

TEST (BetterSliderTest, BindingKeepsTheBaseDefaultNotOneAPresetMoved)
{
    auto p = makeMix();
    p->setDefault (80.0);   // what recalling a preset does
    BetterSlider slider ("Knob");
    slider.attachParameter (p.get(), 0);
    // 0.25 is Mix's base 25 %, not the 0.8 that the moved default of 80 % would give.
    EXPECT_NEAR (slider.getDoubleClickReturnValue(), 0.25, 1e-6);
}

TEST (BetterSliderTest, CopyingTheParameterInTellsNoListenerAndIsNeverSnapped)
{
    auto p = makeMix();
    Knob knob (*p);
    // With stepped mode on, mouse moves would snap to quarters. This call still lands exactly on
    // 0.62 and 0.3.
    knob.slider.setSteppedMode (true);

    for (const auto value : { 0.3, 0.62, 0.0, 1.0 })
    {
        knob.slider.setValueSnapped (value, juce::dontSendNotification);
        EXPECT_DOUBLE_EQ (knob.slider.getValue(), value);
    }

    EXPECT_EQ (knob.recorder.sequence(), "");

    // A synchronous notification outside any gesture shows up as a bare "v" without brackets.
    knob.slider.setValueSnapped (0.4, juce::sendNotificationSync);
    EXPECT_EQ (knob.recorder.sequence(), "v");
}

TEST (BetterSliderTest, AnUnboundSliderShowsTwoDecimalsAndKeepsItsValueForText)
{
    BetterSlider slider ("Free");
    slider.setValue (0.5, juce::dontSendNotification);
    // Unbound, the text is the raw value with two decimals, so 0.126 rounds to "0.13".
    EXPECT_EQ (slider.getTextFromValue (0.5), "0.50");
    EXPECT_EQ (slider.getTextFromValue (0.126), "0.13");
    // Text cannot move an unbound slider: "0.9" reads back as the current 0.5, and snapValue
    // changes nothing either.
    EXPECT_DOUBLE_EQ (slider.getValueFromText ("0.9"), 0.5);
    EXPECT_DOUBLE_EQ (slider.snapValue (0.37, juce::Slider::absoluteDrag), 0.37);
    EXPECT_EQ (slider.getAttachedParameterIndex(), -1);
}

//==============================================================================
TEST (BetterSliderTest, DragsLandOnSnapValuesExactlyWhenSteppedModeAndTheFreeDragKeysDisagree)
{
    // From 0.5 a drag 110 pixels up moves 110 / 550 = 0.2, to 0.7; its steps pass 0.55, 0.6,
    // 0.65 and 0.7. Snapped, those are 0.5, 0.5, 0.75 and 0.75 (snap list 0, 0.25 ... 1).
    struct DragCase { const char* name; bool stepped; int mods; double expected; bool snapped; };
    // dragFromTo from y 50 to y -60 is the 110-pixel drag traced above. A drag snaps when exactly
    // one of stepped mode and a free-drag key (Ctrl or the right button) holds; Shift does not
    // count as a free-drag key.
    const DragCase cases[] =
    {
        { "stepped, plain drag snaps", true, leftButton, 0.75, true },
        { "stepped, Ctrl drags freely", true, leftButton | Keys::ctrlModifier, 0.7, false },
        { "stepped, right button drags freely", true, rightButton, 0.7, false },
        { "free, plain drag is free", false, leftButton, 0.7, false },
        { "free, Ctrl drag snaps", false, leftButton | Keys::ctrlModifier, 0.75, true },
        { "free, right button snaps", false, rightButton, 0.75, true },
        { "stepped, Shift alone still snaps", true, leftButton | Keys::shiftModifier, 0.75, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto p = makeMix();
        Knob knob (*p);
        knob.slider.setSteppedMode (c.stepped);
        knob.slider.setValueSnapped (0.5, juce::dontSendNotification);

        dragFromTo (knob.slider, { 50.0f, 50.0f }, { 50.0f, -60.0f }, Keys (c.mods));

        EXPECT_NEAR (knob.slider.getValue(), c.expected, 1e-9);
        // Every drag must report values and be wrapped in one gesture, with '[' first and ']'
        // last.
        ASSERT_FALSE (knob.recorder.values.empty());
        EXPECT_EQ (knob.recorder.events.front(), '[');
        EXPECT_EQ (knob.recorder.events.back(), ']');

        // A snapped drag must never report an off-grid value on the way, not just end on a grid
        // value. v × 4 must be a whole number, for example 0.75 × 4 = 3.
        if (c.snapped)
            for (const auto v : knob.recorder.values)
                EXPECT_NEAR (std::fmod (v * 4.0, 1.0), 0.0, 1e-9) << v << " is no snap value";
    }
}

TEST (BetterSliderTest, AltClickAndDoubleClickReturnToTheBaseDefaultInOneGesture)
{
    for (const auto doubleClick : { false, true })
    {
        SCOPED_TRACE (doubleClick ? "double-click" : "Alt-click");
        auto p = makeMix();
        Knob knob (*p);
        // Starting at 0.8 makes the return to 0.25 a real change.
        knob.slider.setValueSnapped (0.8, juce::dontSendNotification);
        const juce::Point<float> at (50.0f, 50.0f);

        // A double-click arrives through mouseDoubleClick alone, while an Alt-click needs both
        // down and up. Each must produce one gesture with one value.
        if (doubleClick)
        {
            knob.slider.mouseDoubleClick (mouseEvent (knob.slider, at, Keys (leftButton), at, 2));
        }
        else
        {
            const Keys altLeft (leftButton | Keys::altModifier);
            knob.slider.mouseDown (mouseEvent (knob.slider, at, altLeft, at));
            knob.slider.mouseUp (mouseEvent (knob.slider, at, altLeft, at));
        }

        EXPECT_NEAR (knob.slider.getValue(), 0.25, 1e-6);
        EXPECT_EQ (knob.recorder.sequence(), "[v]");
    }
}

//==============================================================================
TEST (BetterSliderTest, OneWheelNotchMovesOneStepOrToTheNeighbouringSnapEntry)
{
    const Keys none, shift (Keys::shiftModifier), ctrl (Keys::ctrlModifier),
        ctrlShift (Keys::ctrlModifier | Keys::shiftModifier);

    // steps: the expected move in wheel steps from the start; listTarget >= 0: the expected snap
    // entry instead (entries at 0, 0.25, 0.5, 0.75, 1).
    struct WheelCase
    {
        const char* name;
        double start;
        bool stepped;
        // Multiplied by x11Notch to give the wheel delta.
        float notches;
        // smooth marks the wheel event as smooth, and reversed sets its direction flag.
        bool smooth, reversed;
        Keys keys;
        double steps;
        double listTarget;
    };

    const WheelCase cases[] =
    {
        { "one notch up: one step", 0.4, false, 1.0f, false, false, none, 1.0, -1.0 },
        { "one notch down: one step back", 0.4, false, -1.0f, false, false, none, -1.0, -1.0 },
        { "Shift: a tenth of a step", 0.4, false, 1.0f, false, false, shift, 0.1, -1.0 },
        { "reversed wheel: the other way", 0.4, false, 1.0f, false, true, none, -1.0, -1.0 },
        { "two notches in one event: two steps", 0.4, false, 2.0f, false, false, none, 2.0, -1.0 },
        { "a smooth event on a continuous parameter moves by its delta", 0.4, false, 0.5f, true, false, none, 0.5, -1.0 },
        { "Ctrl, stepped off: next entry up", 0.4, false, 1.0f, false, false, ctrl, 0.0, 0.5 },
        { "Ctrl, stepped off: next entry down", 0.4, false, -1.0f, false, false, ctrl, 0.0, 0.25 },
        { "stepped: next entry up", 0.4, true, 1.0f, false, false, none, 0.0, 0.5 },
        { "stepped: from an entry down", 0.5, true, -1.0f, false, false, none, 0.0, 0.25 },
        { "stepped, reversed: the entry below", 0.4, true, 1.0f, false, true, none, 0.0, 0.25 },
        { "stepped, Ctrl: one full step", 0.4, true, 1.0f, false, false, ctrl, 1.0, -1.0 },
        { "stepped, Ctrl+Shift: still one full step", 0.4, true, 1.0f, false, false, ctrlShift, 1.0, -1.0 },
        { "stepped, smooth: the nearest entry", 0.4, true, 1.0f, true, false, none, 0.0, 0.5 },
        { "stepped at the last entry: stays", 1.0, true, 1.0f, false, false, none, 0.0, 1.0 },
        { "stepped at the first entry: stays", 0.0, true, -1.0f, false, false, none, 0.0, 0.0 },
        { "continuous at the top: clamped", 1.0, false, 1.0f, false, false, none, 0.0, 1.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto p = makeMix();
        Knob knob (*p);
        knob.slider.setSteppedMode (c.stepped);
        knob.slider.setValueSnapped (c.start, juce::dontSendNotification);
        // The knob sits in a window of its own size and is rolled on its body at (50, 40).
        DesktopWindow window (knob.slider, 100, 124);

        window.roll ({ 50.0f, 40.0f }, wheel (c.notches * x11Notch, c.smooth, c.reversed), c.keys);

        // Worked examples: Shift from 0.4 expects 0.4 + 0.1 × step, while Ctrl from 0.4 goes to
        // the neighbouring quarter entries, 0.5 up or 0.25 down.
        const auto step = (double) p->getNormalisedStep (true);
        const auto expected = c.listTarget >= 0.0 ? c.listTarget : c.start + c.steps * step;
        EXPECT_NEAR (knob.slider.getValue(), expected, 1e-7);
        // Each wheel event is one gesture. When the value cannot move, at the top or at the last
        // or first entry, the brackets still come but without a "v".
        EXPECT_EQ (knob.recorder.sequence(), expected != c.start ? "[v]" : "[]") << "one gesture per event";
    }
}

TEST (BetterSliderTest, WheelOnASteppedParameterMovesOneIntervalAndSmoothEventsOnlyMakeAGesture)
{
    struct StepCase { const char* name; float notches; bool smooth, reversed; double expected; const char* sequence; };
    const StepCase cases[] =
    {
        { "notch up", 1.0f, false, false, 2.0 / 3.0, "[v]" },
        { "a fraction of a notch is still one interval", 0.25f, false, false, 2.0 / 3.0, "[v]" },
        { "three notches at once: still one interval", 3.0f, false, false, 2.0 / 3.0, "[v]" },
        { "notch down", -1.0f, false, false, 0.0, "[v]" },
        { "reversed", 1.0f, false, true, 0.0, "[v]" },
        { "smooth: nothing but the gesture", 1.0f, true, false, 1.0 / 3.0, "[]" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto p = makeQuality();
        Knob knob (*p);
        // Quality sits at its second of four steps, 1/3, with an interval of 1/3.
        knob.slider.setValueSnapped (1.0 / 3.0, juce::dontSendNotification);
        DesktopWindow window (knob.slider, 100, 124);

        // Any non-smooth notch count, including 0.25 and 3, moves exactly one interval: to 2/3 up
        // or 0 down. A smooth event opens and closes a gesture without moving the value.
        window.roll ({ 50.0f, 40.0f }, wheel (c.notches * x11Notch, c.smooth, c.reversed));

        EXPECT_NEAR (knob.slider.getValue(), c.expected, 1e-9);
        EXPECT_EQ (knob.recorder.sequence(), c.sequence);
    }
}

TEST (BetterSliderTest, EachWheelNotchArrivesOnceWhereverOnTheSliderItIsRolled)
{
    // JUCE 7 hands a wheel event over a bar's text box to the bar twice (passed up by the box
    // and as the box's mouse listener); over a knob's text box once. Either way one notch must
    // be one step and one gesture.
    struct WhereCase
    {
        const char* name;
        juce::Slider::SliderStyle style;
        juce::Point<float> where;
        Keys keys;
        bool moves;
    };

    const WhereCase cases[] =
    {
        { "knob body", juce::Slider::RotaryVerticalDrag, { 50.0f, 40.0f }, {}, true },
        { "knob's text box", juce::Slider::RotaryVerticalDrag, { 50.0f, 112.0f }, {}, true },
        { "vertical bar, over its text", juce::Slider::LinearBarVertical, { 50.0f, 60.0f }, {}, true },
        { "horizontal bar, over its text", juce::Slider::LinearBar, { 50.0f, 60.0f }, {}, true },
        { "Alt held over the knob: a step, not a return to the default", juce::Slider::RotaryVerticalDrag,
          { 50.0f, 40.0f }, Keys (Keys::altModifier), true },
        { "Alt held over a bar", juce::Slider::LinearBarVertical, { 50.0f, 60.0f }, Keys (Keys::altModifier), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto p = makeMix();
        Knob knob (*p, c.style);
        // 0.6 leaves room for one step up.
        knob.slider.setValueSnapped (0.6, juce::dontSendNotification);
        DesktopWindow window (knob.slider, 100, 124);

        window.roll (c.where, wheel (x11Notch), c.keys);

        // The value must move by exactly one step, never two, whichever component passes the event
        // on.
        EXPECT_NEAR (knob.slider.getValue(), 0.6 + (double) p->getNormalisedStep (true), 1e-7);
        EXPECT_EQ (knob.recorder.sequence(), "[v]");
    }
}

TEST (BetterSliderTest, HorizontalWheelAndWheelEventsNamingAVerticalBarItselfDoNothing)
{
    auto p = makeMix();

    {
        Knob knob (*p);
        knob.slider.setValueSnapped (0.6, juce::dontSendNotification);
        DesktopWindow window (knob.slider, 100, 124);
        // By the test's name a purely horizontal roll: the value stays and no gesture starts.
        window.roll ({ 50.0f, 40.0f }, wheel (0.0f, false, false, x11Notch));
        EXPECT_DOUBLE_EQ (knob.slider.getValue(), 0.6);
        EXPECT_EQ (knob.recorder.sequence(), "");
    }

    {
        Knob bar (*p, juce::Slider::LinearBarVertical);
        bar.slider.setValueSnapped (0.6, juce::dontSendNotification);
        const juce::Point<float> at (50.0f, 60.0f);
        // Built with the bar itself as the event's component and handed straight to
        // mouseWheelMove. This path moves nothing and opens no gesture, whereas a roll over the
        // same spot in the test above moves one step.
        bar.slider.mouseWheelMove (mouseEvent (bar.slider, at, {}, at), wheel (x11Notch));
        EXPECT_DOUBLE_EQ (bar.slider.getValue(), 0.6);
        EXPECT_EQ (bar.recorder.sequence(), "");
    }
}

//==============================================================================
TEST (BetterSliderTest, TypedTextSetsTheValueOnceAndBadTextChangesNothing)
{
    struct TextCase
    {
        const char* name;
        std::unique_ptr<Parameter> (*make)();
        double start;
        const char* text;
        double expected;
        const char* sequence;
    };

    // By hand: Mix is 0..100 %; Depth is inverted over 0..10 dB, shown over 2..8 (0.2..0.8).
    const TextCase cases[] =
    {
        { "a number", makeMix, 0.5, "30", 0.3, "[v]" },
        { "a number with its unit", makeMix, 0.5, "30 %", 0.3, "[v]" },
        { "a decimal comma", makeMix, 0.5, "12,5", 0.125, "[v]" },
        { "not snapped although the mouse stepped mode is on", makeMix, 0.5, "31", 0.31, "[v]" },
        { "above the range: the top", makeMix, 0.5, "250", 1.0, "[v]" },
        { "below the range: the bottom", makeMix, 0.5, "-20", 0.0, "[v]" },
        { "words: unchanged", makeMix, 0.5, "loud", 0.5, "" },
        { "empty: unchanged", makeMix, 0.5, "", 0.5, "" },
        { "not a number: unchanged", makeMix, 0.5, "nan", 0.5, "" },
        { "inverted, inside its GUI range", makeInverted, 0.5, "3", 0.7, "[v]" },
        { "inverted, outside its GUI range: its end", makeInverted, 0.5, "9.5", 0.2, "[v]" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto p = c.make();
        Knob knob (*p);
        // Stepped mode is on to show that typed text is not snapped: "31" gives 0.31, not 0.25.
        knob.slider.setSteppedMode (true);
        knob.slider.setValueSnapped (c.start, juce::dontSendNotification);
        auto* box = findTextBox (knob.slider);
        ASSERT_NE (box, nullptr);

        // Inverted Depth: "3" dB is 1 - 3/10 = 0.7. "9.5" dB would be 0.05, below the GUI range,
        // so it lands at 0.2.
        box->setText (c.text, juce::sendNotificationSync);

        EXPECT_NEAR (knob.slider.getValue(), c.expected, 1e-6);
        EXPECT_EQ (knob.recorder.sequence(), c.sequence);
        // After any text, good or bad, the box shows the parameter's own formatting, for example
        // "30.0 %".
        EXPECT_EQ (box->getText(), p->getTextWithUnitForNormalised ((float) knob.slider.getValue()))
            << "the box shows the parameter's text afterwards";
    }
}

TEST (BetterSliderTest, TextShowsTheParametersOwnTextWithUnit)
{
    auto mix = makeMix();
    auto quality = makeQuality();
    BetterSlider a ("A"), b ("B");
    a.attachParameter (mix.get(), 0);
    b.attachParameter (quality.get(), 1);

    // Mix shows one decimal and its unit; Quality shows its step names.
    EXPECT_EQ (a.getTextFromValue (0.3), "30.0 %");
    EXPECT_EQ (a.getTextFromValue (0.0), "0.0 %");
    EXPECT_EQ (b.getTextFromValue (1.0 / 3.0), "Eco");
    EXPECT_EQ (b.getTextFromValue (1.0), "Insane");
}

//==============================================================================
TEST (BetterSliderTest, TheUiScaleReachesTheRulerAndTheLayout)
{
    // As the editor builds a knob: style, text box, ruler and its inset, then the layout.
    BetterSlider slider ("Knob");
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 64, 24);
    slider.showRulerIfRotary();
    // The inset is set before the size, matching the editor's build order.
    slider.getRuler().setInset (3.0f);
    slider.setSize (100, 124);

    // Ending at 1.0 checks that the scale also goes back down, not only up.
    for (const auto s : { 1.0f, 1.25f, 1.5f, 1.0f })
    {
        SCOPED_TRACE (s);
        slider.setUiScale (s);
        EXPECT_FLOAT_EQ (slider.getUiScale(), s);
        EXPECT_FLOAT_EQ (slider.getRuler().getScale(), s);

        // The ruler covers the area above the text box: 100 x 100, inset 3 x s on every side.
        EXPECT_EQ (slider.getRuler().getBounds(), juce::Rectangle<int> (0, 0, 100, 100));
        // At s = 1.25 the inset is 3.75, so the draw area is (3.75, 3.75) with a size of 92.5 ×
        // 92.5.
        const auto inset = 3.0f * s;
        EXPECT_EQ (slider.getRuler().getDrawArea(),
                   juce::Rectangle<float> (inset, inset, 100.0f - 2.0f * inset, 100.0f - 2.0f * inset));
    }
}

TEST (BetterSliderTest, TheRulerIsAChildOfRotarySlidersOnly)
{
    struct StyleCase { juce::Slider::SliderStyle style; bool hasRuler; };
    // The four rotary styles get the ruler as a visible child; the others do not.
    const StyleCase cases[] =
    {
        { juce::Slider::Rotary, true },
        { juce::Slider::RotaryHorizontalDrag, true },
        { juce::Slider::RotaryVerticalDrag, true },
        { juce::Slider::RotaryHorizontalVerticalDrag, true },
        { juce::Slider::LinearBarVertical, false },
        { juce::Slider::LinearHorizontal, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.style);
        BetterSlider slider ("S");
        slider.setSliderStyle (c.style);
        slider.showRulerIfRotary();
        EXPECT_EQ (slider.getRuler().getParentComponent() == &slider, c.hasRuler);
        EXPECT_EQ (slider.getRuler().isVisible(), c.hasRuler);
        bool clicks = true, childClicks = true;
        // Both flags are filled in. The ruler must take neither, so clicks and wheel events reach
        // the slider underneath.
        slider.getRuler().getInterceptsMouseClicks (clicks, childClicks);
        EXPECT_FALSE (clicks || childClicks) << "the wheel and clicks go to the knob";
    }
}
