/*
 * Checks BetterTextEditor's focus and key handling on a real desktop window and inside the dialog
 * overlay from DialogTestSupport. FieldListener counts the editor's listener callbacks, and the
 * tests spin the message loop until those counts arrive, since they are delivered there rather
 * than during the call.
 */
#include "DialogTestSupport.h"

namespace
{
    // Counts focus losses, Return and Escape presses the field reports; each test checks exact
    // counts.
    struct FieldListener : public juce::TextEditor::Listener
    {
        void textEditorFocusLost (juce::TextEditor&) override        { ++focusLost; }
        void textEditorReturnKeyPressed (juce::TextEditor&) override { ++returns; }
        void textEditorEscapeKeyPressed (juce::TextEditor&) override { ++escapes; }

        int focusLost = 0, returns = 0, escapes = 0;
    };
}

TEST (BetterTextEditor, GainingFocusSelectsNothingAndReportsAFocusLoss)
{
    juce::Component window;
    BetterTextEditor field ("name");
    FieldListener listener;
    field.addListener (&listener);
    window.setSize (200, 50);
    field.setBounds (5, 5, 150, 24);
    window.addAndMakeVisible (field);
    window.addToDesktop (0);
    window.setVisible (true);

    EXPECT_EQ (field.getName(), juce::String ("name"));
    EXPECT_EQ (field.getPasswordCharacter(), (juce::juce_wchar) 0);
    EXPECT_FALSE (field.isMultiLine());

    field.setText ("Bright drums", false);
    // Calls focusGained directly with a tab-key cause; the field must keep its text, select none
    // of it and report exactly one focus loss, which only shows up once the message loop runs.
    field.focusGained (juce::Component::focusChangedByTabKey);
    ASSERT_TRUE (dlgtest::runMessageLoopUntil ([&] { return listener.focusLost == 1; }, 2000));
    EXPECT_TRUE (field.getHighlightedRegion().isEmpty()) << "the text is not selected";
    EXPECT_EQ (field.getText(), juce::String ("Bright drums"));
}

TEST (BetterTextEditor, ReturnAndEscapeTravelOnToTheDialog)
{
    dlgtest::TestDialogOverlay overlay;
    FieldListener listener;
    overlay.nameField.addListener (&listener);
    dlgtest::MessageLog log;
    log.listenTo (overlay);

    // keyPressed returns false for Escape and Return, so these keys are not consumed and can go on
    // to the dialog, while the field's listeners still hear one of each.
    EXPECT_FALSE (overlay.nameField.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (overlay.nameField.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    ASSERT_TRUE (dlgtest::runMessageLoopUntil ([&] { return listener.returns == 1 && listener.escapes == 1; }, 2000));

    // Typing is the field's own: ordinary keys are consumed there.
    EXPECT_TRUE (overlay.nameField.keyPressed (juce::KeyPress ('a', {}, 'a')));
    EXPECT_EQ (overlay.nameField.getText(), juce::String ("a"));
    dlgtest::runMessageLoop (30);
    // No action or close is logged, not even from the Escape and Return above, because the keys
    // were handed to the field directly and not routed on to the overlay.
    EXPECT_TRUE (log.events.isEmpty()) << "the field itself closes nothing";
}
