#pragma once

#include "framework/editor/overlays/AbstractOverlay.h"

/**
    A one-line coloured message strip across the top of the editor (latency changes, update
    notices) with a close button, an optional timeout and an optional action string.

    Closing (timeout, close button, a click on the text when there is no action) sends a change
    message and nothing else: the owner removes this banner, and only this banner. A click on the
    text with an action sends the action and leaves the banner up.
*/
class InfoBanner : public AbstractOverlay,
                   private juce::Timer
{
public:
    /** timeoutMs 0: the banner stays until clicked or closed. */
    InfoBanner (juce::uint32 colour, const juce::String& text, const juce::String& action, int timeoutMs);
    ~InfoBanner() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent&) override;
    void buttonClicked (juce::Button*) override;

    /** As AbstractOverlay::setScale; the close button's look follows s in every case. */
    void setScale (float s) override;

    const juce::String& getText() const noexcept     { return text; }
    const juce::String& getAction() const noexcept   { return action; }
    /** The time it stays up on its own; 0 when it stays until closed. */
    int getTimeoutMs() const noexcept                { return isTimerRunning() ? getTimerInterval() : 0; }
    juce::Colour getBackgroundColour() const noexcept;

    /** The width at the right that a click on the banner never acts on (the close button's). */
    static constexpr int closeAreaWidth = 34;

    juce::ToggleButton closeButton;

private:
    void timerCallback() override;
    void close();

    LookAndFeelOverlaySymbol bannerSymbolLook;
    juce::uint32 colour;
    juce::String action;
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoBanner)
};
