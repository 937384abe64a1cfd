#include "framework/editor/UpdateChecker.h"

#include "framework/editor/EditorConfigKeys.h"
#include "framework/editor/UpdateCheck.h"
#include "framework/params/ParamHub.h"

namespace
{
    namespace keys = EditorConfigKeys;

    constexpr int bannerPhaseCycle = 200;
    constexpr int bannerPhase = 100;
    constexpr juce::int64 bannerIntervalMs = 24 * 60 * 60 * 1000;
}

UpdateChecker::UpdateChecker (ParamHub& hubToUse, const juce::String& version, const juce::String& product)
    : hub (hubToUse), buildVersion (version), productName (product), newestVersion (version)
{
    // The newest version fetched by the update check; reading it loads the configuration.
    juce::String lastFetched;
    hub.getConfigValue (keys::lastUpdateCheckSection, keys::versionKey, lastFetched);

    juce::String stored;

    if (! hub.getConfigValue (keys::currentVersionSection, keys::versionKey, stored) || stored != buildVersion)
    {
        hub.setConfigValue (keys::currentVersionSection, keys::versionKey, buildVersion);
        hub.setConfigValue (keys::lastUpdateCheckSection, keys::versionKey, buildVersion);
        lastFetched = buildVersion;
    }

    newestVersion = lastFetched;
    fetcher.addListener (this);
}

UpdateChecker::~UpdateChecker()
{
    // The fetcher waits for its thread when it goes; the cancel makes that short.
    fetcher.cancel();
}

juce::String UpdateChecker::getServerHost() const
{
    // The configuration may name another server (tests run one on 127.0.0.1); a text that is
    // not a plain host name never becomes part of the address.
    juce::String host;

    if (hub.getConfigValue (UpdateCheck::serverSection, UpdateCheck::serverHostKey, host)
        && UpdateCheck::isValidServerHost (host))
        return host;

    return UpdateCheck::defaultServerHost;
}

void UpdateChecker::check()
{
    const auto url = UpdateCheck::makeRequestUrl (getServerHost(), productName);

    // A fetch under way reports for both requests.
    if (fetcher.isFetching())
        return;

    fetcher.fetchText (url);
}

void UpdateChecker::cancel()
{
    fetcher.cancel();
}

void UpdateChecker::textLoaded (AsyncUrl& source)
{
    const auto version = UpdateCheck::readVersionReply (source.getBody());

    // "Unknown", an error page served with a success status, anything but a version: no update,
    // and nothing of it is stored or shown. The check is over all the same: an open settings
    // dialog stops saying it is searching.
    if (version.isEmpty())
    {
        updateAvailable = false;
        setStatus ({});
        return;
    }

    hub.setConfigValue (keys::lastUpdateCheckSection, keys::versionKey, version);
    hub.setConfigValue (keys::lastUpdateCheckSection, keys::timeKey, juce::String (juce::Time::currentTimeMillis()));
    refresh();
    setStatus ({});
}

void UpdateChecker::failed (AsyncUrl& source)
{
    setStatus ("http error status: " + juce::String (source.getStatusCode()));
}

void UpdateChecker::setStatus (const juce::String& text)
{
    status = text;

    if (onStatus != nullptr)
        onStatus (text);
}

void UpdateChecker::refresh()
{
    juce::String stored;
    hub.getConfigValue (keys::lastUpdateCheckSection, keys::versionKey, stored);

    const auto comparison = UpdateCheck::compareWithBuild (stored, buildVersion);
    updateAvailable = comparison.updateAvailable;
    newestVersion = comparison.newestVersion;
}

bool UpdateChecker::takeBannerDue (bool windowFree, bool notificationsOn)
{
    bannerPhaseCount = (bannerPhaseCount + 1) % bannerPhaseCycle;

    if (! updateAvailable || ! windowFree || bannerPhaseCount != bannerPhase || ! notificationsOn)
        return false;

    // Shared by every instance through the configuration: one banner a day, whoever shows it.
    juce::String lastShown;
    hub.getConfigValue (keys::lastUpdateCheckSection, keys::popupTimeKey, lastShown);
    const auto now = juce::Time::currentTimeMillis();

    // Subtracted from now: a damaged stored time near the largest number must not overflow.
    if (now - bannerIntervalMs <= lastShown.getLargeIntValue())
        return false;

    hub.setConfigValue (keys::lastUpdateCheckSection, keys::popupTimeKey, juce::String (now));
    updateAvailable = false;
    return true;
}
