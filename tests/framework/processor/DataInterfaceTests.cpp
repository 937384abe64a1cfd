/*
 * Tests DataInterface, a value channel that takes requests for ids, obtains their values and
 * caches them with a changed bit per id. Locally it fetches values from getValue or readPlainValue
 * under a callback lock; once given an endpoint, it exchanges ctr0, req0 and rep0 messages
 * instead. RecordingDataInterface and PlainDataInterface serve values and note each fetch and
 * whether the callback lock was free. LoopbackEndpoint acts as a same-thread remote end that can
 * hand each sent message to another DataInterface and queue its answer. LockHolder keeps the
 * callback lock busy on another thread. Each frame follows the order consumeAndRequest, then
 * sendValueRequests, then pollValues.
 */
#include "framework/processor/DataInterface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <deque>
#include <future>
#include <thread>
#include <utility>
#include <vector>

namespace
{

// Serves every id except 7 with a value that tells which id and which fetch it came from, and records
// what the channel asks of it.
class RecordingDataInterface : public DataInterface
{
public:
    // The lock is handed to the base class and also kept here, so setValue can probe whether it is
    // held.
    explicit RecordingDataInterface (const juce::CriticalSection& callbackLock,
                                     const std::vector<Entry>& entries = {})
        : DataInterface (callbackLock, entries), callbackLock (callbackLock)
    {
    }

    // Each fetch is recorded before anything else, so ids that come back void still appear in
    // fetches. For example, the first fetch of id 2 returns 2 * 100 + 1 = 201 and a second fetch
    // returns 202.
    juce::var getValue (int id) override
    {
        fetches.push_back (id);

        // A void var means no value: the channel consumes the request but leaves the cache and the
        // changed bit alone.
        if (id == unservedId || serveNothing)
            return {};

        return id * 100 + static_cast<int> (fetches.size());
    }

    void setValue (int id, const juce::var& value) override
    {
        controlValues.emplace_back (id, value);

        // Is the callback lock held (by this thread)? Another thread must fail to take it.
        std::thread probe ([this] { lockFreeDuringSetValue = callbackLock.tryEnter(); if (lockFreeDuringSetValue) callbackLock.exit(); });
        // The probe has to run on a second thread, because a CriticalSection can be re-entered by
        // the thread that owns it. Joining before returning means the flag is settled before the
        // test reads it.
        probe.join();
    }

    // Id 7 always comes back void, which tests an id the interface cannot serve.
    static constexpr int unservedId = 7;

    const juce::CriticalSection& callbackLock;
    std::vector<int> fetches;
    std::vector<std::pair<int, juce::var>> controlValues;
    bool serveNothing = false;
    // It starts true, so a setValue call that never happened cannot look like one made under the
    // lock.
    bool lockFreeDuringSetValue = true;
};

// A remote endpoint on this thread: outgoing messages are recorded and, when an answering side is
// given, handled by it and its answer queued as the next incoming message.
class LoopbackEndpoint : public DataInterface::Endpoint
{
public:
    bool send (std::int32_t type, const juce::var& payload) override
    {
        sent.emplace_back (type, payload);

        // The first failuresBeforeSuccess sends are recorded but refused, which lets tests count
        // retries.
        if (failuresBeforeSuccess > 0)
        {
            --failuresBeforeSuccess;
            return false;
        }

        if (answeringSide != nullptr)
        {
            auto answerType = type;
            auto answer = payload;

            // handleMessage rewrites type and payload in place. A true result with a nonzero type
            // is an answer and is queued for the next receive; a handled control message comes
            // back as type 0 and queues nothing.
            if (answeringSide->handleMessage (answerType, answer) && answerType != 0)
                incoming.emplace_back (answerType, answer);
        }

        return true;
    }

    bool receive (std::int32_t& type, juce::var& payload) override
    {
        // Every call is counted, even one that finds nothing waiting, so tests can see how often
        // the channel polled.
        ++receiveCalls;

        if (incoming.empty())
            return false;

        type = incoming.front().first;
        payload = incoming.front().second;
        incoming.pop_front();
        return true;
    }

    DataInterface* answeringSide = nullptr;
    int failuresBeforeSuccess = 0;
    int receiveCalls = 0;
    std::vector<std::pair<std::int32_t, juce::var>> sent;
    std::deque<std::pair<std::int32_t, juce::var>> incoming;
};

juce::var array (std::initializer_list<juce::var> elements)
{
    return juce::Array<juce::var> (elements);
}

// Holds a lock on another thread until released.
class LockHolder
{
public:
    // The constructor returns only once the thread holds the lock, so any code after it is certain
    // to meet a taken lock.
    explicit LockHolder (const juce::CriticalSection& lockToHold)
        : thread ([this, &lockToHold]
          {
              const juce::ScopedLock sl (lockToHold);
              held.set_value();
              release.get_future().wait();
          })
    {
        held.get_future().wait();
    }

    ~LockHolder()
    {
        unlock();
        thread.join();
    }

    // The released flag guards this because setting a std::promise's value twice throws.
    void unlock()
    {
        if (! released)
        {
            released = true;
            release.set_value();
        }
    }

private:
    // These are declared before thread so they are constructed before the thread starts and uses
    // them; held reports that the lock was taken, and release tells the thread to let go.
    std::promise<void> held, release;
    bool released = false;
    std::thread thread;
};

class DataInterfaceTest : public ::testing::Test
{
protected:
    juce::CriticalSection callbackLock;
    RecordingDataInterface channel { callbackLock };
};

//==============================================================================
TEST (DataInterfaceMessages, TypesAreTheirFourCharactersBigEndian)
{
    const auto tag = [] (const char* text)
    {
        // Each character is cast to uint8_t before shifting so a high byte cannot sign-extend; the
        // first character ends up in bits 24 to 31.
        return static_cast<std::int32_t> ((std::uint32_t (std::uint8_t (text[0])) << 24) | (std::uint32_t (std::uint8_t (text[1])) << 16)
                                        | (std::uint32_t (std::uint8_t (text[2])) << 8)  |  std::uint32_t (std::uint8_t (text[3])));
    };

    EXPECT_EQ (DataInterface::controlMessage, tag ("ctr0"));
    EXPECT_EQ (DataInterface::requestMessage, tag ("req0"));
    EXPECT_EQ (DataInterface::replyMessage, tag ("rep0"));
}

TEST_F (DataInterfaceTest, StartsEmpty)
{
    EXPECT_EQ (channel.getBufferSize(), 8192);
    EXPECT_EQ (channel.getNumEntries(), 0);
    EXPECT_EQ (channel.findEntry ("anything"), -1);

    for (int id = 0; id < DataInterface::numValues; ++id)
    {
        EXPECT_TRUE (channel.getCachedValue (id).isVoid()) << "id " << id;
        EXPECT_FALSE (channel.hasChanged (id)) << "id " << id;
    }
}

TEST (DataInterfaceEntries, KeepsOnlyEntriesOfKindZero)
{
    juce::CriticalSection lock;
    // The entry of kind 1 is dropped, so "second" moves to index 1, and any index out of range
    // gives an empty name.
    const RecordingDataInterface channel (lock, { { 0, "first", 1, 2 }, { 1, "skipped", 3, 4 }, { 0, "second", 5, 6 } });

    ASSERT_EQ (channel.getNumEntries(), 2);
    EXPECT_EQ (channel.getEntryName (0), "first");
    EXPECT_EQ (channel.getEntryName (1), "second");
    EXPECT_EQ (channel.getEntryName (2), "");
    EXPECT_EQ (channel.getEntryName (-1), "");
    EXPECT_EQ (channel.findEntry ("first"), -1);
}

TEST_F (DataInterfaceTest, RequestedValueArrivesAtTheNextPollOnce)
{
    // A return of 0 means no request was pending. Locally, sendValueRequests fetches nothing;
    // values are only fetched by pollValues.
    EXPECT_EQ (channel.consumeAndRequest (2), 0);
    EXPECT_TRUE (channel.sendValueRequests());
    EXPECT_TRUE (channel.fetches.empty());

    EXPECT_TRUE (channel.pollValues());
    ASSERT_EQ (channel.fetches, std::vector<int> { 2 });
    // 201 is id 2 times 100, plus 1 for the first fetch.
    EXPECT_EQ (channel.getCachedValue (2), juce::var (201));
    EXPECT_TRUE (channel.hasChanged (2));
    EXPECT_FALSE (channel.hasChanged (3));

    // The request was consumed: another poll fetches nothing and keeps the value.
    EXPECT_TRUE (channel.pollValues());
    EXPECT_EQ (channel.fetches.size(), 1u);
    EXPECT_EQ (channel.getCachedValue (2), juce::var (201));

    // Asking again clears the changed bit until the next value arrives.
    EXPECT_EQ (channel.consumeAndRequest (2), 0);
    EXPECT_FALSE (channel.hasChanged (2));
    EXPECT_TRUE (channel.pollValues());
    // This second fetch of id 2 gives 202.
    EXPECT_EQ (channel.getCachedValue (2), juce::var (202));
    EXPECT_TRUE (channel.hasChanged (2));
}

TEST_F (DataInterfaceTest, IdRequestedTwiceIsFetchedOnce)
{
    EXPECT_EQ (channel.consumeAndRequest (13), 0);
    // A return of 1 reports that the id was already pending, and the id is still fetched only
    // once.
    EXPECT_EQ (channel.consumeAndRequest (13), 1) << "the first request is still pending";
    EXPECT_EQ (channel.consumeAndRequest (0), 0);

    EXPECT_TRUE (channel.pollValues());
    // Fetches happen in ascending id order, not in the order the ids were requested.
    EXPECT_EQ (channel.fetches, (std::vector<int> { 0, 13 }));
}

TEST_F (DataInterfaceTest, SendValueRequestsClearsEveryChangedBit)
{
    channel.consumeAndRequest (1);
    channel.consumeAndRequest (4);
    channel.pollValues();
    ASSERT_TRUE (channel.hasChanged (1));
    ASSERT_TRUE (channel.hasChanged (4));

    // Clearing happens even though nothing is pending, and the cached values stay.
    EXPECT_TRUE (channel.sendValueRequests());
    EXPECT_FALSE (channel.hasChanged (1));
    EXPECT_FALSE (channel.hasChanged (4));
    EXPECT_EQ (channel.getCachedValue (4), juce::var (402)) << "the values stay";
}

TEST_F (DataInterfaceTest, VoidValueKeepsTheCacheAndConsumesTheRequest)
{
    channel.consumeAndRequest (5);
    channel.pollValues();
    ASSERT_EQ (channel.getCachedValue (5), juce::var (501));

    channel.serveNothing = true;
    channel.consumeAndRequest (5);
    channel.consumeAndRequest (RecordingDataInterface::unservedId);
    channel.pollValues();

    // Both ids are fetched and both come back void, so neither is marked changed and id 5 keeps
    // 501.
    EXPECT_EQ (channel.fetches, (std::vector<int> { 5, 5, 7 }));
    EXPECT_EQ (channel.getCachedValue (5), juce::var (501));
    EXPECT_FALSE (channel.hasChanged (5));
    EXPECT_TRUE (channel.getCachedValue (7).isVoid());
    EXPECT_FALSE (channel.hasChanged (7));

    EXPECT_EQ (channel.consumeAndRequest (5), 0) << "the request was consumed";
}

TEST_F (DataInterfaceTest, IdsOutOfRangeAreIgnored)
{
    // Negative ids, numValues and anything above it, and the int extremes are never marked pending
    // or cached.
    for (const int id : { -1, DataInterface::numValues, 32, 1000, INT_MIN, INT_MAX })
    {
        EXPECT_EQ (channel.consumeAndRequest (id), 0) << "id " << id;
        EXPECT_EQ (channel.consumeAndRequest (id), 0) << "id " << id << " is never pending";
        EXPECT_TRUE (channel.getCachedValue (id).isVoid()) << "id " << id;
        EXPECT_FALSE (channel.hasChanged (id)) << "id " << id;
    }

    EXPECT_TRUE (channel.pollValues());
    EXPECT_TRUE (channel.fetches.empty());
}

TEST_F (DataInterfaceTest, PollWithNothingRequestedTakesNoLock)
{
    LockHolder blockInProgress (callbackLock);

    // The poll runs on another thread while the lock is held here. With nothing pending it must
    // return without taking the lock, otherwise the ten-second wait times out.
    auto poll = std::async (std::launch::async, [this] { return channel.pollValues(); });
    ASSERT_EQ (poll.wait_for (std::chrono::seconds (10)), std::future_status::ready) << "pollValues waited for the lock";
    EXPECT_TRUE (poll.get());
}

TEST_F (DataInterfaceTest, PollWaitsForABlockInProgress)
{
    channel.consumeAndRequest (3);

    std::future<bool> poll;
    {
        LockHolder blockInProgress (callbackLock);
        poll = std::async (std::launch::async, [this] { return channel.pollValues(); });

        // A poll still unfinished after 50 ms is blocked on the lock. Leaving this block releases
        // the lock, so poll.get can finish with the fetch of id 3.
        EXPECT_EQ (poll.wait_for (std::chrono::milliseconds (50)), std::future_status::timeout);
        EXPECT_TRUE (channel.fetches.empty());
    }

    EXPECT_TRUE (poll.get());
    EXPECT_EQ (channel.fetches, std::vector<int> { 3 });
}

TEST_F (DataInterfaceTest, LocalControlValueIsSetUnderTheCallbackLock)
{
    // With no endpoint set, the value goes straight to setValue as id 0, with the callback lock
    // held.
    channel.sendControlValue (0.25);

    ASSERT_EQ (channel.controlValues.size(), 1u);
    EXPECT_EQ (channel.controlValues[0].first, 0);
    EXPECT_EQ (channel.controlValues[0].second, juce::var (0.25));
    EXPECT_FALSE (channel.lockFreeDuringSetValue);
}

TEST (DataInterfaceTexts, ValueToTextAndBack)
{
    juce::CriticalSection lock;
    const RecordingDataInterface channel (lock);

    // The float is printed without trailing zeros, whatever the index.
    EXPECT_EQ (channel.valueToText (0, 0.5f), "0.5");
    EXPECT_EQ (channel.valueToText (3, -12.0f), "-12");
    EXPECT_EQ (channel.valueToText (13, 0.125f), "0.125");

    struct Case { const char* text; float value; };
    // The leading number is read and trailing text such as a unit is ignored; text with no number
    // gives 0, and the call still succeeds.
    const Case cases[] = { { "0.5", 0.5f }, { "-12", -12.0f }, { "3.25 dB", 3.25f }, { "none", 0.0f } };

    for (const auto& c : cases)
    {
        float value = 99.0f;
        EXPECT_TRUE (channel.textToValue (0, c.text, value)) << c.text;
        EXPECT_FLOAT_EQ (value, c.value) << c.text;
    }
}

//==============================================================================
TEST_F (DataInterfaceTest, ControlMessageSetsTheValueAndIsConsumed)
{
    auto type = DataInterface::controlMessage;
    auto payload = array ({ 0, 1234 });

    // A handled control message is consumed, leaving type 0 and a void payload; its two array
    // elements become setValue's id and value.
    EXPECT_TRUE (channel.handleMessage (type, payload));
    EXPECT_EQ (type, 0);
    EXPECT_TRUE (payload.isVoid());
    ASSERT_EQ (channel.controlValues.size(), 1u);
    EXPECT_EQ (channel.controlValues[0].first, 0);
    EXPECT_EQ (channel.controlValues[0].second, juce::var (1234));
}

TEST_F (DataInterfaceTest, MalformedMessagesAreLeftAlone)
{
    struct Case { const char* label; std::int32_t type; juce::var payload; };
    // A control payload must be an array of exactly two elements with an integer id first, and a
    // request payload must be an array. A reply arriving at this handler is refused, and so is an
    // unknown type.
    const Case cases[] = {
        { "control with one element",    DataInterface::controlMessage, array ({ 0 }) },
        { "control with a text id",      DataInterface::controlMessage, array ({ "0", 1 }) },
        { "control with a double id",    DataInterface::controlMessage, array ({ 0.0, 1 }) },
        { "control with three elements", DataInterface::controlMessage, array ({ 0, 1, 2 }) },
        { "control without an array",    DataInterface::controlMessage, juce::var (5) },
        { "request without an array",    DataInterface::requestMessage, juce::var ("3") },
        { "reply sent to the endpoint",  DataInterface::replyMessage,   array ({ 3, 1 }) },
        { "unknown type",                0x12345678,                    array ({ 3 }) },
    };

    for (const auto& c : cases)
    {
        auto type = c.type;
        auto payload = c.payload;

        EXPECT_FALSE (channel.handleMessage (type, payload)) << c.label;
        EXPECT_EQ (type, c.type) << c.label;
        // Payloads are compared as JSON text, so any change to a refused message's payload is
        // caught.
        EXPECT_EQ (juce::JSON::toString (payload, true), juce::JSON::toString (c.payload, true)) << c.label;
    }

    EXPECT_TRUE (channel.controlValues.empty());
    EXPECT_TRUE (channel.fetches.empty());
}

TEST_F (DataInterfaceTest, RequestMessageIsAnsweredWithIdsAndValues)
{
    auto type = DataInterface::requestMessage;
    // Only valid ids are answered, as id and value pairs; the text element is skipped, and 301 and
    // 502 come from the first and second fetches.
    auto payload = array ({ 3, "text", 5 });

    EXPECT_TRUE (channel.handleMessage (type, payload));
    EXPECT_EQ (type, DataInterface::replyMessage);
    EXPECT_EQ (payload, array ({ 3, 301, 5, 502 }));
}

//==============================================================================
class DataInterfaceRemoteTest : public DataInterfaceTest
{
protected:
    // Once an endpoint is set, requests are sent out, replies are received and control values are
    // sent rather than set locally.
    void SetUp() override { channel.setChannel (&endpoint); }

    // The reply is queued first, so this one poll is the one that takes it.
    void receiveReply (std::initializer_list<juce::var> elements)
    {
        endpoint.incoming.emplace_back (DataInterface::replyMessage, array (elements));
        ASSERT_TRUE (channel.pollValues());
    }

    LoopbackEndpoint endpoint;
};

TEST_F (DataInterfaceRemoteTest, RequestsGoOutAsOneMessage)
{
    EXPECT_TRUE (channel.sendValueRequests());
    EXPECT_TRUE (endpoint.sent.empty()) << "nothing requested, nothing sent";

    channel.consumeAndRequest (9);
    channel.consumeAndRequest (2);
    EXPECT_TRUE (channel.sendValueRequests());

    ASSERT_EQ (endpoint.sent.size(), 1u);
    EXPECT_EQ (endpoint.sent[0].first, DataInterface::requestMessage);
    // Ids go out sorted in a single message, so requesting 9 and then 2 sends [2, 9].
    EXPECT_EQ (endpoint.sent[0].second, array ({ 2, 9 }));
    EXPECT_TRUE (channel.fetches.empty()) << "remote requests are not answered locally";

    endpoint.failuresBeforeSuccess = 1;
    // A refused send is reported as false.
    EXPECT_FALSE (channel.sendValueRequests());
}

TEST_F (DataInterfaceRemoteTest, PollWithoutAWaitingMessageFails)
{
    // With an endpoint, a poll that receives nothing returns false, while the local poll returns
    // true even with nothing requested.
    EXPECT_FALSE (channel.pollValues());
}

TEST_F (DataInterfaceRemoteTest, RepliesFillTheRequestedIdsOnly)
{
    channel.consumeAndRequest (2);
    channel.consumeAndRequest (5);
    channel.consumeAndRequest (11);
    channel.consumeAndRequest (12);

    // 2 is stored; 99, -1 and the text id are out of range; 4 was not requested; 5 comes back void
    // and is consumed without a value; 12's pair is incomplete.
    receiveReply ({ 2, 20, 99, 1, -1, 1, "11", 1, 4, 40, 5, juce::var(), 12 });

    EXPECT_EQ (channel.getCachedValue (2), juce::var (20));
    EXPECT_TRUE (channel.hasChanged (2));

    for (const int id : { 4, 5, 11, 12 })
    {
        EXPECT_TRUE (channel.getCachedValue (id).isVoid()) << "id " << id;
        EXPECT_FALSE (channel.hasChanged (id)) << "id " << id;
    }

    EXPECT_EQ (channel.consumeAndRequest (2), 0) << "answered";
    EXPECT_EQ (channel.consumeAndRequest (5), 0) << "answered with nothing";
    EXPECT_EQ (channel.consumeAndRequest (11), 1) << "a text id answers nothing";
    EXPECT_EQ (channel.consumeAndRequest (12), 1) << "an incomplete pair answers nothing";
    EXPECT_TRUE (channel.fetches.empty());
}

TEST_F (DataInterfaceRemoteTest, ReplyIsNotTakenTwice)
{
    channel.consumeAndRequest (6);
    receiveReply ({ 6, 60 });
    // The first reply consumed the request for 6, so the second reply finds nothing pending and
    // its 61 is ignored.
    receiveReply ({ 6, 61 });

    EXPECT_EQ (channel.getCachedValue (6), juce::var (60));
}

TEST_F (DataInterfaceRemoteTest, OtherMessagesAreDropped)
{
    channel.consumeAndRequest (1);
    // A request message arriving here is read and thrown away, so the queue empties and the
    // request for 1 stays pending.
    endpoint.incoming.emplace_back (DataInterface::requestMessage, array ({ 1, 10 }));

    EXPECT_TRUE (channel.pollValues());
    EXPECT_TRUE (endpoint.incoming.empty());
    EXPECT_TRUE (channel.getCachedValue (1).isVoid());
    EXPECT_EQ (channel.consumeAndRequest (1), 1);
}

TEST_F (DataInterfaceRemoteTest, EditorAndEndpointCompleteAFrame)
{
    juce::CriticalSection endpointLock;
    RecordingDataInterface processorSide (endpointLock);
    // processorSide answers inside send, so one send and one poll complete the round trip; 301 and
    // 802 are processorSide's first and second fetches.
    endpoint.answeringSide = &processorSide;

    channel.consumeAndRequest (3);
    channel.consumeAndRequest (8);
    ASSERT_TRUE (channel.sendValueRequests());
    ASSERT_TRUE (channel.pollValues());

    EXPECT_EQ (processorSide.fetches, (std::vector<int> { 3, 8 }));
    EXPECT_EQ (channel.getCachedValue (3), juce::var (301));
    EXPECT_EQ (channel.getCachedValue (8), juce::var (802));
    EXPECT_TRUE (channel.hasChanged (3));
    EXPECT_TRUE (channel.hasChanged (8));

    // The control value goes through the endpoint to processorSide's setValue, not to this
    // channel.
    channel.sendControlValue ("seed");
    ASSERT_EQ (processorSide.controlValues.size(), 1u);
    EXPECT_EQ (processorSide.controlValues[0].first, 0);
    EXPECT_EQ (processorSide.controlValues[0].second, juce::var ("seed"));
    EXPECT_TRUE (channel.controlValues.empty()) << "not set locally";
}

TEST_F (DataInterfaceRemoteTest, ControlValueIsRetriedWhileTheEndpointRefuses)
{
    struct Case { int failures; size_t expectedSends; int expectedPolls; };
    // After each refused send the endpoint is polled once before the next try, so 3 refusals give
    // 4 sends and 3 polls. At 100 refusals both counts stop at 100.
    const Case cases[] = {
        { 0,   1,   0 },
        { 3,   4,   3 },
        { 99,  100, 99 },
        { 100, 100, 100 },   // never got through: dropped after 100 attempts
        { 500, 100, 100 },
    };

    for (const auto& c : cases)
    {
        // Only the counters are reset; the incoming queue stays empty throughout, so every poll
        // between tries receives nothing.
        endpoint.sent.clear();
        endpoint.receiveCalls = 0;
        endpoint.failuresBeforeSuccess = c.failures;

        channel.sendControlValue (42);

        EXPECT_EQ (endpoint.sent.size(), c.expectedSends) << c.failures << " failures";
        EXPECT_EQ (endpoint.receiveCalls, c.expectedPolls) << c.failures << " failures";

        for (const auto& message : endpoint.sent)
        {
            EXPECT_EQ (message.first, DataInterface::controlMessage);
            EXPECT_EQ (message.second, array ({ 0, 42 }));
        }
    }

    // Even when a send is given up, the value is never set locally instead.
    EXPECT_TRUE (channel.controlValues.empty());
}

} // namespace

//==============================================================================
namespace
{
    // Serves id 1 as a flag, id 2 as a number and id 3 as a pair in plain form, recording whether
    // the callback lock was held while it did; its var form must never be asked for.
    class PlainDataInterface : public DataInterface
    {
    public:
        explicit PlainDataInterface (const juce::CriticalSection& callbackLock)
            : DataInterface (callbackLock), callbackLock (callbackLock)
        {
        }

        PlainValue readPlainValue (int id) override
        {
            // The flag is set only if another thread can take the lock, so false means the read
            // ran under the callback lock.
            std::thread probe ([this] { if (callbackLock.tryEnter()) { lockFreeDuringRead = true; callbackLock.exit(); } });
            probe.join();

            switch (id)
            {
                case 1:  return PlainValue::ofFlag (true);
                case 2:  return PlainValue::ofNumber (-12.5);
                case 3:  return PlainValue::ofPair (0.25, 0.75);
                // A default PlainValue means the id has no plain form, so the channel falls back
                // to getValue for it.
                default: return {};
            }
        }

        // Every var request is recorded; returning void leaves the id without a value.
        juce::var getValue (int id) override
        {
            varRequests.push_back (id);
            return {};
        }

        const juce::CriticalSection& callbackLock;
        bool lockFreeDuringRead = false;
        std::vector<int> varRequests;
    };
}

TEST (DataInterfacePlainValues, CopiedUnderTheLockAndTurnedIntoVarsAfterIt)
{
    juce::CriticalSection callbackLock;
    PlainDataInterface channel (callbackLock);

    for (int id : { 1, 2, 3, 4 })
        channel.consumeAndRequest (id);

    ASSERT_TRUE (channel.pollValues());
    EXPECT_FALSE (channel.lockFreeDuringRead) << "the plain copies are taken under the callback lock";

    // A flag becomes a bool var, a number becomes a double, and a pair becomes a two-element
    // array.
    EXPECT_TRUE (channel.getCachedValue (1).isBool());
    EXPECT_TRUE ((bool) channel.getCachedValue (1));
    EXPECT_DOUBLE_EQ ((double) channel.getCachedValue (2), -12.5);

    const auto* pair = channel.getCachedValue (3).getArray();
    ASSERT_NE (pair, nullptr);
    ASSERT_EQ (pair->size(), 2);
    EXPECT_DOUBLE_EQ ((double) (*pair)[0], 0.25);
    EXPECT_DOUBLE_EQ ((double) (*pair)[1], 0.75);

    // Only an id without a plain form falls back to the var form.
    EXPECT_EQ (channel.varRequests, std::vector<int> { 4 });
    // Id 4's var request came back void, so it has no value and no changed bit.
    EXPECT_FALSE (channel.hasChanged (4));
}
