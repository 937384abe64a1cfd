/*
 * Keeps at most one dialog, one banner and one full-window overlay in unique_ptrs, each show call
 * first tearing down the previous one of its kind. The host listens to everything it shows: a
 * change message hides its own sender, and an action message must match an OverlayActions entry
 * before it reaches onAction with the open dialog's overlay. Banners and full-window overlays
 * become children of the editor and are sized from it; setScale updates all three.
 */
#include "framework/editor/overlays/OverlayHost.h"

OverlayHost::OverlayHost (juce::Component& editorToCover)
    : editor (editorToCover)
{
}

OverlayHost::~OverlayHost()
{
    // The dialog and banner go through their usual teardown, but the full-window overlay is
    // removed directly so onComponentOverlayHidden does not run during destruction.
    closeDialog();
    hideBanner();

    if (componentOverlay != nullptr)
        editor.removeChildComponent (componentOverlay.get());

    componentOverlay.reset();
}

//==============================================================================
VNLDialog& OverlayHost::showDialog (std::unique_ptr<WindowOverlay> overlay, float scale)
{
    closeDialog();

    // The raw pointer is taken before release hands ownership to the dialog, so the host can still
    // subscribe to the overlay.
    auto* content = overlay.get();
    const auto title = content->getTitle();
    dialog = std::make_unique<VNLDialog> (title, overlay.release(), scale);

    // Centring only happens while the editor is on screen; otherwise the dialog keeps its own
    // position.
    if (editor.isShowing())
        dialog->centreAroundComponent (&editor, dialog->getWidth(), dialog->getHeight());

    content->addChangeListener (this);
    content->addActionListener (this);
    dialog->addListener (this);
    return *dialog;
}

void OverlayHost::closeDialog()
{
    if (auto* content = getDialogOverlay())
    {
        content->removeChangeListener (this);
        content->removeActionListener (this);
    }

    dialog.reset();
}

WindowOverlay* OverlayHost::getDialogOverlay() const noexcept
{
    return dialog != nullptr ? dialog->getOverlay() : nullptr;
}

//==============================================================================
InfoBanner& OverlayHost::showBanner (std::unique_ptr<InfoBanner> newBanner, int bannerHeight, float scale)
{
    hideBanner();

    banner = std::move (newBanner);
    placeOnEditor (*banner, { 0, 0, editor.getWidth(), bannerHeight }, scale);
    return *banner;
}

void OverlayHost::hideBanner()
{
    if (banner == nullptr)
        return;

    editor.removeChildComponent (banner.get());
    banner.reset();
}

//==============================================================================
AbstractOverlay& OverlayHost::showComponentOverlay (std::unique_ptr<AbstractOverlay> overlay, float scale)
{
    hideComponentOverlay();

    componentOverlay = std::move (overlay);
    placeOnEditor (*componentOverlay, editor.getLocalBounds(), scale);
    return *componentOverlay;
}

void OverlayHost::hideComponentOverlay()
{
    if (componentOverlay == nullptr)
        return;

    editor.removeChildComponent (componentOverlay.get());
    componentOverlay.reset();

    // Runs only when an overlay was actually removed, and after the reset, so the callback sees
    // getComponentOverlay return nullptr.
    if (onComponentOverlayHidden != nullptr)
        onComponentOverlayHidden();
}

void OverlayHost::placeOnEditor (AbstractOverlay& overlay, juce::Rectangle<int> bounds, float scale)
{
    overlay.addChangeListener (this);
    overlay.addActionListener (this);
    overlay.setBounds (bounds);
    overlay.setScale (scale);
    // Layout runs again after setScale, since setBounds may already have laid the overlay out at
    // the old scale.
    overlay.resized();
    editor.addAndMakeVisible (overlay);
    overlay.toFront (false);
}

//==============================================================================
void OverlayHost::setScale (float scale, int bannerHeight)
{
    if (dialog != nullptr)
    {
        dialog->setScale (scale);

        if (auto* content = getDialogOverlay())
            content->setScale (scale);
    }

    if (banner != nullptr)
    {
        banner->setBounds (0, 0, editor.getWidth(), bannerHeight);
        banner->setScale (scale);
    }

    if (componentOverlay != nullptr)
    {
        componentOverlay->setBounds (editor.getLocalBounds());
        componentOverlay->setScale (scale);
    }
}

//==============================================================================
void OverlayHost::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Each close request closes its own sender only.
    if (source == nullptr)
        return;

    // Matching is by address; a source that matches none of the three is ignored.
    if (source == banner.get())
        hideBanner();
    else if (source == componentOverlay.get())
        hideComponentOverlay();
    else if (auto* content = getDialogOverlay(); content != nullptr && source == content)
        closeDialog();
}

void OverlayHost::actionListenerCallback (const juce::String& message)
{
    const auto* entry = OverlayActions::find (message);

    if (entry == nullptr || onAction == nullptr)
        return;

    onAction (*entry, getDialogOverlay());
}

void OverlayHost::dialogClosed (VNLDialog* closedDialog)
{
    // A notice from any dialog other than the current one changes nothing.
    if (closedDialog == dialog.get())
        closeDialog();
}
