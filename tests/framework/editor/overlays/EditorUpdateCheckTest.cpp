// The editor's update check against the local HTTPS server: what is stored and shown for each
// kind of reply, one fetch at a time, the check at frame 30, and closing the editor mid-fetch.

#include "LocalHttpsServer.h"

#include "framework/editor/EditorTestSupport.h"
#include "framework/editor/ScopedXErrorsIgnored.h"
#include "framework/editor/overlays/SettingsOverlay.h"
#include "framework/params/GlobalParamList.h"
#include "framework/params/ParamHub.h"
#include "framework/params/Parameter.h"
#include "framework/processor/ConfigTestProfile.h"

#include <gtest/gtest.h>

using namespace edtest;

namespace
{
    // Upper bound in milliseconds for each wait on a fetch to end; every wait for
    // isCheckingForUpdate to turn false uses it.
    constexpr int fetchTimeoutMs = 30000;

    // Members are built in declaration order, so each test gets its own server and processor, and
    // SetUp points the processor's config at that server before any check runs.
    class EditorUpdateCheckTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Stops the test at once rather than letting every later wait run into its timeout.
            ASSERT_TRUE (server.isUp()) << "the local HTTPS server did not start: it needs python3 and openssl";
            pointAt (server.host());
        }

        void pointAt (const juce::String& host)
        {
            // The editor reads this entry for each check, and getVersionServerHost replaces values
            // that are not a plain host name with its default host.
            processor.getHub().setConfigValue ("version_server", "host", host);
        }

        juce::String readConfig (const juce::String& section, const juce::String& key)
        {
            // Sentinel kept when getConfigValue writes nothing, so an absent entry can be told
            // apart from an empty one.
            juce::String value ("<missing>");
            processor.getHub().getConfigValue (section, key, value);
            return value;
        }

        void setPreference (int index, bool on)
        {
            processor.getPreferences().getParam (index)->setValue (on ? 1.0 : 0.0, true);
        }

        /** Starts a check and waits until it has reported. */
        void checkAndWait (TestEditor& editor)
        {
            editor.checkForUpdate();
            // The fetch reports back through the message thread, so the loop has to run for the
            // checking flag to clear.
            ASSERT_TRUE (runMessageLoopUntil ([&editor] { return ! editor.isCheckingForUpdate(); }, fetchTimeoutMs));
            // Gives messages still queued after the flag clears, such as status text updates, time
            // to run before expectations are checked.
            runMessageLoop (50);
        }

        juce::StringArray versionRequests() const
        {
            juce::StringArray found;

            // Only version queries are kept, so other requests to the server do not change the
            // counts the tests compare.
            for (const auto& r : server.requests())
                if (r.startsWith ("/api/version.php"))
                    found.add (r);

            return found;
        }

        ConfigTestProfile profile;
        urltest::LocalHttpsServer server;
        EditorTestProcessor processor;
    };
}

TEST_F (EditorUpdateCheckTest, AVersionReplyIsStoredAndANewerOneAnnounced)
{
    TestEditor editor (processor);
    // Taken before the check so the stored time stamp can be bounded on both sides.
    const auto before = juce::Time::currentTimeMillis();

    checkAndWait (editor);

    // Exactly one query, with spaces in the product name URL-encoded.
    EXPECT_EQ (versionRequests(), juce::StringArray ("/api/version.php?p=VNL%20Kavor%20XQ"));
    EXPECT_EQ (readConfig ("last_update_check", "version"), "1.0.5");
    const auto stamp = readConfig ("last_update_check", "time").getLargeIntValue();
    EXPECT_GE (stamp, before);
    EXPECT_LE (stamp, juce::Time::currentTimeMillis());
    EXPECT_TRUE (editor.isUpdateAvailable());
    EXPECT_EQ (editor.getNewestVersion(), "1.0.5");
    // An empty status means no failure is being reported.
    EXPECT_EQ (editor.getUpdateStatus(), "");

    // The build's own version, as a later reply: stored, nothing newer.
    server.setVersionReply ("1.0.4\n");
    // The default reply was 1.0.5, so an equal version replaces it in the config and clears the
    // update flag.
    checkAndWait (editor);
    EXPECT_EQ (readConfig ("last_update_check", "version"), "1.0.4");
    EXPECT_FALSE (editor.isUpdateAvailable());
}

TEST_F (EditorUpdateCheckTest, RepliesThatAreNotAVersionAreNeitherStoredNorShown)
{
    // Each reply is something other than a bare version: a word, a message, markup, a version
    // followed by more text, a suffixed version and an empty body.
    const char* const replies[] = { "Unknown", "Unknown product: VNL Kavor XQ", "<html><body>9.9</body></html>",
                                    "1.0.5; rm -rf ~", "2.0.0-beta", "" };

    for (const auto* reply : replies)
    {
        // A fresh editor per reply, while the processor, and so its config, is shared across the
        // loop.
        TestEditor editor (processor);
        server.setVersionReply (reply);
        checkAndWait (editor);

        EXPECT_EQ (readConfig ("last_update_check", "version"), "1.0.4") << reply;
        // No time stamp was written, so none of these replies reached the config.
        EXPECT_EQ (readConfig ("last_update_check", "time"), "<missing>") << reply;
        EXPECT_FALSE (editor.isUpdateAvailable()) << reply;
        EXPECT_EQ (editor.getNewestVersion(), "1.0.4") << reply;
    }
}

TEST_F (EditorUpdateCheckTest, FailuresOnlyReachTheUpdateStatus)
{
    TestEditor editor (processor);
    checkAndWait (editor);
    ASSERT_TRUE (editor.isUpdateAvailable());

    // Each case pairs what the server sends with the status text the editor is expected to report.
    const struct { const char* name; juce::String body; int status; bool refused; const char* shown; } cases[] = {
        { "error page", "<html>Not found</html>", 404, false, "http error status: 404" },
        { "server error", "1.0.9", 500, false, "http error status: 500" },
        { "oversized reply", juce::String::repeatedString ("1", 5000), 200, false, "http error status: 200" },
        { "nobody listening", "", 0, true, "http error status: 0" },
    };

    for (const auto& c : cases)
    {
        server.setVersionReply (c.body, c.status);
        // The host is set on every pass, because a refused case leaves the config pointing at a
        // port nothing listens on.
        pointAt (c.refused ? "127.0.0.1:" + juce::String (urltest::refusedPort()) : server.host());
        checkAndWait (editor);

        EXPECT_EQ (editor.getUpdateStatus(), c.shown) << c.name;
        // The version from the first successful check survives every failure.
        EXPECT_EQ (readConfig ("last_update_check", "version"), "1.0.5") << c.name;
        EXPECT_TRUE (editor.isUpdateAvailable()) << c.name << ": a failure keeps what is known";
    }

    // The next success clears the status.
    server.setVersionReply ("1.0.6");
    pointAt (server.host());
    checkAndWait (editor);
    EXPECT_EQ (editor.getUpdateStatus(), "");
    EXPECT_EQ (editor.getNewestVersion(), "1.0.6");
}

TEST_F (EditorUpdateCheckTest, TheCheckForUpdatesActionStartsACheck)
{
    TestEditor editor (processor);
    // The check starts before this call returns, with no message loop run in between.
    editor.handleOverlayAction (OverlayActions::Action::checkForUpdate, nullptr);
    EXPECT_TRUE (editor.isCheckingForUpdate());

    ASSERT_TRUE (runMessageLoopUntil ([&editor] { return ! editor.isCheckingForUpdate(); }, fetchTimeoutMs));
    runMessageLoop (50);
    EXPECT_EQ (versionRequests().size(), 1);
    EXPECT_EQ (editor.getNewestVersion(), "1.0.5");
}

TEST_F (EditorUpdateCheckTest, AnOpenSettingsDialogShowsTheOutcome)
{
    edtest::ScopedXErrorsIgnored xErrors;   // the dialog is a window of its own on the bare display
    TestEditor editor (processor);
    editor.openSettings();
    // openSettings leaves the settings dialog as the editor's dialog overlay; any other overlay
    // makes the cast yield null.
    auto* settings = dynamic_cast<SettingsOverlay*> (editor.getDialogOverlay());
    ASSERT_NE (settings, nullptr);

    server.setVersionReply ("<html>gone</html>", 404);
    checkAndWait (editor);
    // The dialog puts a fixed prefix in front of the same text getUpdateStatus returns.
    EXPECT_EQ (settings->updateStatusText.getText(), "Can't check update, http error status: 404\n");

    // A reply without a version ends the search too, and shows what is known.
    settings->checkUpdatesButton.triggerClick();
    server.setVersionReply ("Unknown product");
    // The clicked check may start later, so the test waits for it to begin before it waits for it
    // to end.
    ASSERT_TRUE (runMessageLoopUntil ([&editor] { return editor.isCheckingForUpdate(); }, 2000));
    ASSERT_TRUE (runMessageLoopUntil ([&editor] { return ! editor.isCheckingForUpdate(); }, fetchTimeoutMs));
    runMessageLoop (50);
    EXPECT_EQ (settings->updateStatusText.getText(), "Haven't searched for updates yet");

    server.setVersionReply ("1.0.7");
    checkAndWait (editor);
    EXPECT_TRUE (settings->updateStatusText.getText().contains ("1.0.7")) << settings->updateStatusText.getText();
}

TEST_F (EditorUpdateCheckTest, AHostThatIsNotAPlainHostNameFallsBackToOurServer)
{
    TestEditor editor (processor);

    // A port and path, a space, shell syntax and an empty string all fall back to the default
    // host.
    for (const auto* host : { "127.0.0.1:1/x?y=", "a b", "$(id)", "" })
    {
        pointAt (host);
        EXPECT_EQ (editor.getVersionServerHost(), "www.vantrellabs.com") << host;
    }

    pointAt (server.host());
    EXPECT_EQ (editor.getVersionServerHost(), server.host());
}

TEST_F (EditorUpdateCheckTest, ASecondCheckWhileOneRunsDoesNothing)
{
    // The server keeps version requests open without replying, so the first fetch stays in flight.
    server.setVersionStall (true);
    auto editor = std::make_unique<TestEditor> (processor);

    editor->checkForUpdate();
    // Once the server has logged the request, the second call is sure to overlap the running
    // fetch.
    ASSERT_TRUE (runMessageLoopUntil ([this] { return versionRequests().size() == 1; }, fetchTimeoutMs));
    editor->checkForUpdate();
    // Gives a second fetch time to reach the server if one had been started.
    runMessageLoop (300);

    EXPECT_EQ (versionRequests().size(), 1);
    EXPECT_TRUE (editor->isCheckingForUpdate());

    // Closing the editor ends the stalled fetch without waiting for the server's minute.
    const auto start = juce::Time::getMillisecondCounter();
    editor.reset();
    // Destroying the editor must not wait for the stalled reply.
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 10000u);
    runMessageLoop (100);
    EXPECT_EQ (readConfig ("last_update_check", "time"), "<missing>");
}

TEST_F (EditorUpdateCheckTest, ClosingTheEditorRightAfterACheckStartsIsSafe)
{
    // The fetch may not have reached the network yet, or may wait for the message thread.
    for (int i = 0; i < 5; ++i)
    {
        auto editor = std::make_unique<TestEditor> (processor);
        editor->checkForUpdate();
        // Delays of 0, 20, 40, 60 and 80 ms let destruction land at different stages of the fetch.
        juce::Thread::sleep (i * 20);
        editor.reset();
        // Lets any messages the fetch posted after the editor was destroyed be delivered.
        runMessageLoop (20);
    }

    EXPECT_EQ (readConfig ("last_update_check", "time"), "<missing>");
}

TEST_F (EditorUpdateCheckTest, AnOpeningChecksOnceAtFrame30OnlyWithThePreferenceOn)
{
    for (const bool on : { false, true })
    {
        // The preference is set before the editor exists, and the count below is taken per pass
        // because the server and processor carry over.
        setPreference (GlobalParamList::checkForUpdate, on);
        const auto requestsBefore = versionRequests().size();

        TestEditor editor (processor);
        // At 100 frames per second, frame 30 comes about 0.3 s after opening.
        editor.setFrameRate (100);

        ASSERT_TRUE (runMessageLoopUntil ([&editor] { return editor.getFrameCount() >= 29; }, 20000));
        EXPECT_EQ (versionRequests().size(), requestsBefore) << "before frame 30";

        ASSERT_TRUE (runMessageLoopUntil ([&editor] { return editor.getFrameCount() >= 50; }, 20000));
        ASSERT_TRUE (runMessageLoopUntil ([&editor] { return ! editor.isCheckingForUpdate(); }, fetchTimeoutMs));
        runMessageLoop (200);

        EXPECT_EQ (versionRequests().size(), requestsBefore + (on ? 1 : 0)) << "preference " << (on ? "on" : "off");
        // The default reply is newer than the build, so an update shows only when a check ran.
        EXPECT_EQ (editor.isUpdateAvailable(), on);
    }
}
