#include "LocalHttpsServer.h"

#include "framework/editor/overlays/AsyncUrl.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
    /** How long a cancelled fetch may take to end at most: well below the 60 s the server holds
        a stalled reply, and well above one step of the network stream on a loaded machine. */
    constexpr juce::uint32 cancelBoundMs = 10000;

    using urltest::LocalHttpsServer;

    juce::URL refusedUrl()
    {
        return juce::URL ("https://127.0.0.1:" + juce::String (urltest::refusedPort()) + "/api/version.php");
    }

    struct Call
    {
        int listener;
        juce::String kind;  // "loaded" or "failed"
        juce::String text;  // the body, or the error text
        bool onMessageThread;
        bool holdsMessageLock;
    };

    /** Keeps every call any of its listeners receives, in order. */
    class CallLog
    {
    public:
        class Recorder : public AsyncUrl::Listener
        {
        public:
            Recorder (CallLog& logToUse, int idToUse) : log (logToUse), id (idToUse) {}

            void urlTextLoaded (AsyncUrl& fetcher) override { log.add (id, "loaded", fetcher.getBody()); }
            void urlFailed (AsyncUrl&, const juce::String& errorText) override { log.add (id, "failed", errorText); }

        private:
            CallLog& log;
            int id;
        };

        std::vector<Call> calls() const
        {
            const juce::ScopedLock sl (lock);
            return entries;
        }

        size_t size() const { return calls().size(); }

    private:
        void add (int id, const char* kind, const juce::String& text)
        {
            auto* mm = juce::MessageManager::getInstance();
            const juce::ScopedLock sl (lock);
            entries.push_back ({ id, kind, text, mm->isThisTheMessageThread(), mm->currentThreadHasLockedMessageManager() });
        }

        juce::CriticalSection lock;
        std::vector<Call> entries;
    };

    /** Runs the message loop (which lets the fetch thread take the message-manager lock) until
        the condition holds or the time is up; true when it held. */
    bool runLoopUntil (const std::function<bool()>& condition, int timeoutMs = 30000)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return false;

            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }

        return true;
    }

    bool waitForRequest (const LocalHttpsServer& server, const juce::String& path)
    {
        return runLoopUntil ([&] { return server.requests().contains (path); });
    }

    class AsyncUrlTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE (server.isUp()) << "the local HTTPS server did not start: it needs python3 and openssl";
            fetcher.addListener (&listener);
        }

        /** Fetches and waits until the fetch thread has ended and the message queue is drained. */
        void fetchAndWait (const juce::URL& url)
        {
            fetcher.fetchText (url);
            ASSERT_TRUE (runLoopUntil ([this] { return ! fetcher.isFetching(); })) << url.toString (true);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        }

        LocalHttpsServer server;
        CallLog log;
        CallLog::Recorder listener { log, 1 };
        AsyncUrl fetcher;
    };

    TEST_F (AsyncUrlTest, ListenersHearNewestFirstOnTheFetchThreadUnderTheMessageLock)
    {
        CallLog::Recorder second { log, 2 }, third { log, 3 };
        fetcher.addListener (&second);
        fetcher.addListener (&third);
        fetcher.addListener (&second);   // already there: heard once
        fetcher.addListener (nullptr);

        fetchAndWait (server.url ("/api/version.php").withParameter ("p", "VNL Kavor XQ"));

        const auto calls = log.calls();
        ASSERT_EQ (calls.size(), 3u);

        for (size_t i = 0; i < calls.size(); ++i)
        {
            EXPECT_EQ (calls[i].listener, 3 - (int) i);
            EXPECT_EQ (calls[i].kind, "loaded");
            EXPECT_EQ (calls[i].text, "1.0.5");
            EXPECT_FALSE (calls[i].onMessageThread);
            EXPECT_TRUE (calls[i].holdsMessageLock);
        }

        EXPECT_EQ (fetcher.getStatusCode(), 200);
        EXPECT_EQ (fetcher.getBody(), "1.0.5");
        EXPECT_TRUE (server.requests()[0].startsWith ("/api/version.php?p=VNL")) << server.requests()[0];
    }

    TEST_F (AsyncUrlTest, EachReplyIsJudgedByStatusBodyAndSize)
    {
        const auto exact = juce::String::repeatedString ("7", AsyncUrl::maxReplyBytes);

        const struct
        {
            const char* path;
            const char* kind;
            juce::String text;
            juce::String body; // what the fetcher holds afterwards
        } cases[] = {
            { "/api/version.php", "loaded", "1.0.5", "1.0.5" },
            { "/exact",           "loaded", exact,   exact },
            { "/missing",         "failed", "404",   "<html><body>Not here</body></html>" }, // an error page is an error
            { "/empty",           "failed", "200",   "" },   // no version in the reply
            { "/long",            "failed", "200",   "" },   // longer than any version text, announced
            { "/unannounced",     "failed", "200",   "" },   // the same, without a length up front: never kept
        };

        for (const auto& c : cases)
        {
            const auto before = log.size();
            fetchAndWait (server.url (c.path));

            const auto calls = log.calls();
            ASSERT_EQ (calls.size(), before + 1) << c.path << "; server saw: " << server.requests().joinIntoString (" ");
            EXPECT_EQ (calls.back().kind, c.kind) << c.path;
            EXPECT_EQ (calls.back().text, c.text) << c.path;
            EXPECT_EQ (fetcher.getBody(), c.body) << c.path;
        }
    }

    TEST_F (AsyncUrlTest, RefusedConnectionFailsWithoutReusingTheLastBody)
    {
        fetchAndWait (server.url ("/api/version.php"));
        fetchAndWait (refusedUrl());

        const auto calls = log.calls();
        ASSERT_EQ (calls.size(), 2u);
        EXPECT_EQ (calls[0].kind, "loaded");
        EXPECT_EQ (calls[1].kind, "failed");
        EXPECT_EQ (calls[1].text, "0");
        EXPECT_EQ (fetcher.getStatusCode(), 0);
        EXPECT_TRUE (fetcher.getBody().isEmpty());
    }

    TEST_F (AsyncUrlTest, SecondFetchWhileOneRunsIsDropped)
    {
        fetcher.fetchText (server.url ("/slow"));
        fetcher.fetchText (server.url ("/api/version.php"));

        ASSERT_TRUE (runLoopUntil ([this] { return ! fetcher.isFetching() && log.size() > 0; }))
            << "server saw: " << server.requests().joinIntoString (" ");
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

        const auto calls = log.calls();
        ASSERT_EQ (calls.size(), 1u);
        EXPECT_EQ (calls[0].text, "slow");
        EXPECT_EQ (server.requests().joinIntoString (" "), "/slow");
    }

    TEST_F (AsyncUrlTest, CancelRightAfterStartIsNotLostAndLaterFetchesWork)
    {
        // The cancel most likely lands before the thread runs: it must still stop the fetch,
        // which would otherwise wait for the stalled reply.
        const auto start = juce::Time::getMillisecondCounter();
        fetcher.fetchText (server.url ("/stall"));
        fetcher.cancel();

        ASSERT_TRUE (runLoopUntil ([this] { return ! fetcher.isFetching(); }, (int) cancelBoundMs));
        EXPECT_LT (juce::Time::getMillisecondCounter() - start, cancelBoundMs);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        EXPECT_EQ (log.size(), 0u);

        fetchAndWait (server.url ("/api/version.php"));
        ASSERT_EQ (log.size(), 1u);
        EXPECT_EQ (log.calls()[0].kind, "loaded");
    }

    TEST_F (AsyncUrlTest, CancelEndsAStalledFetchQuicklyAndSilently)
    {
        fetcher.fetchText (server.url ("/stall"));
        ASSERT_TRUE (waitForRequest (server, "/stall"));

        const auto start = juce::Time::getMillisecondCounter();
        fetcher.cancel();

        // The server holds its reply for a minute; the cancel must not wait for it.
        ASSERT_TRUE (runLoopUntil ([this] { return ! fetcher.isFetching(); }, (int) cancelBoundMs));
        EXPECT_LT (juce::Time::getMillisecondCounter() - start, cancelBoundMs);

        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        EXPECT_EQ (log.size(), 0u);
    }

    TEST_F (AsyncUrlTest, DestroyingTheFetcherStopsItsThreadFirst)
    {
        // While reading a stalled reply, and while waiting for the message-manager lock (the
        // message loop is not running, so the thread cannot get it).
        for (const auto* path : { "/stall", "/api/version.php" })
        {
            auto ownFetcher = std::make_unique<AsyncUrl>();
            ownFetcher->addListener (&listener);
            ownFetcher->fetchText (server.url (path));

            for (int i = 0; i < 1200 && ! server.requests().contains (path); ++i)
                juce::Thread::sleep (25);

            ASSERT_TRUE (server.requests().contains (path)) << path;
            juce::Thread::sleep (300);

            const auto start = juce::Time::getMillisecondCounter();
            ownFetcher.reset();
            EXPECT_LT (juce::Time::getMillisecondCounter() - start, cancelBoundMs) << path;

            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
            EXPECT_EQ (log.size(), 0u) << path;
        }
    }
}
