#pragma once

#include "framework/editor/overlays/OverlayActions.h"
#include "framework/params/ParamHub.h"

#include <functional>
#include <memory>

class VantrelLabsAudioProcessor;
class WindowOverlay;

/**
    The user and default presets as the editor offers them: the preset box's items open their
    dialogs, and a dialog's result becomes an operation of the parameter hub, performed only when
    the open dialog is the one that sends it and the preset it names is still the current one.
*/
class PresetActions
{
public:
    /** showDialog opens a dialog in place of any open one; tellHostAndDsp passes every changed
        value on after an operation that changed several; tellListChanged tells the user that an
        operation was refused because another instance changed that preset (the list has been
        read again); tellNotSaved that the settings file could not be written (nothing changed). */
    PresetActions (ParamHub& hub, VantrelLabsAudioProcessor& processor,
                   std::function<void (std::unique_ptr<WindowOverlay>)> showDialog,
                   std::function<void()> tellHostAndDsp, std::function<void()> tellListChanged,
                   std::function<void()> tellNotSaved);

    /** The first user slot that no preset of the configuration file uses, or -1. */
    static int findFreeUserPresetSlot (ParamHub& hub);
    /** The number of user slots of the bank. */
    static int getUserPresetCount (ParamHub& hub);

    /** A preset box item: the dialog it opens, or the revert. */
    void handleMenuResult (int menuItemId);
    /** A preset dialog's result. */
    void handleAction (OverlayActions::Action action, WindowOverlay* openDialogOverlay);

private:
    ParamHub& hub;
    VantrelLabsAudioProcessor& processor;
    std::function<void (std::unique_ptr<WindowOverlay>)> showDialog;
    std::function<void()> tellHostAndDsp;
    std::function<void()> tellListChanged;
    std::function<void()> tellNotSaved;

    /** Tells the user when result says the preset changed elsewhere or was not written. */
    void reportResult (ParamHub::PresetFileResult result);
};
