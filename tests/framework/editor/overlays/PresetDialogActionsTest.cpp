// The preset dialogs in a real editor: a menu item opens its dialog, the user types and confirms,
// and the editor performs the action on the hub. Each case checks the hub, the configuration
// file, the undo history and what the host heard.

#include "PresetDialogTestSupport.h"

#include "framework/editor/HostChangeLog.h"
#include "framework/editor/ScopedFullDisk.h"
#include "framework/editor/overlays/AddUserPresetOverlay.h"
#include "framework/editor/overlays/CannotCreatePresetOverlay.h"
#include "framework/editor/overlays/DeleteUserPresetOverlay.h"
#include "framework/editor/overlays/OverwriteDefaultPresetOverlay.h"
#include "framework/editor/overlays/OverwriteUserPresetOverlay.h"
#include "framework/editor/overlays/PresetDialogOverlay.h"
#include "framework/editor/overlays/RevertDefaultPresetOverlay.h"
#include "framework/params/ParamHub.h"
#include "framework/params/ParamManager.h"
#include "framework/params/Parameter.h"
#include "framework/processor/ConfigTestProfile.h"
#include "support/HostEditor.h"

#include <functional>
#include <optional>

using namespace edtest;

namespace
{
    // Index of the first user slot in the test bank. Lower indices hold slot 0 and the factory
    // presets.
    constexpr int firstUser = proctest::firstUserSlot;
    constexpr int userNumberBase = 1000;   // user slots are numbered 1000.. in the file, slot 0 is 1

    // The factory bank's gains (dB) of Default and Warm.
    constexpr double defaultGain = -3.0;
    constexpr double warmGain = 2.5;

    /** A preset entry of the configuration file, read as another program would read the file. */
    struct FileEntry
    {
        juce::String name;
        // An entry without a _Deleted_ attribute reads as not deleted; a deleted entry keeps its
        // other attributes in the file.
        bool deleted = false;
        // The gain attribute holds a display text, which getDoubleAttribute parses into decibels.
        double gain = 0.0;
    };

    // Members are built in declaration order. The host editor needs the processor, editor is a
    // dynamic_cast of the host's editor (a reference cast, which throws if that editor is not a
    // TestEditor), and hostLog listens to the processor.
    class PresetDialogActionsTest : public ::testing::Test
    {
    public:
        ConfigTestProfile profile;
        EditorTestProcessor processor;
        HostEditor host { processor };
        TestEditor& editor = dynamic_cast<TestEditor&> (*host);
        ParamHub& hub = processor.getHub();
        ParamManager& bank = hub.getParamManager();
        HostChangeLog hostLog { processor };

        void TearDown() override
        {
            // Any dialog a test leaves open is closed before the fixture's members are destroyed.
            editor.closeDialog();
        }

        // The gain parameter's index as the host sees it, which is the key hostLog uses.
        int gainPosition() const   { return hub.getHostPosition (proctest::gain); }
        double gain() const        { return hub.getValue (proctest::gain); }
        int undoCount() const      { return hub.getUndoHistory().undoCount(); }

        /** A gesture in the editor, far enough from the last one to be an undo step of its own. */
        void setGain (double decibels)
        {
            // Sleeping past ParamHub::mergeWindowMs, plus 10 ms, keeps this edit from being merged
            // into the previous gesture's undo step.
            juce::Thread::sleep ((int) ParamHub::mergeWindowMs + 10);
            processor.setParameterFromEditor (proctest::gain, hub.getNormalisedForValue (proctest::gain, decibels));
        }

        template <typename Dialog>
        Dialog* open (int menuItemId)
        {
            // Goes through the same handler the preset box's menu result reaches. The cast gives
            // nullptr both when no dialog opened and when one of another class did, so callers
            // assert on it.
            editor.handleMenuResult (menuItemId);
            return dynamic_cast<Dialog*> (editor.getDialogOverlay());
        }

        static void type (AddUserPresetOverlay& dialog, const juce::String& text)
        {
            dlgtest::typeName (dialog.nameEditor, text);
        }

        /** Clicks the dialog's confirm button and waits until the editor has closed it. */
        bool confirm (juce::Button& button)
        {
            // A disabled button is not clicked and the call returns false, so
            // ASSERT_TRUE(confirm(...)) fails on a dialog that refuses its input.
            if (! button.isEnabled())
                return false;

            button.triggerClick();
            // Returns false if the dialog is still open after 3000 ms of message loop.
            return runMessageLoopUntil ([this] { return editor.getDialogOverlay() == nullptr; }, 3000);
        }

        std::optional<FileEntry> fileEntry (int number) const
        {
            // The file is parsed again on each call, so the result shows what is on disk at that
            // moment; an unreadable or missing file gives an empty result.
            const auto xml = juce::parseXML (hub.getConfigFile());

            if (xml == nullptr)
                return {};

            if (auto* presets = xml->getChildByName ("presets"))
            {
                for (auto* entry : presets->getChildWithTagNameIterator ("preset"))
                {
                    // Entries without _No_ read as -1, which no test asks for. Slot 0 is numbered
                    // 1, factory index i is numbered i + 1, and user slots start at 1000.
                    if (entry->getIntAttribute ("_No_", -1) != number)
                        continue;

                    FileEntry found;
                    found.name = entry->getStringAttribute ("_Name_");
                    found.deleted = entry->getIntAttribute ("_Deleted_", 0) != 0;

                    found.gain = entry->getDoubleAttribute ("Gain");   // values by parameter id, as display texts

                    return found;
                }
            }

            // Returns the first matching entry; no presets element, or no entry with that number,
            // gives an empty result.
            return {};
        }

        juce::String fileText() const   { return hub.getConfigFile().loadFileAsString(); }
    };
}

//==============================================================================
TEST_F (PresetDialogActionsTest, MenuItemsOpenTheirDialogs)
{
    setGain (1.0);
    // Kick is stored in the second user slot with gain 1.0 and becomes the current preset, so the
    // overwrite and delete items have something to act on.
    hub.storePreset (firstUser + 1, "Kick");   // a user preset in use is current

    struct Row { int id; const char* title; std::function<bool (WindowOverlay*)> isRightClass; };

    // The create check also rules out OverwriteUserPresetOverlay, because that class is itself an
    // AddUserPresetOverlay; the rename case further down casts it to one.
    const Row rows[] = {
        { 2, "CREATE USER PRESET",       [] (WindowOverlay* o) { return dynamic_cast<AddUserPresetOverlay*> (o) != nullptr
                                                                   && dynamic_cast<OverwriteUserPresetOverlay*> (o) == nullptr; } },
        { 3, "OVERWRITE USER PRESET",    [] (WindowOverlay* o) { return dynamic_cast<OverwriteUserPresetOverlay*> (o) != nullptr; } },
        { 4, "DELETE USER PRESET",       [] (WindowOverlay* o) { return dynamic_cast<DeleteUserPresetOverlay*> (o) != nullptr; } },
        { 8, "OVERWRITE DEFAULT PRESET", [] (WindowOverlay* o) { return dynamic_cast<OverwriteDefaultPresetOverlay*> (o) != nullptr; } },
        { 9, "REVERT DEFAULT PRESET",    [] (WindowOverlay* o) { return dynamic_cast<RevertDefaultPresetOverlay*> (o) != nullptr; } },
    };

    for (auto& row : rows)
    {
        // As the preset box's menu delivers its result.
        editor.getPresetBox().onMenuResult (row.id);
        // Calling onMenuResult directly takes the same route as a choice made in the real menu.
        auto* overlay = editor.getDialogOverlay();
        ASSERT_NE (overlay, nullptr) << row.id;
        EXPECT_EQ (overlay->getTitle(), row.title) << row.id;
        EXPECT_TRUE (row.isRightClass (overlay)) << row.id;
        ASSERT_NE (editor.getDialog(), nullptr);
        EXPECT_EQ (editor.getDialog()->getName(), row.title) << row.id << ": the window's title";
        // Each row closes its dialog, so the next row starts with none open.
        editor.closeDialog();
    }

    // The overwrite and delete dialogs are filled in with the current user preset.
    auto* overwrite = open<OverwriteUserPresetOverlay> (3);
    ASSERT_NE (overwrite, nullptr);
    // The name field is prefilled with the current user preset's name, which makes the confirm
    // button enabled without any typing.
    EXPECT_EQ (overwrite->nameEditor.getText(), "Kick");
    EXPECT_EQ (overwrite->getPresetIndex(), firstUser + 1);
    EXPECT_TRUE (overwrite->confirmButton.isEnabled());

    auto* remove = open<DeleteUserPresetOverlay> (4);
    ASSERT_NE (remove, nullptr);
    EXPECT_EQ (remove->getPresetName(), "Kick");
    EXPECT_EQ (remove->getPresetIndex(), firstUser + 1);
    // The delete dialog is closed here; the overwrite dialog opened above was replaced when this
    // one opened.
    editor.closeDialog();

    // Ids of no preset item open nothing.
    for (int id : { 0, 10, 23, 98, 100 })
    {
        // 0 is what a dismissed JUCE popup menu returns, and the other ids fall outside the preset
        // items.
        editor.handleMenuResult (id);
        EXPECT_EQ (editor.getDialogOverlay(), nullptr) << id;
    }
}

TEST_F (PresetDialogActionsTest, AFactoryPresetIsNeverOverwrittenRenamedOrDeleted)
{
    hub.selectPreset (1);   // Warm, a factory preset
    setGain (6.0);
    // The file as it stood before the user preset was stored, used at the end to prove that the
    // store did write.
    const auto before = fileText();

    for (int id : { 3, 4 })
    {
        editor.handleMenuResult (id);
        EXPECT_EQ (editor.getDialogOverlay(), nullptr) << id << ": no dialog for a factory preset";
    }

    // A dialog opened for a user preset while the host switches to a factory preset meanwhile.
    hub.storePreset (firstUser, "Bass");
    const auto stored = fileText();
    auto* dialog = open<OverwriteUserPresetOverlay> (3);
    ASSERT_NE (dialog, nullptr);
    type (*dialog, "Renamed");
    // The host switches to the factory preset Warm while the overwrite dialog, opened for Bass, is
    // still showing.
    processor.setCurrentProgram (1);
    // The confirmation still closes the dialog, but it must neither rename Warm nor rewrite Bass.
    ASSERT_TRUE (confirm (dialog->confirmButton));

    EXPECT_EQ (bank.getCurrentPresetIndex(), 1);
    EXPECT_EQ (bank.getPresetName (1), "Warm");
    EXPECT_EQ (bank.getPresetName (firstUser), "Bass");
    // Warm's index 1 would be file number 2; no entry may appear there.
    EXPECT_FALSE (fileEntry (2).has_value()) << "no entry under a factory preset's number";
    EXPECT_EQ (fileText(), stored);
    // Because the store did change the file, the equality just above really shows that the
    // confirmation wrote nothing.
    EXPECT_NE (before, stored);
}

TEST_F (PresetDialogActionsTest, TheDeleteDialogDeletesOnlyThePresetItWasOpenedFor)
{
    hub.storePreset (firstUser, "Alpha");
    setGain (5.0);
    hub.storePreset (firstUser + 1, "Beta");

    auto* dialog = open<DeleteUserPresetOverlay> (4);
    ASSERT_NE (dialog, nullptr);
    // The dialog is tied to Beta, which was current when it opened.
    EXPECT_EQ (dialog->getPresetIndex(), firstUser + 1);

    // The host selects the other user preset before the user confirms.
    processor.setCurrentProgram (firstUser);
    // The host has switched to Alpha before the user confirms.
    ASSERT_EQ (bank.getCurrentPresetIndex(), firstUser);
    const auto before = fileText();
    // The dialog closes, but since the current preset is no longer the one it was opened for,
    // neither slot is deleted.
    ASSERT_TRUE (confirm (dialog->confirmButton));

    EXPECT_TRUE (bank.getWorkingSlot (firstUser).isInUse());
    EXPECT_TRUE (bank.getWorkingSlot (firstUser + 1).isInUse());
    EXPECT_EQ (bank.getCurrentPresetIndex(), firstUser);
    EXPECT_EQ (fileText(), before) << "nothing deleted in the file";

    // Opened again for the current preset, it deletes that one.
    dialog = open<DeleteUserPresetOverlay> (4);
    // This time the dialog is tied to Alpha, the current preset.
    ASSERT_NE (dialog, nullptr);
    ASSERT_TRUE (confirm (dialog->confirmButton));
    EXPECT_FALSE (bank.getWorkingSlot (firstUser).isInUse());
    EXPECT_TRUE (bank.getWorkingSlot (firstUser + 1).isInUse());
    // Alpha's entry, number 1000, stays in the file and is marked deleted rather than removed.
    ASSERT_TRUE (fileEntry (userNumberBase).has_value());
    EXPECT_TRUE (fileEntry (userNumberBase)->deleted);
    // Beta's entry, number 1001, is dereferenced without a check; the store above put it there.
    EXPECT_FALSE (fileEntry (userNumberBase + 1)->deleted);
}

TEST_F (PresetDialogActionsTest, AnEntryAnotherInstanceReplacedIsLeftAloneAndTheUserIsTold)
{
    // This editor shows "X" in the first user slot. Another instance (a second track's) deletes
    // "X" and saves "Y", which takes the freed slot; confirming the dialog here must not touch "Y".
    struct Case
    {
        const char* label;
        int menuItem;
        // Returns the confirm button of the open overlay, cast to the class the menu item opens.
        std::function<juce::Button& (WindowOverlay&)> confirmButton;
    };

    const Case cases[] = {
        { "delete", 4, [] (WindowOverlay& o) -> juce::Button& { return dynamic_cast<DeleteUserPresetOverlay&> (o).confirmButton; } },
        { "overwrite", 3, [] (WindowOverlay& o) -> juce::Button& { return dynamic_cast<OverwriteUserPresetOverlay&> (o).confirmButton; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // Removing the configuration file gives each case the same starting point, with only X
        // stored.
        profile.getFile ("VNL Kavor XQ.conf").deleteFile();
        hub.selectPreset (0);
        hub.refreshUserPresets();
        setGain (1.0);
        ASSERT_EQ (hub.storePreset (firstUser, "X"), ParamHub::PresetFileResult::done);

        {
            // The other instance exists only inside this block, so it is destroyed before this
            // editor acts.
            EditorTestProcessor other;
            auto& otherHub = other.getHub();
            otherHub.selectPreset (firstUser);
            ASSERT_EQ (otherHub.getCurrentPresetName(), "X");
            ASSERT_EQ (otherHub.deleteCurrentUserPreset(), ParamHub::PresetFileResult::done);
            // Y reuses the slot that deleting X freed, so it is written under the same file
            // number, 1000.
            ASSERT_EQ (otherHub.storePreset (firstUser, "Y"), ParamHub::PresetFileResult::done);
        }

        const auto before = fileEntry (userNumberBase);
        ASSERT_TRUE (before.has_value());
        ASSERT_EQ (before->name, "Y");
        // This instance has not reread the file, so its list still names X.
        ASSERT_EQ (bank.getWorkingSlot (firstUser).getName(), "X") << "this instance has not looked at the file since";

        setGain (7.0);
        auto* dialog = open<WindowOverlay> (c.menuItem);
        ASSERT_NE (dialog, nullptr);
        // Confirming must check the file's current entry and find that it no longer holds X.
        ASSERT_TRUE (confirm (c.confirmButton (*dialog)));

        const auto after = fileEntry (userNumberBase);
        ASSERT_TRUE (after.has_value());
        EXPECT_EQ (after->name, "Y");
        EXPECT_FALSE (after->deleted);
        // Y's stored gain is unchanged, so this instance's 7.0 did not land on the other
        // instance's preset.
        EXPECT_EQ (after->gain, before->gain) << "the other instance's values were overwritten";

        auto* banner = editor.getInfoBanner();
        ASSERT_NE (banner, nullptr) << "the user was not told";
        EXPECT_EQ (banner->getText(), "The preset list was changed in another instance. The list has been updated.");
        // The list is reread from the file, so the slot now shows Y.
        EXPECT_EQ (bank.getWorkingSlot (firstUser).getName(), "Y") << "the list does not show the file's preset";
        EXPECT_NEAR (gain(), 7.0, 1.0e-4) << "the live values must stay as the user set them";
        // The banner is hidden so that the next case checks a banner of its own.
        editor.hideInfoBanner();
    }
}

TEST_F (PresetDialogActionsTest, NoFreeUserSlotShowsTheNoticeInstead)
{
    EXPECT_EQ (VantrelLabsEditor::getUserPresetCount (hub), proctest::userSlotCount);
    // With every user slot free, the first one is offered.
    EXPECT_EQ (VantrelLabsEditor::findFreeUserPresetSlot (hub), firstUser);

    for (int i = 0; i < proctest::userSlotCount; ++i)
    {
        auto* dialog = open<AddUserPresetOverlay> (2);
        ASSERT_NE (dialog, nullptr) << i;
        type (*dialog, "Preset " + juce::String (i));
        ASSERT_TRUE (confirm (dialog->confirmButton)) << i;
        // Each confirmed create takes the lowest free slot, so preset i lands in firstUser + i.
        EXPECT_EQ (bank.getCurrentPresetIndex(), firstUser + i);
    }

    // -1 means no user slot is free.
    EXPECT_EQ (VantrelLabsEditor::findFreeUserPresetSlot (hub), -1);
    const auto before = fileText();

    // Menu item 2 now opens the notice in place of the create dialog.
    auto* notice = open<CannotCreatePresetOverlay> (2);
    ASSERT_NE (notice, nullptr);
    EXPECT_EQ (notice->getTitle(), "ALL USER PRESET SLOTS IN USE");

    // Records the messages the notice sends; OK must send only "close".
    dlgtest::MessageLog log;
    log.listenTo (*notice);
    notice->okButton.triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([this] { return editor.getDialogOverlay() == nullptr; }, 3000));
    EXPECT_EQ (log.events, juce::StringArray ({ "close" }));
    EXPECT_EQ (fileText(), before);

    // A slot taken after the create dialog opened: its confirmation stores nothing.
    auto* lateDialog = new AddUserPresetOverlay ("CREATE USER PRESET", &hub);
    // The dialog is built directly, which gets round the menu's free-slot check; showOverlay takes
    // ownership through the unique_ptr.
    editor.showOverlay (std::unique_ptr<WindowOverlay> (lateDialog));
    type (*lateDialog, "One Too Many");
    // The confirmation closes the dialog but must store nothing, because no slot is free.
    ASSERT_TRUE (confirm (lateDialog->confirmButton));
    EXPECT_EQ (fileText(), before);
    EXPECT_FALSE (hub.hasPresetNamed ("One Too Many"));
}

//==============================================================================
namespace
{
    struct ActionExpectation
    {
        // Slot index expected to be current after the action; indices below firstUser are slot 0
        // or factory presets.
        int current;
        const char* currentName;
        int fileNumber;            // the file entry to check
        const char* fileName;      // nullptr: no such entry
        bool fileDeleted;
        // Gain expected in the file entry, in dB.
        double fileGain;
        // Gain expected in the live parameters afterwards, in dB.
        double liveGain;
        int undoSteps;             // added by the action; -1: not checked
        // Whether the host must hear a change of the gain parameter.
        bool hostHearsGain;
        int modified;              // the hub's modified flag afterwards; -1: not checked
    };

    struct ActionRow
    {
        const char* name;
        std::function<void (PresetDialogActionsTest&)> setUp;
        int menuId;
        // A leading and trailing space, as in " Bass ", has to be trimmed away before storing.
        const char* typed;         // nullptr: the name field is left as it is (or there is none)
        ActionExpectation expected;
    };

    void storeBass (PresetDialogActionsTest& t)
    {
        // The gain is set to 4.5 before the store, so that Bass's file entry holds 4.5.
        t.setGain (4.5);
        t.hub.storePreset (firstUser, "Bass");
    }

    // Worked rows. DeleteTheUserPreset keeps entry 1000 marked deleted with its 4.5, returns to
    // Default and moves the live gain to -3.0, which the host hears. RevertTheDefault marks entry
    // 1 deleted, loads -3.0 and adds one undo step. ResetToTheOriginalState restores Warm's 2.5
    // with one undo step and writes no entry 2. Renaming adds one undo step, overwriting under the
    // same name adds none.
    const ActionRow actionRows[] = {
        { "StoreANewUserPreset", [] (auto& t) { t.setGain (4.5); }, 2, " Bass ",
          { firstUser, "Bass", userNumberBase, "Bass", false, 4.5, 4.5, 0, false, -1 } },
        { "OverwriteUnderTheSameName", [] (auto& t) { storeBass (t); t.setGain (7.0); }, 3, nullptr,
          { firstUser, "Bass", userNumberBase, "Bass", false, 7.0, 7.0, 0, false, 0 } },
        { "OverwriteAndRename", [] (auto& t) { storeBass (t); t.setGain (-1.5); }, 3, "Sub Bass",
          { firstUser, "Sub Bass", userNumberBase, "Sub Bass", false, -1.5, -1.5, 1, false, 0 } },
        { "DeleteTheUserPreset", storeBass, 4, nullptr,
          { 0, "Default", userNumberBase, "Bass", true, 4.5, defaultGain, -1, true, 0 } },
        { "SaveAsTheDefault", [] (auto& t) { t.hub.selectPreset (1); t.setGain (6.0); }, 8, nullptr,
          { 0, "Default", 1, "Default", false, 6.0, 6.0, 0, false, -1 } },
        { "RevertTheDefault", [] (auto& t) { t.setGain (6.0); t.hub.saveAsDefaultPreset(); }, 9, nullptr,
          { 0, "Default", 1, "Default", true, 6.0, defaultGain, 1, true, -1 } },
        { "ResetToTheOriginalState", [] (auto& t) { t.hub.selectPreset (1); t.setGain (-6.0); }, 1, nullptr,
          { 1, "Warm", 2, nullptr, false, 0.0, warmGain, 1, true, 0 } },
    };

    // gtest prints a parameter through PrintTo, so failure messages show the row's name instead of
    // its raw bytes.
    void PrintTo (const ActionRow& row, std::ostream* out)   { *out << row.name; }

    class PresetActionTable : public PresetDialogActionsTest,
                              public ::testing::WithParamInterface<ActionRow>
    {
    };
}

TEST_P (PresetActionTable, DrivesTheHubTheFileTheHistoryAndTheHost)
{
    const auto& row = GetParam();
    const auto& want = row.expected;

    // Runs the row's setup, including any gestures and stores.
    row.setUp (*this);
    // Pending messages from the setup are handled before the host log is cleared and the undo
    // steps are counted, so none of them are credited to the action.
    runMessageLoop (20);
    hostLog.clear();
    const auto stepsBefore = undoCount();

    editor.handleMenuResult (row.menuId);

    // If the menu item opens a dialog it is filled in and confirmed; otherwise the item acted on
    // its own, and only its effects are checked.
    if (auto* overlay = editor.getDialogOverlay())
    {
        // Only name dialogs are typed into, and only when the row gives text; otherwise the
        // prefilled name stays.
        if (auto* named = dynamic_cast<AddUserPresetOverlay*> (overlay); named != nullptr && row.typed != nullptr)
            type (*named, row.typed);

        // Every dialog reached here has a PresetDialogOverlay base with a confirmButton.
        auto* dialog = dynamic_cast<PresetDialogOverlay*> (overlay);
        ASSERT_NE (dialog, nullptr);
        ASSERT_TRUE (confirm (dialog->confirmButton)) << "the dialog is confirmed and closed";
    }

    EXPECT_EQ (bank.getCurrentPresetIndex(), want.current);
    EXPECT_EQ (hub.getCurrentPresetName(), want.currentName);
    // A user slot that is current must be in use; slot 0 and the factory presets are exempt.
    EXPECT_TRUE (bank.getWorkingSlot (want.current).isInUse() || want.current < firstUser);
    EXPECT_NEAR (gain(), want.liveGain, 0.01);

    if (want.modified >= 0)
        EXPECT_EQ (hub.getModifiedFlag(), want.modified == 1) << "what the user sees is the preset as stored";

    const auto entry = fileEntry (want.fileNumber);
    // The entry must exist exactly when the row names one; when the row gives nullptr, no entry
    // may exist under that number.
    ASSERT_EQ (entry.has_value(), want.fileName != nullptr) << "entry " << want.fileNumber;

    if (entry.has_value())
    {
        EXPECT_EQ (entry->name, want.fileName);
        EXPECT_EQ (entry->deleted, want.fileDeleted);
        EXPECT_NEAR (entry->gain, want.fileGain, 0.01);
    }

    if (want.undoSteps >= 0)
        EXPECT_EQ (undoCount() - stepsBefore, want.undoSteps);

    // Compares against the expectation in both directions: a host notification that should not
    // happen fails as well.
    EXPECT_EQ (hostLog.heard (gainPosition()), want.hostHearsGain);

    // The next frames show the preset in the box (a loaded machine may take a few more).
    for (int waited = 0; waited < 3000 && editor.getPresetBox().getText() != juce::String (want.currentName); waited += 50)
        runMessageLoop (50);

    // Checked once more after the wait, so a box that never shows the name fails with its actual
    // text.
    EXPECT_EQ (editor.getPresetBox().getText(), want.currentName);
}

// Test names come from row.name, which gtest requires to be made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P (PresetDialogActions, PresetActionTable, ::testing::ValuesIn (actionRows),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (PresetDialogActionsTest, ReturnInTheNameFieldChecksLikeTheButton)
{
    auto* dialog = open<AddUserPresetOverlay> (2);
    ASSERT_NE (dialog, nullptr);
    const auto before = fileText();

    // A blank name and "wARM", which differs from the factory preset Warm only in case, must both
    // be refused.
    for (auto* refused : { "  ", "wARM" })
    {
        type (*dialog, refused);
        dlgtest::pressKey (dialog->nameEditor, juce::KeyPress (juce::KeyPress::returnKey));
        // A refusal leaves nothing to poll for, so a fixed 60 ms of message loop is run.
        runMessageLoop (60);
        // Return leaves the dialog open, just as a disabled confirm button would.
        EXPECT_EQ (editor.getDialogOverlay(), dialog) << "\"" << refused << "\": the dialog stays open";
        EXPECT_EQ (fileText(), before) << refused;
    }

    type (*dialog, "Lead Vox");
    dlgtest::pressKey (dialog->nameEditor, juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (runMessageLoopUntil ([this] { return editor.getDialogOverlay() == nullptr; }, 3000));
    EXPECT_EQ (hub.getCurrentPresetName(), "Lead Vox");
    EXPECT_EQ (bank.getCurrentPresetIndex(), firstUser);
    ASSERT_TRUE (fileEntry (userNumberBase).has_value());
    EXPECT_EQ (fileEntry (userNumberBase)->name, "Lead Vox");

    // One Return, one preset: no second slot was taken.
    EXPECT_FALSE (bank.getWorkingSlot (firstUser + 1).isInUse());
    // Return pressed once stored exactly one preset, in firstUser, and wrote no entry 1001.
    EXPECT_FALSE (fileEntry (userNumberBase + 1).has_value());
}

//==============================================================================
TEST_F (PresetDialogActionsTest, AnActionFromAnotherDialogOrAnUnknownStringDoesNothing)
{
    setGain (2.0);
    hub.storePreset (firstUser, "Keep");
    // The edit after storing leaves Keep modified; each row then checks that this unsaved edit
    // survives.
    setGain (3.0);
    runMessageLoop (20);

    const auto fileBefore = fileText();
    const auto currentBefore = bank.getCurrentPresetIndex();
    const auto stepsBefore = undoCount();
    hub.getModifiedFlag();

    using A = OverlayActions::Action;

    // Each row pairs an open dialog with an action that does not fit it, an unknown string, or the
    // create string sent before the name was confirmed.
    struct Row
    {
        const char* what;
        int menuId;                    // the dialog that is open
        const char* typed;             // typed into a name dialog, not confirmed
        // An action passed straight to handleOverlayAction, named as though the open dialog had
        // sent it.
        std::optional<A> action;       // delivered as if the open dialog sent it
        const char* actionString;      // or sent by the open dialog itself
    };

    // The unknown strings differ from real ones only by the case of one letter or by the dialog
    // prefix. The last row sends the create dialog's own string, but without the dialog's confirm
    // step, and it too must store nothing.
    const Row rows[] = {
        { "create from the overwrite dialog",   3, "Other",  A::addUserPreset,       nullptr },
        { "overwrite from the create dialog",   2, "Other",  A::overwriteUserPreset, nullptr },
        { "delete from the create dialog",      2, "Other",  A::deleteUserPreset,    nullptr },
        { "create from the delete dialog",      4, nullptr,  A::addUserPreset,       nullptr },
        { "create from the default dialog",     8, nullptr,  A::addUserPreset,       nullptr },
        { "delete from the overwrite dialog",   3, nullptr,  A::deleteUserPreset,    nullptr },
        { "create with no dialog open",         0, nullptr,  A::addUserPreset,       nullptr },
        { "an unknown string",                  2, "Other",  std::nullopt,           "addUserPresetOverlay_Add" },
        { "another unknown string",             4, nullptr,  std::nullopt,           "deleteUserPresetOverlay_add" },
        { "create before the name is confirmed", 2, "Other", std::nullopt,           "addUserPresetOverlay_add" },
    };

    for (auto& row : rows)
    {
        // Whatever the previous row opened is closed first, so each row starts with at most its
        // own dialog.
        editor.closeDialog();

        if (row.menuId != 0)
            editor.handleMenuResult (row.menuId);

        auto* overlay = editor.getDialogOverlay();
        // Menu id 0 stands for the row with no dialog open.
        ASSERT_EQ (overlay != nullptr, row.menuId != 0) << row.what;

        if (auto* named = dynamic_cast<AddUserPresetOverlay*> (overlay); named != nullptr && row.typed != nullptr)
            type (*named, row.typed);

        // An enum action goes straight to the editor's handler; a string goes out as the overlay's
        // own action message, which is delivered through the message loop.
        if (row.action.has_value())
            editor.handleOverlayAction (*row.action, overlay);
        else
            overlay->sendActionMessage (row.actionString);

        // Nothing is expected to happen, so a fixed 40 ms of message loop lets any late message
        // arrive.
        runMessageLoop (40);

        EXPECT_EQ (fileText(), fileBefore) << row.what;
        EXPECT_EQ (bank.getCurrentPresetIndex(), currentBefore) << row.what;
        EXPECT_EQ (hub.getCurrentPresetName(), "Keep") << row.what;
        EXPECT_FALSE (hub.hasPresetNamed ("Other")) << row.what;
        EXPECT_EQ (undoCount(), stepsBefore) << row.what;
        // The unsaved edit made after storing Keep is still there.
        EXPECT_TRUE (hub.getModifiedFlag()) << row.what << ": the edit since storing is still there";
    }
}

TEST_F (PresetDialogActionsTest, AnOpenDialogFollowsAScaleChange)
{
    auto* dialog = open<OverwriteDefaultPresetOverlay> (8);
    ASSERT_NE (dialog, nullptr);
    // The dialog is 330 px wide at scale 1.
    EXPECT_EQ (dialog->getWidth(), 330);

    editor.setUiScale (1.5f);
    EXPECT_EQ (editor.getDialogOverlay(), dialog) << "the same dialog stays open";
    // 495 is 330 × 1.5: the open dialog is laid out again, not replaced.
    EXPECT_EQ (dialog->getWidth(), 495);
    EXPECT_EQ (dialog->getHeight(), 210);
    EXPECT_EQ (dialog->confirmButton.getBounds(), juce::Rectangle<int> (294, 152, 180, 39));
    ASSERT_NE (editor.getDialog(), nullptr);
    // The window adds its own frame around the content, so it is at least as wide as the content.
    EXPECT_GE (editor.getDialog()->getWidth(), 495) << "the window holds its content";
}

TEST_F (PresetDialogActionsTest, APresetThatCannotBeSavedIsNotListedAndTheUserIsTold)
{
    // This instance shows "Kept" in the first user slot and a saved default. Then the settings
    // file cannot be written: the disk is full, or a folder took the file's path.
    struct Operation
    {
        const char* label;
        // Decides which preset is selected just before the dialog opens: firstUser when true, Warm
        // at index 1 otherwise.
        bool fromUserPreset;   // the dialog acts on the current user preset, else on a factory one
        int menuItem;
        const char* typedName;   // empty: the dialog's name stays
    };

    // The rename row types a new name into the overwrite dialog; the other rows keep the prefilled
    // name or have no name field.
    const Operation operations[] = {
        { "new preset",              false, 2, "New" },
        { "overwrite",               true,  3, "" },
        { "rename",                  true,  3, "Renamed" },
        { "delete",                  true,  4, "" },
        { "set default",             false, 8, "" },
        { "restore factory default", true,  9, "" },
    };

    enum class Fault { fullDisk, folderInPlace };
    const auto file = hub.getConfigFile();

    for (const auto fault : { Fault::fullDisk, Fault::folderInPlace })
    {
        for (const auto& op : operations)
        {
            SCOPED_TRACE (std::string (op.label) + (fault == Fault::fullDisk ? ", full disk" : ", folder in place"));
            // deleteRecursively also removes a folder left at the file's path, so each pass starts
            // with no file there.
            file.deleteRecursively();
            // Removes any copy a previous pass moved aside.
            file.getSiblingFile ("moved away").deleteFile();
            {
                // The bank rereads the user presets from the now missing file while the hub's lock
                // is held.
                const ParamHub::ScopedLock lock (hub.getLock());
                bank.refreshUserPresets (hub.getConfigFileName(), true);
            }
            // Setup: the default is saved with gain 4.0 and Kept is stored with 5.0, then the
            // operation's preset is selected and the gain is set to -6.0, which leaves an unsaved
            // edit.
            hub.selectPreset (1);
            setGain (4.0);
            ASSERT_EQ (hub.saveAsDefaultPreset(), ParamHub::PresetFileResult::done);
            hub.selectPreset (1);
            setGain (5.0);
            ASSERT_EQ (hub.storePreset (firstUser, "Kept"), ParamHub::PresetFileResult::done);
            hub.selectPreset (op.fromUserPreset ? firstUser : 1);
            setGain (-6.0);
            // A banner from the previous pass is hidden, so this pass checks a banner of its own.
            editor.hideInfoBanner();

            const auto before = fileText();
            const auto current = bank.getCurrentPresetIndex();
            const auto undoSteps = undoCount();

            auto* dialog = open<PresetDialogOverlay> (op.menuItem);
            ASSERT_NE (dialog, nullptr);

            // Only name dialogs get typing; the reference cast throws if a row gives a name for a
            // dialog without a name field.
            if (juce::String (op.typedName).isNotEmpty())
                type (dynamic_cast<AddUserPresetOverlay&> (*dialog), op.typedName);

            {
                // The fault exists only inside this block, so ScopedFullDisk ends before the
                // checks below.
                std::unique_ptr<ScopedFullDisk> fullDisk;

                if (fault == Fault::fullDisk)
                {
                    fullDisk = std::make_unique<ScopedFullDisk>();
                    ASSERT_TRUE (fullDisk->isActive());
                }
                else
                {
                    // The file is moved aside and a folder is put at its path, so writing the file
                    // fails.
                    ASSERT_TRUE (file.moveFileTo (file.getSiblingFile ("moved away")));
                    ASSERT_TRUE (file.createDirectory().wasOk());
                }

                // The confirmation closes the dialog even though the write fails.
                ASSERT_TRUE (confirm (dialog->confirmButton));
            }

            auto* banner = editor.getInfoBanner();
            ASSERT_NE (banner, nullptr) << "the user was not told";
            // The banner gives the settings folder, that is the file's parent directory.
            EXPECT_EQ (banner->getText(), "The preset could not be saved. Settings folder: " + file.getParentDirectory().getFullPathName());

            // The list shows what the file holds; the user's values and the current preset stay.
            EXPECT_EQ (bank.getCurrentPresetIndex(), current);
            EXPECT_TRUE (bank.getWorkingSlot (firstUser).isInUse());
            EXPECT_EQ (bank.getPresetName (firstUser), "Kept");
            // firstUser + 1 is where New would have gone; it must not be listed, since it was
            // never written.
            EXPECT_FALSE (bank.getWorkingSlot (firstUser + 1).isInUse()) << "a preset that was not written is listed";
            EXPECT_NEAR (bank.getWorkingSlot (firstUser).getValue (proctest::gain), 5.0, 1.0e-4);
            // Slot 0 keeps the 4.0 saved before the fault, so a failed set or revert left the
            // stored default alone.
            EXPECT_NEAR (bank.getWorkingSlot (0).getValue (proctest::gain), 4.0, 1.0e-4);
            EXPECT_NEAR (gain(), -6.0, 1.0e-4) << "the live values must stay as the user set them";
            // A change that did not happen must not leave an undo step.
            EXPECT_EQ (undoCount(), undoSteps) << "an undo step for what did not happen";

            // Nothing in the file is lost.
            if (fault == Fault::folderInPlace)
            {
                // The folder is still in place, so it has to be removed and the file moved back
                // before the file can be compared.
                EXPECT_TRUE (file.isDirectory());
                ASSERT_TRUE (file.deleteRecursively());
                ASSERT_TRUE (file.getSiblingFile ("moved away").moveFileTo (file));
            }

            // The file's text is the same as before the failed write.
            EXPECT_EQ (fileText(), before);
        }
    }
}
