/*
 * Toolbar preset selector whose left press opens the preset list and whose right press opens an
 * action menu built from five public flags. updateFlags derives the flags from the bank,
 * createActionMenu turns them into enabled or disabled items, and the chosen id reaches
 * onMenuResult through a static callback tied to the box. Both openings call onOpening first.
 */
#include "framework/editor/overlays/PresetComboBox.h"

#include "framework/params/ParamManager.h"

PresetComboBox::PresetComboBox()
{
    setPaintingIsUnclipped (true);
}

PresetComboBox::~PresetComboBox() = default;

void PresetComboBox::setScale (float s)
{
    if (s == scale)
        return;

    scale = s;
    resized();
}

void PresetComboBox::resized()
{
    juce::ComboBox::resized();
    contextMenuLook.scale = scale;
}

void PresetComboBox::updateFlags (const ParamManager& bank, bool currentModified)
{
    const auto current = bank.getCurrentPresetIndex();
    const auto firstUser = bank.getFirstUserSlot();
    // A current index outside the bank, such as -1, leaves the user-slot and delete flags false.
    const auto inBank = current >= 0 && current < bank.getBankSize();

    resetItemEnabled = currentModified;
    // Example: with 10 slots and the first user slot at 5, current 7 is a user slot, and delete is
    // enabled only if slot 7 is in use.
    currentIsUserSlot = inBank && bank.getUserSlotCount() > 0 && current >= firstUser;
    deleteItemEnabled = currentIsUserSlot && bank.getWorkingSlot (current).isInUse();
    hasUserSlots = bank.getUserSlotCount() > 0;
    revertItemEnabled = bank.getBankSize() > 0 && bank.getWorkingSlot (0).isInUse();
}

juce::PopupMenu PresetComboBox::createActionMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (resetItem, "Reset to Original State", resetItemEnabled, false);

    // Without user slots the menu holds only the reset item.
    if (! hasUserSlots)
        return menu;

    menu.addSeparator();
    menu.addItem (saveAsNewItem, "Save As New Global User Preset...", true, false);
    // Only a user preset in use can be overwritten or renamed: a factory preset written into the
    // configuration file under its own number would replace it there for good.
    menu.addItem (overwriteItem, "Overwrite/Rename Selected User Preset...", deleteItemEnabled, false);
    menu.addItem (deleteItem, "Delete Selected User Preset", deleteItemEnabled, false);
    menu.addSeparator();
    menu.addItem (saveAsDefaultItem, "Save As Default State", true, false);
    menu.addItem (revertDefaultItem, "Revert Default State To Factory Setting", revertItemEnabled, false);
    menu.addSeparator();
    menu.addItem (copyStateItem, "Copy State (Ctrl+C)", true, false);
    menu.addItem (pasteStateItem, "Paste State (Ctrl+V)", true, false);
    menu.addItem (shareStateItem, "Share State...", true, false);
    return menu;
}

void PresetComboBox::mouseDown (const juce::MouseEvent& event)
{
    juce::ComboBox::mouseDown (event);

    // The base class handles every press first; only a right press on an enabled box opens the
    // action menu.
    if (! isEnabled() || ! event.mods.isRightButtonDown())
        return;

    if (onOpening != nullptr)
        onOpening();

    auto menu = createActionMenu();
    menu.setLookAndFeel (&contextMenuLook);
    // forComponent hands the box back as nullptr if it was deleted while the menu was open, which
    // menuFinished checks along with result 0.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                        juce::ModalCallbackFunction::forComponent (menuFinished, this));
}

void PresetComboBox::showPopup()
{
    if (onOpening != nullptr)
        onOpening();

    juce::ComboBox::showPopup();
}

void PresetComboBox::menuFinished (int result, PresetComboBox* box)
{
    if (box != nullptr && result != 0 && box->onMenuResult != nullptr)
        box->onMenuResult (result);
}
