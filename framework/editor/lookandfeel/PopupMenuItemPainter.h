#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The menu row both of our menu looks draw (the toolbar's preset list and the right-click
    menus): an icon or tick column, the text, a sub-menu triangle and the shortcut. The two looks
    differ only in the sizes and colours the Style carries.
*/
class PopupMenuItemPainter
{
public:
    struct Style
    {
        int separatorInset;         // left and right inset of the separator lines
        juce::Colour separatorDark; // the upper separator line
        juce::Colour separatorLight; // the line below it
        juce::Font font;            // the item text
        juce::Font shortcutFont;
        int textRightMargin;        // kept free right of the text
        float arrowHeight;          // height of the sub-menu triangle
        int iconInset;              // the icon or tick is kept this far inside its column
    };

    /** Draws one row in the look's popup-menu colours. */
    static void drawItem (juce::LookAndFeel& look, juce::Graphics& g, juce::Rectangle<int> area,
                          bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                          bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                          const juce::Drawable* icon, const juce::Colour* textColour, const Style& style);

    /** A separator is 50 wide and half a standard row (10 without one) high; an item is 1.5 font
        heights high and as wide as its text plus twice that height. */
    static void getIdealItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                  const juce::Font& font, int& idealWidth, int& idealHeight);

private:
    PopupMenuItemPainter() = delete;
};
