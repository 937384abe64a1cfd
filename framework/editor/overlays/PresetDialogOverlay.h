#pragma once

#include "framework/editor/overlays/WindowOverlay.h"

/**
    What the preset dialogs share: a confirm and a cancel button drawn with the overlay look, a
    fixed design size that follows the UI scale, and the result protocol. Confirming sends the
    dialog's action string, then a close request; cancelling sends only the close request.

    The dialogs do not change any preset themselves: the editor performs the action when the
    action string arrives and reads what it needs (a name, a slot) from the dialog then.
*/
class PresetDialogOverlay : public WindowOverlay
{
public:
    /** designWidth x designHeight are scaled and truncated to give the overlay's size. */
    PresetDialogOverlay (const juce::String& title, const juce::String& confirmText, const juce::String& actionString,
                         float designWidth, float designHeight);
    ~PresetDialogOverlay() override;

    /** WindowOverlay::setScale, then the size for the new scale (also when the scale is unchanged). */
    void setScale (float s) override;
    void buttonClicked (juce::Button*) override;

    const juce::String& getActionString() const noexcept   { return actionString; }

    /** int (v x scale), truncated, as the dialogs' layouts measure. */
    int truncatedScaled (float v) const noexcept   { return (int) (v * scale); }

    juce::TextButton confirmButton;
    juce::TextButton cancelButton;

protected:
    /** Sizes the dialog for its scale. Each dialog calls it last in its constructor, when its own
        layout can run. */
    void applyDesignSize();

    /** Sends the action string and the close request. Dialogs that check something first
        override it and call this when the check passes. */
    virtual void confirm();

    /** The buttons at the bottom right: confirm 120.5 wide, 13.5 + 25.5 above the bottom edge. */
    void placeButtonsWide();
    /** The buttons at the bottom right: confirm 110.5 wide, 23.5 and the margin above the bottom. */
    void placeButtonsCompact();

    /** A body text's wrap width: the wanted width, but never past the dialog's right margin (a
        dialog narrower than the standard panel would otherwise cut its text off). */
    int bodyWrapWidth (int wantedWidth) const noexcept;

    /** The dialog's body text in black, wrapped, first baseline at contentY + baselineOffset. */
    void drawBody (juce::Graphics& g, const juce::String& text, int baselineOffset, int wrapWidth);

private:
    const juce::String actionString;
    const float designWidth;
    const float designHeight;

    /** The cancel button's gap to the confirm button, and its width. */
    void placeCancelButton (int y);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetDialogOverlay)
};
