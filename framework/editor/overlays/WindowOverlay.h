#pragma once

#include "framework/editor/overlays/AbstractOverlay.h"

/**
    The base of every dialog's content: a title (shown in the hosting window's title bar), the
    standard panel layout values that dialogs place their texts and controls by, and the light
    panel background with the title bar's shadow.

    Keyboard: Escape asks to close (a cancel: only the change message goes out); Return clicks
    the confirm button a dialog names with setConfirmButton, when it is showing and enabled, so
    the confirming path is the button's own. A BetterTextEditor passes both keys on to us.
*/
class WindowOverlay : public AbstractOverlay
{
public:
    explicit WindowOverlay (const juce::String& title);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override   {}
    bool keyPressed (const juce::KeyPress&) override;

    /** As AbstractOverlay::setScale; the button and symbol looks follow s in every case. */
    void setScale (float s) override;

    virtual void paintWindow (juce::Graphics& g, const juce::String& titleText);

    /** The button Return clicks (not owned; a child of this overlay), or nullptr for none. */
    void setConfirmButton (juce::Button* button) noexcept   { confirmButton = button; }

    const juce::String& getTitle() const noexcept   { return title; }

    int panelWidth = 0;
    int panelHeight = 0;
    int borderSize = 0;
    /** x and y: insets of the outside-press test; width and height follow the painted size. */
    juce::Rectangle<int> windowArea;
    int margin = 0;
    int contentWidth = 0;
    int contentX = 0;
    int contentY = 0;

protected:
    juce::String title;

private:
    juce::Component::SafePointer<juce::Button> confirmButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowOverlay)
};
