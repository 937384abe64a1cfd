// The update banner: shown on the 100th frame of a 200-frame cycle while a newer version is
// known, notifications are on and nothing else covers the toolbar, at most once a day over all
// instances (they share the stored popup time).

#include "EditorTestSupport.h"

#include "framework/editor/UrlLauncher.h"
#include "framework/params/GlobalParamList.h"
#include "framework/params/ParamHub.h"
#include "framework/params/Parameter.h"
#include "framework/processor/ConfigTestProfile.h"

#include <gtest/gtest.h>

using namespace edtest;

namespace
{
    // Milliseconds in a day: 24 × 60 × 60 × 1000 = 86,400,000.
    constexpr juce::int64 dayMs = 24 * 60 * 60 * 1000;

    class EditorUpdateBannerTest : public ::testing::Test
    {
    protected:
        ConfigTestProfile profile;
        EditorTestProcessor processor;

        // Switches the global preference that allows update notifications, stored as 1.0 or 0.0.
        void setNotifications (bool on)
        {
            processor.getPreferences().getParam (GlobalParamList::showUpdateNotifications)->setValue (on ? 1.0 : 0.0, true);
        }

        // Reads the stored time of the last update popup as text; the value starts empty before
        // the read.
        juce::String popupTime()
        {
            juce::String value;
            processor.getHub().getConfigValue ("last_update_check", "last_popup_time", value);
            return value;
        }

        /** Frames run by hand (the clock's own frames wait in the queue, which nobody runs);
            the number of the frame that showed a banner, 0 for none. */
        static int runFramesUntilBanner (TestEditor& editor, int frames)
        {
            // Frames are numbered from 1, so the result is the number of the frame that showed a
            // banner, and 0 means none did in the given count.
            for (int i = 1; i <= frames; ++i)
            {
                editor.updateFrame();

                if (editor.getInfoBanner() != nullptr)
                    return i;
            }

            return 0;
        }
    };
}

TEST_F (EditorUpdateBannerTest, ANewerVersionIsAnnouncedOnFrame100AtMostOnceADay)
{
    const auto now = juce::Time::currentTimeMillis();

    // One minute past a day is allowed, while one hour ago blocks. Text that is not a number is
    // treated as never shown, a huge stored time blocks, and turned-off notifications or open help
    // block too.
    const struct
    {
        const char* name;
        bool notifications;
        juce::String storedPopupTime;   // empty: never shown
        bool helpOpen;
        int bannerFrame;
    } cases[] = {
        { "first time",            true,  {},                                  false, 100 },
        { "shown a day ago",       true,  juce::String (now - dayMs - 60000),  false, 100 },
        { "shown an hour ago",     true,  juce::String (now - 3600000),        false, 0 },
        { "damaged popup time",    true,  "soon",                              false, 100 },
        { "huge popup time",       true,  "9223372036854775807",               false, 0 },
        { "notifications off",     false, {},                                  false, 0 },
        { "help open",             true,  {},                                  true,  0 },
    };

    for (const auto& c : cases)
    {
        // The popup time and preference are set before the editor is built, for each case in turn.
        processor.getHub().setConfigValue ("last_update_check", "last_popup_time", c.storedPopupTime);
        setNotifications (c.notifications);

        TestEditor editor (processor);
        editor.setFrameRate (5);
        // The newer version is written after construction and then picked up by
        // refreshUpdateAvailable.
        processor.getHub().setConfigValue ("last_update_check", "version", "1.0.10");
        editor.refreshUpdateAvailable();
        ASSERT_TRUE (editor.isUpdateAvailable()) << c.name;

        // A help overlay is shown over the toolbar, which keeps the banner from appearing.
        if (c.helpOpen)
            editor.showComponentOverlay (std::make_unique<AbstractOverlay>());

        // 400 frames cover two 200-frame cycles, so an allowed banner must appear on frame 100 of
        // the first cycle.
        EXPECT_EQ (runFramesUntilBanner (editor, 400), c.bannerFrame) << c.name;

        // When the banner is blocked, the stored time is untouched and the update stays pending
        // for a later day.
        if (c.bannerFrame == 0)
        {
            EXPECT_EQ (popupTime(), c.storedPopupTime) << c.name;
            EXPECT_TRUE (editor.isUpdateAvailable()) << c.name << ": still waiting for its day";
            continue;
        }

        auto* banner = editor.getInfoBanner();
        EXPECT_EQ (banner->getText(), "Version 1.0.10 now available! Click here to open the product page.") << c.name;
        EXPECT_EQ (banner->getAction(), "updateNotificationBanner_download") << c.name;
        EXPECT_EQ (banner->getTimeoutMs(), 0) << c.name;
        EXPECT_EQ (banner->getBackgroundColour(), InfoBanner (0xff9acd32u, {}, {}, 0).getBackgroundColour()) << c.name;
        // Showing the banner stores the current time, expected within a minute of now, and clears
        // availability, so other instances also wait a day.
        EXPECT_NEAR ((double) popupTime().getLargeIntValue(), (double) juce::Time::currentTimeMillis(), 60000.0) << c.name;
        EXPECT_FALSE (editor.isUpdateAvailable()) << c.name;

        // Once shown, it does not come back by itself, closed or not.
        editor.hideInfoBanner();
        EXPECT_EQ (runFramesUntilBanner (editor, 400), 0) << c.name;
    }
}

TEST_F (EditorUpdateBannerTest, ClickingTheBannerOpensTheProductPage)
{
    juce::StringArray opened;
    const UrlLauncher::ScopedOpenerForTests opener ([&opened] (const juce::URL& url)
                                                     {
                                                         opened.add (url.toString (true));
                                                         return true;
                                                     });
    TestEditor editor (processor);

    // The download action opens the product page through the launcher, so the scoped opener
    // records it.
    editor.handleOverlayAction (OverlayActions::Action::downloadUpdate, nullptr);
    EXPECT_EQ (opened, juce::StringArray ("https://www.vantrellabs.com/vnl-kavor-xq/"));
}
