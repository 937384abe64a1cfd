#pragma once

#include "framework/editor/overlays/InfoBanner.h"
#include "framework/editor/overlays/OverlayActions.h"
#include "framework/editor/overlays/VNLDialog.h"

#include <functional>
#include <memory>

/**
    Owns what the editor shows over itself: at most one dialog (a VNLDialog with its overlay),
    one banner and one full-window overlay (inline help), each replacing the previous one of its
    kind.

    A close request closes only what sent it: a banner that times out or is closed, or help that
    closes itself, never takes an open dialog (and what the user typed into it) with it. Dialogs
    close through their own overlay's change message, their title bar's close button or Escape.

    Every action string is looked up in OverlayActions first; an unknown string is dropped here,
    a known one reaches onAction together with the overlay of the open dialog (nullptr when none),
    so the editor can check the sender's class where an action needs one.
*/
class OverlayHost : private juce::ChangeListener,
                    private juce::ActionListener,
                    private VNLDialog::Listener
{
public:
    /** Banners and full-window overlays become children of editor. */
    explicit OverlayHost (juce::Component& editor);
    ~OverlayHost() override;

    /** A known action from any overlay we show; openDialogOverlay may be nullptr. */
    std::function<void (const OverlayActions::Entry& action, WindowOverlay* openDialogOverlay)> onAction;

    /** The full-window overlay went away (hidden, replaced or closed by itself). */
    std::function<void()> onComponentOverlayHidden;

    //==============================================================================
    /** Deletes the open dialog, then opens overlay in a new dialog centred on the editor. */
    VNLDialog& showDialog (std::unique_ptr<WindowOverlay> overlay, float scale);
    void closeDialog();
    VNLDialog* getDialog() const noexcept               { return dialog.get(); }
    WindowOverlay* getDialogOverlay() const noexcept;

    /** Replaces the banner; it spans the editor's width at bannerHeight. */
    InfoBanner& showBanner (std::unique_ptr<InfoBanner> banner, int bannerHeight, float scale);
    void hideBanner();
    InfoBanner* getBanner() const noexcept              { return banner.get(); }

    /** Replaces the full-window overlay; it covers the whole editor. */
    AbstractOverlay& showComponentOverlay (std::unique_ptr<AbstractOverlay> overlay, float scale);
    void hideComponentOverlay();
    AbstractOverlay* getComponentOverlay() const noexcept   { return componentOverlay.get(); }

    /** A new UI scale for everything shown, and the new editor size for the banner and overlay. */
    void setScale (float scale, int bannerHeight);

private:
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void actionListenerCallback (const juce::String& message) override;
    void dialogClosed (VNLDialog* closedDialog) override;
    /** Listens to overlay and puts it on top of the editor's children at bounds. */
    void placeOnEditor (AbstractOverlay& overlay, juce::Rectangle<int> bounds, float scale);

    juce::Component& editor;
    std::unique_ptr<VNLDialog> dialog;
    std::unique_ptr<InfoBanner> banner;
    std::unique_ptr<AbstractOverlay> componentOverlay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OverlayHost)
};
