/*
 * Implements the value channel: consumeAndRequest raises per-id atomic request flags, and
 * pollValues answers them either by copying values under the callback lock or by taking one reply
 * from a remote endpoint. storeValue then writes the cache and the changed mask the editor reads.
 * handleMessage is the endpoint's counterpart, turning control and request messages into setValue
 * and getValue calls. The entry queries are defaults for a subclass to override.
 */
#include "DataInterface.h"

#include "framework/params/LockOrder.h"

DataInterface::DataInterface (const juce::CriticalSection& callbackLock, const std::vector<Entry>& entryList)
    : lock (&callbackLock)
{
    // Gives every flag a defined 0 (nothing requested) before any poll reads it.
    for (auto& flag : requestFlags)
        flag.store (0);

    // Only kind-0 entries are kept, so indices count them alone: a list of kinds 0, 1, 0 gives two
    // entries, the third becoming index 1.
    for (const auto& entry : entryList)
        if (entry.kind == 0)
            entries.push_back ({ 0, entry.name, entry.first, entry.second });
}

DataInterface::~DataInterface() = default;

//==============================================================================
int DataInterface::getBufferSize() const                            { return bufferSize; }
void DataInterface::setChannel (Endpoint* remoteEndpoint)           { channel = remoteEndpoint; }
int DataInterface::getNumEntries() const                            { return static_cast<int> (entries.size()); }
double DataInterface::getEntryValue (int) const                     { return 0.0; }
void DataInterface::setEntryValue (int, double)                     {}
juce::String DataInterface::valueToText (int, float value) const    { return juce::String (value); }
int DataInterface::findEntry (const juce::String&) const            { return -1; }
int DataInterface::getEntryFlags (int) const                        { return 0; }
juce::var DataInterface::getValue (int)                             { return {}; }
void DataInterface::setValue (int, const juce::var&)                {}

juce::String DataInterface::getEntryName (int index) const
{
    if (index < 0 || index >= getNumEntries())
        return {};

    return entries[static_cast<size_t> (index)].name;
}

bool DataInterface::textToValue (int, const juce::String& text, float& value) const
{
    // getFloatValue reads unreadable text as 0, so "abc" succeeds with value 0.
    value = text.getFloatValue();
    return true;
}

bool DataInterface::handleMessage (std::int32_t& type, juce::var& payload)
{
    if (type == controlMessage)
    {
        const auto* message = payload.getArray();

        // The payload must be exactly [int id, value]: [3, 0.5] calls setValue (3, 0.5), while [3]
        // or ["a", 1] leaves the message untouched.
        if (message == nullptr || message->size() != 2 || ! message->getReference (0).isInt())
            return false;

        setValue (static_cast<int> (message->getReference (0)), message->getReference (1));
        type = 0;
        payload = juce::var();
        return true;
    }

    if (type == requestMessage)
    {
        const auto* ids = payload.getArray();

        if (ids == nullptr)
            return false;

        juce::Array<juce::var> reply;

        for (const auto& id : *ids)
        {
            // Non-int ids are skipped: [2, "x", 5] becomes [2, getValue (2), 5, getValue (5)], and
            // any int is passed on, even one out of range.
            if (! id.isInt())
                continue;

            reply.add (id);
            reply.add (getValue (static_cast<int> (id)));
        }

        type = replyMessage;
        payload = std::move (reply);
        return true;
    }

    return false;
}

//==============================================================================
int DataInterface::consumeAndRequest (int id)
{
    if (! isValidId (id))
        return 0;

    // Clearing the bit keeps hasChanged false until a new value is stored; exchange returns the
    // old flag, so 1 means the previous request is still unanswered.
    changedMask &= ~bitFor (id);
    return requestFlags[static_cast<size_t> (id)].exchange (1);
}

bool DataInterface::sendValueRequests()
{
    // Every changed bit is cleared here, so one set by a poll is visible only until the frame's
    // call to this.
    changedMask = 0;

    if (channel == nullptr)
        return true;

    juce::Array<juce::var> ids;

    // Flags stay raised after sending and fall only when a reply is taken, so an unanswered id is
    // listed again next frame and a failed send loses nothing.
    for (int id = 0; id < numValues; ++id)
        if (requestFlags[static_cast<size_t> (id)].load() != 0)
            ids.add (id);

    if (ids.isEmpty())
        return true;

    return channel->send (requestMessage, std::move (ids));
}

bool DataInterface::pollValues()
{
    return channel == nullptr ? pollLocalValues() : pollRemoteValues();
}

void DataInterface::sendControlValue (const juce::var& value)
{
    if (channel == nullptr)
    {
        const LockOrder::ScopedHold sl (*lock, LockOrder::Rank::callbackLock);
        setValue (0, value);
        return;
    }

    const juce::var message (juce::Array<juce::var> { 0, value });

    // Each failed attempt waits about 1 ms and takes one message off the endpoint before trying
    // again.
    for (int attempt = 0; attempt < maxControlSendAttempts; ++attempt)
    {
        if (channel->send (controlMessage, message))
            return;

        // The endpoint may be full of replies waiting for us: take one and try again.
        juce::Thread::sleep (1);
        pollValues();
    }
}

const juce::var& DataInterface::getCachedValue (int id) const noexcept
{
    static const juce::var none;
    return isValidId (id) ? valueCache[static_cast<size_t> (id)] : none;
}

bool DataInterface::hasChanged (int id) const noexcept
{
    return isValidId (id) && (changedMask & bitFor (id)) != 0;
}

//==============================================================================
bool DataInterface::takeRequest (int id) noexcept
{
    // Only one caller can turn a 1 into 0, so a reply for an id not requested, or already
    // answered, stores nothing; callers pass ids already in range.
    std::int32_t expected = 1;
    return requestFlags[static_cast<size_t> (id)].compare_exchange_strong (expected, 0);
}

void DataInterface::storeValue (int id, const juce::var& value)
{
    // A void value is an id nobody serves: keep what the editor had.
    if (value.isVoid())
        return;

    valueCache[static_cast<size_t> (id)] = value;
    changedMask |= bitFor (id);
}

bool DataInterface::pollLocalValues()
{
    bool anyRequested = false;

    // This scan takes no lock, so an editor that asked for nothing never waits on the audio
    // thread.
    for (const auto& flag : requestFlags)
        anyRequested = anyRequested || flag.load() != 0;

    // Nothing asked for: don't wait for a block in progress.
    if (! anyRequested)
        return true;

    // Under the lock only plain copies; the vars are built once the audio thread can go on.
    std::array<PlainValue, numValues> plain;
    // The flags are already 0 once taken, so taken records which ids this poll must store after
    // the lock is released.
    std::array<bool, numValues> taken {};
    std::array<juce::var, numValues> fallback;

    {
        const LockOrder::ScopedHold sl (*lock, LockOrder::Rank::callbackLock);

        for (int id = 0; id < numValues; ++id)
        {
            if (! takeRequest (id))
                continue;

            taken[static_cast<size_t> (id)] = true;
            plain[static_cast<size_t> (id)] = readPlainValue (id);

            // A product that serves no plain form keeps its own getValue.
            if (plain[static_cast<size_t> (id)].kind == PlainValue::none)
                fallback[static_cast<size_t> (id)] = getValue (id);
        }
    }

    // storeValue skips void, so an id whose plain form is none and whose getValue is void keeps
    // its cached value.
    for (int id = 0; id < numValues; ++id)
    {
        const auto i = static_cast<size_t> (id);

        if (taken[i])
            storeValue (id, plain[i].kind == PlainValue::none ? fallback[i] : plain[i].toVar());
    }

    return true;
}

juce::var DataInterface::PlainValue::toVar() const
{
    switch (kind)
    {
        case flag:    return first != 0.0;
        case number:  return first;
        case pair:    return juce::Array<juce::var> { first, second };
        case none:
        default:      return {};
    }
}

DataInterface::PlainValue DataInterface::readPlainValue (int)
{
    return {};
}

bool DataInterface::pollRemoteValues()
{
    std::int32_t type = 0;
    juce::var payload;

    if (! channel->receive (type, payload))
        return false;

    if (type != replyMessage)
        return true;

    const juce::ScopedLock sl (cacheLock);

    if (const auto* reply = payload.getArray())
    {
        // Pairs are read only while both halves exist: [1, v, 4] stores id 1 and ignores the
        // trailing 4.
        for (int i = 0; i + 1 < reply->size(); i += 2)
        {
            const auto& id = reply->getReference (i);

            if (! id.isInt() || ! isValidId (static_cast<int> (id)))
                continue;

            if (takeRequest (static_cast<int> (id)))
                storeValue (static_cast<int> (id), reply->getReference (i + 1));
        }
    }

    return true;
}
