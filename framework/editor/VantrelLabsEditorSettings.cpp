// The editor's side of the settings dialog: opening it from the toolbar and answering its
// actions. The dialog writes the new values into the editor's settings model and reports which
// one changed; the editor applies that value to the preferences, the configuration or the
// processor.

#include "framework/editor/VantrelLabsEditor.h"

#include "framework/editor/EditorConfigKeys.h"
#include "framework/editor/overlays/LocalDataPage.h"
#include "framework/editor/overlays/SettingsOverlay.h"
#include "framework/editor/overlays/SettingsTexts.h"
#include "framework/params/GlobalParamList.h"
#include "framework/params/ParamHub.h"
#include "framework/params/Parameter.h"
#include "framework/processor/VantrelLabsAudioProcessor.h"

namespace
{
    namespace keys = EditorConfigKeys;

    /** Forced, every consumer told. The real value is stored as it is: a trip through the
        normalised float would turn a sensitivity of 150 into 149.99999, which the sliders
        truncate to 149. */
    void setPreference (GlobalParamList& preferences, int index, double value)
    {
        preferences.getParam (index)->setValue (value, true);
    }
}

void VantrelLabsEditor::openSettings()
{
    juce::String incrementText;
    hub->getConfigValue (keys::sliderIncrementSection, keys::sliderIncrementKey, incrementText);

    // A latency the host has not taken yet is the one that will apply.
    const int latency = vnlProcessor.takeLatencyChangePending (false) ? vnlProcessor.getRequestedLatency()
                                                                       : vnlProcessor.getLatencySamples();
    auto& preferences = vnlProcessor.getPreferences();

    auto overlay = std::make_unique<SettingsOverlay> ("SETTINGS", vnlProcessor.wrapperType, hub, this);
    overlay->updateAvailabilityQuery = [this] { return isUpdateAvailable(); };
    overlay->setModel (&settingsModel);
    overlay->setLocalDataPage (std::make_unique<LocalDataPage>());
    overlay->setValues ((int) preferences.getParam (GlobalParamList::sliderMode)->getValue(),
                        (int) preferences.getParam (GlobalParamList::mouseSensitivity)->getValue(),
                        SettingsTexts::readLeadingDigits (incrementText),
                        preferences.getParam (GlobalParamList::checkForUpdate)->isOn(),
                        uiScale, latency, vnlProcessor.getCurrentSampleRate(), vnlProcessor.isAlwaysHighestQuality());
    showOverlay (std::move (overlay));
}

void VantrelLabsEditor::handleSettingsAction (OverlayActions::Action action, WindowOverlay* openDialogOverlay)
{
    // Only the open settings dialog changes settings; from anything else these actions mean nothing.
    if (dynamic_cast<SettingsOverlay*> (openDialogOverlay) == nullptr)
        return;

    const auto& settings = settingsModel;
    auto& preferences = vnlProcessor.getPreferences();

    switch (action)
    {
        case OverlayActions::Action::changeScale:
            setUiScale (settings.uiScale);
            reportSettingSaved (uiScaleSaved);
            break;

        case OverlayActions::Action::changeFrameRate:
            reportSettingSaved (hub->setConfigValue (keys::frameRateSection, keys::frameRateKey,
                                                     juce::String (settings.frameRate)));
            setFrameRate ((juce::uint32) juce::jmax (0, settings.frameRate));
            break;

        case OverlayActions::Action::changeSliderMode:
            setPreference (preferences, GlobalParamList::sliderMode, settings.linearMode ? 1.0 : 0.0);
            reportSettingSaved (preferences.saveAndRestamp());
            break;

        case OverlayActions::Action::changeSliderIncrementMode:
            reportSettingSaved (hub->setConfigValue (keys::sliderIncrementSection, keys::sliderIncrementKey,
                                                     settings.incrementPicture ? "0" : "1"));
            reapplySliderMode = true;
            break;

        case OverlayActions::Action::changeMouseSensitivity:
            setPreference (preferences, GlobalParamList::mouseSensitivity, settings.mouseSensitivity);
            reportSettingSaved (preferences.saveAndRestamp());
            break;

        case OverlayActions::Action::changeCheckForUpdate:
        {
            const double on = settings.dailyCheck ? 1.0 : 0.0;
            setPreference (preferences, GlobalParamList::checkForUpdate, on);
            setPreference (preferences, GlobalParamList::showUpdateNotifications, on);
            reportSettingSaved (preferences.saveAndRestamp());
            break;
        }

        case OverlayActions::Action::changeHighestQualityRendering:
            reportSettingSaved (vnlProcessor.setHighestQualityRendering (settings.highestQuality));
            break;

        default:
            break;
    }
}
