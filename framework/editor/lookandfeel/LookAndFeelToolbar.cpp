/*
 * Draws the editor toolbar's controls, popup menus and tooltips, all in the shared Regular font
 * scaled by the look's scale. Push buttons, toggle buttons, state buttons and the combo box share
 * the bevel from drawToolbarButtonShape. Button text goes through drawShadowedButtonText, inset by
 * getButtonTextIndent. Menu items and their sizes are handed to PopupMenuItemPainter with a style
 * built from scaled metrics. Tooltips are laid out by layoutTooltipText both for their bounds and
 * again for drawing, so both use the same wrapping.
 */
#include "framework/editor/lookandfeel/LookAndFeelToolbar.h"

#include "framework/editor/lookandfeel/LookColourTables.h"
#include "framework/editor/lookandfeel/PopupMenuItemPainter.h"
#include "framework/editor/lookandfeel/SharedFonts.h"

LookAndFeelToolbar::LookAndFeelToolbar()
{
    LookColourTables::apply (*this, LookColourTables::toolbar);
}

// Every font this look resolves maps to the regular typeface, whatever its name or style, so a
// bold request still draws Regular.
juce::Typeface::Ptr LookAndFeelToolbar::getTypefaceForFont (const juce::Font&)
{
    return SharedFonts::getInstance()->regularTypeface;
}

// The height is multiplied by scale, so 14 at scale 1.25 gives 17.5.
juce::Font LookAndFeelToolbar::scaledRegular (float height) const
{
    return SharedFonts::getInstance()->getRegularFont (height * scale);
}

// Unlike scaledRegular, this ignores scale: it is 14 at any size of the editor.
juce::Font LookAndFeelToolbar::getToolbarFont()
{
    return SharedFonts::getInstance()->getRegularFont (14.0f);
}

int LookAndFeelToolbar::getButtonTextIndent (int buttonHeight)
{
    // A 12 px button gives round(3.6) = 4; a 10 px one gives 3.
    return juce::jmin (4, juce::roundToInt ((float) buttonHeight * 0.3f));
}

void LookAndFeelToolbar::drawShadowedButtonText (juce::Graphics& g, juce::Button& button, const juce::String& text,
                                                 juce::Colour shadowColour, juce::Point<int> shadowTopLeft,
                                                 juce::Colour textColour, juce::Point<int> textTopLeft)
{
    // Both copies share one box size, and only their top-left corners differ, so the shadow's
    // offset is just the difference between the two points.
    const auto yIndent = getButtonTextIndent (button.getHeight());
    const auto width = button.getWidth() - 2;
    const auto height = button.getHeight() - 2 * yIndent;

    g.setColour (shadowColour);
    g.drawFittedText (text, shadowTopLeft.x, shadowTopLeft.y, width, height, juce::Justification::centred, 2);
    g.setColour (textColour);
    g.drawFittedText (text, textTopLeft.x, textTopLeft.y, width, height, juce::Justification::centred, 2);
}

juce::Colour LookAndFeelToolbar::getButtonTextColour (juce::Button& button)
{
    // Toggled buttons take textColourOnId and others textColourOffId; an opaque off colour on a
    // disabled button comes out at alpha 0.5.
    return button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                      : juce::TextButton::textColourOffId)
        .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);
}

void LookAndFeelToolbar::drawToolbarButtonShape (juce::Graphics& g, float x, float y, float width, float height,
                                                 bool pressed, bool enabled, juce::Colour baseColour)
{
    // Six colours come from one base by brightness, each pair running top to bottom: the outer rim
    // 0.52 to 0.24, the highlight 1.0 to 0.70 and the face 0.64 to 0.32.
    juce::Colour outerTop = baseColour.withMultipliedBrightness (0.52f);
    juce::Colour outerBottom = baseColour.withMultipliedBrightness (0.24f);
    juce::Colour highlightTop = baseColour;
    juce::Colour highlightBottom = baseColour.withMultipliedBrightness (0.70f);
    juce::Colour faceTop = baseColour.withMultipliedBrightness (0.64f);
    juce::Colour faceBottom = baseColour.withMultipliedBrightness (0.32f);

    // Holds pointers to every colour except outerTop, which a disabled face fades by alpha rather
    // than by brightness.
    juce::Colour* const darkened[] = { &outerBottom, &highlightTop, &highlightBottom, &faceTop, &faceBottom };

    if (pressed)
    {
        // Pressing scales all six brightnesses by 0.7, so faceTop goes from 0.64 to about 0.45.
        outerTop = outerTop.withMultipliedBrightness (0.7f);

        for (auto* colour : darkened)
            *colour = colour->withMultipliedBrightness (0.7f);
    }

    if (! enabled)
    {
        // Disabling halves the other five brightnesses again, so a pressed, disabled faceTop ends
        // near 0.64 x 0.7 x 0.5 = 0.22.
        outerTop = outerTop.withMultipliedAlpha (0.5f);

        for (auto* colour : darkened)
            *colour = colour->withMultipliedBrightness (0.5f);
    }

    const auto corner = 2.0f * scale;

    // The gradient runs vertically from topY to bottomY at x 0. Negative sizes are clamped to 0,
    // so a button narrower than 4 px draws an empty layer.
    const auto fill = [&g, corner] (juce::Rectangle<float> area, juce::Colour top, float topY, juce::Colour bottom, float bottomY)
    {
        g.setGradientFill (juce::ColourGradient (top, 0.0f, topY, bottom, 0.0f, bottomY, false));
        g.fillRoundedRectangle (area.withWidth (juce::jmax (0.0f, area.getWidth())).withHeight (juce::jmax (0.0f, area.getHeight())), corner);
    };

    // Three layers are drawn back to front: the outer rim, a highlight 2 px narrower, and the face
    // 1 px right and down from the highlight. So the highlight shows along the top and left, and
    // the rim along the right and bottom. For example, a 40 x 20 button has a 38 x 19 rim, a 36 x
    // 18 highlight, and a 36 x 17 face at (2, 2).
    fill ({ x + 1.0f, y + 1.0f, width - 2.0f, height - 1.0f }, outerTop, 1.0f, outerBottom, height - 1.0f);
    fill ({ x + 1.0f, y + 1.0f, width - 4.0f, height - 2.0f }, highlightTop, 1.0f, highlightBottom, height - 3.0f);
    fill ({ x + 2.0f, y + 2.0f, width - 4.0f, height - 3.0f }, faceTop, 2.0f, faceBottom, height - 3.0f);
}

void LookAndFeelToolbar::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool, bool shouldDrawButtonAsDown)
{
    // The backgroundColour argument is ignored; the base colour always comes from the button's
    // buttonColourId.
    drawToolbarButtonShape (g, 0.0f, 0.0f, (float) button.getWidth(), (float) button.getHeight(), shouldDrawButtonAsDown,
                            button.isEnabled(), button.findColour (juce::TextButton::buttonColourId));
}

void LookAndFeelToolbar::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (scaledRegular (14.0f));
    const auto yIndent = getButtonTextIndent (button.getHeight());
    // The shadow sits one pixel right of and below the text: (2, yIndent + 1) against (1,
    // yIndent).
    drawShadowedButtonText (g, button, button.getButtonText(), juce::Colour (0x55000000), { 2, yIndent + 1 },
                            getButtonTextColour (button), { 1, yIndent });
}

// A toggle's face looks pressed while it is on, so being on and being held down look the same; its
// text is then shadowed as on push buttons.
void LookAndFeelToolbar::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool,
                                           bool shouldDrawButtonAsDown)
{
    // A disabled button shows itself by its own colours: a half-bright face and half-alpha text.
    drawToolbarButtonShape (g, 0.0f, 0.0f, (float) button.getWidth(), (float) button.getHeight(),
                            shouldDrawButtonAsDown || button.getToggleState(), button.isEnabled(),
                            button.findColour (juce::TextButton::buttonColourId));

    // The toolbar is meant to show the default font, which the editor's default look resolves to
    // Regular; JUCE caches resolved typefaces, so the font is named here rather than left to it.
    g.setFont (scaledRegular (14.0f));
    const auto yIndent = getButtonTextIndent (button.getHeight());
    drawShadowedButtonText (g, button, button.getButtonText(), juce::Colour (0x55000000), { 2, yIndent + 1 },
                            getButtonTextColour (button), { 1, yIndent });
}

void LookAndFeelToolbar::drawStateButton (juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsDown,
                                          bool stateAActive)
{
    const auto enabled = button.isEnabled();

    drawToolbarButtonShape (g, 0.0f, 0.0f, (float) button.getWidth(), (float) button.getHeight(), shouldDrawButtonAsDown,
                            enabled, button.findColour (juce::TextButton::buttonColourId));

    g.setFont (scaledRegular (14.0f));
    const auto yIndent = getButtonTextIndent (button.getHeight());
    // This is each letter's offset from the centre: (int)(5.5 x scale) gives 5 at scale 1 and 11
    // at scale 2. "A" moves left and "B" right by it within the same full-width box.
    const auto k = (int) (5.5f * scale);
    const auto f = enabled ? 1.0f : 0.5f;
    const juce::Colour shadow (0x55000000);
    // White at the given alpha, halved when disabled: the bright letter is 255, or about 128 when
    // disabled, and the dim one 127, or about 64.
    const auto white = [f] (float alpha) { return juce::Colours::white.withAlpha ((juce::uint8) juce::roundToInt (alpha * f)); };

    // Only "A" moves its shadow with the state; the shadow of "B" stays one pixel right whether
    // "B" is bright or dim.
    drawShadowedButtonText (g, button, "A", shadow, { (stateAActive ? 2 : 1) - k, yIndent + 1 },
                            white (stateAActive ? 255.0f : 127.0f), { 1 - k, yIndent });
    drawShadowedButtonText (g, button, "B", shadow, { 2 + k, yIndent + 1 },
                            white (stateAActive ? 127.0f : 255.0f), { 1 + k, yIndent });
}

void LookAndFeelToolbar::changeToggleButtonWidthToFitText (juce::ToggleButton& button)
{
    // Forwards to the static version, which sizes a button the same way without needing this look.
    fitToggleButtonWidthToText (button);
}

void LookAndFeelToolbar::fitToggleButtonWidthToText (juce::ToggleButton& button)
{
    const auto height = button.getHeight();
    const auto font = SharedFonts::getInstance()->getRegularFont (juce::jmin (13.0f, 0.6f * (float) height));
    // A 20 px high button measures its text in Regular 12 (0.6 x 20), unscaled, then adds min(24,
    // 20) = 20 and 8, so 50 px of text gives a width of 78.
    button.setSize (font.getStringWidth (button.getButtonText()) + juce::jmin (24, height) + 8, height);
}

// Left empty, so this look never draws a tick box.
void LookAndFeelToolbar::drawTickBox (juce::Graphics&, juce::Component&, float, float, float, float, bool, bool, bool, bool)
{
}

void LookAndFeelToolbar::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
    // The corner radius is 2 px and is not scaled.
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 2.0f);
}

void LookAndFeelToolbar::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // Calls LookAndFeel_V2's outline directly, passing over any override in the classes between it
    // and this one.
    juce::LookAndFeel_V2::drawTextEditorOutline (g, width, height, editor);
}

void LookAndFeelToolbar::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // Uses the menu colour stored on this look, which drawComboBox sets from the box. A faint dark
    // 1 px border follows, then light lines along the top and left edges.
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (juce::Colour (0x33000000));
    g.drawRect (0, 0, width, height, 1);
    g.setColour (juce::Colour (0x33ffffff));
    g.drawLine (0.0f, 0.0f, (float) width, 0.0f);
    g.drawLine (0.0f, 1.0f, 0.0f, (float) height - 1.0f);
}

void LookAndFeelToolbar::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                            bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                            const juce::String& text, const juce::String& shortcutKeyText,
                                            const juce::Drawable* icon, const juce::Colour* textColour)
{
    const auto font = scaledRegular (14.0f);
    // Scaled metrics go in the order Style takes them. (int) truncates, so 15.5 x scale gives 15
    // at scale 1 and 23 at scale 1.5. One value is 0.6 of the item font's ascent.
    const PopupMenuItemPainter::Style style { (int) (15.5f * scale), juce::Colour (0x33000000), juce::Colour (0x22ffffff),
                                              font, scaledRegular (11.0f), (int) (3.5f * scale),
                                              0.6f * font.getAscent(), (int) (4.5f * scale) };
    PopupMenuItemPainter::drawItem (*this, g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text,
                                    shortcutKeyText, icon, textColour, style);
}

// Menus, combo-box text and labels all use the same 14 x scale Regular font as the button text.
juce::Font LookAndFeelToolbar::getPopupMenuFont()
{
    return scaledRegular (14.0f);
}

void LookAndFeelToolbar::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    // The scroll arrows are also LookAndFeel_V2's own, called directly.
    juce::LookAndFeel_V2::drawPopupMenuUpDownArrow (g, width, height, isScrollUpArrow);
}

void LookAndFeelToolbar::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                    int& idealWidth, int& idealHeight)
{
    // Rows keep their own height whatever the box asks for.
    PopupMenuItemPainter::getIdealItemSize (text, isSeparator, standardMenuItemHeight, scaledRegular (14.0f),
                                            idealWidth, idealHeight);
}

// setColour stores the list colour on the look itself, so when several boxes share this look, the
// last one painted sets it for every popup.
void LookAndFeelToolbar::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                       juce::ComboBox& box)
{
    // The face is always drawn unpressed, since isButtonDown is ignored, so the combo box never
    // darkens on a click.
    drawToolbarButtonShape (g, 0.0f, 0.0f, (float) width, (float) height, false, box.isEnabled(),
                            box.findColour (juce::TextButton::buttonColourId));

    // The drop-down list is drawn by this look, not by the box: hand it the box's list colour.
    setColour (juce::PopupMenu::backgroundColourId, box.findColour (juce::PopupMenu::backgroundColourId));
}

juce::Font LookAndFeelToolbar::getComboBoxFont (juce::ComboBox&)
{
    return scaledRegular (14.0f);
}

juce::Label* LookAndFeelToolbar::createComboBoxTextBox (juce::ComboBox&)
{
    // A plain label with an empty name and empty text; positionComboBoxText sets its bounds and
    // font.
    return new juce::Label (juce::String(), juce::String());
}

void LookAndFeelToolbar::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label is inset 6.5 x scale from the left and made 12.5 x scale narrower, both truncated:
    // at scale 1, a 100 px box gets a label at x 6, 88 wide, 1 px in from top and bottom.
    label.setBounds ((int) (6.5f * scale), 1, box.getWidth() - (int) (12.5f * scale), box.getHeight() - 2);
    label.setFont (scaledRegular (14.0f));
}

void LookAndFeelToolbar::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    if (label.isBeingEdited())
        return;

    const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
    const auto font = scaledRegular (14.0f);
    // As many lines as whole font heights fit, and at least one: a 40 px label with a 16 px font
    // gives 2.
    const auto maxLines = juce::jmax (1, (int) ((float) label.getHeight() / font.getHeight()));
    const auto area = label.getLocalBounds();

    g.setFont (font);

    // The dark copy is drawn in the same box as the text, not offset, so it lies wholly beneath
    // the text in the label colour; both are halved in alpha when disabled.
    for (const auto colour : { juce::Colour (0x55000000), label.findColour (juce::Label::textColourId) })
    {
        g.setColour (colour.withMultipliedAlpha (alpha));
        g.drawFittedText (label.getText(), area, label.getJustificationType(), maxLines,
                          label.getMinimumHorizontalScale());
    }
}

juce::Font LookAndFeelToolbar::getLabelFont (juce::Label&)
{
    return scaledRegular (14.0f);
}

juce::TextLayout LookAndFeelToolbar::layoutTooltipText (const juce::String& text, juce::Colour colour) const
{
    juce::AttributedString string;
    string.setJustification (juce::Justification::centred);
    string.setWordWrap (juce::AttributedString::byWord);
    string.append (text, scaledRegular (13.0f), colour);

    juce::TextLayout layout;
    // The maximum line width is truncated to whole pixels: 360 at scale 1 and 540 at scale 1.5.
    layout.createLayoutWithBalancedLineLengths (string, (float) (int) (360.5f * scale));
    return layout;
}

juce::Rectangle<int> LookAndFeelToolbar::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                          juce::Rectangle<int>)
{
    // The tip always opens below and right of the mouse.
    const auto layout = layoutTooltipText (tipText, juce::Colours::black);
    // The tip is placed 10 x scale right of and below the mouse, and the parent area is not
    // consulted. Its size is the truncated layout size plus 16 x scale across and 8 x scale down,
    // so a 200.7 x 30.4 layout at scale 1 gives 216 x 38.
    return { (int) ((float) screenPos.x + 10.0f * scale),
             (int) ((float) screenPos.y + 10.0f * scale),
             (int) (16.0f * scale + (float) (int) layout.getWidth()),
             (int) (8.0f * scale + (float) (int) layout.getHeight()) };
}

void LookAndFeelToolbar::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    // Fills the background and a 1 px outline in this look's tooltip colours. The text is then
    // laid out again with the same width limit, in the text colour, and drawn over the whole
    // window area.
    g.fillAll (findColour (juce::TooltipWindow::backgroundColourId));
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRect (0, 0, width, height, 1);

    layoutTooltipText (text, findColour (juce::TooltipWindow::textColourId))
        .draw (g, { 0.0f, 0.0f, (float) width, (float) height });
}
