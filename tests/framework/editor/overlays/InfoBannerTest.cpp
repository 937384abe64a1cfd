/*
 * Checks the info banner: its timeout close request, where clicks on it go, where its close button
 * sits at each scale, and the colour it paints. A fixture builds each banner at 400 by 28 and
 * hooks a message log to it, so a test reads what the banner sent as strings in order. Those
 * messages arrive through the message loop, so each test runs the loop before it checks the log. A
 * close request shows up as "close" and an action as "action:" plus its name.
 */
#include "DialogTestSupport.h"

#include "framework/editor/overlays/InfoBanner.h"

namespace
{
    // The banner's base colour; the background test derives its expected lighter shade from these
    // bytes.
    constexpr juce::uint32 green = 0xff9acd32u;

    struct BannerFixture : public ::testing::Test
    {
        // Fixes the bounds so that the close button's edge falls at x 366, and starts logging
        // before returning so that no message from the banner is missed.
        std::unique_ptr<InfoBanner> make (const juce::String& action, int timeoutMs)
        {
            auto banner = std::make_unique<InfoBanner> (green, "Latency changed", action, timeoutMs);
            banner->setBounds (0, 0, 400, 28);
            log.listenTo (*banner);
            return banner;
        }

        dlgtest::MessageLog log;
    };
}

TEST_F (BannerFixture, TimeoutClosesOnceAndZeroNeverTimesOut)
{
    auto timed = make ({}, 40);
    // Waits up to 2000 ms for the 40 ms timeout's close, then keeps the loop running 150 ms more
    // so that a second close would have time to show.
    ASSERT_TRUE (dlgtest::runMessageLoopUntil ([&] { return log.events.size() >= 1; }, 2000));
    dlgtest::runMessageLoop (150);
    EXPECT_EQ (log.events, juce::StringArray ({ "close" })) << "the timer stops after its close request";

    log.events.clear();
    // Held in a named variable so that the banner lives through the whole 250 ms wait; a timeout
    // of 0 must send nothing.
    auto lasting = make ({}, 0);
    dlgtest::runMessageLoop (250);
    EXPECT_TRUE (log.events.isEmpty());
}

TEST_F (BannerFixture, ClicksOnTheTextSendTheActionOrClose)
{
    struct Case { const char* action; float x; const char* expected; };
    // The banner is 400 wide: presses at x >= 366 (34 from the right) belong to the close button.
    const Case cases[] = {
        { "updateNotificationBanner_download", 10.0f, "action:updateNotificationBanner_download" },
        { "updateNotificationBanner_download", 365.4f, "action:updateNotificationBanner_download" },
        { "", 200.0f, "close" },
        { "", 365.6f, nullptr },
        { "updateNotificationBanner_download", 390.0f, nullptr },
    };

    for (auto& c : cases)
    {
        log.events.clear();
        // A fresh banner for each case, with timeout 0 so that no timer close mixes into the log.
        auto banner = make (c.action, 0);
        // mouseUp is called on the banner directly. 365.4 and 365.6 straddle the close button's
        // edge: the first still counts as text, the second already does not.
        banner->mouseUp (dlgtest::mouseAt (*banner, c.x, 10.0f));
        dlgtest::runMessageLoop (40);

        // A null expectation means the banner itself must send nothing for that press, with or
        // without an action.
        if (c.expected == nullptr)
            EXPECT_TRUE (log.events.isEmpty()) << c.action << " at " << c.x;
        else
            EXPECT_EQ (log.events, juce::StringArray ({ c.expected })) << c.action << " at " << c.x;
    }
}

TEST_F (BannerFixture, CloseButtonClosesAndSitsInTheTopRightCorner)
{
    auto banner = make ("updateNotificationBanner_download", 0);
    EXPECT_TRUE (banner->closeButton.isVisible());
    // The button's label is the single character with code point 0xf00d.
    EXPECT_EQ (banner->closeButton.getButtonText(), juce::String::charToString ((juce::juce_wchar) 0xf00d));

    // Traced at scale 1.25: int (4.375) = 4 and int (25.625) = 25, so x = 400 - 4 - 25 = 371, and
    // h = 35 - int (8.125) = 27.
    struct Case { float scale; int height; juce::Rectangle<int> bounds; };
    // x = 400 - int (3.5 s) - int (20.5 s), y = int (3.5 s), h = height - int (6.5 s).
    const Case cases[] = {
        { 1.0f, 28, { 400 - 3 - 20, 3, 20, 22 } },
        { 1.25f, 35, { 400 - 4 - 25, 4, 25, 27 } },
        { 1.5f, 42, { 400 - 5 - 30, 5, 30, 33 } },
    };

    for (auto& c : cases)
    {
        // The height grows with the scale, as an editor at that scale would give it.
        banner->setBounds (0, 0, 400, c.height);
        banner->setScale (c.scale);
        EXPECT_EQ (banner->closeButton.getBounds(), c.bounds) << c.scale;
    }

    // triggerClick delivers the click asynchronously, so the test waits on the message loop for
    // the close.
    banner->closeButton.triggerClick();
    ASSERT_TRUE (dlgtest::runMessageLoopUntil ([&] { return log.events.size() >= 1; }, 2000));
    EXPECT_EQ (log.events, juce::StringArray ({ "close" })) << "the close button never sends the action";
}

TEST (InfoBanner, BackgroundIsTheColourTwoThirdsToWhite)
{
    // 255 - (255 - c) / 3, truncated: 0x9a -> 0xdd, 0xcd -> 0xee, 0x32 -> 0xba.
    InfoBanner banner (green, "text", {}, 0);
    // Traced for the first byte: 255 - 101 / 3 = 221.33, which truncates to 221 = 0xdd, so the
    // truncation applies to the final value and not to the quotient.
    EXPECT_EQ (banner.getBackgroundColour().getARGB(), 0xffddeebau);

    banner.setBounds (0, 0, 300, 28);
    juce::Image image (juce::Image::ARGB, 300, 28, true);
    juce::Graphics g (image);
    banner.paint (g);
    // The pixel at (250, 1) lies left of the close button (x 277 at this width) and above it (top
    // 3), so only the background is drawn there.
    EXPECT_EQ (image.getPixelAt (250, 1).getARGB(), 0xffddeebau);
    // An opaque banner lets JUCE skip painting whatever lies behind it.
    EXPECT_TRUE (banner.isOpaque());
}
