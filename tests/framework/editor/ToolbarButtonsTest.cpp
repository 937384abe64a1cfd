// The toolbar's undo, redo, A/B and copy buttons, clicked in the editor: one scenario as a table
// of clicks, each with the value, the active state and the host message that must follow.

#include "EditorTestSupport.h"
#include "HostChangeLog.h"

#include "framework/params/ParamHub.h"
#include "framework/params/ParamManager.h"
#include "framework/params/Parameter.h"
#include "framework/processor/ConfigTestProfile.h"
#include "support/HostEditor.h"

#include <gtest/gtest.h>

using namespace edtest;

namespace
{
    struct Step
    {
        const char* what;
        juce::Button& (VantrelLabsEditor::*button)();   // nullptr: an edit of the gain instead
        float editTo;                                    // the gain's normalised value for an edit
        int expectedGain;                                // index into the gains set so far (0: the preset's)
        bool bSelected;
        bool hostHearsGain;
    };
}

TEST (ToolbarButtons, UndoRedoABAndCopiesDriveTheHubAndTellTheHost)
{
    ConfigTestProfile profile;
    EditorTestProcessor processor;
    HostEditor host (processor);
    auto& editor = dynamic_cast<TestEditor&> (*host);
    auto& hub = processor.getHub();
    const auto gainPosition = hub.getHostPosition (proctest::gain);
    HostChangeLog log (processor);

    const auto gain = [&] { return hub.getParameter (proctest::gain)->getNormalisedValue(); };
    std::vector<float> gains { gain() };

    using E = VantrelLabsEditor;
    const Step steps[] = {
        { "edit to 0.75",     nullptr,                    0.75f, 1, false, true },
        { "undo",             &E::getUndoButton,          0.0f,  0, false, true },
        { "redo",             &E::getRedoButton,          0.0f,  1, false, true },
        { "copy A to B",      &E::getCopyAToBButton,      0.0f,  1, false, false },
        { "edit to 0.25",     nullptr,                    0.25f, 2, false, true },
        { "A: switch to B",   &E::getStateAButton,        0.0f,  1, true,  true },
        { "B: switch to A",   &E::getStateBButton,        0.0f,  2, false, true },
        { "undo the switch",  &E::getUndoButton,          0.0f,  1, true,  true },
        { "edit to 0.5",      nullptr,                    0.5f,  3, true,  true },
        { "copy B to A",      &E::getCopyBToAButton,      0.0f,  3, true,  false },
        { "B: switch to A",   &E::getStateBButton,        0.0f,  3, false, false },
    };

    for (auto& step : steps)
    {
        // Frames bring the buttons' enabled and visible states up to date; edits further apart
        // than the merge window are undo steps of their own.
        runMessageLoop (120);
        log.clear();

        if (step.button == nullptr)
        {
            processor.setParameterFromEditor (proctest::gain, step.editTo);
            gains.push_back (step.editTo);
        }
        else
        {
            // On a busy machine the frame that updates the button may come later.
            auto& button = (editor.*step.button)();
            runMessageLoopUntil ([&button] { return button.isEnabled() && button.isVisible(); }, 5000);
            ASSERT_TRUE (button.isEnabled() && button.isVisible()) << step.what << ": the button cannot be clicked";
            button.triggerClick();
            runMessageLoop (40);
        }

        ASSERT_LT (step.expectedGain, (int) gains.size()) << step.what;
        EXPECT_NEAR (gain(), gains[(size_t) step.expectedGain], 1.0e-6f) << step.what;
        EXPECT_EQ (hub.getParamManager().isBSelected(), step.bSelected) << step.what;
        EXPECT_EQ (log.heard (gainPosition), step.hostHearsGain) << step.what;
    }
}
