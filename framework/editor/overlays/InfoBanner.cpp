/*
 * Draws the banner: a fill lightened from the given colour with its text, and a close button at
 * the right. Timeout, close button and click without action all end in close(), which stops the
 * timer and sends a change message.
 */
#include "framework/editor/overlays/InfoBanner.h"

InfoBanner::InfoBanner (juce::uint32 bannerColour, const juce::String& bannerText, const juce::String& bannerAction,
                        int timeoutMs)
    : colour (bannerColour), action (bannerAction), text (bannerText)
{
    // A single-character label that bannerSymbolLook draws.
    closeButton.setButtonText (juce::String::charToString ((juce::juce_wchar) 0xf00d));
    closeButton.setClickingTogglesState (true);
    closeButton.setLookAndFeel (&bannerSymbolLook);
    closeButton.addListener (this);
    addAndMakeVisible (closeButton);

    setOpaque (true);

    if (timeoutMs > 0)
        startTimer (timeoutMs);
}

InfoBanner::~InfoBanner()
{
    stopTimer();
    closeButton.setLookAndFeel (nullptr);
}

juce::Colour InfoBanner::getBackgroundColour() const noexcept
{
    // Two thirds of the way to white, channel by channel, in single precision as drawn before.
    const auto lighten = [] (juce::uint8 c)
    {
        // A channel of 255 stays 255; 0 becomes about 170.
        return (juce::uint8) (int) (255.0f - (float) (255 - c) * 0.33333334f);
    };

    const juce::Colour base (colour);
    return juce::Colour (lighten (base.getRed()), lighten (base.getGreen()), lighten (base.getBlue()), base.getAlpha());
}

void InfoBanner::paint (juce::Graphics& g)
{
    g.fillAll (getBackgroundColour());

    const auto s = scale;
    drawShadowedText (g, text, 6, 3, getWidth() - (int) (40.5f * s), getHeight() - (int) (6.5f * s), false,
                      juce::Justification::centredLeft, true, 0xff000000u, 15.5f * s);
}

void InfoBanner::resized()
{
    // Skips layout when the close button is not a child of this banner.
    if (closeButton.getParentComponent() != this)
        return;

    const auto s = scale;
    const auto size = (int) (20.5f * s);
    const auto inset = (int) (3.5f * s);
    closeButton.setBounds (getWidth() - inset - size, inset, size, getHeight() - (int) (6.5f * s));
}

void InfoBanner::setScale (float s)
{
    // Relayout and repaint only on a real change; the close button's look takes s every time.
    if (s != scale)
    {
        scale = s;
        resized();
        repaint();
    }

    bannerSymbolLook.scale = s;
    repaint();
}

void InfoBanner::mouseUp (const juce::MouseEvent& event)
{
    // Presses that began in the rightmost closeAreaWidth pixels (unscaled) are left to the close
    // button.
    if (juce::roundToInt (event.mouseDownPosition.x) >= getWidth() - closeAreaWidth)
        return;

    if (action.isNotEmpty())
        sendActionMessage (action);
    else
        close();
}

void InfoBanner::buttonClicked (juce::Button* button)
{
    // Ignored while the desktop animator is running.
    if (button == &closeButton && ! juce::Desktop::getInstance().getAnimator().isAnimating())
        close();
}

void InfoBanner::timerCallback()
{
    close();
}

void InfoBanner::close()
{
    stopTimer();
    sendChangeMessage();
}
