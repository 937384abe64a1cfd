#pragma once

#include "framework/editor/lookandfeel/LookAndFeelBigLabel.h"
#include "framework/editor/lookandfeel/LookAndFeelOverlay.h"
#include "framework/editor/lookandfeel/LookAndFeelOverlayButton.h"
#include "framework/editor/lookandfeel/LookAndFeelOverlaySymbol.h"

/**
    The base of every dialog, banner and help layer: it carries the UI scale and the looks its
    controls draw with, and reports back through two channels. A result leaves as an action
    string (sendActionMessage, one of the strings of OverlayActions); a request to close leaves
    as a change message (sendChangeMessage). A confirming overlay sends its action first and the
    close request second; both arrive asynchronously, in that order, on the message thread.

    The looks are members, so a control given one must be a child of this overlay (it is
    destroyed with it).
*/
class AbstractOverlay : public juce::Component,
                        public juce::Button::Listener,
                        public juce::ChangeBroadcaster,
                        public juce::ActionBroadcaster
{
public:
    AbstractOverlay();
    ~AbstractOverlay() override;

    void mouseDown (const juce::MouseEvent&) override   {}
    void paint (juce::Graphics&) override               {}
    void resized() override                             {}
    void buttonClicked (juce::Button*) override         {}
    void buttonStateChanged (juce::Button*) override    {}

    /** Nothing when s is the current scale; else stores it, lays out again and repaints. */
    virtual void setScale (float s);

    /** Text with a light emboss one pixel below it, cut short with an ellipsis. Without
        useColour the text is drawn in a translucent black. */
    virtual void drawShadowedText (juce::Graphics& g, const juce::String& text, int x, int y, int width, int height,
                                   bool semiBold, juce::Justification justification, bool useColour,
                                   juce::uint32 colour, float fontHeight);

    /** Body text wrapped to maxLineWidth, first baseline at baselineY, with the same emboss. */
    virtual void drawShadowedLabel (juce::Graphics& g, const juce::String& text, int x, int baselineY,
                                    int maxLineWidth, juce::uint32 colour);

    /** int ((v + 0.5) x scale), truncated: 100 gives 125 and 10 gives 13 at 1.25. */
    int scaled (int v) const noexcept   { return (int) (((float) v + 0.5f) * scale); }

    float getScale() const noexcept     { return scale; }

protected:
    LookAndFeelOverlay overlayLook;
    LookAndFeelOverlayButton buttonLook;
    LookAndFeelBigLabel labelLook;
    LookAndFeelOverlaySymbol symbolLook;
    float scale = 1.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AbstractOverlay)
};
