// The context menu's instance, copy, paste and share items: what the menu shows and what each
// result does.

#include "EditorTestSupport.h"
#include "ScopedXErrorsIgnored.h"

#include "framework/editor/overlays/EditInstanceNameOverlay.h"
#include "framework/editor/overlays/SharePresetOverlay.h"
#include "framework/params/ParamHub.h"
#include "framework/processor/ConfigTestProfile.h"

#include <gtest/gtest.h>

using namespace edtest;

namespace
{
    // The profile is built before the processor, and each test makes its own editor over that
    // processor.
    class EditorMenuItemsTest : public ::testing::Test
    {
    protected:
        ScopedXErrorsIgnored xErrors;   // dialogs are windows of their own on the bare test display
        ConfigTestProfile profile;
        EditorTestProcessor processor;
    };
}

TEST_F (EditorMenuItemsTest, TheSharedItemsFollowTheScalesInOrder)
{
    // The name is set before the editor exists, so the instance item built by the menu shows it.
    processor.setInstanceName ("Drum Bus", false);
    TestEditor editor (processor);

    juce::PopupMenu menu;
    editor.addSharedMenuItems (menu);

    juce::StringArray shown;

    // Flattens the top-level items into "id text" entries, with separators written as "-", so
    // order, ids and labels are checked in one string comparison.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        shown.add (item.isSeparator ? juce::String ("-")
                                    : juce::String (item.itemID) + " " + item.text);
    }

    // Expected order: a header with id 0, scales 20 to 22, a separator, the instance item 99, a
    // separator, then copy 5, paste 6 and share 7.
    EXPECT_EQ (shown.joinIntoString ("|"),
               "0 User Interface Scale|20 100%|21 125%|22 150%|-|99 Instance: Drum Bus|-"
               "|5 Copy State (Ctrl+C)|6 Paste State (Ctrl+V)|7 Share State...");
}

TEST_F (EditorMenuItemsTest, EachItemReachesItsOperation)
{
    TestEditor editor (processor);

    // TestEditor overrides copy and paste to count calls, so these results reach the overrides
    // without touching the clipboard and open no dialog.
    editor.handleMenuResult (VantrelLabsEditor::copyStateMenuId);
    EXPECT_EQ (editor.copies, 1);
    editor.handleMenuResult (VantrelLabsEditor::pasteStateMenuId);
    EXPECT_EQ (editor.pastes, 1);
    EXPECT_EQ (editor.getDialogOverlay(), nullptr);

    // Share opens a dialog holding the current state text, shown in its code field, with the name
    // field empty.
    editor.handleMenuResult (VantrelLabsEditor::shareStateMenuId);
    auto* share = dynamic_cast<SharePresetOverlay*> (editor.getDialogOverlay());
    ASSERT_NE (share, nullptr);
    EXPECT_EQ (share->getTitle(), "SHARE PRESET");
    EXPECT_EQ (share->getStateText(), editor.getStateText());
    EXPECT_EQ (share->getCodeEditor().getText(), editor.getStateText());
    EXPECT_TRUE (share->getNameEditor().isEmpty());

    // Only one dialog exists at a time: opening rename replaces the share dialog.
    editor.handleMenuResult (VantrelLabsEditor::instanceNameMenuId);
    auto* rename = dynamic_cast<EditInstanceNameOverlay*> (editor.getDialogOverlay());
    ASSERT_NE (rename, nullptr) << "the rename dialog replaces the share dialog";
    EXPECT_EQ (rename->getTitle(), "RENAME INSTANCE");
    EXPECT_EQ (rename->getNameEditor().getText(), processor.getInstanceName());

    // Opening the two dialogs did not trigger copy or paste.
    EXPECT_EQ (editor.copies, 1);
    EXPECT_EQ (editor.pastes, 1);
}
