/*
 * Checks the toolbar looks at each shared test scale, both by measuring what their sizing methods
 * return and by sampling pixels of what they draw. Metric tests call the sizing methods directly
 * and compare the results with values rebuilt here from the same shared fonts and scale factors.
 * Drawing tests go through ToolbarButton, which binds a toggle button to a look at the toolbar's
 * scaled cell size, and read face brightness with centreLevel. Every test builds its own looks, so
 * a scale set in one test cannot reach another.
 */
#include "LookTestSupport.h"

#include "framework/editor/lookandfeel/IconFont.h"
#include "framework/editor/lookandfeel/LookAndFeelToolbarAB.h"
#include "framework/editor/lookandfeel/LookAndFeelToolbarBA.h"
#include "framework/editor/lookandfeel/LookAndFeelToolbarSymbol.h"

#include <cmath>

using namespace LookTestSupport;

namespace
{
    /** A toggle button of the toolbar's size at a scale, given the look. */
    struct ToolbarButton
    {
        // The button takes the toolbar cell of 56 x 29 scaled and rounded, e.g. 70 x 36 at 1.25
        // (36.25 rounds down) and 84 x 44 at 1.5 (43.5 rounds up).
        ToolbarButton (juce::LookAndFeel& look, float scale, const juce::String& text = "A > B")
        {
            button.setLookAndFeel (&look);
            button.setButtonText (text);
            button.setSize (juce::roundToInt (56.0f * scale), juce::roundToInt (29.0f * scale));
        }

        // The look belongs to the caller, so the button drops its pointer to it when the holder
        // goes.
        ~ToolbarButton() { button.setLookAndFeel (nullptr); }

        // Paints through the given look rather than the button's own paint, with highlight always
        // off and only the down flag passed through; the canvas has the button's size, so the
        // sampled pixel lands on the face.
        juce::Image render (juce::LookAndFeel& look, bool down = false)
        {
            auto image = makeCanvas (button.getWidth(), button.getHeight());
            juce::Graphics g (image);
            look.drawToggleButton (g, button, false, down);
            return image;
        }

        juce::ToggleButton button;
    };

    // Reads one pixel at the horizontal centre, five pixels above the bottom edge, near the face's
    // bottom colour, and returns its brightness on a 0 to 255 scale.
    float centreLevel (const juce::Image& image)
    {
        return image.getPixelAt (image.getWidth() / 2, image.getHeight() - 5).getBrightness() * 255.0f;
    }
}

TEST (LookAndFeelToolbarMetrics, MenuRowsKeepTheirOwnHeightAtEveryScale)
{
    // round(1.5 x 14 x s), whatever the box asks for.
    const struct { float scale; int height; } cases[] = { { 1.0f, 21 }, { 1.25f, 26 }, { 1.5f, 32 } };

    // The width adds twice the row height as padding to the text width rounded up, e.g. at scale 1
    // the text width plus 42.
    for (const auto& c : cases)
        for (const auto standard : { 0, 17, 30 })
        {
            LookAndFeelToolbar look;
            look.scale = c.scale;
            int width = 0, height = 0;
            // The standard heights 0, 17 and 30 are passed in turn, and none of them may change
            // the row height.
            look.getIdealPopupMenuItemSize ("Factory Default", false, standard, width, height);

            const auto font = SharedFonts::getInstance()->getRegularFont (14.0f * c.scale);
            EXPECT_EQ (height, c.height) << "scale " << c.scale << " standard " << standard;
            EXPECT_EQ (width, (int) std::ceil (font.getStringWidthFloat ("Factory Default")) + 2 * c.height)
                << "scale " << c.scale;
        }
}

TEST (LookAndFeelToolbarMetrics, SeparatorsAreHalfAStandardRow)
{
    // The height is half the standard row, truncated (21 gives 10, 30 gives 15), and 10 when the
    // standard is 0; the width stays 50 at scale 1.5 in every case.
    const struct { int standard, height; } cases[] = { { 0, 10 }, { 21, 10 }, { 30, 15 } };

    for (const auto& c : cases)
    {
        LookAndFeelToolbar look;
        look.scale = 1.5f;
        int width = 0, height = 0;
        look.getIdealPopupMenuItemSize ({}, true, c.standard, width, height);
        EXPECT_EQ (width, 50);
        EXPECT_EQ (height, c.height) << "standard " << c.standard;
    }
}

TEST (LookAndFeelToolbarMetrics, ComboBoxTextSitsInsideTheFace)
{
    // The left inset rounds 6 x s (7.5 becomes 8 at 1.25), while the width shrinks by 12 x s, so
    // at 1.25 the label spans 8 to 193 of the 200-pixel box; one pixel is kept above and below at
    // every scale.
    const struct { float scale; int x, widthLoss; } cases[] = { { 1.0f, 6, 12 }, { 1.25f, 8, 15 }, { 1.5f, 9, 18 } };

    for (const auto& c : cases)
    {
        LookAndFeelToolbar look;
        look.scale = c.scale;
        juce::ComboBox box;
        box.setSize (200, 24);
        juce::Label label;
        look.positionComboBoxText (box, label);

        EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (c.x, 1, 200 - c.widthLoss, 22)) << "scale " << c.scale;
        EXPECT_EQ (label.getFont().getTypefacePtr().get(), regular());
        EXPECT_FLOAT_EQ (label.getFont().getHeight(), 14.0f * c.scale);
    }
}

TEST (LookAndFeelToolbarMetrics, TooltipOpensBelowRightOfTheMouseAndIsPadded)
{
    const juce::String tip ("Copy the current state A to state B");

    for (const auto scale : scales)
    {
        LookAndFeelToolbar look;
        look.scale = scale;

        // The same layout built here by hand: centred Regular 13 x s, balanced lines.
        juce::AttributedString string;
        string.setJustification (juce::Justification::centred);
        string.append (tip, SharedFonts::getInstance()->getRegularFont (13.0f * scale), juce::Colours::black);
        juce::TextLayout layout;
        // The maximum width is truncated before the layout, giving 360, 450 and 540 at the three
        // scales.
        layout.createLayoutWithBalancedLineLengths (string, (float) (int) (360.5f * scale));

        // The mouse sits 80 pixels from the right edge of a 1280-wide display, so the padded
        // bubble overflows it.
        const auto bounds = look.getTooltipBounds (tip, { 1200, 900 }, { 0, 0, 1280, 1024 });
        // The offset is truncated after adding, e.g. 1212 at 1.25 (1212.5).
        EXPECT_EQ (bounds.getX(), (int) (1200.0f + 10.0f * scale)) << "scale " << scale;
        EXPECT_EQ (bounds.getY(), (int) (900.0f + 10.0f * scale));
        // The padding is 16 x s across and 8 x s down, around a layout size that is itself
        // truncated first.
        EXPECT_EQ (bounds.getWidth(), (int) (16.0f * scale + (float) (int) layout.getWidth()));
        EXPECT_EQ (bounds.getHeight(), (int) (8.0f * scale + (float) (int) layout.getHeight()));
        // Overflowing bounds are returned as they are instead of being moved back inside the
        // display area.
        EXPECT_GT (bounds.getRight(), 1280) << "not pushed back inside the display";
    }
}

TEST (LookAndFeelToolbarMetrics, LongTooltipsWrapAtTheScaledMaximumWidth)
{
    // Eighty repeats give 400 characters, far wider than one line may be.
    const auto tip = juce::String::repeatedString ("word ", 80);

    for (const auto scale : scales)
    {
        LookAndFeelToolbar look;
        look.scale = scale;
        // An empty mouse position and an empty display area leave wrapping as the only limit on
        // size.
        const auto bounds = look.getTooltipBounds (tip, {}, {});
        // At scale 1 the cap is 16 + 360 = 376 pixels.
        EXPECT_LE (bounds.getWidth(), (int) (16.0f * scale) + (int) (360.5f * scale)) << "scale " << scale;
        EXPECT_GT (bounds.getHeight(), (int) (3.0f * 13.0f * scale)) << "wrapped over several lines";
    }
}

TEST (LookAndFeelToolbarMetrics, ToggleWidthFitsTextTickRoomAndMargin)
{
    LookAndFeelToolbar look;
    juce::ToggleButton button ("Preset");
    // The starting width of 10 makes the method compute a new width, while the height of 30 is
    // kept and decides the font size.
    button.setSize (10, 30);
    look.changeToggleButtonWidthToFitText (button);

    const auto font = SharedFonts::getInstance()->getRegularFont (13.0f); // min (13, 0.6 x 30)
    // Only the width changes: the text width plus 24 and then 8 pixels, unscaled here because the
    // look keeps its default scale.
    EXPECT_EQ (button.getWidth(), font.getStringWidth ("Preset") + 24 + 8);
    EXPECT_EQ (button.getHeight(), 30);
}

TEST (LookAndFeelToolbarSymbolMetrics, GlyphHeightsByCodePoint)
{
    const struct { int codePoint; float height; } cases[] = {
        { 0xf060, 10.0f }, { 0xf061, 10.0f }, { 0xf062, 10.0f }, { 0xf063, 10.0f }, { 0xf0d7, 10.0f },
        { 0xf0d8, 10.0f }, { 0xf27e, 13.0f }, { 0xf004, 10.0f }, { 0xf128, 12.4f }, { 0xf013, 12.4f },
        { 0xf13e, 12.4f },
    };

    // Each case looks up a one-character string by its code point; a failing case prints that code
    // point in hex.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (LookAndFeelToolbarSymbol::getGlyphHeight (juce::String::charToString ((juce::juce_wchar) c.codePoint)),
                         c.height)
            << std::hex << c.codePoint;
}

TEST (LookAndFeelToolbarFonts, EveryFontResolvesToRegular)
{
    LookAndFeelToolbar look;
    // A bold font and a named family both resolve to the same shared Regular typeface pointer.
    EXPECT_EQ (look.getTypefaceForFont (juce::Font (20.0f, juce::Font::bold)).get(), regular());
    EXPECT_EQ (look.getTypefaceForFont (juce::Font ("Courier", 12.0f, 0)).get(), regular());
    EXPECT_FLOAT_EQ (look.getToolbarFont().getHeight(), 14.0f);
}

TEST (LookAndFeelToolbarFonts, ButtonsDrawInTheSharedFontsNotTheDefaultOne)
{
    for (const auto scale : scales)
    {
        LookAndFeelToolbar look;
        look.scale = scale;
        ToolbarButton holder (look, scale);

        auto image = makeCanvas (100, 40);
        juce::Graphics g (image);
        // After drawing, the context's current font is whatever the look last set, which is what
        // these checks read.
        look.drawToggleButton (g, holder.button, false, false);
        EXPECT_EQ (g.getCurrentFont().getTypefacePtr().get(), regular()) << "scale " << scale;
        EXPECT_FLOAT_EQ (g.getCurrentFont().getHeight(), 14.0f * scale);

        LookAndFeelToolbarAB stateLook;
        stateLook.scale = scale;
        // The state look draws into the same context, so only its typeface is checked.
        stateLook.drawToggleButton (g, holder.button, false, false);
        EXPECT_EQ (g.getCurrentFont().getTypefacePtr().get(), regular());

        LookAndFeelToolbarSymbol symbolLook;
        symbolLook.scale = scale;
        // The text becomes an icon glyph before the symbol look draws, and that look must switch
        // to the icon typeface at 12.4 x s.
        holder.button.setButtonText (juce::String::charToString ((juce::juce_wchar) IconFont::question));
        symbolLook.drawToggleButton (g, holder.button, false, false);
        EXPECT_EQ (g.getCurrentFont().getTypefacePtr().get(), IconFont::getTypeface().get());
        EXPECT_FLOAT_EQ (g.getCurrentFont().getHeight(), 12.4f * scale);
    }
}

TEST (LookAndFeelToolbarFace, PressOrToggleDarkensACopyButtonHoverDoesNot)
{
    LookAndFeelToolbar look;
    ToolbarButton holder (look, 1.0f);

    const auto normal = centreLevel (holder.render (look));

    // The hovered face is drawn by hand because render always passes highlight off.
    auto hovered = makeCanvas (56, 29);
    {
        juce::Graphics g (hovered);
        look.drawToggleButton (g, holder.button, true, false);
    }
    // Exact equality: hovering must not change the colour at the sampled pixel.
    EXPECT_FLOAT_EQ (centreLevel (hovered), normal);

    const auto pressed = centreLevel (holder.render (look, true));
    // The toggle state is set without notifications; no listeners are needed here.
    holder.button.setToggleState (true, juce::dontSendNotification);
    const auto toggled = centreLevel (holder.render (look));

    // The face bottom is 0x666666 at brightness x 0.32 (about 33); pressed x 0.7 more (about 23).
    EXPECT_NEAR (normal, 0.4f * 255.0f * 0.32f, 6.0f);
    EXPECT_NEAR (pressed, 0.4f * 255.0f * 0.32f * 0.7f, 6.0f);
    // Toggled and pressed must match exactly, so both reach the same darkened face.
    EXPECT_FLOAT_EQ (toggled, pressed);
}

TEST (LookAndFeelToolbarFace, StateAndIconButtonsIgnoreTheirToggleState)
{
    LookAndFeelToolbarAB stateLook;
    LookAndFeelToolbarSymbol symbolLook;

    // Both looks run through one loop by base pointer, each with a gear glyph as button text.
    for (juce::LookAndFeel* look : { (juce::LookAndFeel*) &stateLook, (juce::LookAndFeel*) &symbolLook })
    {
        ToolbarButton holder (*look, 1.0f, juce::String::charToString ((juce::juce_wchar) IconFont::gear));
        const auto off = centreLevel (holder.render (*look));
        holder.button.setToggleState (true, juce::dontSendNotification);
        EXPECT_FLOAT_EQ (centreLevel (holder.render (*look)), off);
        // Ignoring the toggle state does not mean ignoring the mouse: the down flag still darkens
        // the face.
        EXPECT_LT (centreLevel (holder.render (*look, true)), off) << "the mouse still presses it";
    }
}

TEST (LookAndFeelToolbarFace, DisabledFaceIsHalfAsBright)
{
    LookAndFeelToolbar look;
    // Empty text keeps label pixels away from the sampled point, so only the face is measured.
    ToolbarButton holder (look, 1.0f, {});
    const auto enabled = centreLevel (holder.render (look));
    holder.button.setEnabled (false);
    EXPECT_NEAR (centreLevel (holder.render (look)), enabled * 0.5f, 3.0f);
}

TEST (LookAndFeelToolbarStateButtons, LettersSitEitherSideOfTheCentre)
{
    // k = int(5.5 x s): 5, 6 and 8 px; the A/B pair spreads by 2k.
    for (const auto scale : scales)
    {
        LookAndFeelToolbarAB abLook;
        LookAndFeelToolbarBA baLook;
        abLook.scale = baLook.scale = scale;
        // The holder is bound to the AB look, but render takes the look as an argument, so the BA
        // look draws the same button.
        ToolbarButton holder (abLook, scale, {});

        const auto ab = holder.render (abLook);
        const auto ba = holder.render (baLook);

        // The bright letter is the one of the active state: compare the two halves.
        const auto width = ab.getWidth();
        const auto height = ab.getHeight();
        // The right half takes width minus width / 2, so an odd width loses no column.
        const juce::Rectangle<int> left (0, 0, width / 2, height), right (width / 2, 0, width - width / 2, height);
        // Scans every pixel in the area and keeps the brightest, on a 0 to 255 scale.
        const auto brightest = [] (const juce::Image& image, juce::Rectangle<int> area)
        {
            float level = 0.0f;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    level = juce::jmax (level, image.getPixelAt (x, y).getBrightness() * 255.0f);
            return level;
        };

        // Both halves are inset by 2 pixels to skip the face edge, and the active letter must beat
        // the other by more than 40 levels.
        EXPECT_GT (brightest (ab, left.reduced (2)), brightest (ab, right.reduced (2)) + 40.0f) << "scale " << scale;
        EXPECT_GT (brightest (ba, right.reduced (2)), brightest (ba, left.reduced (2)) + 40.0f) << "scale " << scale;
    }
}
