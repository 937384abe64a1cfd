// A bound slider's gestures as the editor base turns them into parameter changes: each user action
// is one write of the parameter, one undo step and one host gesture. The editor is the framework's
// own (its slider listener callbacks); the processor is the framework's test product.

#include "ControlTestSupport.h"
#include "framework/editor/EditorTestSupport.h"
#include "framework/processor/TestProcessor.h"

#include "framework/editor/SliderBehaviour.h"
#include "framework/params/ParamHub.h"
#include "product/editor/controls/BetterSlider.h"

using namespace controltest;

namespace
{
    using Keys = juce::ModifierKeys;

    /** What the host hears. */
    class HostRecorder : public juce::AudioProcessorListener
    {
    public:
        // Records each parameter value message with the index the host sees.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            changes.push_back ({ index, value });
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        // Gestures are logged as "[" plus the index at the start and "]" plus the index at the
        // end, so one complete gesture reads "[n]n".
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override   { gestures += "[" + std::to_string (index); }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override     { gestures += "]" + std::to_string (index); }

        std::vector<std::pair<int, float>> changes;
        std::string gestures;
    };

    /** A fresh test product with a knob bound to its "Mix" (0..100 %). */
    struct Rig
    {
        // The knob has no parent. The test editor is only its listener and turns the slider
        // callbacks into parameter writes.
        Rig()
        {
            knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
            knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 64, 24);
            knob.setSize (100, 124);
            bindControlToParameter (knob, processor.getHub(), proctest::mix);
            // Mode 1, sensitivity 100 and increment mode 0. The wiring test expects these to give
            // non-velocity dragging over 550 pixels.
            SliderBehaviour::applySliderMode (knob, SliderBehaviour::makeDragSettings (1, 100, 0));
            knob.addListener (&routing);
            // The recorder listens on the processor, so it hears what a host would.
            processor.addListener (&host);
        }

        // Both listeners are removed in the body, before the members they point at are destroyed.
        ~Rig()
        {
            processor.removeListener (&host);
            knob.removeListener (&routing);
        }

        int undoSteps() { return processor.getHub().getUndoHistory().undoCount(); }
        float mix() const { return processor.getHub().getParameter (proctest::mix)->getNormalisedValue(); }

        // The processor is declared first because routing is constructed from it and members are
        // built in declaration order.
        proctest::TestProcessor processor;
        edtest::TestEditor routing { processor };
        HostRecorder host;
        BetterSlider knob { "Mix" };
    };
}

TEST (SliderGestureTest, EachUserActionIsOneWriteOneUndoStepAndOneHostGesture)
{
    // act performs one user action. writes is the number of host value messages it must send, and
    // undoSteps the number of undo steps it must add.
    struct ActionCase
    {
        const char* name;
        void (*act) (Rig&);
        int writes;   // host value messages
        int undoSteps;
    };

    const ActionCase cases[] =
    {
        { "a drag", [] (Rig& r) { dragFromTo (r.knob, { 50.0f, 50.0f }, { 50.0f, 0.0f }, Keys (Keys::leftButtonModifier)); },
          4, 1 },
        { "a wheel notch", [] (Rig& r)
          {
              // The wheel event is delivered through a desktop window sized to the knob, which
              // holds the knob for the length of the action.
              DesktopWindow window (r.knob, 100, 124);
              window.roll ({ 50.0f, 40.0f }, wheel (x11Notch));
          }, 1, 1 },
        { "Alt and a wheel notch", [] (Rig& r)
          {
              DesktopWindow window (r.knob, 100, 124);
              window.roll ({ 50.0f, 40.0f }, wheel (x11Notch), Keys (Keys::altModifier));
          }, 1, 1 },
        { "typed text", [] (Rig& r) { findTextBox (r.knob)->setText ("40", juce::sendNotificationSync); }, 1, 1 },
        { "an Alt-click to the default", [] (Rig& r)
          {
              const juce::Point<float> p (50.0f, 50.0f);
              const Keys altLeft (Keys::leftButtonModifier | Keys::altModifier);
              // Holding Alt with the left button on mouse down and up counts as one action that
              // resets the knob.
              r.knob.mouseDown (mouseEvent (r.knob, p, altLeft, p));
              r.knob.mouseUp (mouseEvent (r.knob, p, altLeft, p));
          }, 1, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig;
        // The slider and the parameter are both set to 0.7 without notification, so the action
        // starts from values that agree, and 0.7 is the value undo must restore.
        rig.knob.setValueSnapped (0.7, juce::dontSendNotification);
        rig.processor.getHub().getParameter (proctest::mix)->setNormalisedValue (0.7f, true, 0);
        const auto stepsBefore = rig.undoSteps();

        c.act (rig);

        EXPECT_EQ ((int) rig.host.changes.size(), c.writes) << "one value message per slider value change";
        EXPECT_EQ (rig.undoSteps() - stepsBefore, c.undoSteps);
        // The host knows the parameter by its host position, so the expected gesture string is
        // built from that position rather than from proctest::mix.
        const auto position = std::to_string (rig.processor.getHub().getHostPosition (proctest::mix));
        EXPECT_EQ (rig.host.gestures, "[" + position + "]" + position);
        EXPECT_FLOAT_EQ (rig.mix(), (float) rig.knob.getValue()) << "the parameter follows the slider";
        // Every action must move the value off 0.7; otherwise the follow and undo checks would
        // pass without anything happening.
        EXPECT_NE (rig.knob.getValue(), 0.7);
        ASSERT_FALSE (rig.host.changes.empty());
        EXPECT_FLOAT_EQ (rig.host.changes.back().second, rig.mix());

        // The one undo step brings the value from before the action back.
        EXPECT_TRUE (rig.processor.getHub().undo());
        EXPECT_FLOAT_EQ (rig.mix(), 0.7f);
    }
}

TEST (SliderGestureTest, ADragThatEndsWhereItStartedLeavesNoUndoStep)
{
    Rig rig;
    rig.knob.setValueSnapped (0.5, juce::dontSendNotification);
    rig.processor.getHub().getParameter (proctest::mix)->setNormalisedValue (0.5f, true, 0);
    const auto stepsBefore = rig.undoSteps();
    const juce::Point<float> at (50.0f, 50.0f);
    const Keys left (Keys::leftButtonModifier);

    // The drag goes 30 pixels up and then back to its start before the button is released.
    rig.knob.mouseDown (mouseEvent (rig.knob, at, left, at));
    rig.knob.mouseDrag (mouseEvent (rig.knob, at.translated (0.0f, -30.0f), left, at, 1, true));
    rig.knob.mouseDrag (mouseEvent (rig.knob, at, left, at, 1, true));
    rig.knob.mouseUp (mouseEvent (rig.knob, at, left, at, 1, true));

    EXPECT_FLOAT_EQ (rig.mix(), 0.5f);
    // A gesture whose net change is zero must add no undo step.
    EXPECT_EQ (rig.undoSteps(), stepsBefore);
    const auto position = std::to_string (rig.processor.getHub().getHostPosition (proctest::mix));
    EXPECT_EQ (rig.host.gestures, "[" + position + "]" + position) << "the host still saw the gesture";
}

TEST (SliderGestureTest, TheEditorsCopyOfTheParameterWritesNothing)
{
    Rig rig;
    const auto stepsBefore = rig.undoSteps();

    // Without notification the slider's listeners are never called, which is how the editor's own
    // copy of the parameter is updated.
    rig.knob.setValueSnapped (0.9, juce::dontSendNotification);

    // Neither a value message nor a gesture may reach the host.
    EXPECT_TRUE (rig.host.changes.empty());
    EXPECT_TRUE (rig.host.gestures.empty());
    EXPECT_EQ (rig.undoSteps(), stepsBefore);
}
