#pragma once

#include "framework/editor/overlays/AsyncUrl.h"

#include <functional>

class ParamHub;

/**
    The editor's update check: the version fetch from the maker's server, the newest version kept
    in the shared configuration (so every instance and every later run knows it), and when the
    once-a-day banner about it is due.

    Message thread only; the fetcher's replies arrive under the message-manager lock.
*/
class UpdateChecker : private AsyncUrl::Listener
{
public:
    /** Reads the stored newest version; after an update of the product an older stored reply is
        replaced by the build's version, so it cannot announce an "update". */
    UpdateChecker (ParamHub& hub, const juce::String& buildVersion, const juce::String& productName);
    ~UpdateChecker() override;

    /** Starts a fetch of the newest version unless one is running. */
    void check();
    /** Ends a running fetch without a report (the fetcher's thread stops soon after). */
    void cancel();
    bool isChecking() const   { return fetcher.isFetching(); }

    /** Recomputes the update flag and the newest version from the configuration. */
    void refresh();
    bool isUpdateAvailable() const noexcept              { return updateAvailable; }
    const juce::String& getNewestVersion() const noexcept { return newestVersion; }

    /** The version server: the configuration's host when it is a plain host name, else ours. */
    juce::String getServerHost() const;

    /** Empty, or the last fetch's failure. */
    const juce::String& getStatus() const noexcept       { return status; }
    /** Told every status after a fetch ends (for an open settings dialog). */
    std::function<void (const juce::String&)> onStatus;

    /** Once per frame: true when the banner about a known newer version is due now (every
        200th frame, at most once a day over all instances, only when nothing else covers the
        window and notifications are on). Showing it clears the flag until the next check. */
    bool takeBannerDue (bool windowFree, bool notificationsOn);

    /** The fetcher's reports (the editor forwards its own operations of these names). */
    void textLoaded (AsyncUrl& source);
    void failed (AsyncUrl& source);

private:
    ParamHub& hub;
    const juce::String buildVersion, productName;
    juce::String newestVersion, status;
    bool updateAvailable = false;
    int bannerPhaseCount = 0;
    AsyncUrl fetcher;

    void urlTextLoaded (AsyncUrl& source) override   { textLoaded (source); }
    void urlFailed (AsyncUrl& source, const juce::String&) override   { failed (source); }
    void setStatus (const juce::String& text);

    JUCE_DECLARE_NON_COPYABLE (UpdateChecker)
};
