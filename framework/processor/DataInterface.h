#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

/**
    The value channel between the editor and the processor.

    The editor never touches the DSP's state: once per frame it asks for the values it wants by id,
    collects the answers into a cache and can send one control value back. The channel is laid out as
    messages so that the DSP could live behind a remote endpoint; without one (the normal case) requests
    are answered by calling getValue and setValue directly under the processor's callback lock.

    Per frame the editor calls pollValues, reads the cached values whose changed bit is set, calls
    consumeAndRequest for each id it wants next, and ends with sendValueRequests. A value asked for in
    one frame thus arrives at the start of the next.

    The editor side runs on the message thread. The request flags are the only state both sides change,
    so they are atomics: set by exchange, taken by compare-and-swap, and a request is neither lost nor
    answered twice.
*/
class DataInterface
{
public:
    /** Ids 0 to numValues - 1 are cached; their meaning is the product's. */
    static constexpr int numValues = 14;

    // Message types: four characters read as a big-endian number.
    /** Editor to endpoint, payload [id, value]. */
    static constexpr std::int32_t controlMessage = 0x63747230;   // 'ctr0'
    /** Editor to endpoint, payload [id, id, ...]. */
    static constexpr std::int32_t requestMessage = 0x72657130;   // 'req0'
    /** Endpoint to editor, payload [id, value, id, value, ...]. */
    static constexpr std::int32_t replyMessage = 0x72657030;     // 'rep0'

    /** An entry of the endpoint's entry list; only entries of kind 0 are kept. */
    struct Entry
    {
        int kind = 0;
        juce::String name;
        int first = 0;
        int second = 0;
    };

    /** A remote endpoint, reached by messages. The channel does not own it. */
    class Endpoint
    {
    public:
        virtual ~Endpoint() = default;

        /** Returns false when the message could not be sent. */
        virtual bool send (std::int32_t type, const juce::var& payload) = 0;

        /** Returns false when no message was waiting. */
        virtual bool receive (std::int32_t& type, juce::var& payload) = 0;
    };

    /** callbackLock is the processor's host callback lock, which the audio thread holds while it
        processes; it must outlive this object.
    */
    explicit DataInterface (const juce::CriticalSection& callbackLock, const std::vector<Entry>& entries = {});
    virtual ~DataInterface();

    //==============================================================================
    // The endpoint's interface.
    virtual int getBufferSize() const;
    /** nullptr (the default) answers requests locally. */
    virtual void setChannel (Endpoint* remoteEndpoint);
    virtual int getNumEntries() const;
    /** Empty for an index outside the entry list. */
    virtual juce::String getEntryName (int index) const;
    virtual double getEntryValue (int index) const;
    virtual void setEntryValue (int index, double value);

    /** Answers a message on the endpoint's side: 'ctr0' sets a value and is consumed (type 0, payload
        void); 'req0' is replaced by its 'rep0' reply. Returns false, leaving the message as it was, for
        any other type or a payload of the wrong shape.
    */
    virtual bool handleMessage (std::int32_t& type, juce::var& payload);

    virtual juce::String valueToText (int id, float value) const;
    /** Reads the text as a number. */
    virtual bool textToValue (int id, const juce::String& text, float& value) const;
    virtual int findEntry (const juce::String& name) const;
    virtual int getEntryFlags (int index) const;

    //==============================================================================
    /** The value with this id, or a void var for an id that is not served. The product decides what
        the ids mean; called under the callback lock.
    */
    virtual juce::var getValue (int id);

    /** A value as plain numbers: what the poll copies while it holds the callback lock. The var
        the editor reads is built from it after the lock is released, so the audio thread never
        waits for an allocation. */
    struct PlainValue
    {
        enum Kind { none, flag, number, pair };

        Kind kind = none;
        double first = 0.0;
        double second = 0.0;

        static PlainValue ofFlag (bool on) noexcept                 { return { flag, on ? 1.0 : 0.0, 0.0 }; }
        static PlainValue ofNumber (double x) noexcept              { return { number, x, 0.0 }; }
        static PlainValue ofPair (double a, double b) noexcept      { return { pair, a, b }; }

        /** bool, double, an array of two doubles, or void for none. */
        juce::var toVar() const;
    };

    /** The value with this id copied into plain storage; called under the callback lock and must
        do nothing more. The default answers none, and the poll then takes getValue under the lock. */
    virtual PlainValue readPlainValue (int id);

    /** Takes a control value sent by the editor; called under the callback lock. */
    virtual void setValue (int id, const juce::var& value);

    //==============================================================================
    // The editor's side, on the message thread.

    /** Clears the id's changed bit and asks for its value; returns 1 when a request for it was still
        pending, else 0 (also for an id outside 0 to numValues - 1, which is ignored).
    */
    int consumeAndRequest (int id);

    /** Clears every changed bit and, with a remote endpoint, sends one 'req0' listing the requested
        ids; returns whether it was sent (true when nothing was requested, and always locally).
    */
    bool sendValueRequests();

    /** Fetches the requested values into the cache (locally under the callback lock, taken only when
        something was requested), or takes one reply from the remote endpoint. Returns false only when
        a remote endpoint had no message waiting.
    */
    bool pollValues();

    /** Sends the control value for id 0: locally under the callback lock; to a remote endpoint with
        up to 100 attempts, draining replies between them, after which the value is dropped.
    */
    void sendControlValue (const juce::var& value);

    /** The latest value fetched for the id; void before the first, and for an id out of range. */
    const juce::var& getCachedValue (int id) const noexcept;

    /** True when a fresh value for the id arrived since the editor last asked for it. */
    bool hasChanged (int id) const noexcept;

private:
    static bool isValidId (int id) noexcept     { return id >= 0 && id < numValues; }
    static std::uint32_t bitFor (int id) noexcept { return std::uint32_t (1) << id; }

    bool takeRequest (int id) noexcept;
    void storeValue (int id, const juce::var& value);
    bool pollLocalValues();
    bool pollRemoteValues();

    static constexpr int defaultBufferSize = 8192;
    static constexpr int maxControlSendAttempts = 100;

    const juce::CriticalSection* lock;
    std::array<juce::var, numValues> valueCache;
    std::array<std::atomic<std::int32_t>, numValues> requestFlags;
    std::uint32_t changedMask = 0;
    juce::CriticalSection cacheLock;
    Endpoint* channel = nullptr;
    int bufferSize = defaultBufferSize;
    std::vector<Entry> entries;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DataInterface)
};
