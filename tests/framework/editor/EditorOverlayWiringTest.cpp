/*
 * Checks how the editor places and replaces its overlays. A latency change shows a notice banner
 * whose wording, timeout and survival across a new prepare depend on the plugin wrapper type.
 * Dialogs, banners and the full-window help overlay each replace only their own kind and close
 * independently through their change messages, and overlays follow the UI scale and window width.
 * Frames are driven by calling updateFrame directly. Web addresses go through UrlLauncher, whose
 * scoped test opener records them instead of opening them, and whose address check is tested case
 * by case.
 */
#include "EditorTestSupport.h"
#include "ScopedXErrorsIgnored.h"

#include "framework/editor/UrlLauncher.h"
#include "framework/processor/ConfigTestProfile.h"

#include <gtest/gtest.h>

using namespace edtest;

namespace
{
    /** A dialog content we can tell apart from others. */
    class NamedOverlay : public WindowOverlay
    {
    public:
        // The fixed 200 by 100 size gives the dialog content real bounds; the title given to
        // WindowOverlay is later read back as both the title and the dialog window's name.
        explicit NamedOverlay (const juce::String& title) : WindowOverlay (title)   { setSize (200, 100); }
    };

    // There is no processor in this fixture, because some tests must set the wrapper type before
    // constructing one.
    class EditorOverlayWiringTest : public ::testing::Test
    {
    protected:
        ScopedXErrorsIgnored xErrors;   // dialogs are windows of their own on the bare test display
        ConfigTestProfile profile;
    };
}

TEST_F (EditorOverlayWiringTest, LatencyChangesShowTheNoticeAndOnlyRestartAdviceGoesWithANewPrepare)
{
    // Each case gives the wrapper type, the expected banner text and timeout, and whether the
    // banner is restart advice that a new prepare removes.
    struct Case
    {
        juce::AudioProcessor::WrapperType wrapper;
        const char* text;
        int timeoutMs;
        bool restartAdvice;
    };

    // VST3 and VST expect a plain notice lasting 2000 ms; AudioUnit adds restart advice and lasts
    // 6000 ms.
    const Case cases[] = {
        { juce::AudioProcessor::wrapperType_VST3, "The plugin latency has been changed to 100 samples.", 2000, false },
        { juce::AudioProcessor::wrapperType_VST, "The plugin latency has been changed to 100 samples.", 2000, false },
        { juce::AudioProcessor::wrapperType_AudioUnit,
          "The plugin latency has been changed to 100 samples. Please restart playback to refresh DAW latency compensation.",
          6000, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.wrapper);
        // The type applies to the next processor constructed, and it is reset to Undefined right
        // after so later processors are not affected.
        juce::AudioProcessor::setTypeOfNextNewPlugin (c.wrapper);
        EditorTestProcessor processor;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

        processor.prepareToPlay (44100.0, 256);
        // Opened as a host would; the cast holds because EditorTestProcessor::createEditor returns
        // a TestEditor.
        std::unique_ptr<juce::AudioProcessorEditor> opened (processor.createEditorIfNeeded());
        auto& editor = dynamic_cast<TestEditor&> (*opened);
        editor.setFrameRate (5);
        editor.updateFrame();
        ASSERT_EQ (editor.getInfoBanner(), nullptr);

        // The deferred change is seen only by the next frame, which is what shows the banner.
        processor.setLatencySamplesDeferred (100);
        editor.updateFrame();

        auto* banner = editor.getInfoBanner();
        ASSERT_NE (banner, nullptr);
        EXPECT_EQ (banner->getText(), c.text);
        EXPECT_EQ (banner->getTimeoutMs(), c.timeoutMs);
        EXPECT_TRUE (banner->getAction().isEmpty());
        // Compared with a freshly built InfoBanner's colour, so the test does not depend on how
        // the colour value is converted.
        EXPECT_EQ (banner->getBackgroundColour(), InfoBanner (0xffcdff80, {}, {}, 0).getBackgroundColour());
        // The banner covers the full editor width at the top, with the toolbar's height.
        EXPECT_EQ (banner->getBounds(), juce::Rectangle<int> (0, 0, editor.getWidth(), editor.getToolbarHeight()));

        // The host prepares again: a banner that asked for it goes, a plain notice stays.
        processor.prepareToPlay (44100.0, 256);
        editor.updateFrame();
        // The banner is gone after the new prepare exactly when it carried restart advice.
        EXPECT_EQ (editor.getInfoBanner() == nullptr, c.restartAdvice);

        // The processor is told the editor is going before the editor is destroyed, so it no
        // longer holds the pointer when reset frees it.
        processor.editorBeingDeleted (opened.get());
        opened.reset();
        processor.releaseResources();
    }
}

TEST_F (EditorOverlayWiringTest, ALatencyBackAtTheReportedOneHidesAnyBanner)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    EditorTestProcessor processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    processor.prepareToPlay (48000.0, 128);

    TestEditor editor (processor);
    editor.setFrameRate (5);
    // An unrelated update banner is up before the latency is touched.
    editor.showInfoBanner (0xff9acd32, "Version 9 now available!", "updateNotificationBanner_download", 0, false);

    // A change and its undoing before the next frame.
    const int reported = processor.getLatencySamples();
    processor.setLatencySamplesDeferred (reported + 64);
    processor.setLatencySamplesDeferred (reported);
    // Even though the latency was set back to the reported value, a change is still pending for
    // the frame to handle.
    ASSERT_TRUE (processor.takeLatencyChangePending (false));
    editor.updateFrame();

    // Because the latency equals the reported one again, that frame removes any banner, including
    // the update banner.
    EXPECT_EQ (editor.getInfoBanner(), nullptr);
    processor.releaseResources();
}

TEST_F (EditorOverlayWiringTest, DialogsBannersAndHelpEachReplaceTheirOwnKindOnly)
{
    EditorTestProcessor processor;
    TestEditor editor (processor);
    editor.setFrameRate (5);

    editor.showOverlay (std::make_unique<NamedOverlay> ("FIRST"));
    editor.showInfoBanner (0xffff69b4, "one", {}, 0, false);
    ASSERT_NE (editor.getDialogOverlay(), nullptr);
    EXPECT_EQ (editor.getDialogOverlay()->getTitle(), "FIRST");
    EXPECT_EQ (editor.getDialog()->getName(), "FIRST");

    // A second dialog replaces the first, while the banner stays.
    editor.showOverlay (std::make_unique<NamedOverlay> ("SECOND"));
    EXPECT_EQ (editor.getDialogOverlay()->getTitle(), "SECOND");
    EXPECT_EQ (editor.getInfoBanner()->getText(), "one");

    // A new banner replaces the old one's text, while the dialog stays.
    editor.showInfoBanner (0xffff69b4, "two", {}, 0, false);
    EXPECT_EQ (editor.getInfoBanner()->getText(), "two");
    EXPECT_EQ (editor.getDialogOverlay()->getTitle(), "SECOND");

    // Help covers the whole window and silences tooltips while it is up.
    auto help = std::make_unique<AbstractOverlay>();
    // The raw pointer is kept before ownership moves to the editor, so identity and bounds can be
    // checked afterwards.
    auto* helpPointer = help.get();
    editor.showComponentOverlay (std::move (help));
    EXPECT_EQ (editor.getComponentOverlay(), helpPointer);
    EXPECT_EQ (helpPointer->getBounds(), editor.getLocalBounds());
    // Every child other than help and the curtain must sit below help in the child order, so help
    // is drawn above them.
    for (auto* child : editor.getChildren())
        if (child != helpPointer && child != &editor.getCurtain())
            EXPECT_LT (editor.getIndexOfChildComponent (child), editor.getIndexOfChildComponent (helpPointer));

    // Help closing itself (its change message) takes nothing else with it.
    helpPointer->sendSynchronousChangeMessage();
    // Only the help overlay is removed by its own close; the dialog and banner remain.
    EXPECT_EQ (editor.getComponentOverlay(), nullptr);
    EXPECT_NE (editor.getDialogOverlay(), nullptr);
    EXPECT_NE (editor.getInfoBanner(), nullptr);

    // Nor does the banner's own close.
    editor.getInfoBanner()->sendSynchronousChangeMessage();
    EXPECT_EQ (editor.getInfoBanner(), nullptr);
    EXPECT_NE (editor.getDialogOverlay(), nullptr);

    // The dialog closes through its own change message too, which leaves no dialog.
    editor.getDialogOverlay()->sendSynchronousChangeMessage();
    EXPECT_EQ (editor.getDialogOverlay(), nullptr);
}

TEST_F (EditorOverlayWiringTest, OverlaysFollowTheUiScaleAndTheWindowWidth)
{
    EditorTestProcessor processor;
    TestEditor editor (processor);
    editor.setFrameRate (5);

    editor.showInfoBanner (0xffcdff80, "notice", {}, 0, false);
    editor.showComponentOverlay (std::make_unique<AbstractOverlay>());
    // Scale is set after both overlays are shown, so they must follow later changes: the banner is
    // expected 42 high at scale 1.5, and help still fills the window.
    editor.setUiScale (1.5f);

    EXPECT_EQ (editor.getInfoBanner()->getBounds(), juce::Rectangle<int> (0, 0, editor.getWidth(), 42));
    EXPECT_FLOAT_EQ (editor.getInfoBanner()->getScale(), 1.5f);
    EXPECT_EQ (editor.getComponentOverlay()->getBounds(), editor.getLocalBounds());
    EXPECT_FLOAT_EQ (editor.getComponentOverlay()->getScale(), 1.5f);
}

TEST_F (EditorOverlayWiringTest, TheProductPageButtonOpensTheProductsPageThroughTheLauncher)
{
    juce::StringArray opened;
    // For its lifetime the scoped opener stands in for the real one and records each full URL
    // instead of opening it.
    UrlLauncher::ScopedOpenerForTests catcher ([&opened] (const juce::URL& url)
    {
        opened.add (url.toString (true));
        return true;
    });

    EditorTestProcessor processor;
    TestEditor editor (processor);
    editor.setFrameRate (5);
    editor.getProductPageButton().triggerClick();
    // The click's open arrives later through the message loop, so the loop runs until something is
    // recorded or 1000 ms pass.
    runMessageLoopUntil ([&opened] { return ! opened.isEmpty(); }, 1000);

    EXPECT_EQ (opened, juce::StringArray ("https://www.vantrellabs.com/vnl-kavor-xq/"));
}

TEST (UrlLauncherTest, OnlyPlainWebAndMailAddressesAreOpened)
{
    struct Case { const char* address; bool safe; };
    // Accepted are plain http and https addresses, including query and fragment, and mailto.
    // Rejected are shell substitution, backticks, quotes, spaces, backslashes, file and javascript
    // schemes, and empty text.
    const Case cases[] = {
        { "https://www.vantrellabs.com/vnl-kavor-xq/", true },
        { "http://example.com/a?b=c&d=e%20f#top", true },
        { "mailto:support@vantrellabs.com?subject=VNL%20Kavor%20XQ", true },
        { "https://example.com/$(touch /tmp/x)", false },     // would run inside JUCE's shell quotes
        { "https://example.com/`id`", false },
        { "https://example.com/\"; rm -rf ~; \"", false },
        { "https://example.com/a b", false },
        { "https://example.com/\\", false },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (UrlLauncher::isSafeAddress (c.address), c.safe) << c.address;

    // The catcher sees what open would open; the default opener refuses unsafe text by itself.
    int calls = 0;
    {
        // The catcher's scope ends at the brace, so the last open below goes to the default
        // opener.
        UrlLauncher::ScopedOpenerForTests catcher ([&calls] (const juce::URL&) { ++calls; return true; });
        // open reports the opener's result, here the catcher's true.
        EXPECT_TRUE (UrlLauncher::open (juce::URL ("https://example.com/")));
    }
    EXPECT_EQ (calls, 1);
    EXPECT_FALSE (UrlLauncher::open (juce::URL ("https://example.com/`id`")));
}
