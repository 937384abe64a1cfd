/*
 * Styles context menus and their popups on top of the toolbar colours. getTypefaceForFont answers
 * the shared Regular typeface for any font. Popup rows are drawn by PopupMenuItemPainter with a
 * style built here, and their font shrinks to fit the row height. Ideal item sizes are measured
 * with those same row fonts. Button backgrounds, tick boxes, combo box bodies and labels paint
 * nothing, so only text remains of them.
 */
#include "framework/editor/lookandfeel/LookAndFeelContextMenu.h"

#include "framework/editor/lookandfeel/LookAndFeelToolbar.h"
#include "framework/editor/lookandfeel/LookColourTables.h"
#include "framework/editor/lookandfeel/PopupMenuItemPainter.h"
#include "framework/editor/lookandfeel/SharedFonts.h"

LookAndFeelContextMenu::LookAndFeelContextMenu()
{
    LookColourTables::apply (*this, LookColourTables::toolbar);
    // The menu's changes go second, on top of the toolbar table.
    LookColourTables::apply (*this, LookColourTables::contextMenuChanges);
}

juce::Typeface::Ptr LookAndFeelContextMenu::getTypefaceForFont (const juce::Font&)
{
    return SharedFonts::getInstance()->regularTypeface;
}

juce::Font LookAndFeelContextMenu::getMenuFont()
{
    // Unscaled, unlike getPopupMenuFont below, which multiplies by scale.
    return SharedFonts::getInstance()->getRegularFont (14.0f);
}

juce::Font LookAndFeelContextMenu::getItemFont (int rowHeight) const
{
    // Example: at scale 1.5 the font is 21 px, and a 26 px row caps it at 26 / 1.3 = 20, so the
    // height drops to 20.
    auto font = SharedFonts::getInstance()->getRegularFont (14.0f * scale);
    const auto maxHeight = (float) rowHeight / 1.3f;

    if (font.getHeight() > maxHeight)
        font.setHeight (maxHeight);

    return font;
}

void LookAndFeelContextMenu::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool)
{
}

void LookAndFeelContextMenu::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (SharedFonts::getInstance()->getRegularFont (14.0f));

    const auto width = button.getWidth();
    const auto height = button.getHeight();
    // Example: a 100 x 20 button gives yIndent min(4, 6) = 4, corner 10 and fontHeight round(8.4)
    // = 8. Then left = min(8, 2 + 10 / 2) = 7, or 4 when connected on the left, leaving a text
    // area of 86 x 12.
    const auto yIndent = juce::jmin (4, juce::roundToInt (0.3f * (float) height));
    const auto corner = juce::jmin (height, width) / 2;
    const auto fontHeight = juce::roundToInt (0.6f * 14.0f);
    const auto left = juce::jmin (fontHeight, 2 + corner / (button.isConnectedOnLeft() ? 4 : 2));
    const auto right = juce::jmin (fontHeight, 2 + corner / (button.isConnectedOnRight() ? 4 : 2));
    const auto textWidth = width - left - right;
    const auto textHeight = height - 2 * yIndent;
    const auto text = button.getButtonText();

    // A translucent black copy one pixel right and down goes first as a shadow, then the real text
    // over it, at half alpha when disabled; both wrap to at most 2 lines.
    g.setColour (juce::Colour (0x55000000));
    g.drawFittedText (text, left + 1, yIndent + 1, textWidth, textHeight, juce::Justification::centred, 2);
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId)
                     .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    g.drawFittedText (text, left, yIndent, textWidth, textHeight, juce::Justification::centred, 2);
}

void LookAndFeelContextMenu::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    // The same enabled test ends the layer, so begin and end always pair.
    if (! button.isEnabled())
        g.beginTransparencyLayer (0.5f);

    g.setFont (SharedFonts::getInstance()->getRegularFont (13.0f));

    // The text starts 26 px in and leaves 28 px of width unused; drawTickBox draws nothing in that
    // space.
    const auto width = button.getWidth() - 28;
    const auto height = button.getHeight();
    const auto text = button.getButtonText();

    g.setColour (juce::Colour (0x55000000));
    g.drawFittedText (text, 27, 1, width, height, juce::Justification::centredLeft, 10);
    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.drawFittedText (text, 26, 0, width, height, juce::Justification::centredLeft, 10);

    if (! button.isEnabled())
        g.endTransparencyLayer();
}

void LookAndFeelContextMenu::changeToggleButtonWidthToFitText (juce::ToggleButton& button)
{
    // Uses the toolbar look's width fitting, so both looks size a toggle the same way.
    LookAndFeelToolbar::fitToggleButtonWidthToText (button);
}

void LookAndFeelContextMenu::drawTickBox (juce::Graphics&, juce::Component&, float, float, float, float, bool, bool,
                                          bool, bool)
{
}

void LookAndFeelContextMenu::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
}

void LookAndFeelContextMenu::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                                bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                                const juce::String& text, const juce::String& shortcutKeyText,
                                                const juce::Drawable* icon, const juce::Colour* textColour)
{
    // The row font comes from the row height; shortcut text is three quarters of that height and
    // narrowed to 95 %.
    const auto font = getItemFont (area.getHeight());
    auto shortcutFont = font;
    shortcutFont.setHeight (font.getHeight() * 0.75f);
    shortcutFont.setHorizontalScale (0.95f);

    // The separator keeps its 4 px insets at every scale.
    const PopupMenuItemPainter::Style style { 4, juce::Colour (0x20000000), juce::Colour (0x10ffffff), font, shortcutFont, 3,
                                              0.6f * getPopupMenuFont().getAscent(), (int) (4.5f * scale) };
    PopupMenuItemPainter::drawItem (*this, g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text,
                                    shortcutKeyText, icon, textColour, style);
}

void LookAndFeelContextMenu::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                         const juce::String& sectionName)
{
    // Example at scale 2: the header starts 9 px in, is 17 px narrower than the row, and sits
    // bottom-aligned in the top 24 px of a 30 px row.
    g.setFont (SharedFonts::getInstance()->getSemiBoldFont (14.0f * scale));
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    g.drawFittedText (sectionName, area.getX() + (int) (4.5f * scale), area.getY(), area.getWidth() - (int) (8.5f * scale),
                      (int) ((float) area.getHeight() * 0.8f), juce::Justification::bottomLeft, 1);
}

juce::Font LookAndFeelContextMenu::getPopupMenuFont()
{
    return SharedFonts::getInstance()->getRegularFont (14.0f * scale);
}

void LookAndFeelContextMenu::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    // Calls LookAndFeel_V2's arrow drawing directly, skipping any override between it and this
    // class.
    juce::LookAndFeel_V2::drawPopupMenuUpDownArrow (g, width, height, isScrollUpArrow);
}

void LookAndFeelContextMenu::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                        int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    // With no standard row height the scaled popup font is used. With one, the same row-capped
    // font that drawPopupMenuItem draws with is used, so the measured size matches the drawn text.
    auto font = getPopupMenuFont();

    if (standardMenuItemHeight > 0)
        font = getItemFont (standardMenuItemHeight);

    PopupMenuItemPainter::getIdealItemSize (text, isSeparator, standardMenuItemHeight, font, idealWidth, idealHeight);
}

void LookAndFeelContextMenu::drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&)
{
}

juce::Font LookAndFeelContextMenu::getComboBoxFont (juce::ComboBox& box)
{
    // Example: a 14 px box gives 0.85 * 14 = 11.9; boxes taller than about 17.6 px stay at 15.
    return SharedFonts::getInstance()->getRegularFont (juce::jmin (15.0f, 0.85f * (float) box.getHeight()));
}

juce::Label* LookAndFeelContextMenu::createComboBoxTextBox (juce::ComboBox&)
{
    // An empty label, owned by the combo box; positionComboBoxText sets its bounds and font.
    return new juce::Label (juce::String(), juce::String());
}

void LookAndFeelContextMenu::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // Inset one pixel on each side, so the text never touches the box edge.
    label.setBounds (1, 1, box.getWidth() - 2, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

// Labels using this look draw nothing, though getLabelFont still answers Regular 14.
void LookAndFeelContextMenu::drawLabel (juce::Graphics&, juce::Label&)
{
}

juce::Font LookAndFeelContextMenu::getLabelFont (juce::Label&)
{
    return SharedFonts::getInstance()->getRegularFont (14.0f);
}
