#pragma once

#include "framework/editor/lookandfeel/LookAndFeelOverlay.h"
#include "framework/editor/overlays/WindowOverlay.h"

/**
    The desktop window that hosts one dialog (a WindowOverlay) above the editor. It owns its
    content: deleting the dialog deletes the overlay. It stays off the task bar and is the
    framework's modal component while it exists, so presses on the editor do not reach the
    editor's controls.

    The editor listens to its overlay (action and change messages) and to the window's close
    button (Listener::dialogClosed) and deletes the dialog on a close request. The dialog takes
    the keyboard focus when it opens so that Return and Escape work at once; both reach the
    overlay (WindowOverlay::keyPressed).
*/
class VNLDialog : public juce::DocumentWindow
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The title bar's close button was pressed. The listener may delete the dialog. */
        virtual void dialogClosed (VNLDialog* dialog) = 0;
    };

    /** Takes ownership of content; shows the window centred on the screen, modal. */
    VNLDialog (const juce::String& title, WindowOverlay* content, float scale);
    ~VNLDialog() override;

    /** Nothing when s is the current scale; else the look, the title-bar height int (30.5 x s)
        and the layout follow. The content's scale is set by the caller. */
    void setScale (float s);

    float getScale() const noexcept   { return scale; }

    /** Adding one twice has no effect. */
    void addListener (Listener* listener)      { listeners.addIfNotAlreadyThere (listener); }
    void removeListener (Listener* listener)   { listeners.removeFirstMatchingValue (listener); }

    WindowOverlay* getOverlay() const;

    int getDesktopWindowStyleFlags() const override;
    void closeButtonPressed() override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    juce::Array<Listener*> listeners;
    LookAndFeelOverlay look;
    float scale = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VNLDialog)
};
