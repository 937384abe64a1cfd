/*
 * Paints one popup-menu row from a Style, taking its colours from the given look, and reports the
 * size a row wants. Both functions are static and keep no state, so any look can call them with
 * its own Style.
 */
#include "framework/editor/lookandfeel/PopupMenuItemPainter.h"

void PopupMenuItemPainter::drawItem (juce::LookAndFeel& look, juce::Graphics& g, juce::Rectangle<int> area,
                                     bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                     bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                                     const juce::Drawable* icon, const juce::Colour* textColour, const Style& style)
{
    if (isSeparator)
    {
        auto r = area.reduced (style.separatorInset, 0);
        // Drops to just above the middle so the two 1-pixel lines sit on the centre. For a
        // 10-pixel row, 4 pixels are removed and the lines land at offsets 4 and 5.
        r.removeFromTop (r.getHeight() / 2 - 1);
        g.setColour (style.separatorDark);
        g.fillRect (r.removeFromTop (1));
        g.setColour (style.separatorLight);
        g.fillRect (r.removeFromTop (1));
        return;
    }

    auto r = area.reduced (1);

    if (isHighlighted)
    {
        g.setColour (look.findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        g.setColour (look.findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        // A caller-supplied text colour replaces the look's colour only when the row is not
        // highlighted.
        g.setColour (textColour != nullptr ? *textColour : look.findColour (juce::PopupMenu::textColourId));
    }

    // Fades the current colour to 30 percent, which the tick, arrow and text drawn after it also
    // use.
    if (! isActive)
        g.setOpacity (0.3f);

    g.setFont (style.font);

    // The icon column is 1.25 row heights wide but never wider than the row. A row 20 high after
    // the 1-pixel reduction gives 25 pixels, minus iconInset on each side. Text starts right of
    // this column even when there is no icon or tick.
    auto iconArea = r.removeFromLeft (juce::jmin (r.getHeight() * 5 / 4, r.getWidth()))
                        .reduced (style.iconInset)
                        .toFloat();

    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    else if (isTicked)
    {
        const auto tick = look.getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea, true));
    }

    if (hasSubMenu)
    {
        const auto arrowH = style.arrowHeight;
        // The triangle's column comes off the right end before the text area is settled, so the
        // text ends short of it. The triangle points right and is 0.6 of its height wide.
        const auto x = (float) r.removeFromRight (juce::jmin ((int) arrowH, r.getWidth())).getX();
        const auto cy = (float) (r.getY() + r.getHeight() / 2);

        juce::Path arrow;
        arrow.addTriangle (x, cy - arrowH * 0.5f, x, cy + arrowH * 0.5f, x + 0.6f * arrowH, cy);
        g.fillPath (arrow);
    }

    r.removeFromRight (juce::jmin (style.textRightMargin, r.getWidth()));
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        g.setFont (style.shortcutFont);
        // The shortcut is drawn into the same shortened text area as the label, right-justified.
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

void PopupMenuItemPainter::getIdealItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                             const juce::Font& font, int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        // A zero or negative standard height falls back to 10, so a separator never gets zero
        // height from it.
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 2 : 10;
        return;
    }

    idealHeight = juce::roundToInt (1.5f * font.getHeight());
    // Text 100 wide at font height 14 gives a height of 21 and a width of 100 + 42 = 142.
    idealWidth = (int) std::ceil (font.getStringWidthFloat (text)) + 2 * idealHeight;
}
