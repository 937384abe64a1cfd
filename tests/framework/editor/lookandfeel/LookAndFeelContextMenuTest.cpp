/*
 * Checks the context-menu look's metrics and drawing by setting its public scale, then either
 * asking for ideal item sizes and fonts or rendering rows onto fresh canvases and reading back
 * pixels. The pixel tests go through the local renderItem helper, which always passes highlighted
 * false and no shortcut, icon or text colour, so only the separator, active, ticked and sub-menu
 * flags vary. Expected sizes are worked out per scale in the tables. The width checks recompute
 * the text width with the same shared regular font the look is expected to use.
 */
#include "LookTestSupport.h"

#include "framework/editor/lookandfeel/LookAndFeelContextMenu.h"

using namespace LookTestSupport;

namespace
{
    juce::Image renderItem (LookAndFeelContextMenu& look, juce::Rectangle<int> area, bool separator, bool active,
                            bool ticked, bool subMenu, const juce::String& text)
    {
        // The canvas is exactly the size of the area, so pixel coordinates in the tests are row
        // coordinates.
        auto image = makeCanvas (area.getWidth(), area.getHeight());
        juce::Graphics g (image);
        look.drawPopupMenuItem (g, area, separator, active, false, ticked, subMenu, text, {}, nullptr, nullptr);
        return image;
    }
}

TEST (LookAndFeelContextMenuMetrics, ItemHeightFollowsTheFontLoweredToTheStandardRow)
{
    // Rows are 1.5 font heights; a standard row height caps the font at row / 1.3.
    const struct { float scale; int standard, height; } cases[] = {
        { 1.0f, 0, 21 },  { 1.25f, 0, 26 },  { 1.5f, 0, 32 },
        { 1.0f, 24, 21 }, { 1.25f, 24, 26 }, { 1.5f, 24, 28 }, // 24 / 1.3 = 18.46 caps only 21
        { 1.0f, 18, 21 }, { 1.25f, 18, 21 }, { 1.5f, 18, 21 }, // 18 / 1.3 = 13.85 caps all three
    };

    for (const auto& c : cases)
    {
        LookAndFeelContextMenu look;
        look.scale = c.scale;
        int width = 0, height = 0;
        // Worked case: scale 1.5 with standard 24 caps the font at 18.46, and 1.5 × 18.46 = 27.7
        // rounds to the 28 in the table; with no standard row, 21 × 1.5 = 31.5 gives 32.
        look.getIdealPopupMenuItemSize ("Copy State (Ctrl+C)", false, c.standard, width, height);
        EXPECT_EQ (height, c.height) << "scale " << c.scale << " standard " << c.standard;

        const auto fontHeight = c.standard > 0 ? juce::jmin (14.0f * c.scale, (float) c.standard / 1.3f) : 14.0f * c.scale;
        const auto font = SharedFonts::getInstance()->getRegularFont (fontHeight);
        // The width is the text advance rounded up plus two row heights, so at scale 1 it is the
        // text width plus 42.
        EXPECT_EQ (width, (int) std::ceil (font.getStringWidthFloat ("Copy State (Ctrl+C)")) + 2 * c.height);
    }
}

TEST (LookAndFeelContextMenuMetrics, SeparatorSizes)
{
    // The outer scale loop shows that separators ignore scale: the width is always 50, and only
    // the standard row height changes the height, 24 giving 12 while 0 or 21 give 10.
    const struct { int standard, height; } cases[] = { { 0, 10 }, { 24, 12 }, { 21, 10 } };

    for (const auto scale : scales)
        for (const auto& c : cases)
        {
            LookAndFeelContextMenu look;
            look.scale = scale;
            int width = 0, height = 0;
            look.getIdealPopupMenuItemSize ({}, true, c.standard, width, height);
            EXPECT_EQ (width, 50);
            EXPECT_EQ (height, c.height);
        }
}

TEST (LookAndFeelContextMenuMetrics, SectionHeaderStartsAtTheScaledIndent)
{
    // int(4.5 x s): 4, 5 and 6 px; the glyph's own side bearing adds a pixel or two.
    const struct { float scale; int indent; } cases[] = { { 1.0f, 4 }, { 1.25f, 5 }, { 1.5f, 6 } };

    for (const auto& c : cases)
    {
        LookAndFeelContextMenu look;
        look.scale = c.scale;
        const auto height = juce::roundToInt (21.0f * c.scale);
        auto image = makeCanvas (220, height);
        juce::Graphics g (image);
        look.drawPopupMenuSectionHeader (g, { 0, 0, 220, height }, "User Interface Scale");

        const auto left = leftmostDarkColumn (image, 128);
        EXPECT_GE (left, c.indent) << "scale " << c.scale;
        EXPECT_LE (left, c.indent + 2) << "scale " << c.scale;
        // The header leaves the semi-bold shared face on the Graphics at 14 × scale, unlike item
        // text, which uses the regular face.
        EXPECT_EQ (g.getCurrentFont().getTypefacePtr().get(), semiBold());
        EXPECT_FLOAT_EQ (g.getCurrentFont().getHeight(), 14.0f * c.scale);
    }
}

TEST (LookAndFeelContextMenuMetrics, SeparatorKeepsItsFourPixelInsetsAtEveryScale)
{
    for (const auto scale : scales)
    {
        LookAndFeelContextMenu look;
        look.scale = scale;
        // The same 100 × 10 row is drawn at every scale, so white pixels at x = 3 and x = 96 show
        // that the 4 px insets are not multiplied by scale.
        const auto image = renderItem (look, { 0, 0, 100, 10 }, true, true, false, false, {});

        // Row 4 (10 / 2 - 1) carries the dark line from x = 4 to x = 95.
        EXPECT_EQ (image.getPixelAt (3, 4).getARGB(), 0xffffffffu) << "scale " << scale;
        EXPECT_LT (image.getPixelAt (4, 4).getBrightness(), 1.0f);
        EXPECT_LT (image.getPixelAt (95, 4).getBrightness(), 1.0f);
        EXPECT_EQ (image.getPixelAt (96, 4).getARGB(), 0xffffffffu);
    }
}

TEST (LookAndFeelContextMenuItems, TickAndSubMenuArrowAndDisabledOpacity)
{
    LookAndFeelContextMenu look;
    const juce::Rectangle<int> row (0, 0, 150, 21);

    // The icon column is (19 x 5) / 4 = 23 px wide after the 1 px border, inset by 4.
    const auto ticked = renderItem (look, row, false, true, true, false, {});
    // The tick lands inside the icon column, and with no text nothing reaches x = 30 or beyond.
    EXPECT_LT (darkest (ticked, { 5, 5, 15, 11 }), 60.0f);
    EXPECT_FLOAT_EQ (darkest (ticked, { 30, 0, 120, 21 }), 255.0f);

    const auto plain = renderItem (look, row, false, true, false, false, {});
    // An active row that is neither ticked nor given text draws no ink, so darkest stays at the
    // white canvas level of 255.
    EXPECT_FLOAT_EQ (darkest (plain, row), 255.0f);

    const auto withSubMenu = renderItem (look, row, false, true, false, true, {});
    EXPECT_LT (darkest (withSubMenu, { 135, 3, 14, 15 }), 60.0f) << "a triangle at the right edge";

    const auto enabledText = renderItem (look, row, false, true, true, false, "100%");
    const auto disabledText = renderItem (look, row, false, false, true, false, "100%");
    EXPECT_LT (darkest (enabledText, row), 60.0f);
    // A black mark at opacity 0.3 over white leaves 0.7 × 255 = 178.5, which the 12-level
    // tolerance brackets.
    EXPECT_NEAR (darkest (disabledText, row), 255.0f * 0.7f, 12.0f) << "text and tick at opacity 0.3";
}

TEST (LookAndFeelContextMenuFonts, MenuFontsAreTheSharedOnes)
{
    for (const auto scale : scales)
    {
        LookAndFeelContextMenu look;
        look.scale = scale;
        // Even a bold request resolves to the regular face.
        EXPECT_EQ (look.getTypefaceForFont (juce::Font (12.0f, juce::Font::bold)).get(), regular());
        EXPECT_EQ (look.getPopupMenuFont().getTypefacePtr().get(), regular());
        // Only the popup font follows scale; the menu bar font and the label font stay at 14.
        EXPECT_FLOAT_EQ (look.getPopupMenuFont().getHeight(), 14.0f * scale);
        EXPECT_FLOAT_EQ (look.getMenuFont().getHeight(), 14.0f);

        juce::Label label;
        EXPECT_FLOAT_EQ (look.getLabelFont (label).getHeight(), 14.0f) << "labels are not scaled";

        auto image = makeCanvas (150, 21);
        juce::Graphics g (image);
        look.drawPopupMenuItem (g, { 0, 0, 150, 21 }, false, true, false, false, false, "Share State...", {}, nullptr, nullptr);
        // Drawing an item leaves the regular face selected on the Graphics.
        EXPECT_EQ (g.getCurrentFont().getTypefacePtr().get(), regular());
    }
}

TEST (LookAndFeelContextMenuFonts, ComboBoxFontIsCappedAtFifteen)
{
    // Each expected height is 0.85 × box height, held at most 15: 10 gives 8.5, 17 gives 14.45,
    // and 30 would give 25.5 but is held at 15.
    const struct { int boxHeight; float fontHeight; } cases[] = { { 10, 8.5f }, { 17, 14.45f }, { 30, 15.0f } };
    LookAndFeelContextMenu look;

    for (const auto& c : cases)
    {
        juce::ComboBox box;
        box.setSize (100, c.boxHeight);
        // The 1e-4 tolerance absorbs float error in the products.
        EXPECT_NEAR (look.getComboBoxFont (box).getHeight(), c.fontHeight, 1.0e-4f) << "box " << c.boxHeight;
    }
}
