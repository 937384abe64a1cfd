// The editor's update check: a fetch of the newest version from the maker's version server, kept
// in the configuration so that every instance and every later run knows it, and the banner that
// announces a newer version at most once a day.

#include "framework/editor/VantrelLabsEditor.h"

#include "framework/editor/EditorConfigKeys.h"
#include "framework/editor/UpdateCheck.h"
#include "framework/editor/overlays/SettingsOverlay.h"
#include "framework/params/GlobalParamList.h"
#include "framework/params/ParamHub.h"
#include "framework/params/Parameter.h"
#include "framework/processor/VantrelLabsAudioProcessor.h"

namespace
{
    namespace keys = EditorConfigKeys;


    constexpr int bannerPhaseCycle = 200;
    constexpr int bannerPhase = 100;
    constexpr juce::int64 bannerIntervalMs = 24 * 60 * 60 * 1000;
    constexpr juce::uint32 bannerColour = 0xff9acd32u;

    /** A preference that is on: its value rounded is 1. */
    bool isPreferenceOn (GlobalParamList& preferences, int index)
    {
        return (int) std::floor (preferences.getParam (index)->getValue() + 0.5) == 1;
    }
}

juce::String VantrelLabsEditor::getVersionServerHost()
{
    // The configuration may name another server (tests run one on 127.0.0.1); a text that is
    // not a plain host name never becomes part of the address.
    juce::String host;

    if (hub->getConfigValue (UpdateCheck::serverSection, UpdateCheck::serverHostKey, host)
        && UpdateCheck::isValidServerHost (host))
        return host;

    return UpdateCheck::defaultServerHost;
}

void VantrelLabsEditor::checkForUpdate()
{
    const auto url = UpdateCheck::makeRequestUrl (getVersionServerHost(), VantrelLabsAudioProcessor::productName);

    // A fetch under way reports for both requests.
    if (updateFetcher.isFetching())
        return;

    updateFetcher.fetchText (url);
}

void VantrelLabsEditor::urlTextLoaded (AsyncUrl& fetcher)
{
    const auto version = UpdateCheck::readVersionReply (fetcher.getBody());

    // "Unknown", an error page served with a success status, anything but a version: no update,
    // and nothing of it is stored or shown. The check is over all the same: an open settings
    // dialog stops saying it is searching.
    if (version.isEmpty())
    {
        updateAvailable = false;
        setUpdateStatus ({});
        return;
    }

    hub->setConfigValue (keys::lastUpdateCheckSection, keys::versionKey, version);
    hub->setConfigValue (keys::lastUpdateCheckSection, keys::timeKey, juce::String (juce::Time::currentTimeMillis()));
    refreshUpdateAvailable();
    setUpdateStatus ({});
}

void VantrelLabsEditor::urlFailed (AsyncUrl& fetcher, const juce::String&)
{
    setUpdateStatus ("http error status: " + juce::String (fetcher.getStatusCode()));
}

void VantrelLabsEditor::setUpdateStatus (const juce::String& statusText)
{
    updateStatus = statusText;

    // An open settings dialog shows it on its Updates page.
    if (auto* settings = dynamic_cast<SettingsOverlay*> (getDialogOverlay()))
        settings->setUpdateStatus (statusText);
}

void VantrelLabsEditor::refreshUpdateAvailable()
{
    juce::String stored;
    hub->getConfigValue (keys::lastUpdateCheckSection, keys::versionKey, stored);

    const auto comparison = UpdateCheck::compareWithBuild (stored, vnlProcessor.getVersion());
    updateAvailable = comparison.updateAvailable;
    newestVersion = comparison.newestVersion;
}

void VantrelLabsEditor::checkForUpdateAtOpening()
{
    // Every opening checks once, some frames after the window appeared.
    if (isPreferenceOn (vnlProcessor.getPreferences(), GlobalParamList::checkForUpdate))
        checkForUpdate();
}

void VantrelLabsEditor::showUpdateBannerWhenDue()
{
    updatePhase = (updatePhase + 1) % bannerPhaseCycle;

    if (! updateAvailable || getInfoBanner() != nullptr || getComponentOverlay() != nullptr || updatePhase != bannerPhase
        || ! isPreferenceOn (vnlProcessor.getPreferences(), GlobalParamList::showUpdateNotifications))
        return;

    // Shared by every instance through the configuration: one banner a day, whoever shows it.
    juce::String lastShown;
    hub->getConfigValue (keys::lastUpdateCheckSection, keys::popupTimeKey, lastShown);
    const auto now = juce::Time::currentTimeMillis();

    // Subtracted from now: a damaged stored time near the largest number must not overflow.
    if (now - bannerIntervalMs <= lastShown.getLargeIntValue())
        return;

    hub->setConfigValue (keys::lastUpdateCheckSection, keys::popupTimeKey, juce::String (now));
    showInfoBanner (bannerColour, "Version " + newestVersion + " now available! Click here to open the product page.",
                    OverlayActions::toString (OverlayActions::Action::downloadUpdate), 0, false);
    updateAvailable = false;
}
