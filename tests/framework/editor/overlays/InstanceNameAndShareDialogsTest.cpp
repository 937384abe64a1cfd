// The rename and share dialogs: their rules, what they send, their layout, and snapshots at the
// three UI scales for a person to look at.

#include "DialogTestSupport.h"

#include "framework/editor/lookandfeel/LookTestSupport.h"
#include "framework/editor/PastedStateText.h"
#include "framework/editor/UrlLauncher.h"
#include "framework/editor/overlays/EditInstanceNameOverlay.h"
#include "framework/editor/overlays/SharePresetOverlay.h"
#include "framework/editor/overlays/VNLDialog.h"
#include "framework/processor/ConfigTestProfile.h"
#include "framework/processor/TestProcessor.h"

namespace
{
    // Snapshots are compared against files in the folder named by the VNL_DIALOG_SNAPSHOT_DIR
    // definition.
    const juce::File snapshotFolder { VNL_DIALOG_SNAPSHOT_DIR };
    // The root tag must match the id passed to PastedStateText::read below, or the pasted code
    // would not be read back.
    const juce::String state ("<VNLKavorXQ Gain=\"-3.0 dB\" Mode=\"Precise\" Mix=\"10.0 %\"/>");

    class InstanceNameDialogTest : public ::testing::Test
    {
    protected:
        // Declared before the processors, so it is constructed before them and destroyed after
        // them.
        ConfigTestProfile profile;
        proctest::TestProcessor processor;
        // A second instance, so that one name is taken by someone other than the renamed
        // processor.
        proctest::TestProcessor other;

        void SetUp() override
        {
            processor.setInstanceName ("Vocal Bus", false);
            other.setInstanceName ("Drum Bus 2", false);
        }
    };

    /** Types text into a field as the keyboard would (input rules apply) and lets the field's
        asynchronous change notification arrive. */
    void type (juce::TextEditor& field, const juce::String& text)
    {
        dlgtest::runMessageLoop (30);   // a user types only once the dialog is up
        field.selectAll();
        // insertTextAtCaret runs the field's input filter and length limit, unlike setText, so the
        // dialog's character rules apply.
        field.insertTextAtCaret (text);
        // The field reports changes asynchronously; without this wait the confirm button would not
        // yet reflect the typed text.
        dlgtest::runMessageLoop (30);
    }
}

TEST_F (InstanceNameDialogTest, OpensWithTheCurrentNameAndRenamesOnlyToAFreeName)
{
    EditInstanceNameOverlay dialog ("RENAME INSTANCE", processor);
    // Lets the dialog finish its startup messages before its field is read.
    dlgtest::runMessageLoop (30);

    EXPECT_EQ (dialog.getNameEditor().getText(), "Vocal Bus");
    // Confirm is enabled only for a name that no instance holds, the renamed instance's own name
    // included.
    EXPECT_FALSE (dialog.getConfirmButton().isEnabled()) << "its own name is taken";

    // The last case shows a 32-character limit: three runs of ten digits plus "01". In the fifth,
    // removing <, >, & and the quotes leaves the two blanks around & in place.
    const struct { const char* typed; const char* shown; bool enabled; } cases[] = {
        { "Drum Bus 2", "Drum Bus 2", false },        // another instance's
        { "", "", false },
        { "Bass", "Bass", true },
        { "drum bus 2", "drum bus 2", true },         // names differ by case
        { "Lead <voc> & \"x\"", "Lead voc  x", true },   // characters a name may not hold are not taken
        { "0123456789012345678901234567890123456789", "01234567890123456789012345678901", true },
    };

    for (const auto& c : cases)
    {
        // Each case replaces the whole previous text, because type selects all before inserting.
        type (dialog.getNameEditor(), c.typed);
        EXPECT_EQ (dialog.getNameEditor().getText(), c.shown) << c.typed;
        EXPECT_EQ (dialog.getConfirmButton().isEnabled(), c.enabled) << c.typed;
    }
}

TEST_F (InstanceNameDialogTest, ConfirmRenamesFirstThenCloses)
{
    EditInstanceNameOverlay dialog ("RENAME INSTANCE", processor);
    dlgtest::MessageLog log;
    log.listenTo (dialog);

    type (dialog.getNameEditor(), "  Bass  ");
    ASSERT_TRUE (dialog.getConfirmButton().isEnabled());
    dialog.getConfirmButton().triggerClick();
    // The click is delivered asynchronously, so the loop runs before the name and the log are
    // checked.
    dlgtest::runMessageLoop (50);

    EXPECT_EQ (processor.getInstanceName(), "Bass");
    // The rename action comes before close, and the processor already holds the new name when both
    // have arrived.
    EXPECT_EQ (log.events, juce::StringArray ({ "action:editInstanceNamerOverlay_rename", "close" }));
}

TEST_F (InstanceNameDialogTest, ReturnRenamesAnyNameByTheProcessorsRuleAndCancelOnlyCloses)
{
    {
        // Taken, and ending in a number: the processor makes it unique from before its last blank.
        EditInstanceNameOverlay dialog ("RENAME INSTANCE", processor);
        type (dialog.getNameEditor(), "Drum Bus 2");
        ASSERT_FALSE (dialog.getConfirmButton().isEnabled());

        // Return renames even though confirm is disabled, and it leaves a taken name to the
        // processor's own rule instead of refusing it.
        dialog.getNameEditor().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        dlgtest::runMessageLoop (50);
        // Everything before the last blank ("Drum Bus") is kept and "(1)" is added, while the
        // other instance keeps "Drum Bus 2".
        EXPECT_EQ (processor.getInstanceName(), "Drum Bus (1)");
        EXPECT_EQ (other.getInstanceName(), "Drum Bus 2");
    }

    {
        // This block depends on the first block's rename: the name it expects to see unchanged is
        // "Drum Bus (1)".
        EditInstanceNameOverlay dialog ("RENAME INSTANCE", processor);
        dlgtest::MessageLog log;
        log.listenTo (dialog);
        type (dialog.getNameEditor(), "Keys");

        dialog.getCancelButton().triggerClick();
        dlgtest::runMessageLoop (50);
        EXPECT_EQ (processor.getInstanceName(), "Drum Bus (1)");
        // Cancel sends only close; the typed "Keys" never reaches the processor.
        EXPECT_EQ (log.events, juce::StringArray ("close"));
    }
}

TEST (ShareDialog, TheNameGoesIntoTheCodeOnceAndComesOutOfAPaste)
{
    SharePresetOverlay dialog ("SHARE PRESET");
    // The state is set before any typing, so each typed name is combined with this state.
    dialog.setStateText (state);
    dlgtest::runMessageLoop (30);
    EXPECT_EQ (dialog.getCodeEditor().getText(), state);

    for (const auto* name : { "A", "AB", "Bass (2)" })
    {
        type (dialog.getNameEditor(), name);

        const auto code = dialog.getCodeEditor().getText();
        // The shown code and getStateText agree, so copy and mail use exactly what the user sees.
        EXPECT_EQ (code, dialog.getStateText());
        // Equal first and last positions mean the name marker is not repeated after several
        // renames in a row.
        EXPECT_EQ (code.indexOf ("_preset_name"), code.lastIndexOf ("_preset_name")) << code;

        // Reading the code back with the id yields both the name and the values, and toText must
        // give back the original state exactly.
        const auto pasted = PastedStateText::read (code, "VNLKavorXQ");
        ASSERT_NE (pasted.values, nullptr) << code;
        EXPECT_EQ (pasted.presetName, name);
        EXPECT_EQ (PastedStateText::toText (*pasted.values), state);
    }

    // Deleting the name gives the plain state back.
    type (dialog.getNameEditor(), "");
    // With an empty name, no marker is added and the code is the unchanged state.
    EXPECT_EQ (dialog.getCodeEditor().getText(), state);
}

TEST (ShareDialog, CopyAndMailLeaveTheDialogOpen)
{
    SharePresetOverlay dialog ("SHARE PRESET");
    dialog.setStateText (state);
    type (dialog.getNameEditor(), "Bass (2)");

    dlgtest::MessageLog log;
    // Logging starts only after typing, so that only the buttons' own messages are counted.
    log.listenTo (dialog);

    dialog.getCopyButton().triggerClick();
    dlgtest::runMessageLoop (30);
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), dialog.getCodeEditor().getText());
    // After copying, the whole code is selected: the highlighted range runs from 0 to the last
    // character.
    EXPECT_EQ (dialog.getCodeEditor().getHighlightedRegion(), juce::Range<int> (0, dialog.getCodeEditor().getTotalNumChars()));

    juce::Array<juce::URL> mails;
    {
        // For this scope, URLs are collected here instead of being opened; the next line's check
        // of a single URL relies on that.
        const UrlLauncher::ScopedOpenerForTests opener ([&mails] (const juce::URL& url)
                                                         {
                                                             mails.add (url);
                                                             return true;
                                                         });
        dialog.getMailButton().triggerClick();
        dlgtest::runMessageLoop (30);
    }

    ASSERT_EQ (mails.size(), 1);
    // toString (true) keeps the query, which holds the subject and body.
    const auto address = mails[0].toString (true);
    EXPECT_TRUE (UrlLauncher::isSafeAddress (address)) << address;
    EXPECT_TRUE (address.startsWith ("mailto:?subject=VNL%20Kavor%20XQ%20Preset&body=")) << address;

    // removeEscapeChars undoes the %xx escapes so that the body can be compared as plain text.
    const auto body = juce::URL::removeEscapeChars (address.fromFirstOccurrenceOf ("&body=", false, false));
    EXPECT_EQ (body, "This e-mail contains a VNL Kavor XQ Preset. To load it, just copy and paste the code below into a "
                     "VNL Kavor XQ instance.\n\n-------- copy code below this line --------\n\n"
                     + dialog.getStateText()
                     + "\n\n-------- copy code above this line --------\n\n\n");
    // Neither copy nor mail sends an action or close, so the dialog stays open.
    EXPECT_TRUE (log.events.isEmpty()) << log.events.joinIntoString (", ");
}

TEST (InstanceNameAndShareDialogs, LayoutAtScaleOne)
{
    ConfigTestProfile profile;
    proctest::TestProcessor processor;
    EditInstanceNameOverlay rename ("RENAME INSTANCE", processor);
    SharePresetOverlay share ("SHARE PRESET");

    EXPECT_EQ (rename.getBounds(), juce::Rectangle<int> (0, 0, 360, 140));
    EXPECT_EQ (rename.getNameEditor().getBounds(), juce::Rectangle<int> (114, 66, 230, 20));
    // Confirm ends at x 346, 14 px from the dialog's right edge, with cancel 2 px to its left.
    EXPECT_EQ (rename.getConfirmButton().getBounds(), juce::Rectangle<int> (226, 102, 120, 26));
    EXPECT_EQ (rename.getCancelButton().getBounds(), juce::Rectangle<int> (144, 102, 80, 26));

    EXPECT_EQ (share.getBounds(), juce::Rectangle<int> (0, 0, 440, 370));
    EXPECT_EQ (share.getNameEditor().getBounds(), juce::Rectangle<int> (15, 75, 410, 20));
    // Copy and mail are each 197 wide with a 15 px gap between them (212 to 227).
    EXPECT_EQ (share.getCopyButton().getBounds(), juce::Rectangle<int> (15, 329, 197, 26));
    EXPECT_EQ (share.getMailButton().getBounds(), juce::Rectangle<int> (227, 329, 197, 26));
    EXPECT_EQ (share.getCodeEditor().getBounds(), juce::Rectangle<int> (12, 104, 416, 215));
}

TEST (InstanceNameAndShareDialogs, SnapshotsAtTheThreeScales)
{
    ConfigTestProfile profile;
    proctest::TestProcessor processor;
    processor.setInstanceName ("Vocal Bus (2)", false);

    // The editor makes the overlay look its default, so windows draw their frame with it.
    LookAndFeelOverlay editorLook;
    // editorLook is a local object, so the default is cleared on the test's last line before it is
    // destroyed.
    juce::LookAndFeel::setDefaultLookAndFeel (&editorLook);

    // 24 repeats make the code long enough to fill the code field.
    const auto longState = "<VNLKavorXQ " + juce::String::repeatedString ("Threshold=\"-12.5 dB\" Ratio=\"4.0\" ", 24) + "/>";

    for (auto scale : dlgtest::scales)
    {
        const auto suffix = "_" + LookTestSupport::scaleName (scale);
        // The scale is set on the look before any dialog is built, so frame and title draw at that
        // scale.
        editorLook.scale = scale;
        // At scale 1.5: int (45.75) = 45.
        const auto titleHeight = (int) (30.5f * scale);

        {
            auto* overlay = new EditInstanceNameOverlay ("RENAME INSTANCE", processor);
            VNLDialog dialog ("RENAME INSTANCE", overlay, scale);
            dlgtest::runMessageLoop (20);
            const auto image = dialog.createComponentSnapshot (dialog.getLocalBounds(), true, 1.0f);
            // At 1.25 the expected size is int (450.625) + 2 = 452 wide, and int (175.625) + int
            // (38.125) + 2 = 215 high.
            LookTestSupport::checkSnapshot (image, (int) (360.5f * scale) + 2, (int) (140.5f * scale) + titleHeight + 2,
                                            snapshotFolder, "rename-instance" + suffix);
        }

        {
            // As the editor does it: the state first, then the dialog at the editor's scale.
            auto* overlay = new SharePresetOverlay ("SHARE PRESET");
            overlay->setStateText (longState);
            VNLDialog dialog ("SHARE PRESET", overlay, scale);
            // Typing happens after the dialog exists, and type first runs the loop as a user would
            // wait.
            type (overlay->getNameEditor(), "Bass (2)");
            const auto image = dialog.createComponentSnapshot (dialog.getLocalBounds(), true, 1.0f);
            LookTestSupport::checkSnapshot (image, (int) (440.5f * scale) + 2, (int) (370.5f * scale) + titleHeight + 2,
                                            snapshotFolder, "share-preset" + suffix);
        }
    }

    // Restores JUCE's own default before editorLook goes out of scope.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
