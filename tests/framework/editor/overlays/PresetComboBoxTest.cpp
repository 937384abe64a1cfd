/*
 * Tests PresetComboBox, whose right-click menu offers preset actions. updateFlags reads the preset
 * bank and the modified state into public flags, and createActionMenu builds the menu items from
 * those flags and the enabled states they give. The helpers flatten a built menu into rows of id
 * and enabled state, with the item texts kept in a parallel file-scope array, and compare the rows
 * against an expected list. Further tests check that setScale reaches the menu's look and that
 * only a right press on an enabled box opens the action menu, while a left press opens the preset
 * list.
 */
#include "DialogTestSupport.h"

#include "framework/editor/overlays/PresetComboBox.h"

namespace
{
    // Rows built from a real menu leave text as nullptr. The item texts are juce::Strings owned by
    // a temporary menu that dies at the end of the call in expectMenu, so they are copied into
    // texts instead.
    struct MenuRow
    {
        int id;   // 0: separator
        const char* text;
        bool enabled;
    };

    // Filled by rowsOf in the same order as the rows it returns and cleared by expectMenu before
    // each menu is read, so texts[i] belongs to rows[i].
    juce::StringArray texts;

    std::vector<MenuRow> rowsOf (const juce::PopupMenu& menu)
    {
        std::vector<MenuRow> rows;

        // The iterator is built without its recursive flag, so it walks only the top-level items
        // and not the contents of submenus.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            auto& item = it.getItem();
            // No action item may show a tick, whatever the flags are.
            EXPECT_FALSE (item.isTicked) << item.text;
            // Every separator is recorded with id 0, whatever its itemID is, which matches the 0
            // used for separators in the expected lists.
            rows.push_back ({ item.isSeparator ? 0 : item.itemID, nullptr, item.isEnabled });
            texts.add (item.text);
        }

        return rows;
    }

    void expectMenu (const PresetComboBox& box, const std::vector<MenuRow>& expected, const char* what)
    {
        texts.clear();
        const auto rows = rowsOf (box.createActionMenu());
        // ASSERT_EQ returns only from expectMenu, which is a void function, so the calling test
        // goes on to check its next case.
        ASSERT_EQ (rows.size(), expected.size()) << what;

        for (size_t i = 0; i < rows.size(); ++i)
        {
            EXPECT_EQ (rows[i].id, expected[i].id) << what << " row " << i;
            EXPECT_EQ (texts[(int) i], juce::String (expected[i].text)) << what << " row " << i;

            // Separators carry a placeholder enabled value, so only real items have their enabled
            // state compared.
            if (expected[i].id != 0)
                EXPECT_EQ (rows[i].enabled, expected[i].enabled) << what << " row " << i;
        }
    }

    /** The full menu with the enabled states of items 1, 3/4 and 9. */
    std::vector<MenuRow> fullMenu (bool reset, bool userSlotInUse, bool revert)
    {
        // Ids are not in numeric order: the default-state items 8 and 9 come before the clipboard
        // items 5 to 7. The separator rows' true is never compared.
        return { { 1, "Reset to Original State", reset },
                 { 0, "", true },
                 { 2, "Save As New Global User Preset...", true },
                 { 3, "Overwrite/Rename Selected User Preset...", userSlotInUse },
                 { 4, "Delete Selected User Preset", userSlotInUse },
                 { 0, "", true },
                 { 8, "Save As Default State", true },
                 { 9, "Revert Default State To Factory Setting", revert },
                 { 0, "", true },
                 { 5, "Copy State (Ctrl+C)", true },
                 { 6, "Paste State (Ctrl+V)", true },
                 { 7, "Share State...", true } };
    }
}

TEST (PresetComboBox, BankWithoutUserSlotsOffersOnlyReset)
{
    // One parameter, three factory slots, no user slots.
    ParamManager bank (1, 3, 0);
    bank.setParam (0, new Parameter ("Knee", "Knee", {}, 0.0, 1.0, 0.5, 2, {}, 0));
    // The preset bank must be built before updateFlags reads it.
    bank.buildPresetBank();

    PresetComboBox box;
    // Only the reset item depends on the modified state; without user slots every other item and
    // every separator is left out of the menu.
    for (bool modified : { false, true })
    {
        box.updateFlags (bank, modified);
        EXPECT_FALSE (box.hasUserSlots);
        EXPECT_FALSE (box.currentIsUserSlot);
        EXPECT_FALSE (box.deleteItemEnabled);
        // Example: with modified false the menu is the single row {1, reset, disabled}; with true
        // it is the same row enabled.
        expectMenu (box, { { 1, "Reset to Original State", modified } }, modified ? "modified" : "unmodified");
    }
}

TEST (PresetComboBox, BankWithUserSlotsFlagsFollowTheCurrentSlot)
{
    std::unique_ptr<ParamManager> bank (proctest::makeManager (0));
    ASSERT_EQ (bank->getUserSlotCount(), proctest::userSlotCount);

    PresetComboBox box;

    // A factory preset is current; the saved default is not in use.
    bank->getWorkingSlot (0).setInUse (false);
    // Worked case for fullMenu(false, false, false): the state is unmodified, so reset is
    // disabled; a factory preset is current, so overwrite and delete are disabled; slot 0 is not
    // in use, so revert is disabled.
    bank->selectPreset (1, false);
    box.updateFlags (*bank, false);
    EXPECT_TRUE (box.hasUserSlots);
    EXPECT_FALSE (box.currentIsUserSlot);
    EXPECT_FALSE (box.revertItemEnabled);
    expectMenu (box, fullMenu (false, false, false), "factory preset current");

    // A user slot in use is current, modified, with a saved default.
    bank->getWorkingSlot (0).setInUse (true);
    bank->getWorkingSlot (proctest::firstUserSlot).setInUse (true);
    bank->selectPreset (proctest::firstUserSlot, false);
    // Marking the state as modified enables reset. The current user slot is in use, which enables
    // overwrite and delete, and slot 0 in use enables revert.
    box.updateFlags (*bank, true);
    EXPECT_TRUE (box.currentIsUserSlot);
    EXPECT_TRUE (box.deleteItemEnabled);
    expectMenu (box, fullMenu (true, true, true), "user preset current");

    // An unused user slot: neither overwritten nor deleted.
    bank->getWorkingSlot (proctest::firstUserSlot).setInUse (false);
    // The same slot stays selected, so currentIsUserSlot remains true, but now that the slot is
    // not in use it cannot be overwritten or deleted. Revert stays enabled because slot 0 is still
    // in use.
    box.updateFlags (*bank, false);
    EXPECT_TRUE (box.currentIsUserSlot);
    EXPECT_FALSE (box.deleteItemEnabled);
    expectMenu (box, fullMenu (false, false, true), "unused user slot current");
}

TEST (PresetComboBox, ScaleReachesTheMenuLookOnLayout)
{
    PresetComboBox box;
    // The box paints without clipping to its own bounds.
    EXPECT_TRUE (box.isPaintingUnclipped());
    // The box is given bounds before the scale changes, so the layout path that carries the scale
    // to the menu look runs.
    box.setBounds (0, 0, 214, 22);

    for (auto scale : dlgtest::scales)
    {
        box.setScale (scale);
        EXPECT_FLOAT_EQ (box.getScale(), scale);
        EXPECT_FLOAT_EQ (box.getMenuLook().scale, scale);
    }
}

TEST (PresetComboBox, RightPressOpensTheMenuOnlyWhenEnabledAndLeftPressNever)
{
    juce::Component window;
    PresetComboBox box;
    box.addItem ("Default", 1);
    box.addItem ("Warm", 2);
    window.setSize (300, 100);
    box.setBounds (10, 10, 214, 22);
    window.addAndMakeVisible (box);
    window.addToDesktop (0);
    window.setVisible (true);

    // Popup menus shown by JUCE register as modal components, so the modal count tells whether a
    // menu window is open.
    auto* modal = juce::ModalComponentManager::getInstance();
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);

    std::vector<int> results;
    // Collects every id the menu reports; a dismissed menu must add none.
    box.onMenuResult = [&] (int id) { results.push_back (id); };

    // Disabling the parent window makes the box count as disabled, because a JUCE component's
    // enabled state includes its parents'.
    window.setEnabled (false);
    box.mouseDown (dlgtest::mouseAt (box, 20.0f, 10.0f, right));
    dlgtest::runMessageLoop (50);
    EXPECT_EQ (modal->getNumModalComponents(), 0) << "a disabled box (through its parent) shows no menu";

    window.setEnabled (true);
    box.mouseDown (dlgtest::mouseAt (box, 20.0f, 10.0f, right));
    // Exactly one modal component is open: the action menu, and not the combo box's own list.
    ASSERT_TRUE (dlgtest::runMessageLoopUntil ([&] { return modal->getNumModalComponents() == 1; }, 2000));
    EXPECT_FALSE (box.isPopupActive()) << "a right press does not open the preset list";

    // The menu is dismissed from code, which is like closing it without choosing an item.
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (dlgtest::runMessageLoopUntil ([&] { return modal->getNumModalComponents() == 0; }, 2000));
    EXPECT_TRUE (results.empty()) << "a dismissed menu reports nothing";

    // Without the right-button modifier this is a plain left press.
    box.mouseDown (dlgtest::mouseAt (box, 20.0f, 10.0f));
    dlgtest::runMessageLoop (50);
    EXPECT_TRUE (box.isPopupActive()) << "a left press opens the preset list";
    // The list is hidden and the test waits for it to close, so no popup outlives the window and
    // box on the stack.
    box.hidePopup();
    dlgtest::runMessageLoopUntil ([&] { return modal->getNumModalComponents() == 0; }, 2000);
}
