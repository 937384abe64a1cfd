/*
 * Checks how the overlay looks draw labels, text editor backgrounds and buttons: fixed colours
 * whatever colours the component carries, the typeface and font height at each UI scale, and how a
 * disabled state shows or is ignored. Every test calls the look's drawing method straight into a
 * canvas from makeCanvas and then reads pixels with the LookTestSupport helpers or
 * hasReddishPixel. LookedLabel ties a look to a label for one test and detaches it in its
 * destructor, so the label is never left pointing at a look that is destroyed first.
 */
#include "LookTestSupport.h"

#include "framework/editor/lookandfeel/LfBubbleTextEditor.h"
#include "framework/editor/lookandfeel/LfTextEditor.h"
#include "framework/editor/lookandfeel/LookAndFeelBigLabel.h"
#include "framework/editor/lookandfeel/LookAndFeelOverlayButton.h"

using namespace LookTestSupport;

namespace
{
    /** A label given a look for the length of a test. */
    struct LookedLabel
    {
        // The size matters because drawLabel lays the text out inside the label's bounds; 160 x 24
        // fits the short texts used here.
        LookedLabel (juce::LookAndFeel& look, const juce::String& text, int width = 160, int height = 24)
            : label ({}, text)
        {
            label.setLookAndFeel (&look);
            label.setSize (width, height);
        }

        // Runs before the label member is destroyed, so the label has already let go of the look
        // when the look goes out of scope after the holder.
        ~LookedLabel() { label.setLookAndFeel (nullptr); }

        // Draws only through look.drawLabel on a fresh white canvas, not through the label's own
        // paint. The font handed back is the Graphics context's current font after drawing, which
        // is the last font the look set; pass nullptr to skip it.
        juce::Image render (juce::LookAndFeel& look, juce::Font* usedFont = nullptr)
        {
            auto image = makeCanvas (label.getWidth(), label.getHeight());
            juce::Graphics g (image);
            look.drawLabel (g, label);

            if (usedFont != nullptr)
                *usedFont = g.getCurrentFont();

            return image;
        }

        juce::Label label;
    };

    // True when red or blue beats green by more than 40, which catches the red text and blue
    // background colours the tests set. Any grey has equal channels and never trips it; pure red
    // (255, 0, 0) gives 255 > 0 + 40 and does.
    bool hasReddishPixel (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                if (c.getRed() > c.getGreen() + 40 || c.getBlue() > c.getGreen() + 40)
                    return true;
            }

        return false;
    }
}

// The bubble look ignores the label's red text, blue background and disabled state: black text, an
// opaque black corner pixel, the shared regular typeface and a height of 15 x scale, e.g. 18.75 at
// 1.25.
TEST (LfBubbleTextEditorLabels, BlackTextAndFrameWhateverTheLabelsColours)
{
    LfBubbleTextEditor look;

    for (const auto scale : scales)
    {
        // The scale is set on the look before the label is built, and a new holder is made for
        // each scale.
        look.scale = scale;
        LookedLabel holder (look, "Attack time of the compressor");
        holder.label.setColour (juce::Label::textColourId, juce::Colours::red);
        holder.label.setColour (juce::Label::backgroundColourId, juce::Colours::blue);
        holder.label.setEnabled (false);

        juce::Font font;
        const auto image = holder.render (look, &font);
        EXPECT_FALSE (hasReddishPixel (image)) << "no background and no label colour";
        // The rectangle from (4, 4), 150 x 16, is the area the text is drawn in on a 160 x 24
        // label.
        EXPECT_LT (darkest (image, { 4, 4, 150, 16 }), 40.0f) << "full black text even when disabled";
        EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0xff000000u);
        EXPECT_EQ (font.getTypefacePtr().get(), regular());
        EXPECT_FLOAT_EQ (font.getHeight(), 15.0f * scale);
    }
}

// Disabled text is the 0x11 grey at half alpha over white: 255 - 0.5 x (255 - 17) = 136, allowed
// within 25, while the corner pixel still shows the opaque black frame.
TEST (LfTextEditorLabels, DisabledTextIsHalfAlphaButTheFrameStaysBlack)
{
    LfTextEditor look;
    LookedLabel holder (look, "XQ-STATE-CODE");
    holder.label.setEnabled (false);

    juce::Font font;
    const auto image = holder.render (look, &font);
    EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0xff000000u);
    EXPECT_NEAR (darkest (image, { 2, 2, 150, 20 }), 255.0f - 0.5f * (255.0f - 0x11), 25.0f);
    EXPECT_FLOAT_EQ (font.getHeight(), 15.0f);
}

TEST (LfTextEditorLabels, TextMaySqueezeToTheLabelsMinimumScale)
{
    // Text too long for its label: squeezed down to the label's minimum scale it is drawn
    // differently from the same text held at full width (cut with an ellipsis).
    LfTextEditor look;
    const juce::String text ("A rather long explanation that does not fit");

    LookedLabel squeezable (look, text, 200, 20);
    squeezable.label.setMinimumHorizontalScale (0.3f);
    LookedLabel fullWidth (look, text, 200, 20);
    fullWidth.label.setMinimumHorizontalScale (1.0f);

    const auto a = squeezable.render (look);
    const auto b = fullWidth.render (look);
    // Counts the pixels whose colours differ between the two renderings; more than 50 must differ
    // for the squeezed layout to count as drawn differently.
    int differing = 0;

    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 200; ++x)
            differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

    EXPECT_GT (differing, 50);
}

// Each look is used through a LookAndFeelOverlay pointer, so the text and bubble looks derive from
// it. The centre pixel must be the look's own fill colour; for the two derived looks the outline
// call must then leave the top row at that colour although both outline colours are set to red.
TEST (TextEditorBackgrounds, EachLookHasItsOwnFieldColourAndNoOutline)
{
    LookAndFeelOverlay overlay;
    LfTextEditor textLook;
    LfBubbleTextEditor bubbleLook;

    const struct { LookAndFeelOverlay* look; juce::uint32 background; } cases[] = {
        { &overlay, 0xffe0e0e0 }, { &textLook, 0xffeeeeee }, { &bubbleLook, 0xffffffff },
    };

    for (const auto& c : cases)
    {
        juce::TextEditor editor;
        editor.setSize (100, 20);
        editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::red);
        editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::red);

        // A green canvas, so a pixel the fill missed cannot pass for the bubble look's white
        // background.
        auto image = makeCanvas (100, 20, juce::Colours::green);
        juce::Graphics g (image);
        c.look->fillTextEditorBackground (g, 100, 20, editor);
        EXPECT_EQ (image.getPixelAt (50, 10).getARGB(), c.background);

        if (c.look != &overlay)
        {
            c.look->drawTextEditorOutline (g, 100, 20, editor);
            // (0, 0) and (50, 0) lie on the top edge, where an outline or bevel would be drawn.
            EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), c.background) << "no outline and no bevel";
            EXPECT_EQ (image.getPixelAt (50, 0).getARGB(), c.background);
        }
    }
}

// Truth table over toggle state and mouse-over: only off and not highlighted stays grey, with its
// darkest pixel near 0x99 within 12; the other three reach near black. Every case draws with the
// semi-bold typeface.
TEST (LookAndFeelOverlayButtonDrawing, TextTogglesTurnBlackOnlyWhenOnOrUnderTheMouse)
{
    LookAndFeelOverlayButton look;
    juce::ToggleButton toggle ("Sliders");
    toggle.setSize (120, 24);

    const struct { bool on, highlighted, black; } cases[] = {
        { false, false, false }, { false, true, true }, { true, false, true }, { true, true, true },
    };

    for (const auto& c : cases)
    {
        toggle.setToggleState (c.on, juce::dontSendNotification);
        auto image = makeCanvas (120, 24);
        juce::Graphics g (image);
        // The last argument is the "drawn as down" flag, kept false so only state and highlight
        // vary.
        look.drawToggleButton (g, toggle, c.highlighted, false);

        if (c.black)
            EXPECT_LT (darkest (image, image.getBounds()), 40.0f) << "on " << c.on << " over " << c.highlighted;
        else
            EXPECT_NEAR (darkest (image, image.getBounds()), (float) 0x99, 12.0f);

        EXPECT_EQ (g.getCurrentFont().getTypefacePtr().get(), semiBold());
    }
}

// A disabled and toggled push button must render pixel for pixel like the enabled one; ASSERT_EQ
// stops at the first differing pixel and reports its coordinates. The red colour passed to
// drawButtonBackground must not appear, so no background is painted.
TEST (LookAndFeelOverlayButtonDrawing, DisabledPushButtonLooksEnabled)
{
    LookAndFeelOverlayButton look;
    juce::TextButton button ("Cancel");
    button.setSize (90, 26);

    const auto render = [&]
    {
        auto image = makeCanvas (90, 26);
        juce::Graphics g (image);
        look.drawButtonBackground (g, button, juce::Colours::red, false, false);
        look.drawButtonText (g, button, false, false);
        return image;
    };

    const auto enabled = render();
    button.setEnabled (false);
    // Toggle state is changed too, so neither disabled nor toggled may change the look.
    button.setToggleState (true, juce::dontSendNotification);
    const auto disabled = render();

    for (int y = 0; y < 26; ++y)
        for (int x = 0; x < 90; ++x)
            ASSERT_EQ (enabled.getPixelAt (x, y).getARGB(), disabled.getPixelAt (x, y).getARGB()) << x << "," << y;

    EXPECT_LT (darkest (enabled, enabled.getBounds()), 40.0f);
    EXPECT_FALSE (hasReddishPixel (enabled)) << "no background";
}

// At every scale the first column darker than 128 must be 5 to 7, so the text starts at the
// label's 5 px left border and is shifted by it rather than shrunk to fit; the font is semi-bold
// at 16 x scale, e.g. 24 at 1.5.
TEST (LookAndFeelOverlayButtonDrawing, LabelTextIsMovedByTheBorderNotShrunk)
{
    // The default label border is 5 px left, 1 px top.
    for (const auto scale : scales)
    {
        // A fresh look per scale, so no scale from an earlier pass carries over.
        LookAndFeelOverlayButton look;
        look.scale = scale;
        LookedLabel holder (look, "Local Data", 200, 30);

        juce::Font font;
        const auto image = holder.render (look, &font);
        const auto left = leftmostDarkColumn (image, 128);
        EXPECT_GE (left, 5) << "scale " << scale;
        EXPECT_LE (left, 7) << "scale " << scale;
        EXPECT_EQ (font.getTypefacePtr().get(), semiBold());
        EXPECT_FLOAT_EQ (font.getHeight(), 16.0f * scale);
    }
}

// Enabled text reaches near black; disabled, the same text is black at half alpha over white,
// darkest near 127.5 within 25.
TEST (LookAndFeelOverlayButtonDrawing, DisabledLabelTextAtHalfAlpha)
{
    LookAndFeelOverlayButton look;
    LookedLabel holder (look, "Frame rate");
    const auto enabled = darkest (holder.render (look), { 0, 0, 160, 24 });
    holder.label.setEnabled (false);
    const auto disabled = darkest (holder.render (look), { 0, 0, 160, 24 });

    EXPECT_LT (enabled, 40.0f);
    EXPECT_NEAR (disabled, 255.0f * 0.5f, 25.0f);
}

// The label height follows the scale, roundToInt (36 x scale): 36, 45 and 54. The red text colour
// and disabled state are ignored; the font is semi-bold at 24 x scale.
TEST (LookAndFeelBigLabelDrawing, AlwaysNearBlackSemiBoldTwentyFour)
{
    for (const auto scale : scales)
    {
        LookAndFeelBigLabel look;
        look.scale = scale;
        LookedLabel holder (look, "Preferences", 260, juce::roundToInt (36.0f * scale));
        holder.label.setColour (juce::Label::textColourId, juce::Colours::red);
        holder.label.setEnabled (false);

        juce::Font font;
        const auto image = holder.render (look, &font);
        EXPECT_FALSE (hasReddishPixel (image));
        EXPECT_LT (darkest (image, image.getBounds()), 40.0f);
        EXPECT_EQ (font.getTypefacePtr().get(), semiBold());
        EXPECT_FLOAT_EQ (font.getHeight(), 24.0f * scale);
    }
}
