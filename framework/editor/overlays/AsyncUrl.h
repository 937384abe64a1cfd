#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/**
    Fetches the body of one URL as text on a thread of its own ("url") and tells its listeners the
    outcome on that thread while holding the message-manager lock, so that they may update
    components directly. The editor uses one for its update check, the settings dialog another.

    The replies we fetch are short (a version number), so a reply longer than maxReplyBytes is
    refused rather than read into memory. A fetch can be cancelled at any time; a cancelled fetch
    never reaches the listeners, and the destructor cancels and waits for the thread before any
    member goes away.
*/
class AsyncUrl : private juce::Thread,
                 private juce::WebInputStream::Listener
{
public:
    /** Receives the outcome of a fetch. urlTextLoaded and urlFailed are called on the fetch
        thread with the message-manager lock held; urlProgress without it (it must not touch
        components). */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The fetch succeeded: the fetcher's getBody and getStatusCode hold the reply. */
        virtual void urlTextLoaded (AsyncUrl& fetcher);

        /** The fetch failed; errorText is the HTTP status in decimal (0 when none was received). */
        virtual void urlFailed (AsyncUrl& fetcher, const juce::String& errorText) = 0;

        /** Progress of sending the request, 0 to 1. */
        virtual void urlProgress (AsyncUrl& fetcher, float fraction);
    };

    /** The version text is a few bytes; anything near this size is not a reply of ours. */
    static constexpr int maxReplyBytes = 4096;

    /** How long the connection may take and how long a reply may stall, as the framework's
        stream waits by default on Windows (curl would otherwise wait without end). */
    static constexpr int connectionTimeOutMs = 30000;

    AsyncUrl();
    ~AsyncUrl() override;

    /** Adds a listener unless it is null or already present. Call before the first fetch. */
    void addListener (Listener* listener);

    /** Starts fetching the URL when no fetch is running; otherwise does nothing (the running
        fetch will report, and this URL is dropped). */
    void fetchText (const juce::URL& urlToFetch);

    /** Ends a running fetch without notifying anyone and returns at once; the thread winds
        down within one step of the network stream. The owner calls it when it closes; the
        destructor waits for the thread to end. A later fetchText starts afresh. */
    void cancel();

    /** True while a fetch is running (the owner's "is a check under way"). */
    bool isFetching() const;

    /** The HTTP status of the last fetch, 0 when no response status was received. */
    int getStatusCode() const noexcept       { return statusCode; }

    /** The text received by the last fetch (empty unless it succeeded). */
    const juce::String& getBody() const noexcept { return body; }

private:
    void run() override;
    bool postDataSendProgress (juce::WebInputStream& request, int bytesSent, int totalBytes) override;

    /** Reads the reply into body when it is at most maxReplyBytes long; false, with body left
        empty, when it is longer. */
    bool readBoundedReply (juce::WebInputStream& stream);
    void notifyListeners (bool succeeded);

    template <typename Callback>
    void forEachListenerNewestFirst (Callback&& callback);

    juce::Array<Listener*> listeners;
    int statusCode = 0;
    juce::URL url;
    juce::String body;
    std::atomic<bool> cancelled { false };

    // The stream being read, so that cancel can break a blocking read from the owner's thread.
    juce::CriticalSection streamLock;
    juce::WebInputStream* activeStream = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AsyncUrl)
};
