// The editor's state clipboard on the processor tests' small product: copy, paste, share codes
// with a preset name, and pasted text that is not a state of ours.

#include "EditorTestSupport.h"

#include "framework/editor/overlays/SharePresetOverlay.h"
#include "framework/params/ParamHub.h"
#include "framework/params/ParamManager.h"
#include "framework/processor/ConfigTestProfile.h"

#include <gtest/gtest.h>

using namespace edtest;

namespace
{
    // Members are built in declaration order, so the profile exists before the processor, the
    // editor wraps that processor, and hub is a reference into it that stays valid for the whole
    // test.
    class EditorClipboardTest : public ::testing::Test
    {
    protected:
        ConfigTestProfile profile;
        EditorTestProcessor processor;
        TestEditor editor { processor };
        ParamHub& hub = processor.getHub();

        /** Every parameter's value as its display text: what the state text carries. */
        juce::StringArray values() const
        {
            // Compares state by display text rather than raw numbers, so two StringArrays are
            // equal exactly when every parameter shows the same text.
            juce::StringArray v;

            // Walks indices 0 to getParameterCount() - 1 and converts each current value with the
            // parameter's own text conversion.
            for (int i = 0; i < hub.getParameterCount(); ++i)
                v.add (hub.getParameterText (i, hub.getValue (i)));

            return v;
        }

        /** Moves every parameter away from the state the test copied. */
        void changeEverything()
        {
            hub.selectPreset (1);   // "Warm"
            // Setting mix on top of the selected preset makes the result differ from any copied
            // state, which the tests then assert before relying on it.
            hub.setValueFromEditor (proctest::mix, 0.9f);
        }
    };
}

TEST_F (EditorClipboardTest, CopyThenPasteRestoresTheStateAsOneUndoableStep)
{
    hub.setValueFromEditor (proctest::knee, 0.8f);
    const auto copied = values();

    // The qualified call skips TestEditor's counting override, so the editor's real copy to the
    // system clipboard runs.
    editor.VantrelLabsEditor::copyStateToClipboard();
    const auto text = juce::SystemClipboard::getTextFromClipboard();
    EXPECT_EQ (text, editor.getStateText());
    // The state is a single-line XML element with no declaration, starting with the product's root
    // tag.
    EXPECT_TRUE (text.startsWith ("<VNLKavorXQ ")) << text;
    EXPECT_FALSE (text.containsAnyOf ("\r\n")) << "one line";
    EXPECT_FALSE (text.contains ("<?xml")) << "no declaration";

    changeEverything();
    const auto changed = values();
    ASSERT_NE (changed, copied);
    // Recorded so the paste can be checked to add exactly one undo step.
    const auto undoSteps = hub.getUndoHistory().undoCount();

    // The real paste puts back every copied value, and undo returns to the changed values, so the
    // whole paste counts as one undoable step.
    editor.VantrelLabsEditor::pasteStateFromClipboard();
    EXPECT_EQ (values(), copied);
    EXPECT_EQ (hub.getUndoHistory().undoCount(), undoSteps + 1);

    ASSERT_TRUE (hub.undo());
    EXPECT_EQ (values(), changed);
}

TEST_F (EditorClipboardTest, PastedValuesStayInRangeAndMissingOnesKeepTheirValues)
{
    const auto before = values();

    // The paste is accepted even though some attributes are unusable. Gain is expected at 12.0 and
    // knee at 0.0, mix's unreadable text keeps its value, and mode, which is absent, keeps its
    // value.
    ASSERT_TRUE (editor.loadPastedState ("<VNLKavorXQ Gain=\"99 dB\" Knee=\"-5\" Mix=\"not a number\"/>"));

    EXPECT_EQ (hub.getValue (proctest::gain), 12.0);
    EXPECT_EQ (hub.getValue (proctest::knee), 0.0);
    EXPECT_EQ (values()[proctest::mix], before[proctest::mix]);
    EXPECT_EQ (values()[proctest::mode], before[proctest::mode]);
}

TEST_F (EditorClipboardTest, TextThatIsNotOurStateChangesNothing)
{
    // Taken before changeEverything, so each broken variant below is made from a valid state text.
    const auto state = editor.getStateText();
    changeEverything();
    const auto before = values();
    const auto undoSteps = hub.getUndoHistory().undoCount();

    // The variants are: empty text; text that is not XML; a valid state cut by its last 3
    // characters; the right shape under another root; a pad attribute of 1 << 20 = 1,048,576
    // characters; and a share code whose 1-character name is swapped for 40 characters.
    const struct { const char* name; juce::String text; } cases[] = {
        { "empty clipboard", "" },
        { "plain text", "hello" },
        { "not XML", state.dropLastCharacters (3) },
        { "wrong root", state.replace ("<VNLKavorXQ", "<Other") },
        { "huge", state.replace ("/>", " Pad=\"" + juce::String::repeatedString ("x", 1 << 20) + "\"/>") },
        { "long preset name", SharePresetOverlay::buildShareCode (state, "x").replace ("\"x\"", "\"" + juce::String::repeatedString ("x", 40) + "\"") },
    };

    for (const auto& c : cases)
    {
        // Each case is tried twice, once through loadPastedState directly and once through the
        // real paste from the clipboard.
        EXPECT_FALSE (editor.loadPastedState (c.text)) << c.name;
        juce::SystemClipboard::copyTextToClipboard (c.text);
        editor.VantrelLabsEditor::pasteStateFromClipboard();

        EXPECT_EQ (values(), before) << c.name;
        EXPECT_EQ (hub.getUndoHistory().undoCount(), undoSteps) << c.name;
        // A rejected share code must not have stored a user preset in the first user slot.
        EXPECT_FALSE (hub.getParamManager().getWorkingSlot (proctest::firstUserSlot).isInUse()) << c.name;
    }
}

// Each pass loads the same named code and takes the next free user slot, from firstUserSlot to
// slotCount - 1, and that slot becomes the current preset.
TEST_F (EditorClipboardTest, ShareCodeWithANameStoresAUserPresetWhileASlotIsFree)
{
    hub.setValueFromEditor (proctest::knee, 0.3f);
    const auto shared = values();
    const auto code = SharePresetOverlay::buildShareCode (editor.getStateText(), "Bass (2)");
    auto& bank = hub.getParamManager();

    for (int slot = proctest::firstUserSlot; slot < proctest::slotCount; ++slot)
    {
        changeEverything();
        ASSERT_TRUE (editor.loadPastedState (code));

        EXPECT_EQ (values(), shared) << slot;
        EXPECT_EQ (bank.getCurrentPresetIndex(), slot);
        EXPECT_TRUE (bank.getWorkingSlot (slot).isInUse());
        EXPECT_EQ (hub.getPresetName (slot), "Bass (2)");
    }

    // The stored presets are written to the profile's config file, so the name must appear there.
    EXPECT_TRUE (profile.getFile ("VNL Kavor XQ.conf").loadFileAsString().contains ("Bass (2)"));

    // Every user slot taken: the values still arrive, no preset is made.
    changeEverything();
    ASSERT_TRUE (editor.loadPastedState (code));
    EXPECT_EQ (values(), shared);
    // Index 1 is the preset changeEverything selected, which shows that this paste left the preset
    // selection alone.
    EXPECT_EQ (bank.getCurrentPresetIndex(), 1);
}
