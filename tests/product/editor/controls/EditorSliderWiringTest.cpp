// The editor base and the product's bound sliders: the UI scale and the mouse preferences reach
// every registered slider, and hosts learn which parameter a control edits.

#include "ControlTestSupport.h"
#include "framework/editor/EditorTestSupport.h"
#include "framework/processor/TestProcessor.h"

#include "framework/params/ParamHub.h"
#include "product/editor/controls/BetterSlider.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    // Builds a test processor, its editor and two rotary sliders that report to that editor, with
    // only the first slider bound to a parameter.
    struct Rig
    {
        // The loop gives both sliders the same style, size, parent, registration and listener, so
        // the only difference between them is the binding made after the loop.
        Rig()
        {
            for (auto* knob : { &first, &second })
            {
                knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
                knob->setSize (100, 124);
                editor.addAndMakeVisible (*knob);
                editor.getRegisteredSliders().add (knob);
                knob->addListener (&editor);   // as the product editor does for its bound sliders
            }

            // Only the first slider is bound. The second stays unbound so the tests can check that
            // it yields index -1 and writes nothing.
            bindControlToParameter (first, processor.getHub(), proctest::mix);
        }

        // The listener links are removed in the destructor body, which runs before any member is
        // destroyed, so neither slider still lists the editor while the members are torn down.
        ~Rig()
        {
            first.removeListener (&editor);
            second.removeListener (&editor);
        }

        // The processor is declared before the editor because members are built in declaration
        // order and the editor is constructed from the processor.
        proctest::TestProcessor processor;
        edtest::TestEditor editor { processor };
        // Declared last, so both sliders are destroyed before the editor and the processor.
        BetterSlider first { "Mix" }, second { "Other" };
    };
}

TEST (EditorSliderWiring, MousePreferencesReachEveryRegisteredSlider)
{
    // Each row holds the three values passed to applySliderMode, followed by the velocity mode,
    // drag sensitivity in pixels and stepped mode that both sliders must then report.
    struct ModeCase { int sliderMode, sensitivity, incrementMode; bool velocity; int pixels; bool stepped; };
    const ModeCase cases[] = {
        { 0, 100, 0, true, 550, false },
        { 1, 100, 0, false, 550, false },
        { 0, 1, 0, true, 946, false },
        { 0, 200, 1, false, 150, true },   // increment mode: stepped, no velocity, whatever the mode
    };

    // One rig serves every row, so each row also checks that a later call replaces whatever the
    // previous row left behind.
    Rig rig;

    for (const auto& c : cases)
    {
        rig.editor.applySliderMode (c.sliderMode, c.sensitivity, c.incrementMode);

        for (auto* knob : { &rig.first, &rig.second })
        {
            // Tags any failure with the row's mode, sensitivity and increment mode.
            SCOPED_TRACE (juce::String (c.sliderMode) + "/" + juce::String (c.sensitivity) + "/" + juce::String (c.incrementMode));
            EXPECT_EQ (knob->getVelocityBasedMode(), c.velocity);
            EXPECT_EQ (knob->getMouseDragSensitivity(), c.pixels);
            EXPECT_EQ (knob->isSteppedMode(), c.stepped);
        }
    }
}

TEST (EditorSliderWiring, TheUiScaleReachesTheSlidersAndSizesTheWindow)
{
    Rig rig;

    // requested is passed to setUiScale, and applied is what the editor and both sliders must then
    // report. The window size and the text stored in the hub follow the applied scale: 1.5 gives
    // 600 x 492 and "1.50", while 1.3 is expected to fall back to 1.0, giving 400 x 328 and
    // "1.00".
    struct ScaleCase { float requested, applied; int width, height; const char* stored; };
    const ScaleCase cases[] = {
        { 1.5f, 1.5f, 600, 492, "1.50" },
        { 1.3f, 1.0f, 400, 328, "1.00" },
        { 1.25f, 1.25f, 500, 410, "1.25" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.requested);
        rig.editor.setUiScale (c.requested);

        EXPECT_EQ (rig.editor.getUiScale(), c.applied);
        EXPECT_EQ (rig.editor.getWidth(), c.width);
        EXPECT_EQ (rig.editor.getHeight(), c.height);
        EXPECT_EQ (rig.first.getUiScale(), c.applied);
        EXPECT_EQ (rig.second.getUiScale(), c.applied);

        juce::String stored;
        // The scale must be saved in the processor's hub under "ui_scale" / "scale" as text with
        // two decimals, so a missing entry stops this case.
        ASSERT_TRUE (rig.processor.getHub().getConfigValue ("ui_scale", "scale", stored));
        EXPECT_EQ (stored, c.stored);
    }
}

TEST (EditorSliderWiring, HostsLearnTheParameterOfABoundControlOnly)
{
    Rig rig;
    juce::Label label;
    juce::Component listed;

    // Only a bound slider answers with its parameter index. An unbound slider, a plain label and
    // the editor itself must all give -1.
    EXPECT_EQ (rig.editor.getControlParameterIndex (rig.first), proctest::mix);
    EXPECT_EQ (rig.editor.getControlParameterIndex (rig.second), -1) << "an unbound slider";
    EXPECT_EQ (rig.editor.getControlParameterIndex (label), -1);
    EXPECT_EQ (rig.editor.getControlParameterIndex (rig.editor), -1) << "the background";

    // A component in the control table answers only while it is showing.
    rig.editor.getControlParameterTable().add ({ &listed, proctest::gain });
    EXPECT_EQ (rig.editor.getControlParameterIndex (listed), -1) << "not on screen";
}

TEST (EditorSliderWiring, AnUnboundSliderNeitherChangesAParameterNorOpensAGesture)
{
    Rig rig;
    auto& hub = rig.processor.getHub();
    // The undo count and every parameter's normalised value are recorded first, so a write to any
    // parameter by the unbound slider would show.
    const auto before = hub.getUndoHistory().undoCount();
    std::vector<float> values;

    for (int i = 0; i < hub.getParameterCount(); ++i)
        values.push_back (hub.getParameter (i)->getNormalisedValue());

    // Drives the start, change and end sequence of a drag by calling the editor's callbacks
    // directly around a synchronous value change.
    rig.editor.sliderDragStarted (&rig.second);
    rig.second.setValue (0.7, juce::sendNotificationSync);   // reaches the editor as a listener
    rig.editor.sliderDragEnded (&rig.second);

    EXPECT_EQ (hub.getUndoHistory().undoCount(), before);

    for (int i = 0; i < hub.getParameterCount(); ++i)
        EXPECT_EQ (hub.getParameter (i)->getNormalisedValue(), values[(size_t) i]) << "parameter " << i;

    // The bound one does change its parameter, with one undo step.
    rig.editor.sliderDragStarted (&rig.first);
    rig.first.setValue (0.25, juce::sendNotificationSync);
    rig.editor.sliderDragEnded (&rig.first);
    // A bound slider's drag must add exactly one undo step and set mix's normalised value to the
    // slider's value.
    EXPECT_EQ (hub.getUndoHistory().undoCount(), before + 1);
    EXPECT_FLOAT_EQ (hub.getParameter (proctest::mix)->getNormalisedValue(), 0.25f);
}

TEST (EditorSliderWiring, TheFirstFrameAppliesTheMousePreferences)
{
    Rig rig;

    // Before any frame the sliders keep JUCE's drag defaults; the preferences say velocity mode
    // (slider mode 0) at sensitivity 100.
    rig.first.setVelocityBasedMode (false);
    rig.first.setMouseDragSensitivity (250);
    // These preconditions state that preference 0 (slider mode) is 0 and preference 1
    // (sensitivity) is 100. The mouse-preference test expects that pair to give velocity mode at
    // 550 pixels.
    ASSERT_EQ (rig.processor.getPreferences().getParam (0)->getValue(), 0.0);
    ASSERT_EQ (rig.processor.getPreferences().getParam (1)->getValue(), 100.0);

    // Pumps the message loop until the editor has counted two frames, failing if that takes longer
    // than the 5000 limit. By then the settings made above must have been replaced by the
    // preferences.
    ASSERT_TRUE (edtest::runMessageLoopUntil ([&] { return rig.editor.getFrameCount() >= 2; }, 5000));
    EXPECT_TRUE (rig.first.getVelocityBasedMode());
    EXPECT_EQ (rig.first.getMouseDragSensitivity(), 550);
    EXPECT_FALSE (rig.first.isSteppedMode());
}
