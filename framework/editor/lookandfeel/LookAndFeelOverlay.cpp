/*
 * Draws the light look of dialogs, overlays, alert boxes, drop-down lists and tooltips, with sizes
 * multiplied by the look's scale. Push buttons, combo boxes and tick boxes reduce to
 * drawControlBox or its rounded-shadow-plus-gradient layering, and most text is drawn twice: a
 * white copy one pixel off, then the real colour over it. Fonts come from the SharedFonts
 * singleton, mostly through scaledRegular, though a few callers (combo box, slider text box,
 * toggle sizing) pick unscaled heights of their own. Colours read through findColour depend on the
 * overlay colour table applied in the constructor, so that must happen before any drawing.
 */
#include "framework/editor/lookandfeel/LookAndFeelOverlay.h"

#include "framework/editor/lookandfeel/LookColourTables.h"
#include "framework/editor/lookandfeel/SharedFonts.h"

LookAndFeelOverlay::LookAndFeelOverlay()
{
    // Installs the overlay colour set on this look; the findColour lookups below (popup
    // background, tooltip colours) read these values.
    LookColourTables::apply (*this, LookColourTables::overlay);
}

juce::Font LookAndFeelOverlay::scaledRegular (float height) const
{
    // At scale 1.5, a height of 14 gives a 21-unit font.
    return SharedFonts::getInstance()->getRegularFont (height * scale);
}

int LookAndFeelOverlay::getButtonTextIndent (int buttonHeight)
{
    // A 22-px button gives round(6.6) = 7, capped to 4; a 10-px button gives round(3.0) = 3.
    return juce::jmin (4, juce::roundToInt (0.3f * (float) buttonHeight));
}

juce::Colour LookAndFeelOverlay::getButtonTextColour (juce::Button& button)
{
    // Toggled-on buttons use the on colour, others the off colour; disabled ones keep that colour
    // at half its alpha.
    return button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                      : juce::TextButton::textColourOffId)
        .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);
}

juce::Font LookAndFeelOverlay::getOverlayFont()
{
    return scaledRegular (14.0f);
}

//==============================================================================
juce::Typeface::Ptr LookAndFeelOverlay::getTypefaceForFont (const juce::Font&)
{
    // The requested font is ignored, so any font resolved through this look gets the shared
    // Regular typeface whatever style or name it asked for.
    return SharedFonts::getInstance()->regularTypeface;
}

std::unique_ptr<juce::DropShadower> LookAndFeelOverlay::createDropShadowerForComponent (juce::Component&)
{
    // The shadow radius is int(1.5 x scale): 1 at scale 1, 3 at scale 2; the offset is zero.
    return std::make_unique<juce::DropShadower> (juce::DropShadow (juce::Colour (0xff000000), (int) (1.5f * scale), {}));
}

//==============================================================================
void LookAndFeelOverlay::drawControlBox (juce::Graphics& g, float x, float y, float width, float height,
                                         bool highlighted, bool pressed, bool enabled)
{
    // One alpha multiplies every layer, so a disabled box keeps its shape but fades as a whole.
    const auto alpha = enabled ? 1.0f : 0.5f;
    const auto boxHeight = pressed ? height : height - 1.0f;

    // Clamps sizes at zero so the inner faces of a box narrower or shorter than their insets draw
    // nothing instead of getting negative sizes.
    const auto fill = [&g] (float left, float top, float w, float h, float corner)
    {
        g.fillRoundedRectangle (left, top, juce::jmax (0.0f, w), juce::jmax (0.0f, h), corner);
    };

    g.setColour (juce::Colour (0x33000000).withMultipliedAlpha (alpha));
    // First layer: the outer shadow at the box's full width, on the raised or pressed height.
    fill (x, y, width, boxHeight, 3.0f * scale);

    // A raised box gets a second shadow shifted half a pixel right and down with a larger corner,
    // giving the drop below its edge.
    if (! pressed)
        fill (x + 0.5f, y + 0.5f, width, boxHeight, 4.0f * scale);

    g.setColour (juce::Colour (0xffffffff).withMultipliedAlpha (alpha));
    // The white rim is inset by one pixel on each side.
    fill (x + 1.0f, y + 1.0f, width - 2.0f, boxHeight - 2.0f, 3.0f * scale);

    // The gradient runs in the context's coordinates, not the box's.
    const auto top = pressed ? 0xffe7e7e7 : highlighted ? 0xfff9f9f9 : 0xffeaeaea;
    const auto bottom = pressed ? 0xffd9d9d9 : highlighted ? 0xffebebeb : 0xffdddddd;
    // Pressed takes precedence over highlighted in both gradient ends; the gradient ends at height
    // - 4 whether or not the box is pressed.
    g.setGradientFill (juce::ColourGradient (juce::Colour (top).withMultipliedAlpha (alpha), 0.0f, 2.0f,
                                             juce::Colour (bottom).withMultipliedAlpha (alpha), 0.0f, height - 4.0f, false));
    // The grey face is inset by two pixels on each side, leaving one pixel of white rim visible
    // around it.
    fill (x + 2.0f, y + 2.0f, width - 4.0f, boxHeight - 4.0f, 3.0f * scale);
}

//==============================================================================
void LookAndFeelOverlay::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The supplied background colour is ignored; the box always covers the whole button from its
    // origin.
    LookAndFeelOverlay::drawControlBox (g, 0.0f, 0.0f, (float) button.getWidth(), (float) button.getHeight(),
                                        shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown, button.isEnabled());
}

void LookAndFeelOverlay::drawEmbossedButtonText (juce::Graphics& g, juce::TextButton& button, const juce::Font& font,
                                                 int textTop, bool isButtonDown)
{
    g.setFont (font);

    // With the -2 textTop from drawButtonText and a 22-px button: indent 4, coloured text at y = 2
    // (3 while down), area height 22 - 8 = 14, white copy at y = 3.
    const auto yIndent = getButtonTextIndent (button.getHeight());
    const auto y = yIndent + (isButtonDown ? 1 : 0) + textTop;
    // The text area starts at x = 1 and is two pixels narrower than the button, leaving a
    // one-pixel margin each side.
    const auto width = button.getWidth() - 2;
    const auto height = button.getHeight() - 2 * yIndent;
    const auto text = button.getButtonText();

    g.setColour (juce::Colours::white);
    // The white copy goes first so the coloured text lands over it, leaving only its lower
    // one-pixel edge visible.
    g.drawFittedText (text, 1, y + 1, width, height, juce::Justification::centred, 2);
    g.setColour (getButtonTextColour (button));
    g.drawFittedText (text, 1, y, width, height, juce::Justification::centred, 2);
}

void LookAndFeelOverlay::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool shouldDrawButtonAsDown)
{
    // The highlighted flag is not used; only the down state shifts the text.
    drawEmbossedButtonText (g, button, scaledRegular (14.0f), -2, shouldDrawButtonAsDown);
}

void LookAndFeelOverlay::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool,
                                           bool shouldDrawButtonAsDown)
{
    // At scale 1 the tick box is 15 px square; the text then starts at 15 + 3 + 4 = 22 px and its
    // area is the button width minus 18.
    const auto tickSize = 15.0f * scale;
    const auto enabled = button.isEnabled();

    // enabled is read once so the transparency layer opened here is always the one closed below.
    if (! enabled)
        g.beginTransparencyLayer (0.5f);

    // The tick box always shows the highlighted face unless it is pressed.
    drawTickBox (g, button, 0.0f, 2.0f, tickSize, tickSize, button.getToggleState(), enabled, true, shouldDrawButtonAsDown);

    // Both copies of the text share this scaled Regular 14 font.
    g.setFont (scaledRegular (14.0f));
    const auto offset = (int) tickSize + (int) (3.5f * scale);
    const auto textX = offset + (int) (4.5f * scale);
    const auto textWidth = button.getWidth() - offset;
    const auto text = button.getButtonText();

    g.setColour (juce::Colours::white);
    // Here the white copy sits one pixel above the coloured text, the reverse of the push-button
    // emboss.
    g.drawFittedText (text, textX, 0, textWidth, button.getHeight(), juce::Justification::centredLeft, 10);
    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.drawFittedText (text, textX, 1, textWidth, button.getHeight(), juce::Justification::centredLeft, 10);

    if (! enabled)
        g.endTransparencyLayer();
}

void LookAndFeelOverlay::changeToggleButtonWidthToFitText (juce::ToggleButton& button)
{
    const auto height = button.getHeight();
    // The font height follows the button's height only, min(13, 0.6 x height), while the tick
    // width is scaled: a 20-px button at scale 1 gets a 12-unit font and a 20-px tick allowance.
    const auto font = SharedFonts::getInstance()->getRegularFont (juce::jmin (13.0f, 0.6f * (float) height));
    const auto tickWidth = (int) (((float) juce::jmin (24, height) + 0.5f) * scale);
    // The new width is the rounded-up text width plus the tick allowance plus int(8.5 x scale) of
    // padding; the height is left unchanged.
    button.setSize ((int) std::ceil (font.getStringWidthFloat (button.getButtonText())) + tickWidth + (int) (8.5f * scale),
                    height);
}

void LookAndFeelOverlay::drawTickBox (juce::Graphics& g, juce::Component&, float x, float y, float w, float h,
                                      bool ticked, bool, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto s = scale;
    const auto boxX = x;
    // The drawn circle is 2 x scale larger than the requested w and h and starts scale lower.
    const auto boxY = y + s;
    const auto boxW = w + 2.0f * s;
    const auto boxH = h + 2.0f * s;

    const auto ellipse = [&g] (float left, float top, float width, float height)
    {
        g.fillEllipse (left, top, juce::jmax (0.0f, width), juce::jmax (0.0f, height));
    };

    g.setColour (juce::Colour (0x22000000));
    // Two faint shadow discs, the second inset further and offset down, give a soft outer ring.
    ellipse (boxX + 1.5f, boxY + 2.0f, boxW - 2.0f, boxH - 2.0f);
    ellipse (boxX + 2.5f, boxY + 3.0f, boxW - 4.0f, boxH - 4.0f);

    g.setColour (juce::Colours::white);
    ellipse (boxX + 2.0f, boxY + 2.0f, boxW - 4.0f, boxH - 4.0f);

    // Unlike the control box, the resting state shares the pressed colours.
    const auto lightFace = shouldDrawButtonAsHighlighted && ! shouldDrawButtonAsDown;
    // The gradient uses the context's coordinates from y = 2 to h - 4, ignoring y and boxY, like
    // drawControlBox.
    g.setGradientFill (juce::ColourGradient (juce::Colour (lightFace ? 0xfff9f9f9 : 0xffe7e7e7), 0.0f, 2.0f,
                                             juce::Colour (lightFace ? 0xffebebeb : 0xffd9d9d9), 0.0f, h - 4.0f, false));
    // The grey face is inset 3.5 px from the circle's origin and 7 px smaller overall.
    ellipse (boxX + 3.5f, boxY + 3.5f, boxW - 7.0f, boxH - 7.0f);

    if (ticked)
    {
        // The tick is a dot inset 6 x scale from each side of the circle, with a faint copy one
        // pixel down and right drawn first as its shadow.
        const auto dot = 6.0f * s;
        g.setColour (juce::Colour (0x22000000));
        ellipse (boxX + dot + 1.0f, boxY + dot + 1.0f, boxW - 2.0f * dot, boxH - 2.0f * dot);
        g.setColour (juce::Colours::black);
        ellipse (boxX + dot, boxY + dot, boxW - 2.0f * dot, boxH - 2.0f * dot);
    }
}

//==============================================================================
void LookAndFeelOverlay::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour (juce::Colour (0xffe0e0e0));
    // A flat fill of the whole editor; the editor's own background colour is not consulted.
    g.fillRect (0, 0, width, height);
}

void LookAndFeelOverlay::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // Disabled editors get no outline and no bevel.
    if (! editor.isEnabled())
        return;

    // The focused outline colour is used only when the editor or one of its children has focus and
    // it accepts typing; read-only editors always get the faded plain outline.
    if (editor.hasKeyboardFocus (true) && ! editor.isReadOnly())
        g.setColour (editor.findColour (juce::TextEditor::focusedOutlineColourId));
    else
        g.setColour (editor.findColour (juce::TextEditor::outlineColourId).withMultipliedAlpha (0.75f));

    g.drawRect (0, 0, width, height, 1);
    // Resets opacity before the bevel, which draws with its own shadow colours.
    g.setOpacity (1.0f);

    const auto shadow = editor.findColour (juce::TextEditor::shadowColourId);
    // The bevel is drawn one pixel taller than the editor with the same colour on both edges.
    juce::LookAndFeel_V2::drawBevel (g, 0, 0, width, height + 1, 2, shadow, shadow);
}

//==============================================================================
juce::Font LookAndFeelOverlay::getLabelFont (juce::Label&)
{
    return scaledRegular (14.0f);
}

void LookAndFeelOverlay::drawLabelFrame (juce::Graphics& g, juce::Label& label)
{
    if (! label.isBeingEdited())
        g.setColour (juce::Colours::black);
    else if (label.isEnabled())
        g.setColour (label.findColour (juce::Label::outlineColourId));

    g.drawRect (0, 0, label.getWidth(), label.getHeight(), 1);
}

void LookAndFeelOverlay::drawFramedLabel (juce::Graphics& g, juce::Label& label, const juce::Font& font,
                                          float minimumHorizontalScale)
{
    // The background is filled even while the label is being edited.
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    if (! label.isBeingEdited())
    {
        g.setFont (font);
        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (label.isEnabled() ? 1.0f : 0.5f));
        // Maximum line count is height over font height, at least one: a 20-px label with a
        // 14-unit font gets 1 line, a 30-px label 2.
        g.drawFittedText (label.getText(), 0, 0, label.getWidth(), label.getHeight(), label.getJustificationType(),
                          juce::jmax (1, (int) ((float) label.getHeight() / font.getHeight())), minimumHorizontalScale);
    }

    // The frame is drawn last so the text never covers it.
    drawLabelFrame (g, label);
}

void LookAndFeelOverlay::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // Overlay labels are never squeezed.
    drawFramedLabel (g, label, getLabelFont (label), 1.0f);
}

//==============================================================================
juce::Font LookAndFeelOverlay::getComboBoxFont (juce::ComboBox& box)
{
    // Unscaled: min(15, 0.85 x height), so a 20-px box gets 15 and a 14-px box 11.9.
    return SharedFonts::getInstance()->getRegularFont (juce::jmin (15.0f, 0.85f * (float) box.getHeight()));
}

juce::Label* LookAndFeelOverlay::createComboBoxTextBox (juce::ComboBox&)
{
    // A plain empty label; its look comes from drawLabel and the colours it inherits.
    return new juce::Label (juce::String(), juce::String());
}

void LookAndFeelOverlay::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto inset = (int) (2.5f * scale);
    // At scale 1 the inset is 2, leaving a one-pixel margin on each side of the text label.
    label.setBounds (1, 1, box.getWidth() - inset, box.getHeight() - inset);
    // Keeps the label's font in step with the box's height each time it is positioned.
    label.setFont (getComboBoxFont (box));
}

void LookAndFeelOverlay::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX,
                                       int buttonY, int, int, juce::ComboBox& box)
{
    // The box starts right of the text label and runs past the component's edge, where it is
    // clipped: the text shows in the framed label, the box only as a button beside it.
    LookAndFeelOverlay::drawControlBox (g, (float) buttonX, (float) buttonY, (float) width, (float) height, false,
                                        isButtonDown, box.isEnabled());
}

//==============================================================================
juce::Label* LookAndFeelOverlay::createSliderTextBox (juce::Slider& slider)
{
    // Bar-style sliders get a transparent label background so the bar shows through, and a 70 %
    // editor background while typing.
    const auto isBar = slider.getSliderStyle() == juce::Slider::LinearBar;
    const auto boxBackground = slider.findColour (juce::Slider::textBoxBackgroundColourId);

    auto* label = new juce::Label (juce::String(), juce::String());
    // This font is unscaled, unlike the slider's other sizes.
    label->setFont (SharedFonts::getInstance()->getRegularFont (14.0f));
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, slider.findColour (juce::Label::textColourId));
    label->setColour (juce::Label::backgroundColourId, isBar ? juce::Colours::transparentBlack : boxBackground);
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setColour (juce::TextEditor::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    label->setColour (juce::TextEditor::backgroundColourId, boxBackground.withAlpha (isBar ? 0.7f : 1.0f));
    label->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    // 50 x 20 is only a starting size; the slider lays out its text box itself.
    label->setSize (50, 20);
    return label;
}

void LookAndFeelOverlay::drawLinearSlider (juce::Graphics& g, int, int, int width, int height, float, float, float,
                                           juce::Slider::SliderStyle, juce::Slider& slider)
{
    // Only a frame and a sunken bevel: the value shows in the text box that fills the bar.
    g.setColour (slider.findColour (juce::TextEditor::focusedOutlineColourId));
    // A two-pixel frame in the focused-outline colour regardless of focus; slider position
    // arguments are not used.
    g.drawRect (0, 0, width, height, 2);
    g.setOpacity (1.0f);

    const auto shadow = slider.findColour (juce::TextEditor::shadowColourId).withMultipliedAlpha (0.75f);
    // The bevel is two pixels taller than the slider, so its lower edge falls below the component.
    juce::LookAndFeel_V2::drawBevel (g, 0, 0, width, height + 2, 4, shadow, shadow);
}

//==============================================================================
juce::Font LookAndFeelOverlay::getPopupMenuFont()
{
    return scaledRegular (14.0f);
}

void LookAndFeelOverlay::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    // Fills the whole clip area with the table's popup background; the size arguments are unused.
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
}

void LookAndFeelOverlay::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    // Scroll arrows keep JUCE's V2 drawing.
    juce::LookAndFeel_V2::drawPopupMenuUpDownArrow (g, width, height, isScrollUpArrow);
}

void LookAndFeelOverlay::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                    int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        // Separators ignore the text: int(50.5 x scale) wide and half the standard height, or 10
        // when no standard height is given.
        idealWidth = (int) (50.5f * scale);
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 2 : 10;
        return;
    }

    auto font = scaledRegular (14.0f);

    if (standardMenuItemHeight < 1)
    {
        // With no standard height the row is 1.3 font heights: round(1.3 x 14) = 18 at scale 1.
        idealHeight = juce::roundToInt (1.3f * font.getHeight());
    }
    else
    {
        // The font shrinks to fit 1.3 times into the fixed row: at scale 1.5 (21-unit font) a
        // 24-px row lowers it to 24 / 1.3 = 18.46, and the width below is measured in that smaller
        // font.
        if (font.getHeight() > (float) standardMenuItemHeight / 1.3f)
            font.setHeight ((float) standardMenuItemHeight / 1.3f);

        idealHeight = standardMenuItemHeight;
    }

    // Adds one row height of padding on each side: a row of 20 gives text width + 40.
    idealWidth = (int) std::ceil (font.getStringWidthFloat (text)) + 2 * idealHeight;
}

//==============================================================================
juce::AlertWindow* LookAndFeelOverlay::createAlertWindow (const juce::String& title, const juce::String& message,
                                                          const juce::String& button1, const juce::String& button2,
                                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                                          int numButtons, juce::Component* associatedComponent)
{
    // The buttons as JUCE's V2 look adds them, at the size JUCE computes (V4 would enlarge it);
    // the box draws its own rounded frame, so the window is not opaque.
    auto* window = juce::LookAndFeel_V2::createAlertWindow (title, message, button1, button2, button3, iconType,
                                                            numButtons, associatedComponent);
    // Lets drawAlertBox's rounded corners show whatever lies behind the window.
    window->setOpaque (false);
    return window;
}

int LookAndFeelOverlay::getAlertBoxWindowFlags()
{
    // Requests no window style flags for alert windows.
    return 0;
}

int LookAndFeelOverlay::getAlertWindowButtonHeight()
{
    // int(22.5 x scale): 22 at scale 1, 33 at scale 1.5.
    return (int) (22.5f * scale);
}

juce::Font LookAndFeelOverlay::getAlertWindowMessageFont()
{
    return scaledRegular (14.0f);
}

juce::Font LookAndFeelOverlay::getAlertWindowFont()
{
    return scaledRegular (14.0f);
}

void LookAndFeelOverlay::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                       juce::TextLayout& textLayout)
{
    const auto s = scale;
    // The box is drawn four pixels smaller than the window, leaving room for the shadow on the
    // right and bottom.
    const auto w = (float) alert.getWidth() - 4.0f;
    const auto h = (float) alert.getHeight() - 4.0f;

    g.setColour (juce::Colour (0x22000000));
    // Layers, back to front: a faint shadow, a white rim, then the grey body one pixel further in.
    g.fillRoundedRectangle (1.0f, 2.0f, w + 2.0f, h + 2.0f, 6.0f * s);
    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle (2.0f, 2.0f, w, h, 5.0f * s);
    g.setColour (juce::Colour (0xffeeeeee));
    g.fillRoundedRectangle (3.0f, 3.0f, w - 2.0f, h - 2.0f, 4.0f * s);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffeeeeee), 0.0f, (float) ((int) (6.5f * s) + 2),
                                             juce::Colour (0xffd1d1d1), 0.0f, (float) ((int) (32.5f * s) + 2), false));
    // The title band's gradient face, int(40.5 x scale) tall with rounded corners.
    g.fillRoundedRectangle (3.0f, 3.0f, w - 2.0f, (float) (int) (40.5f * s), 4.0f * s);

    g.setColour (juce::Colour (0xffeeeeee));
    // This flat fill starting at 33 x scale + 2 covers the band's rounded lower corners, so the
    // band ends on a straight line where the shadow is drawn.
    g.fillRect (3.5f, 33.0f * s + 2.0f, w - 2.0f, 40.0f * s);

    // A soft shadow under the title band; the larger scales fade it over one more line.
    static constexpr juce::uint32 shadowAtUnitScale[] = { 0x99000000, 0x55000000, 0x22000000, 0x11000000 };
    static constexpr juce::uint32 shadowScaled[] = { 0x99000000, 0x55000000, 0x22000000, 0x15000000, 0x10000000 };
    const auto lineY = 32.0f * s + 2.5f;
    // Exact comparison: only a scale of exactly 1 uses four shadow lines; every other scale uses
    // the five-entry table.
    const auto unitScale = (s == 1.0f);
    const auto numLines = unitScale ? 4 : 5;

    for (int i = 0; i < numLines; ++i)
    {
        g.setColour (juce::Colour (unitScale ? shadowAtUnitScale[i] : shadowScaled[i]));
        // Shadow rows run one pixel apart downward from lineY, each fainter than the last.
        g.drawLine (3.0f, lineY + (float) i, w + 0.5f, lineY + (float) i, 1.0f);
    }

    g.setColour (juce::Colours::white);
    // Drawn after the loop on the same row as its first line, so the white highlight covers that
    // first shadow row.
    g.drawLine (2.5f, lineY, w + 1.5f, lineY, 1.0f);

    g.setColour (juce::Colours::black);
    // The text sinks by int(0.5 x scale): 0 at scale 1, 1 at scale 2.
    textLayout.draw (g, textArea.withY (textArea.getY() + (int) (0.5f * s)).toFloat());
}

//==============================================================================
void LookAndFeelOverlay::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                                     int titleSpaceX, int, const juce::Image*, bool)
{
    const auto s = scale;

    g.setGradientFill (juce::ColourGradient (juce::Colours::white, 0.0f, (float) (int) (6.5f * s),
                                             juce::Colour (0xffd1d1d1), 0.0f, (float) (int) (32.5f * s), false));
    // Fills twice the title bar's height with the gradient, ignoring titleSpaceW, the icon and the
    // left-title flag.
    g.fillRect (0, 0, w, 2 * h);

    g.setColour (juce::Colour (0xffeeeeee));
    // A flat band from 33 x scale + 0.5 downward replaces the gradient below the title area.
    g.fillRect (0.5f, 33.0f * s + 0.5f, (float) w - 2.0f, 2.0f * (float) h);

    g.setFont (SharedFonts::getInstance()->getSemiBoldFont (16.0f * s));
    const auto textX = titleSpaceX + (int) (10.5f * s);
    const auto name = window.getName();

    g.setColour (juce::Colours::white);
    // The white copy is one pixel below the dark title text; the text box runs w wide from textX
    // and truncates with an ellipsis.
    g.drawText (name, textX, 1, w, h, juce::Justification::centredLeft, true);
    g.setColour (juce::Colour (0xff111111));
    g.drawText (name, textX, 0, w, h, juce::Justification::centredLeft, true);
}

juce::Button* LookAndFeelOverlay::createDocumentWindowButton (int buttonType)
{
    // Dialogs have a close button only.
    if (buttonType != juce::DocumentWindow::closeButton)
        return nullptr;

    // One colour for normal, over and down, so the cross does not change on hover or press.
    const juce::Colour colour (0xff050505);
    auto* button = new juce::ShapeButton ("close", colour, colour, colour);

    juce::Path cross;
    cross.addLineSegment ({ 0.25f, 0.25f, 0.75f, 0.75f }, 0.1f);
    cross.addLineSegment ({ 0.75f, 0.25f, 0.25f, 0.75f }, 0.1f);
    // The cross is drawn in a unit square and resized to fit the button while keeping its
    // proportions, with no drop shadow.
    button->setShape (cross, true, true, false);
    return button;
}

void LookAndFeelOverlay::positionDocumentWindowButtons (juce::DocumentWindow&, int titleBarX, int titleBarY,
                                                        int titleBarW, int titleBarH, juce::Button*, juce::Button*,
                                                        juce::Button* closeButton, bool)
{
    // Windows created without a close button have nothing to position.
    if (closeButton == nullptr)
        return;

    const auto buttonW = titleBarH - titleBarH / 8;
    const auto buttonH = (int) ((double) titleBarH / 2.6);
    // A 26-px title bar at scale 1 gives a 23 x 10 button whose right edge is 5 + 3 px in from the
    // bar's right end, at y = titleBarY + 9.
    closeButton->setBounds (titleBarX + titleBarW - buttonW - buttonW / 4 - (int) (3.5f * scale),
                            titleBarY + buttonH - 1, buttonW, buttonH);
}

//==============================================================================
juce::TextLayout LookAndFeelOverlay::layoutTooltipText (const juce::String& text, juce::Colour colour) const
{
    juce::AttributedString string;
    string.append (text, scaledRegular (14.0f), colour);

    juce::TextLayout layout;
    // Lines are balanced to at most int(300.5 x scale) wide: 300 at scale 1, 450 at scale 1.5.
    layout.createLayoutWithBalancedLineLengths (string, (float) (int) (300.5f * scale));
    return layout;
}

juce::Rectangle<int> LookAndFeelOverlay::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                          juce::Rectangle<int>)
{
    // Below and right of the mouse, like the editor's own tooltips: a tip placed at the origin
    // would open at the screen's top-left corner, far from what it describes.
    const auto layout = layoutTooltipText (tipText, juce::Colours::black);
    // The layout is made only to measure the tip; its size is truncated to whole pixels and
    // parentArea is not used.
    return { (int) ((float) screenPos.x + 10.0f * scale), (int) ((float) screenPos.y + 10.0f * scale),
             (int) layout.getWidth(), (int) layout.getHeight() };
}

void LookAndFeelOverlay::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll (findColour (juce::TooltipWindow::backgroundColourId));
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRect (0, 0, width, height, 1);

    // Re-lays the text with the table's text colour at the same width rule as getTooltipBounds, so
    // it fits the window sized there.
    layoutTooltipText (text, findColour (juce::TooltipWindow::textColourId))
        .draw (g, { 0.0f, 0.0f, (float) width, (float) height });
}
