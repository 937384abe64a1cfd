/*
 * Implements the dialog window. The constructor scales, wraps and shows the overlay modally, the
 * close button notifies every listener, and key presses go to the overlay.
 */
#include "framework/editor/overlays/VNLDialog.h"

VNLDialog::VNLDialog (const juce::String& title, WindowOverlay* content, float initialScale)
    : juce::DocumentWindow (title, juce::Colour (0xffeeeeeeu), juce::DocumentWindow::closeButton, true)
{
    // The overlay is held here until setContentOwned takes it, so it is deleted if anything before
    // that point throws.
    std::unique_ptr<WindowOverlay> ownedContent (content);

    setResizable (false, false);

    // The scale member starts at 0, so this first call always applies unless initialScale is 0.
    setScale (initialScale);
    ownedContent->setScale (initialScale);
    ownedContent->setBufferedToImage (true);

    setTitleBarTextCentred (false);
    setUsingNativeTitleBar (false);

    setContentOwned (ownedContent.release(), true);
    setResizable (false, false);
    setDropShadowEnabled (true);
    setOpaque (true);

    setAlwaysOnTop (true);
    centreWithSize (getWidth(), getHeight());
    setVisible (true);
    enterModalState (false, nullptr, false);
    setAlwaysOnTop (false);

    // Return and Escape should work without a click into the window first.
    if (auto* overlay = getOverlay())
        if (overlay->isShowing())
            overlay->grabKeyboardFocus();
}

VNLDialog::~VNLDialog()
{
    // The content goes with the window (owned content component).
}

WindowOverlay* VNLDialog::getOverlay() const
{
    return dynamic_cast<WindowOverlay*> (getContentComponent());
}

void VNLDialog::setScale (float s)
{
    if (s == scale)
        return;

    scale = s;
    look.scale = s;
    setTitleBarHeight ((int) (30.5f * s));
    resized();
    repaint (getTitleBarArea());
    resized();
}

int VNLDialog::getDesktopWindowStyleFlags() const
{
    return juce::DocumentWindow::getDesktopWindowStyleFlags() & ~juce::ComponentPeer::windowAppearsOnTaskbar;
}

void VNLDialog::closeButtonPressed()
{
    const juce::Component::SafePointer<VNLDialog> alive (this);

    // The loop runs backwards because a listener may remove itself or delete the dialog. The
    // SafePointer stops the loop once the dialog is gone, and the clamp keeps i in range when
    // several listeners were removed. For example, with 3 listeners, if the one at index 2 leaves
    // a size of 1, i becomes 1 and the next turn calls index 0.
    for (int i = listeners.size(); --i >= 0;)
    {
        listeners.getUnchecked (i)->dialogClosed (this);

        if (alive == nullptr)
            return;

        i = juce::jmin (i, listeners.size());
    }
}

bool VNLDialog::keyPressed (const juce::KeyPress& key)
{
    if (auto* overlay = getOverlay())
        return overlay->keyPressed (key);

    return false;
}
