/*
 * The base look shared by the product's controls. Buttons, combo boxes and value labels are drawn
 * from embedded skin pictures sliced by ImageSlicing, and rotary sliders use the standard knob.
 * Menus, captions and tabs use the shared regular and SemiBold fonts. Lengths are design lengths
 * multiplied by the member scale, and pictures come from the set imageScale() picks; each draw
 * reads both when it runs. Subclasses override drawToggleButton or drawRotarySlider, reusing
 * drawImageToggleButton with another ButtonKind.
 */
#include "product/editor/lookandfeel/LookAndFeelCustom.h"

#include "framework/editor/lookandfeel/SharedFonts.h"
#include "product/editor/lookandfeel/ControlLookColours.h"
#include "product/editor/lookandfeel/ImageSlicing.h"
#include "product/editor/lookandfeel/KnobDrawing.h"

#include <cmath>

namespace
{
    juce::Font regular (float height)
    {
        return SharedFonts::getInstance()->getRegularFont (height);
    }

    juce::Font semiBold (float height)
    {
        return SharedFonts::getInstance()->getSemiBoldFont (height);
    }

    /** A scaled design length cut to whole pixels. */
    int scaledInt (float length, float scale)
    {
        // Truncates towards zero. Example: 10.5 at scale 1.25 gives 13, and -1.5 at scale 1 gives
        // -1.
        return (int) (length * scale);
    }

    /** Both end caps of a button image, at the image size in use. */
    ImageBorders buttonCaps (ImageScale imageScale)
    {
        const auto border = buttonBorderFor (imageScale);
        // Top and bottom stay 0 because three-slicing reads only the left and right borders.
        return { border, 0, border, 0 };
    }

    /** A button's caption in SemiBold, centred in up to three lines between the image's end
        caps; faded captions (a button off or not pressed) draw at alpha 0x99. top and
        heightInset are design lengths. */
    void drawCaption (juce::Graphics& g, juce::Button& button, bool faded, float top, float heightInset, float scale)
    {
        auto colour = button.findColour (juce::ToggleButton::textColourId);

        if (faded)
            colour = colour.withAlpha ((juce::uint8) 0x99);

        g.setFont (semiBold (12.5f * scale));
        g.setColour (colour);
        // Example: at scale 1 a 100 x 30 text button (top 4.5, inset 8.5) gets the box (5, 4, 90,
        // 22).
        g.drawFittedText (button.getButtonText(),
                          scaledInt (5.5f, scale), scaledInt (top, scale),
                          button.getWidth() - scaledInt (10.5f, scale), button.getHeight() - scaledInt (heightInset, scale),
                          juce::Justification::centred, 3, 0.0f);
    }
}

LookAndFeelCustom::LookAndFeelCustom()
    : dropShadow()
{
    dropShadow.setShadowProperties (juce::DropShadow (juce::Colour (0x90000000), 4, {}));
    // Applies the product's colour table to this look.
    LookColourTables::apply (*this, ControlLookColours::table);
}

juce::Typeface::Ptr LookAndFeelCustom::getTypefaceForFont (const juce::Font&)
{
    // Fonts that JUCE resolves through the look get the shared regular typeface, whatever their
    // name or style.
    return SharedFonts::getInstance()->regularTypeface;
}

std::unique_ptr<juce::DropShadower> LookAndFeelCustom::createDropShadowerForComponent (juce::Component&)
{
    // An empty pointer gives the components using this look no drop shadower.
    return {};
}

void LookAndFeelCustom::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    // The saved state keeps the disabled button's 0.3 opacity from reaching the caption drawn
    // afterwards.
    const juce::Graphics::ScopedSaveState state (g);

    if (! button.isEnabled())
        g.setOpacity (0.3f);

    // Always the standard picture in its up state. The button's colour and its highlight and down
    // flags do not change it, so a pressed text button differs only in its caption's alpha.
    const auto image = buttonImagesFor (ButtonKind::standard, imageScale()).up;
    drawThreeSliceImage (g, image.data, image.size, button.getLocalBounds(), buttonCaps (imageScale()));
}

void LookAndFeelCustom::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool shouldDrawButtonAsDown)
{
    // A text button's caption is faded except while the button is held down.
    drawCaption (g, button, ! shouldDrawButtonAsDown, 4.5f, 8.5f, scale);
}

void LookAndFeelCustom::drawImageToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsDown,
                                               ButtonKind kind)
{
    const auto on = button.getToggleState();

    {
        // The braces end the saved state before the caption is drawn, so a disabled button's 0.3
        // opacity dims only the picture.
        const juce::Graphics::ScopedSaveState state (g);

        if (! button.isEnabled())
            g.setOpacity (0.3f);

        const auto images = buttonImagesFor (kind, imageScale());
        // A button that is on shows the down picture even when not pressed, so toggled-on buttons
        // look held.
        const auto image = (shouldDrawButtonAsDown || on) ? images.down : images.up;
        const auto border = buttonBorderFor (imageScale());

        // The big grey picture is nine-sliced with one border on all four sides and fills the
        // whole button. The others are three-sliced and keep the picture's own height.
        if (kind == ButtonKind::bigGrey)
            drawNineSliceImage (g, image.data, image.size, button.getLocalBounds(), { border, border, border, border });
        else
            drawThreeSliceImage (g, image.data, image.size, button.getLocalBounds(), { border, 0, border, 0 });
    }

    // Toggle captions fade while the button is off, whether or not it is pressed.
    drawCaption (g, button, ! on, 1.5f, 3.5f, scale);
}

void LookAndFeelCustom::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool shouldDrawButtonAsDown)
{
    drawImageToggleButton (g, button, shouldDrawButtonAsDown, ButtonKind::standard);
}

// Empty, so toggle buttons using this look draw no tick box.
void LookAndFeelCustom::drawTickBox (juce::Graphics&, juce::Component&, float, float, float, float, bool, bool, bool, bool)
{
}

// Empty, so text editors get no outline from this look.
void LookAndFeelCustom::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&)
{
}

void LookAndFeelCustom::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.setColour (findColour (juce::PopupMenu::backgroundColourId));
    g.fillRect (0, 0, width, height);

    const auto w = (float) width;
    const auto h = (float) height;

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x33));
    // A one-pixel border in black at alpha 0x33 around the whole menu.
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), 1.0f);

    // A faint light edge along the top and the left.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x19));
    g.drawLine (0.0f, 0.0f, w, 0.0f, 1.0f);
    // The left line starts at y 1, below the top line, so the corner pixel is drawn only once.
    g.drawLine (0.0f, 1.0f, 0.0f, h - 1.0f, 1.0f);
}

juce::Font LookAndFeelCustom::getPopupMenuFont()
{
    return regular (12.5f * scale);
}

void LookAndFeelCustom::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                   int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        // A separator is 50 wide and half the standard item height; it is 10 when the standard
        // height is zero or less.
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 2 : 10;
        return;
    }

    // Items measure in a larger font than they are drawn in, which leaves them room around the text.
    const auto font = regular (14.0f * scale);
    // Example: at scale 1 the height is 14 x 1.5 = 21, and the width is the text's width rounded
    // up plus 42.
    idealHeight = juce::roundToInt (font.getHeight() * 1.5f);
    idealWidth = (int) std::ceil (font.getStringWidthFloat (text)) + 2 * idealHeight;
}

void LookAndFeelCustom::drawMenuBarBackground (juce::Graphics& g, int width, int height, bool, juce::MenuBarComponent& menuBar)
{
    const auto colour = menuBar.findColour (juce::PopupMenu::backgroundColourId);

    // A transparent colour leaves the bar unpainted, so whatever is behind it shows.
    if (! colour.isTransparent())
    {
        g.setColour (colour);
        g.fillRect (0, 0, width, height);
    }
}

void LookAndFeelCustom::drawComboBox (juce::Graphics& g, int, int, bool, int, int, int, int, juce::ComboBox& box)
{
    const auto image = displayImageFor (imageScale());
    // The same caps as the value labels: 10 pixels at scale 1, and 13 at 1.25.
    const auto cap = scaledInt (10.5f, scale);
    drawThreeSliceImage (g, image.data, image.size, box.getLocalBounds(), { cap, 0, cap, 0 });
}

juce::Font LookAndFeelCustom::getComboBoxFont (juce::ComboBox&)
{
    return regular (12.5f * scale);
}

void LookAndFeelCustom::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label is one pixel shorter than the box.
    label.setBounds (0, 0, box.getWidth(), box.getHeight() - 1);
    label.setFont (regular (12.5f * scale));
}

void LookAndFeelCustom::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // A disabled label draws both its text and its dark copy at half alpha.
    const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
    const auto text = label.getText();
    const auto justification = label.getJustificationType();
    const auto width = label.getWidth();
    const auto height = label.getHeight();
    const auto textColour = label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha);

    // Editable labels are the ones taken for value displays; every other label is drawn as a
    // caption.
    if (label.isEditableOnSingleClick() || label.isEditableOnDoubleClick())
    {
        // The value displays of the sliders sit on the display picture. Only at 125 % is it
        // stretched to the label's height; the other sizes keep the picture's own.
        const auto image = displayImageFor (imageScale());
        const auto cap = scaledInt (10.5f, scale);
        // The top and bottom borders count only in the nine-sliced case.
        const ImageBorders borders { cap, scaledInt (4.5f, scale), cap, scaledInt (4.5f, scale) };

        if (imageScale() == ImageScale::percent125)
            drawNineSliceImage (g, image.data, image.size, label.getLocalBounds(), borders);
        else
            drawThreeSliceImage (g, image.data, image.size, label.getLocalBounds(), borders);

        g.setColour (textColour);
        g.setFont (regular (14.0f * scale));
        // At most one line with no horizontal squash, raised by 1 pixel at scale 1.
        g.drawFittedText (text, 0, scaledInt (-1.5f, scale), width, height, justification, 1, 1.0f);
        return;
    }

    // Captions: a dark copy a little lower, then the text.
    g.setFont (regular (12.5f * scale));
    g.setColour (juce::Colours::black.withAlpha (0.5f * alpha));
    // At scale 1 the dark copy starts 1 pixel down and is 4 pixels shorter than the label.
    g.drawFittedText (text, 0, scaledInt (1.5f, scale), width, height - scaledInt (3.5f, scale) - 1, justification, 1, 1.0f);
    g.setColour (textColour);
    g.drawFittedText (text, 0, 0, width, height - 1, justification, 1, 1.0f);
}

void LookAndFeelCustom::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                          float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                          juce::Slider& slider)
{
    const auto background = slider.findColour (juce::Slider::backgroundColourId);

    // A transparent background leaves the slider's area untouched.
    if (! background.isTransparent())
        g.fillAll (background);

    // The bar sliders are all background: their value shows in the ring and text box.
    if (style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical)
        return;

    // Every other linear style falls back to LookAndFeel_V4's track and thumb.
    LookAndFeel_V4::drawLinearSliderBackground (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
    LookAndFeel_V4::drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

int LookAndFeelCustom::getSliderThumbRadius (juce::Slider&)
{
    // A fixed 8 pixels, not multiplied by the scale.
    return 8;
}

void LookAndFeelCustom::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float, float, float,
                                          juce::Slider& slider)
{
    // Size 0 lets the knob fill the whole square of the area.
    drawStandardKnob (g, x, y, width, height, 0, slider, scale);
}

juce::Label* LookAndFeelCustom::createSliderTextBox (juce::Slider& slider)
{
    // The slider takes ownership of the returned label.
    auto* label = new juce::Label();
    label->setFont (regular (14.0f * scale));
    label->setJustificationType (juce::Justification::centred);

    // Only the horizontal LinearBar style counts as a bar here; its label has a transparent
    // background.
    const auto isBar = slider.getSliderStyle() == juce::Slider::LinearBar;
    const auto boxBackground = slider.findColour (juce::Slider::textBoxBackgroundColourId);

    label->setColour (juce::Label::textColourId, slider.findColour (juce::Label::textColourId));
    label->setColour (juce::Label::backgroundColourId, isBar ? juce::Colours::transparentBlack : boxBackground);
    label->setColour (juce::Label::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));
    label->setColour (juce::TextEditor::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    // A bar slider's value is typed over the bar, which shows through at 70 % (179 of 255; JUCE 7's
    // float alpha would round 178.5 down to 178).
    label->setColour (juce::TextEditor::backgroundColourId, boxBackground.withAlpha ((juce::uint8) (isBar ? 179 : 255)));
    label->setColour (juce::TextEditor::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));

    // Example: 50 x 20 at scale 1, and 63 x 25 at scale 1.25.
    label->setSize (scaledInt (50.5f, scale), scaledInt (20.5f, scale));
    return label;
}

void LookAndFeelCustom::drawTabButtonText (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown)
{
    const auto area = button.getTextArea().toFloat();
    auto length = area.getWidth();
    auto depth = area.getHeight();
    auto& bar = button.getTabbedButtonBar();

    // On a vertical bar the text runs along the tab's height, so length and depth trade places.
    if (bar.isVertical())
        std::swap (length, depth);

    auto font = regular (depth * 0.6f);
    // The underline marks a tab that has keyboard focus.
    font.setUnderline (button.hasKeyboardFocus (false));

    juce::AffineTransform transform;

    switch (bar.getOrientation())
    {
        case juce::TabbedButtonBar::TabsAtLeft:
            // Turned a quarter turn anticlockwise with its origin at the bottom left, so the text
            // reads upwards.
            transform = transform.rotated (juce::MathConstants<float>::pi * -0.5f).translated (area.getX(), area.getBottom());
            break;
        case juce::TabbedButtonBar::TabsAtRight:
            // Turned a quarter turn clockwise with its origin at the top right, so the text reads
            // downwards.
            transform = transform.rotated (juce::MathConstants<float>::pi * 0.5f).translated (area.getRight(), area.getY());
            break;
        case juce::TabbedButtonBar::TabsAtTop:
        case juce::TabbedButtonBar::TabsAtBottom:
            transform = transform.translated (area.getX(), area.getY());
            break;
    }

    juce::Colour colour;

    // A front tab uses the front colour when the button or the look sets it. Otherwise any tab
    // uses a set tab colour, and failing both, a colour contrasting with its background.
    if (button.isFrontTab() && (button.isColourSpecified (juce::TabbedButtonBar::frontTextColourId)
                                || isColourSpecified (juce::TabbedButtonBar::frontTextColourId)))
        colour = findColour (juce::TabbedButtonBar::frontTextColourId);
    else if (button.isColourSpecified (juce::TabbedButtonBar::tabTextColourId)
             || isColourSpecified (juce::TabbedButtonBar::tabTextColourId))
        colour = findColour (juce::TabbedButtonBar::tabTextColourId);
    else
        colour = button.getTabBackgroundColour().contrasting();

    // Alpha 1 while hovered or pressed, 0.8 otherwise, and 0.3 when disabled.
    const auto alpha = button.isEnabled() ? ((isMouseOver || isMouseDown) ? 1.0f : 0.8f) : 0.3f;

    g.setColour (colour.withMultipliedAlpha (alpha));
    g.setFont (font);
    // After the transform, the text box (0, 0, length, depth) lands on the text area in every
    // orientation.
    g.addTransform (transform);
    // One line per 12 pixels of depth, at least one. Example: a depth of 30 allows 2 lines.
    g.drawFittedText (button.getButtonText().trim(), 0, 0, (int) length, (int) depth, juce::Justification::centred,
                      juce::jmax (1, ((int) depth) / 12));
}
