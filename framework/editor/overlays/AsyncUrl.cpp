#include "framework/editor/overlays/AsyncUrl.h"

#include <juce_events/juce_events.h>

void AsyncUrl::Listener::urlTextLoaded (AsyncUrl&) {}
void AsyncUrl::Listener::urlProgress (AsyncUrl&, float) {}

AsyncUrl::AsyncUrl()
    : juce::Thread ("url")
{
}

AsyncUrl::~AsyncUrl()
{
    // The thread reads every member: it must be gone before the first of them is destroyed,
    // which happens before juce::Thread's own destructor could wait for it. The cancel breaks
    // the stream's wait and the message-manager lock attempt, so this wait is short.
    cancel();
    stopThread (-1);
}

void AsyncUrl::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void AsyncUrl::fetchText (const juce::URL& urlToFetch)
{
    if (isThreadRunning())
        return;

    // Cleared here rather than in run: a cancel that comes before the thread gets going must
    // still stop this fetch.
    cancelled = false;
    // Copied, then moved in: JUCE 7's copy assignment of a URL without post data hands memcpy a
    // null pointer (undefined behaviour), its copy constructor does not.
    url = juce::URL (urlToFetch);
    startThread();
}

void AsyncUrl::cancel()
{
    cancelled = true;
    signalThreadShouldExit();

    const juce::ScopedLock sl (streamLock);

    if (activeStream != nullptr)
        activeStream->cancel();
}

bool AsyncUrl::isFetching() const
{
    return isThreadRunning();
}

void AsyncUrl::run()
{
    statusCode = 0;
    body = {};

    bool replyFits = true;

    {
        juce::WebInputStream stream (url, false);
        stream.withConnectionTimeout (connectionTimeOutMs);

        {
            const juce::ScopedLock sl (streamLock);

            if (cancelled)
                return;

            activeStream = &stream;
        }

        const auto connected = stream.connect (this);
        statusCode = stream.getStatusCode();

        if (connected)
            replyFits = readBoundedReply (stream);

        const juce::ScopedLock sl (streamLock);
        activeStream = nullptr;
    }

    if (cancelled)
        return;

    const juce::MessageManagerLock mmLock (this);

    if (! mmLock.lockWasGained() || cancelled)
        return;

    notifyListeners (replyFits && body.isNotEmpty() && statusCode < 400);
}

bool AsyncUrl::readBoundedReply (juce::WebInputStream& stream)
{
    const auto announced = stream.getTotalLength();

    if (announced > maxReplyBytes)
        return false;

    // One byte more than we accept tells a reply that is too long from one that just fits.
    juce::HeapBlock<char> buffer ((size_t) maxReplyBytes + 1);
    int received = 0;

    while (received <= maxReplyBytes && ! cancelled)
    {
        const auto got = stream.read (buffer + received, maxReplyBytes + 1 - received);

        if (got <= 0)
            break;

        received += got;
    }

    if (received > maxReplyBytes)
        return false;

    body = juce::String::createStringFromData (buffer, received);
    return true;
}

void AsyncUrl::notifyListeners (bool succeeded)
{
    if (succeeded)
    {
        forEachListenerNewestFirst ([this] (Listener& l) { l.urlTextLoaded (*this); });
    }
    else
    {
        const auto errorText = juce::String (statusCode);
        forEachListenerNewestFirst ([this, &errorText] (Listener& l) { l.urlFailed (*this, errorText); });
    }
}

bool AsyncUrl::postDataSendProgress (juce::WebInputStream&, int bytesSent, int totalBytes)
{
    const auto fraction = totalBytes > 0 ? (float) bytesSent / (float) totalBytes : 0.0f;
    forEachListenerNewestFirst ([this, fraction] (Listener& l) { l.urlProgress (*this, fraction); });

    // false makes the stream abandon the request.
    return ! cancelled;
}

template <typename Callback>
void AsyncUrl::forEachListenerNewestFirst (Callback&& callback)
{
    // Newest first: the owner's own listener, added first, hears last.
    for (int i = listeners.size(); --i >= 0;)
        callback (*listeners.getUnchecked (i));
}
