#include "framework/editor/PresetActions.h"

#include "framework/editor/overlays/AddUserPresetOverlay.h"
#include "framework/editor/overlays/CannotCreatePresetOverlay.h"
#include "framework/editor/overlays/DeleteUserPresetOverlay.h"
#include "framework/editor/overlays/OverwriteDefaultPresetOverlay.h"
#include "framework/editor/overlays/OverwriteUserPresetOverlay.h"
#include "framework/editor/overlays/PresetComboBox.h"
#include "framework/editor/overlays/RevertDefaultPresetOverlay.h"
#include "framework/params/ParamHub.h"
#include "framework/params/ParamManager.h"
#include "framework/processor/VantrelLabsAudioProcessor.h"

namespace
{
    /** Whether slot index is a user slot with a preset in it. The caller holds the hub's lock. */
    bool isUserPresetInUse (const ParamManager& bank, int index)
    {
        return bank.getUserSlotCount() > 0 && index >= bank.getFirstUserSlot() && index < bank.getBankSize()
            && bank.getWorkingSlot (index).isInUse();
    }

    /** Whether the current preset is still the user preset a dialog was opened for: the same slot,
        in use, under the same name. The caller holds the hub's lock. */
    bool isStillCurrent (const ParamManager& bank, int index, const juce::String& name)
    {
        return index == bank.getCurrentPresetIndex() && isUserPresetInUse (bank, index)
            && bank.getPresetName (index) == name;
    }
}

PresetActions::PresetActions (ParamHub& hubToUse, VantrelLabsAudioProcessor& processorToUse,
                              std::function<void (std::unique_ptr<WindowOverlay>)> show,
                              std::function<void()> tell, std::function<void()> tellChanged,
                              std::function<void()> tellFailure)
    : hub (hubToUse), processor (processorToUse), showDialog (std::move (show)), tellHostAndDsp (std::move (tell)),
      tellListChanged (std::move (tellChanged)), tellNotSaved (std::move (tellFailure))
{
}

void PresetActions::reportResult (ParamHub::PresetFileResult result)
{
    const auto tell = [] (const std::function<void()>& notice)
    {
        if (notice != nullptr)
            notice();
    };

    if (result == ParamHub::PresetFileResult::changedElsewhere)
        tell (tellListChanged);
    else if (result == ParamHub::PresetFileResult::notWritten)
        tell (tellNotSaved);
}

int PresetActions::findFreeUserPresetSlot (ParamHub& presetHub)
{
    // The search reads the configuration file under the preset-file lock, inside the hub's.
    const ParamHub::ScopedLock lock (presetHub.getLock());
    return presetHub.getParamManager().findFreeUserSlot (presetHub.getConfigFileName());
}

int PresetActions::getUserPresetCount (ParamHub& presetHub)
{
    const ParamHub::ScopedLock lock (presetHub.getLock());
    return presetHub.getParamManager().getUserSlotCount();
}

void PresetActions::handleMenuResult (int menuItemId)
{
    auto& bank = hub.getParamManager();
    int current = -1;
    bool currentIsUserPreset = false;

    {
        const ParamHub::ScopedLock lock (hub.getLock());
        current = bank.getCurrentPresetIndex();
        currentIsUserPreset = isUserPresetInUse (bank, current);
    }

    switch (menuItemId)
    {
        case PresetComboBox::resetItem:
            hub.revertCurrentPreset();
            tellHostAndDsp();
            break;

        case PresetComboBox::saveAsNewItem:
            if (findFreeUserPresetSlot (hub) < 0)
                showDialog (std::make_unique<CannotCreatePresetOverlay> ("ALL USER PRESET SLOTS IN USE"));
            else
                showDialog (std::make_unique<AddUserPresetOverlay> ("CREATE USER PRESET", &hub));
            break;

        case PresetComboBox::overwriteItem:
            // A factory preset is never written into the configuration file under its number:
            // it would replace that factory preset there for good.
            if (currentIsUserPreset)
            {
                auto dialog = std::make_unique<OverwriteUserPresetOverlay> ("OVERWRITE USER PRESET", &hub);
                dialog->setPreset (current, hub.getCurrentPresetName());
                showDialog (std::move (dialog));
            }
            break;

        case PresetComboBox::deleteItem:
            if (currentIsUserPreset)
            {
                auto dialog = std::make_unique<DeleteUserPresetOverlay> ("DELETE USER PRESET");
                dialog->setPreset (current, hub.getCurrentPresetName());
                showDialog (std::move (dialog));
            }
            break;

        case PresetComboBox::saveAsDefaultItem:
            showDialog (std::make_unique<OverwriteDefaultPresetOverlay> ("OVERWRITE DEFAULT PRESET"));
            break;

        case PresetComboBox::revertDefaultItem:
            showDialog (std::make_unique<RevertDefaultPresetOverlay> ("REVERT DEFAULT PRESET"));
            break;

        default:
            break;
    }
}

void PresetActions::handleAction (OverlayActions::Action action, WindowOverlay* openDialogOverlay)
{
    auto& bank = hub.getParamManager();

    switch (action)
    {
        case OverlayActions::Action::addUserPreset:
        {
            // The overwrite dialog is a create dialog too, but never stores a new preset.
            auto* dialog = dynamic_cast<AddUserPresetOverlay*> (openDialogOverlay);

            if (dialog == nullptr || dynamic_cast<OverwriteUserPresetOverlay*> (openDialogOverlay) != nullptr)
                return;

            const auto name = dialog->getPresetName();

            if (! dialog->acceptsName (name))
                return;

            // The slot free when the dialog opened may have been taken since.
            const auto slot = findFreeUserPresetSlot (hub);

            if (slot < 0)
                return;

            const auto result = hub.storePreset (slot, name);
            processor.flushParameterChanges();
            reportResult (result);
            break;
        }

        case OverlayActions::Action::overwriteUserPreset:
        {
            auto* dialog = dynamic_cast<OverwriteUserPresetOverlay*> (openDialogOverlay);

            if (dialog == nullptr)
                return;

            const auto name = dialog->getPresetName();
            bool renamed = false;
            auto result = ParamHub::PresetFileResult::failed;

            {
                const ParamHub::ScopedLock lock (hub.getLock());
                const auto index = dialog->getPresetIndex();

                // Only the user preset the dialog was opened for, while it is still the current one.
                if (index != bank.getCurrentPresetIndex() || ! isUserPresetInUse (bank, index)
                    || ! dialog->acceptsName (name))
                    return;

                const auto oldName = hub.getCurrentPresetName();
                result = hub.overwriteCurrentPreset (name);
                renamed = hub.getCurrentPresetName() != oldName;
            }

            reportResult (result);

            if (renamed)
                processor.flushParameterChanges();

            break;
        }

        case OverlayActions::Action::deleteUserPreset:
        {
            auto* dialog = dynamic_cast<DeleteUserPresetOverlay*> (openDialogOverlay);

            if (dialog == nullptr)
                return;

            auto result = ParamHub::PresetFileResult::failed;

            {
                // The preset named in the dialog, or none: another preset that became current
                // meanwhile (a host program change) is never deleted in its place.
                const ParamHub::WriteLock lock (hub);

                if (isStillCurrent (bank, dialog->getPresetIndex(), dialog->getPresetName()))
                    result = hub.deleteCurrentUserPreset();
            }

            reportResult (result);
            tellHostAndDsp();
            break;
        }

        case OverlayActions::Action::revertDefaultPreset:
            reportResult (hub.restoreFactoryDefault());
            processor.sendChangedParametersToHost();
            break;

        case OverlayActions::Action::overwriteDefaultPreset:
            reportResult (hub.saveAsDefaultPreset());
            break;

        default:
            break;
    }
}
