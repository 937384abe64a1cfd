/*
 * Tests VNLDialog, the window that hosts a WindowOverlay at a UI scale: it takes ownership of the
 * overlay, sizes itself to it plus a title bar and frame, runs modally, tells its listeners when
 * closed and hands its keys to the overlay. The overlay and the message log come from the shared
 * dialog test support; the overlay's events arrive through the message loop, so tests pump it and
 * wait with a time limit before checking what was sent.
 */
#include "DialogTestSupport.h"

#include "framework/editor/overlays/VNLDialog.h"

using dlgtest::TestDialogOverlay;

namespace
{
    /** Records the order of dialogClosed calls; may delete the dialog when told to. */
    struct ClosingListener : public VNLDialog::Listener
    {
        // Keeps a reference to the log, which must outlive the listener.
        ClosingListener (juce::StringArray& logToUse, const char* nameToUse) : log (logToUse), name (nameToUse) {}

        void dialogClosed (VNLDialog* dialog) override
        {
            log.add (name);

            // When owner points at the unique_ptr holding this very dialog, resetting it deletes
            // the dialog inside its own callback, which is how the test checks that later
            // listeners are skipped.
            if (owner != nullptr && owner->get() == dialog)
                owner->reset();
        }

        juce::StringArray& log;
        const char* name;
        // Null by default, so the listener only logs.
        std::unique_ptr<VNLDialog>* owner = nullptr;
    };
}

TEST (VNLDialog, TitleBarAndContentFollowTheScale)
{
    struct Case { float scale; int titleBar; int contentWidth; int contentHeight; };
    // int (30.5 s); the test overlay is int (360.5 s) x int (140.5 s).
    const Case cases[] = { { 1.0f, 30, 360, 140 }, { 1.25f, 38, 450, 175 }, { 1.5f, 45, 540, 210 } };

    for (auto& c : cases)
    {
        // Made with new: the dialog owns and later deletes it.
        auto* overlay = new TestDialogOverlay();
        VNLDialog dialog ("CREATE USER PRESET", overlay, c.scale);

        EXPECT_EQ (dialog.getTitleBarHeight(), c.titleBar) << c.scale;
        EXPECT_FLOAT_EQ (dialog.getScale(), c.scale);
        EXPECT_FLOAT_EQ (overlay->getScale(), c.scale);
        EXPECT_EQ (overlay->getWidth(), c.contentWidth) << c.scale;
        EXPECT_EQ (overlay->getHeight(), c.contentHeight) << c.scale;
        // JUCE's own one-pixel frame goes round a window without a native title bar.
        EXPECT_EQ (dialog.getWidth(), c.contentWidth + 2) << "the window fits its content";
        EXPECT_EQ (dialog.getHeight(), c.contentHeight + c.titleBar + 2) << "the window fits its content";
        EXPECT_EQ (dialog.getOverlay(), overlay);
        EXPECT_EQ (dialog.getName(), juce::String ("CREATE USER PRESET"));
        EXPECT_TRUE (dialog.isVisible());
        EXPECT_TRUE (dialog.isCurrentlyModal()) << "presses on the editor are blocked while it is open";
        EXPECT_FALSE (dialog.isResizable());
        EXPECT_FALSE (dialog.isAlwaysOnTop());
        // The window gets no taskbar entry but does get a close button.
        EXPECT_EQ (dialog.getDesktopWindowStyleFlags() & juce::ComponentPeer::windowAppearsOnTaskbar, 0);
        EXPECT_NE (dialog.getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasCloseButton, 0);
    }
}

TEST (VNLDialog, AtScaleOneTheOverlayGetsNoExtraLayoutPass)
{
    auto* overlay = new TestDialogOverlay();
    const auto passesBefore = overlay->layoutPasses;
    VNLDialog dialog ("T", overlay, 1.0f);
    // 420 is the overlay's unscaled panel width, as the WindowOverlay cases show at 1.0.
    EXPECT_EQ (overlay->panelWidth, 420);
    // The window moves and re-bounds its content, but the overlay's own size never changes.
    EXPECT_EQ (overlay->getWidth(), 360);
    EXPECT_EQ (overlay->layoutPasses, passesBefore) << "setScale (1.0) and hosting cause no layout pass";
}

TEST (VNLDialog, DeletingTheDialogDeletesItsOverlay)
{
    auto* overlay = new TestDialogOverlay();
    // The SafePointer turns null when the component is deleted, so the check never touches a freed
    // overlay.
    juce::Component::SafePointer<juce::Component> watch (overlay);
    auto dialog = std::make_unique<VNLDialog> ("T", overlay, 1.25f);
    dialog.reset();
    EXPECT_EQ (watch.getComponent(), nullptr);
    // The dialog's deletion must also end its modal state, leaving no modal component.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST (VNLDialog, CloseButtonCallsListenersNewestFirstAndStopsOnceDeleted)
{
    juce::StringArray order;
    // Declared before the dialog, so they outlive it.
    ClosingListener first (order, "first"), second (order, "second"), third (order, "third");

    auto* overlay = new TestDialogOverlay();
    dlgtest::MessageLog messages;
    messages.listenTo (*overlay);

    auto dialog = std::make_unique<VNLDialog> ("T", overlay, 1.0f);
    dialog->addListener (&first);
    dialog->addListener (&second);
    dialog->addListener (&second);   // no effect
    dialog->addListener (&third);

    dialog->closeButtonPressed();
    // Newest first: the listener added last hears first.
    EXPECT_EQ (order, juce::StringArray ({ "third", "second", "first" }));

    order.clear();
    // Now the second listener deletes the dialog, so the first is never called.
    second.owner = &dialog;
    dialog->closeButtonPressed();
    EXPECT_EQ (dialog, nullptr);
    EXPECT_EQ (order, juce::StringArray ({ "third", "second" })) << "nobody hears of a deleted dialog";

    // The loop is pumped so any message the overlay might send gets the chance to arrive.
    dlgtest::runMessageLoop (50);
    EXPECT_TRUE (messages.events.isEmpty()) << "the close button sends no action";
}

TEST (VNLDialog, KeysOnTheWindowReachTheOverlay)
{
    auto* overlay = new TestDialogOverlay();
    dlgtest::MessageLog log;
    log.listenTo (*overlay);
    VNLDialog dialog ("T", overlay, 1.0f);

    // keyPressed reports the key as used at once; the overlay's close request arrives later, hence
    // the wait of up to 2000.
    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    ASSERT_TRUE (dlgtest::runMessageLoopUntil ([&] { return log.events.size() >= 1; }, 2000));
    EXPECT_EQ (log.events, juce::StringArray ({ "close" }));

    log.events.clear();
    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    ASSERT_TRUE (dlgtest::runMessageLoopUntil ([&] { return log.events.size() >= 2; }, 2000));
    // Return on the window goes through the overlay's confirm path: the action first, then the
    // close request.
    EXPECT_EQ (log.events, juce::StringArray ({ "action:addUserPresetOverlay_add", "close" }));
}
