/*
 * Gives every dialog overlay its shared frame. resized derives the panel measures from the scale,
 * and paintWindow draws the light background with a top shadow. Closing goes through change
 * messages and confirming through the confirm button. resized and paintWindow both write
 * windowArea, which mouseDown then reads.
 */
#include "framework/editor/overlays/WindowOverlay.h"

WindowOverlay::WindowOverlay (const juce::String& titleText)
    : title (titleText)
{
    setWantsKeyboardFocus (true);
}

void WindowOverlay::resized()
{
    const auto s = scale;
    // At scale 1.0 this gives a panel of 420 x 200, a border of 2, a windowArea of 422 x 200, a
    // margin of 14 and a content width of 392.
    panelWidth = (int) (420.5f * s);
    panelHeight = (int) (200.5f * s);
    borderSize = (int) (2.5f * s);
    windowArea = { 0, 0, panelWidth + borderSize, panelHeight };
    margin = (int) (14.5f * s);
    contentWidth = panelWidth - 2 * margin;
    contentX = margin;
    contentY = 0;
}

void WindowOverlay::setScale (float s)
{
    AbstractOverlay::setScale (s);
    buttonLook.scale = s;
    symbolLook.scale = s;
}

void WindowOverlay::mouseDown (const juce::MouseEvent& event)
{
    const auto x = event.x;
    const auto y = event.y;

    // windowArea always sits at 0, 0, so this condition holds only for a press outside the
    // component's own bounds. Such a press is reported as a change message, as Escape is.
    if (x < windowArea.getX() || x > getWidth() - windowArea.getX()
        || y < windowArea.getY() || y > getHeight() - windowArea.getY())
        sendChangeMessage();
}

bool WindowOverlay::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        sendChangeMessage();
        return true;
    }

    if (key == juce::KeyPress::returnKey)
    {
        // Return is reported as handled even when there is no usable confirm button.
        if (confirmButton != nullptr && confirmButton->isShowing() && confirmButton->isEnabled())
            confirmButton->triggerClick();

        return true;
    }

    return false;
}

void WindowOverlay::paint (juce::Graphics& g)
{
    paintWindow (g, title);
}

void WindowOverlay::paintWindow (juce::Graphics& g, const juce::String&)
{
    const auto w = getWidth();
    const auto h = getHeight();
    windowArea.setSize (w, h);

    g.setColour (juce::Colour (0xffeeeeeeu));
    g.fillRect (0, -10, w, h + 10);

    struct ShadowLine { float y; juce::uint32 colour; };

    // At 1.0 four lines from the left edge; scaled windows have a taller title bar and get a
    // fifth, fainter line, starting one pixel in.
    static constexpr ShadowLine unscaled[] = { { 0.5f, 0x99000000u }, { 1.5f, 0x55000000u },
                                               { 2.5f, 0x22000000u }, { 3.5f, 0x11000000u } };
    static constexpr ShadowLine scaledLines[] = { { 0.5f, 0x99000000u }, { 1.5f, 0x50000000u },
                                                  { 2.5f, 0x20000000u }, { 3.5f, 0x10000000u },
                                                  { 4.5f, 0x09000000u } };

    const auto drawLines = [&g, w] (const auto& lines, float startX)
    {
        for (auto& line : lines)
        {
            g.setColour (juce::Colour (line.colour));
            g.drawLine (startX, line.y, (float) w - 0.5f, line.y);
        }
    };

    // The comparison is exact: any scale other than 1.0, however close, gets the five-line set.
    if (scale == 1.0f)
        drawLines (unscaled, 0.0f);
    else
        drawLines (scaledLines, 1.0f);

    // This line is drawn last, at the same height as the first shadow line, so it lies over it.
    g.setColour (juce::Colour (0xeeffffffu));
    g.drawLine (0.0f, 0.5f, (float) w, 0.5f);
}
