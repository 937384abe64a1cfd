/*
 * Tests OverlayHost, which shows a dialog, a banner and a full-size component overlay over an
 * editor and keeps each one's lifetime apart from the others. The fixture puts a 500 × 300 editor
 * on the desktop and hooks the host's two callbacks: onAction records each forwarded action text
 * together with the dialog that was open when it arrived, and onComponentOverlayHidden counts
 * hidden help layers. Each test opens a dialog holding typed text, makes something else close, and
 * then checks that the dialog and its text survived. Several closes finish only after the message
 * loop has run, so the tests poll with runMessageLoopUntil under a 2000 ms limit.
 */
#include "DialogTestSupport.h"

#include "framework/editor/overlays/OverlayHost.h"

using dlgtest::TestDialogOverlay;

namespace
{
    /** A help layer that asks to close itself, as inline help does. */
    struct TestHelpOverlay : public AbstractOverlay
    {
        // The host hears this as the help layer's request to close; the message is delivered
        // asynchronously, which is why the test runs the message loop before it expects the
        // overlay to be gone.
        void requestClose()   { sendChangeMessage(); }
    };

    struct HostFixture : public ::testing::Test
    {
        HostFixture()
        {
            editor.setSize (500, 300);
            // The editor gets a real desktop peer with no style flags, so the components the host
            // adds to it can be shown and clicked like those of a plugin window.
            editor.addToDesktop (0);
            editor.setVisible (true);

            // openDialog is whatever dialog was open when the action arrived; a banner action with
            // no dialog open records nullptr, as the unknown-action test checks.
            host.onAction = [this] (const OverlayActions::Entry& entry, WindowOverlay* openDialog)
            {
                actions.add (entry.text);
                sendersSeen.add (openDialog);
            };
            // Counts each help layer the host hides, so a test can require exactly one hide per
            // close request.
            host.onComponentOverlayHidden = [this] { ++helpHidden; };
        }

        /** A dialog whose name field holds the user's typing. */
        TestDialogOverlay& openDialogWithTyping()
        {
            // The cast cannot fail because the content was created as a TestDialogOverlay just
            // above.
            auto& dialog = host.showDialog (std::make_unique<TestDialogOverlay>(), 1.0f);
            auto* overlay = dynamic_cast<TestDialogOverlay*> (dialog.getOverlay());
            // Passing false sets the text without a change notification. The text then stands for
            // unsaved typing that must outlive any banner or help layer closing.
            overlay->nameField.setText ("My vocal preset", false);
            return *overlay;
        }

        // The editor is declared before the host, so it is constructed first and destroyed last;
        // the host keeps a reference to it for its whole life.
        juce::Component editor;
        OverlayHost host { editor };
        juce::StringArray actions;
        // This runs in step with actions: entry i of one belongs to entry i of the other.
        juce::Array<WindowOverlay*> sendersSeen;
        int helpHidden = 0;
    };
}

TEST_F (HostFixture, BannerTimeoutClosesOnlyTheBannerNotTheDialogWithTyping)
{
    auto& overlay = openDialogWithTyping();
    // The SafePointer becomes null if the overlay is deleted, so it shows whether the dialog
    // content was destroyed and not merely hidden.
    juce::Component::SafePointer<juce::Component> watchOverlay (&overlay);

    // The banner's last constructor argument is the one the test name calls the timeout; here it
    // must close on its own within the 2000 ms wait.
    host.showBanner (std::make_unique<InfoBanner> (0xff9acd32u, "Latency changed", juce::String(), 30), 28, 1.0f);
    // At scale 1 the banner spans the editor's full 500 px width and takes the 28 px height passed
    // to showBanner, with its top at the editor's top edge.
    EXPECT_EQ (host.getBanner()->getBounds(), juce::Rectangle<int> (0, 0, 500, 28));
    EXPECT_EQ (host.getBanner()->getParentComponent(), &editor);

    ASSERT_TRUE (dlgtest::runMessageLoopUntil ([&] { return host.getBanner() == nullptr; }, 2000));
    // The editor has no children while the dialog is still open, so the dialog is not a child of
    // the editor and a banner teardown cannot take it along.
    EXPECT_EQ (editor.getNumChildComponents(), 0);
    ASSERT_NE (host.getDialog(), nullptr) << "the dialog stays open";
    ASSERT_NE (watchOverlay.getComponent(), nullptr);
    EXPECT_EQ (overlay.nameField.getText(), juce::String ("My vocal preset"));
}

TEST_F (HostFixture, BannerCloseButtonAndHelpClosingLeaveTheDialogOpen)
{
    openDialogWithTyping();

    auto& banner = host.showBanner (std::make_unique<InfoBanner> (0xff9acd32u, "Update", juce::String(), 0), 28, 1.0f);
    // A click on the close button is enough even though this banner has no timeout.
    banner.closeButton.triggerClick();
    ASSERT_TRUE (dlgtest::runMessageLoopUntil ([&] { return host.getBanner() == nullptr; }, 2000));

    auto& help = host.showComponentOverlay (std::make_unique<TestHelpOverlay>(), 1.0f);
    // The help layer is stretched over the editor's whole local bounds at scale 1.
    EXPECT_EQ (help.getBounds(), editor.getLocalBounds());
    static_cast<TestHelpOverlay&> (help).requestClose();
    ASSERT_TRUE (dlgtest::runMessageLoopUntil ([&] { return host.getComponentOverlay() == nullptr; }, 2000));
    // Exactly one hide is reported for one close request.
    EXPECT_EQ (helpHidden, 1);

    ASSERT_NE (host.getDialog(), nullptr);
    EXPECT_EQ (dynamic_cast<TestDialogOverlay*> (host.getDialogOverlay())->nameField.getText(),
               juce::String ("My vocal preset"));
}

TEST_F (HostFixture, ConfirmingRunsTheActionBeforeTheDialogGoesAndKeepsTheBanner)
{
    // The banner is opened before the dialog, so the test can check that the dialog's close
    // touches only the dialog.
    host.showBanner (std::make_unique<InfoBanner> (0xff9acd32u, "Update", juce::String(), 0), 28, 1.0f);
    auto& overlay = openDialogWithTyping();
    auto* expectedSender = &overlay;

    juce::String nameWhenActionRan;
    // This replaces the fixture's handler so it can also read the name field while the action
    // runs. The locals it captures by reference live until the end of the test.
    host.onAction = [&] (const OverlayActions::Entry& entry, WindowOverlay* openDialog)
    {
        actions.add (entry.text);
        sendersSeen.add (openDialog);

        // The cast yields nullptr when no dialog was open or it is of another class, and the name
        // is then left empty.
        if (auto* dialog = dynamic_cast<TestDialogOverlay*> (openDialog))
            nameWhenActionRan = dialog->nameField.getText();
    };

    overlay.confirmButton.triggerClick();
    ASSERT_TRUE (dlgtest::runMessageLoopUntil ([&] { return host.getDialog() == nullptr; }, 2000));

    // Clicking confirm on the test dialog yields exactly one action with this text.
    EXPECT_EQ (actions, juce::StringArray ({ "addUserPresetOverlay_add" }));
    EXPECT_EQ (sendersSeen, juce::Array<WindowOverlay*> ({ expectedSender }));
    // The name can be read only if the host calls onAction before it deletes the dialog.
    EXPECT_EQ (nameWhenActionRan, juce::String ("My vocal preset")) << "the dialog was still there";
    EXPECT_NE (host.getBanner(), nullptr) << "a dialog's close request touches only the dialog";
}

TEST_F (HostFixture, UnknownActionsAreDroppedAndKnownOnesPassWithoutADialog)
{
    auto& banner = host.showBanner (std::make_unique<InfoBanner> (0xff9acd32u, "x", "updateNotificationBanner_downloadX", 0),
                                    28, 1.0f);
    // The release at (10, 10) falls inside the banner. This string differs from the known one only
    // by its trailing X, and the host drops it.
    banner.mouseUp (dlgtest::mouseAt (banner, 10.0f, 10.0f));
    // Nothing is expected to happen, so there is nothing to poll for; a fixed 60 ms of message
    // loop gives a late action a chance to show up.
    dlgtest::runMessageLoop (60);
    EXPECT_TRUE (actions.isEmpty());
    EXPECT_NE (host.getBanner(), nullptr);

    auto& known = host.showBanner (std::make_unique<InfoBanner> (0xff9acd32u, "x", "updateNotificationBanner_download", 0),
                                   28, 1.0f);
    known.mouseUp (dlgtest::mouseAt (known, 10.0f, 10.0f));
    ASSERT_TRUE (dlgtest::runMessageLoopUntil ([&] { return actions.size() >= 1; }, 2000));
    EXPECT_EQ (actions, juce::StringArray ({ "updateNotificationBanner_download" }));
    // No dialog was open, so the action is forwarded with a null sender.
    EXPECT_EQ (sendersSeen, juce::Array<WindowOverlay*> ({ nullptr }));
}

TEST_F (HostFixture, DialogsReplaceEachOtherAndTheCloseButtonOrEscapeCloses)
{
    auto& first = openDialogWithTyping();
    juce::Component::SafePointer<juce::Component> watchFirst (&first);
    openDialogWithTyping();
    // Opening a second dialog deletes the first one's content.
    EXPECT_EQ (watchFirst.getComponent(), nullptr) << "one dialog at a time";

    // The close button path removes the dialog at once, without waiting on the message loop.
    host.getDialog()->closeButtonPressed();
    EXPECT_EQ (host.getDialog(), nullptr);

    openDialogWithTyping();
    // The Escape path needs the message loop before the dialog disappears.
    host.getDialog()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (dlgtest::runMessageLoopUntil ([&] { return host.getDialog() == nullptr; }, 2000));
    // Neither the close button nor Escape reports an action.
    EXPECT_TRUE (actions.isEmpty());
}

TEST_F (HostFixture, ScaleReachesEverythingShown)
{
    openDialogWithTyping();
    host.showBanner (std::make_unique<InfoBanner> (0xff9acd32u, "x", juce::String(), 0), 28, 1.0f);
    host.showComponentOverlay (std::make_unique<TestHelpOverlay>(), 1.0f);

    // The editor is resized before setScale so that the help layer and the banner take the new 750
    // px width. 750 × 450 is 1.5 times 500 × 300.
    editor.setSize (750, 450);
    // 42 is the banner height at this scale, that is 28 × 1.5, passed in explicitly.
    host.setScale (1.5f, 42);

    EXPECT_FLOAT_EQ (host.getDialog()->getScale(), 1.5f);
    EXPECT_FLOAT_EQ (host.getDialogOverlay()->getScale(), 1.5f);
    // 45 matches (int) (30.5f × 1.5f), the same title-bar term that the snapshot test adds to the
    // window's height.
    EXPECT_EQ (host.getDialog()->getTitleBarHeight(), 45);
    EXPECT_FLOAT_EQ (host.getBanner()->getScale(), 1.5f);
    EXPECT_EQ (host.getBanner()->getBounds(), juce::Rectangle<int> (0, 0, 750, 42));
    EXPECT_EQ (host.getComponentOverlay()->getBounds(), juce::Rectangle<int> (0, 0, 750, 450));
    EXPECT_FLOAT_EQ (host.getComponentOverlay()->getScale(), 1.5f);
}
