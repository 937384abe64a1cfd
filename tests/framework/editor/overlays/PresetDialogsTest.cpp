// The six preset dialogs on their own: sizes and layouts at the three scales, the name rules, what
// typing may enter, and what each sends on confirm, cancel and Return.

#include "PresetDialogTestSupport.h"

#include "framework/editor/overlays/AddUserPresetOverlay.h"
#include "framework/editor/overlays/CannotCreatePresetOverlay.h"
#include "framework/editor/overlays/DeleteUserPresetOverlay.h"
#include "framework/editor/overlays/OverwriteDefaultPresetOverlay.h"
#include "framework/editor/overlays/OverwriteUserPresetOverlay.h"
#include "framework/editor/overlays/RevertDefaultPresetOverlay.h"
#include "framework/editor/overlays/VNLDialog.h"
#include "framework/params/ParamHub.h"
#include "framework/processor/ConfigTestProfile.h"

#include <functional>
#include <memory>

namespace
{
    using Rect = juce::Rectangle<int>;

    // Any name not matched above, including "cannotCreate" or a misspelt one, falls through to the
    // notice dialog, so a typo in a table row silently tests the wrong dialog.
    std::unique_ptr<WindowOverlay> makeDialog (const juce::String& which, ParamHub* hub)
    {
        if (which == "add")              return std::make_unique<AddUserPresetOverlay> ("CREATE USER PRESET", hub);
        if (which == "overwrite")        return std::make_unique<OverwriteUserPresetOverlay> ("OVERWRITE USER PRESET", hub);
        if (which == "delete")           return std::make_unique<DeleteUserPresetOverlay> ("DELETE USER PRESET");
        if (which == "overwriteDefault") return std::make_unique<OverwriteDefaultPresetOverlay> ("OVERWRITE DEFAULT PRESET");
        if (which == "revertDefault")    return std::make_unique<RevertDefaultPresetOverlay> ("REVERT DEFAULT PRESET");
        return std::make_unique<CannotCreatePresetOverlay> ("ALL USER PRESET SLOTS IN USE");
    }

    // Member order matters: processor is declared before hub, so it is constructed first and hub
    // can bind to processor.getHub() while initialising.
    class PresetDialogsTest : public ::testing::Test
    {
    protected:
        ConfigTestProfile profile;
        edtest::EditorTestProcessor processor;
        ParamHub& hub = processor.getHub();

        /** Makes user slot firstUserSlot + i a preset of that name, current afterwards. */
        void storeUserPreset (int i, const juce::String& name)
        {
            // The index is offset from firstUserSlot, so i = 1 names the second user slot.
            hub.storePreset (proctest::firstUserSlot + i, name);
        }
    };
}

//==============================================================================
TEST_F (PresetDialogsTest, SizesFollowTheScaleAndTruncate)
{
    // size is indexed [scale index][0 = width, 1 = height], with scale indices matching
    // dlgtest::scales.
    struct Row { const char* dialog; int size[3][2]; };

    // int (w x s) and int (h x s) of the design sizes, by hand.
    const Row rows[] = {
        { "add",              { { 360, 140 }, { 450, 175 }, { 540, 210 } } },
        { "overwrite",        { { 360, 140 }, { 450, 175 }, { 540, 210 } } },
        { "delete",           { { 320, 110 }, { 400, 138 }, { 480, 165 } } },
        { "overwriteDefault", { { 330, 140 }, { 413, 175 }, { 495, 210 } } },
        { "revertDefault",    { { 360, 140 }, { 450, 175 }, { 540, 210 } } },
        { "cannotCreate",     { { 320, 110 }, { 400, 138 }, { 480, 165 } } },
    };

    for (auto& row : rows)
    {
        auto dialog = makeDialog (row.dialog, &hub);
        // The first column serves twice: once for the size straight after construction, and again
        // for scales[0].
        EXPECT_EQ (dialog->getWidth(), row.size[0][0]) << row.dialog << " as constructed";
        EXPECT_EQ (dialog->getHeight(), row.size[0][1]) << row.dialog << " as constructed";

        for (int i = 0; i < 3; ++i)
        {
            // The same dialog is rescaled three times in a row, so each size must come from the
            // design size and not from the previous scale. For example, 360 goes to 450 at 1.25
            // and to 540 at 1.5.
            dialog->setScale (dlgtest::scales[i]);
            EXPECT_EQ (dialog->getWidth(), row.size[i][0]) << row.dialog << " at " << dlgtest::scales[i];
            EXPECT_EQ (dialog->getHeight(), row.size[i][1]) << row.dialog << " at " << dlgtest::scales[i];
        }
    }
}

TEST_F (PresetDialogsTest, ControlsArePlacedAtEachScale)
{
    // An empty Rect fills the columns a dialog has no control for. Those columns are never
    // compared, because the casts below skip them.
    struct Row { const char* dialog; float scale; Rect field, confirm, cancel; };

    // Worked out by hand from the design values (margin int (14.5 s): 14, 18, 21).
    const Row rows[] = {
        { "add",              1.0f,  { 114, 66, 230, 20 }, { 226, 102, 120, 26 }, { 144, 102, 80, 26 } },
        { "add",              1.25f, { 142, 83, 288, 25 }, { 282, 128, 150, 33 }, { 179, 128, 100, 33 } },
        { "overwrite",        1.5f,  { 171, 99, 345, 30 }, { 339, 152, 180, 39 }, { 216, 152, 120, 39 } },
        { "overwriteDefault", 1.0f,  {},                   { 196, 102, 120, 26 }, { 114, 102, 80, 26 } },
        { "overwriteDefault", 1.5f,  {},                   { 294, 152, 180, 39 }, { 171, 152, 120, 39 } },
        { "delete",           1.0f,  {},                   { 201, 73, 110, 26 },  { 119, 73, 80, 26 } },
        { "revertDefault",    1.25f, {},                   { 301, 128, 138, 33 }, { 198, 128, 100, 33 } },
        { "cannotCreate",     1.0f,  {},                   { 226, 74, 80, 22 },   {} },
        { "cannotCreate",     1.5f,  {},                   { 339, 111, 120, 33 }, {} },
    };

    // Example from the table: for "add" at 1.0 the confirm button ends at 226 + 120 = 346, which
    // is 360 minus the 14 margin. For "overwrite" at 1.5 it ends at 339 + 180 = 519, which is 540
    // minus 21.
    for (auto& row : rows)
    {
        auto dialog = makeDialog (row.dialog, &hub);
        dialog->setScale (row.scale);
        const auto what = juce::String (row.dialog) + " at " + juce::String (row.scale);

        // The field is checked only when the dialog is an AddUserPresetOverlay. For any other row
        // the field column is ignored.
        if (auto* named = dynamic_cast<AddUserPresetOverlay*> (dialog.get()))
            EXPECT_EQ (named->nameEditor.getBounds(), row.field) << what;

        // Dialogs with a confirm/cancel pair are checked on both buttons. The notice's single OK
        // button is compared against the confirm column, and its cancel column goes unused.
        if (auto* confirming = dynamic_cast<PresetDialogOverlay*> (dialog.get()))
        {
            EXPECT_EQ (confirming->confirmButton.getBounds(), row.confirm) << what;
            EXPECT_EQ (confirming->cancelButton.getBounds(), row.cancel) << what;
        }
        else if (auto* notice = dynamic_cast<CannotCreatePresetOverlay*> (dialog.get()))
        {
            EXPECT_EQ (notice->okButton.getBounds(), row.confirm) << what;
        }

        // Nothing may stick out of the dialog.
        for (auto* child : dialog->getChildren())
            EXPECT_TRUE (dialog->getLocalBounds().contains (child->getBounds())) << what;
    }
}

//==============================================================================
TEST_F (PresetDialogsTest, TheCreateDialogsNameRule)
{
    // typed is the whole field content for that case; enabled is the expected state of the confirm
    // button afterwards.
    struct Case { const char* typed; bool enabled; };

    // The test bank: Default, Warm, Punch and the user slots USER001..USER003 (unused).
    const Case cases[] = {
        { "",         false },
        { "   ",      false },
        { "Bass",     true },
        { " Bass ",   true },
        { "warm",     false },   // a factory preset in another letter case
        { "PUNCH",    false },
        { "user002",  false },   // unused slots keep their names
        { "Warm 2",   true },
    };

    // The hub is what the dialog checks typed names against. The cases show the check ignores
    // letter case and surrounding spaces.
    AddUserPresetOverlay dialog ("CREATE USER PRESET", &hub);
    // Before any typing the field is empty, and an empty name is refused.
    EXPECT_FALSE (dialog.confirmButton.isEnabled()) << "an empty field";

    for (auto& c : cases)
    {
        // typeName clears the field first, so each case starts from an empty field rather than
        // adding to the previous text.
        dlgtest::typeName (dialog.nameEditor, c.typed);
        EXPECT_EQ (dialog.confirmButton.isEnabled(), c.enabled) << "\"" << c.typed << "\"";
    }
}

TEST_F (PresetDialogsTest, TheOverwriteDialogKeepsTheExactCurrentNameOnly)
{
    // This makes the second user slot "My Kick" and current, so getCurrentPresetName() below
    // returns it.
    storeUserPreset (1, "My Kick");
    OverwriteUserPresetOverlay dialog ("OVERWRITE USER PRESET", &hub);
    dialog.setPreset (proctest::firstUserSlot + 1, hub.getCurrentPresetName());

    EXPECT_EQ (dialog.nameEditor.getText(), "My Kick");
    EXPECT_EQ (dialog.getPresetIndex(), proctest::firstUserSlot + 1);
    // The preset's own unchanged name counts as free here, because overwriting keeps it.
    EXPECT_TRUE (dialog.confirmButton.isEnabled()) << "the unchanged name";

    // The exact current name is allowed but a case-only change of it is refused. " My Kick "
    // passes because trimming restores the exact name.
    struct Case { const char* typed; bool enabled; };
    const Case cases[] = {
        { "my kick",    false },   // only the letter case changed
        { "Warm",       false },   // another preset's name
        { "Kick 2",     true },
        { "  ",         false },
        { " My Kick ",  true },
    };

    for (auto& c : cases)
    {
        dlgtest::typeName (dialog.nameEditor, c.typed);
        EXPECT_EQ (dialog.confirmButton.isEnabled(), c.enabled) << "\"" << c.typed << "\"";
    }
}

// The first input checks the character filter, the second the 32-character cap.
TEST_F (PresetDialogsTest, TypingKeepsToTheAllowedCharactersAnd32OfThem)
{
    AddUserPresetOverlay dialog ("CREATE USER PRESET", &hub);

    // The expected text shows that '#', '!', '_' and the two-byte UTF-8 character are dropped,
    // while letters, digits, spaces and "(),+-" survive.
    dlgtest::typeName (dialog.nameEditor, juce::String::fromUTF8 ("Bass #1! (dry), +3-4 \xc3\xa9_x"));
    EXPECT_EQ (dialog.nameEditor.getText(), "Bass 1 (dry), +3-4 x");

    // 25 repetitions of "ab" is 50 characters; only the first 32, 16 repetitions, are kept.
    dlgtest::typeName (dialog.nameEditor, juce::String::repeatedString ("ab", 25));
    EXPECT_EQ (dialog.nameEditor.getText(), juce::String::repeatedString ("ab", 16));
    EXPECT_EQ (dialog.nameEditor.getName(), "presetNameEditor");
}

//==============================================================================
TEST_F (PresetDialogsTest, ConfirmAndCancelSendTheirMessagesInOrder)
{
    // action is the name expected after "action:" on confirm. nullptr marks a dialog whose confirm
    // only closes.
    struct Row { const char* dialog; const char* action; };

    const Row rows[] = {
        { "add",              "addUserPresetOverlay_add" },
        { "overwrite",        "overwriteUserPresetOverlay_add" },
        { "delete",           "deleteUserPresetOverlay_delete" },
        { "overwriteDefault", "overwriteDefaultPresetOverlay_overwrite" },
        { "revertDefault",    "revertDefaultPresetOverlay_revert" },
        { "cannotCreate",     nullptr },
    };

    for (auto& row : rows)
    {
        // A fresh dialog and log are made for each pass, so the close from the confirm pass cannot
        // leak into the cancel pass.
        for (bool confirming : { true, false })
        {
            auto dialog = makeDialog (row.dialog, &hub);
            dlgtest::MessageLog log;
            log.listenTo (*dialog);

            // A valid name is typed so the add-type dialog's confirm button is enabled. The
            // surrounding spaces let the trim be checked at the end.
            if (auto* named = dynamic_cast<AddUserPresetOverlay*> (dialog.get()))
                dlgtest::typeName (named->nameEditor, " Fresh name ");

            // The notice has no cancel button, so its cancel pass is skipped with continue.
            juce::Button* button = nullptr;

            if (auto* confirmDialog = dynamic_cast<PresetDialogOverlay*> (dialog.get()))
                button = confirming ? &confirmDialog->confirmButton : &confirmDialog->cancelButton;
            else if (confirming)
                button = &dynamic_cast<CannotCreatePresetOverlay&> (*dialog).okButton;
            else
                continue;

            if (! confirming)
                EXPECT_EQ (button->getButtonText(), "Cancel") << row.dialog;

            // juce::Button::triggerClick is asynchronous, so the loop waits up to 2000 ms for
            // "close". It then runs 20 more ms so any message sent after close would show up in
            // the exact comparison below.
            button->triggerClick();
            ASSERT_TRUE (dlgtest::runMessageLoopUntil ([&] { return log.events.contains ("close"); }, 2000)) << row.dialog;
            dlgtest::runMessageLoop (20);

            // The expected order is the action first, then close. A cancel, or the notice's OK,
            // sends close alone.
            const auto expected = confirming && row.action != nullptr
                                    ? juce::StringArray ("action:" + juce::String (row.action), juce::String ("close"))
                                    : juce::StringArray ({ "close" });
            EXPECT_EQ (log.events, expected) << row.dialog << (confirming ? " confirmed" : " cancelled");

            // A cancelled add dialog keeps no name. A confirmed one keeps the typed name trimmed.
            if (auto* named = dynamic_cast<AddUserPresetOverlay*> (dialog.get()))
                EXPECT_EQ (named->getPresetName(), confirming ? "Fresh name" : "") << row.dialog << ": trimmed";
        }
    }
}

// The notice dialog is left out: it is no PresetDialogOverlay, and the reference dynamic_cast
// would throw std::bad_cast.
TEST_F (PresetDialogsTest, ConfirmTextsAreTheDialogsOwn)
{
    const std::pair<const char*, const char*> rows[] = {
        { "add", "Create preset" }, { "overwrite", "Overwrite preset" }, { "delete", "Yes, Delete" },
        { "overwriteDefault", "Yes, overwrite" }, { "revertDefault", "Yes, Delete" },
    };

    for (auto& [which, text] : rows)
    {
        auto dialog = makeDialog (which, &hub);
        EXPECT_EQ (dynamic_cast<PresetDialogOverlay&> (*dialog).confirmButton.getButtonText(), text) << which;
    }
}

// Each case builds a new overlay inside a VNLDialog window, so Return travels from the field up
// through the real parents.
TEST_F (PresetDialogsTest, ReturnRunsTheConfirmButtonsChecksAndConfirmsOnce)
{
    struct Case { const char* typed; bool confirms; };
    const Case cases[] = {
        { "   ",    false },   // blank
        { "WARM",   false },   // taken, letter case aside
        { " Lead ", true },
    };

    for (auto& c : cases)
    {
        auto* dialog = new AddUserPresetOverlay ("CREATE USER PRESET", &hub);
        VNLDialog window (dialog->getTitle(), dialog, 1.0f);
        dlgtest::MessageLog log;
        log.listenTo (*dialog);

        dlgtest::typeName (dialog->nameEditor, c.typed);
        dlgtest::pressKey (dialog->nameEditor, juce::KeyPress (juce::KeyPress::returnKey));
        // When Return is refused no close ever arrives, so this wait simply runs out after 300 ms.
        dlgtest::runMessageLoopUntil ([&] { return log.events.contains ("close"); }, 300);
        dlgtest::runMessageLoop (30);

        // A refused Return sends nothing at all, not even close: the dialog stays open.
        const auto expected = c.confirms ? juce::StringArray ({ "action:addUserPresetOverlay_add", "close" })
                                         : juce::StringArray();
        EXPECT_EQ (log.events, expected) << "\"" << c.typed << "\"";
        // On success the stored name is the trimmed typed text, for example " Lead " becomes
        // "Lead". Otherwise it stays empty.
        EXPECT_EQ (dialog->getPresetName(), c.confirms ? juce::String (c.typed).trim() : juce::String()) << c.typed;
    }
}

// The check is repeated when confirm is clicked, not only on each keystroke, so a name taken in
// between is still caught.
TEST_F (PresetDialogsTest, ANameTakenAfterTheLastKeystrokeIsRefusedOnConfirm)
{
    AddUserPresetOverlay dialog ("CREATE USER PRESET", &hub);
    dlgtest::MessageLog log;
    log.listenTo (dialog);

    dlgtest::typeName (dialog.nameEditor, "Snare");
    ASSERT_TRUE (dialog.confirmButton.isEnabled());

    // Meanwhile the name was given to a preset elsewhere (a host program rename, another dialog).
    hub.renamePreset (1, "snare");
    // The button is still enabled from the last keystroke. The click itself has to recheck the
    // hub, and "snare" clashes with "Snare" once letter case is ignored.
    dialog.confirmButton.triggerClick();
    dlgtest::runMessageLoop (60);

    // On refusal nothing is sent, the button turns disabled and no name is stored.
    EXPECT_TRUE (log.events.isEmpty());
    EXPECT_FALSE (dialog.confirmButton.isEnabled());
    EXPECT_TRUE (dialog.getPresetName().isEmpty());
}

TEST_F (PresetDialogsTest, TheDeleteDialogKeepsThePresetItWasOpenedFor)
{
    // A dialog not yet given a preset reports index -1 and an empty name.
    DeleteUserPresetOverlay dialog ("DELETE USER PRESET");
    EXPECT_EQ (dialog.getPresetIndex(), -1);
    EXPECT_TRUE (dialog.getPresetName().isEmpty());

    dialog.setPreset (4, "Snare Room");
    EXPECT_EQ (dialog.getPresetIndex(), 4);
    EXPECT_EQ (dialog.getPresetName(), "Snare Room");
}
