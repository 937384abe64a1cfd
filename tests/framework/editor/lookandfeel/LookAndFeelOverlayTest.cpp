/*
 * Checks the overlay look family: LookAndFeelOverlay's scaled metrics for alert buttons, menu
 * items, the window close button, slider number boxes, tooltips and toggle widths, plus its fonts
 * and its drawn control boxes, labels and text editors. The checkbox and symbol variants are
 * covered as well. Metric tests set the public scale and compare against per-scale tables of
 * hand-rounded values. Drawing tests render onto fresh canvases and read pixel brightness back.
 * The test that installs the look as the default restores the default and clears the typeface
 * cache afterwards.
 */
#include "LookTestSupport.h"

#include "framework/editor/lookandfeel/LookAndFeelOverlayCheckbox.h"
#include "framework/editor/lookandfeel/LookAndFeelOverlaySymbol.h"

using namespace LookTestSupport;

namespace
{
    // Brightness is scaled to 0–255, so expectations can be written as grey levels.
    float levelAt (const juce::Image& image, int x, int y)
    {
        return image.getPixelAt (x, y).getBrightness() * 255.0f;
    }

    juce::Image renderBox (LookAndFeelOverlay& look, bool highlighted, bool pressed, bool enabled)
    {
        // A black canvas makes white rims and half-opaque fills show as levels above zero.
        auto image = makeCanvas (80, 24, juce::Colours::black);
        juce::Graphics g (image);
        look.drawControlBox (g, 0.0f, 0.0f, 80.0f, 24.0f, highlighted, pressed, enabled);
        return image;
    }

    /** Grey level of a vertical gradient from top at y = 2 to bottom at y = h - 4, at pixel row y. */
    float gradientLevel (int top, int bottom, int height, int y)
    {
        // The gradient runs from y = 2 over h − 6 rows and is sampled at the pixel centre. For h =
        // 24 and y = 12, t = 10.5 / 18 ≈ 0.583, so the normal box expects 234 − 0.583 × 13 ≈
        // 226.4.
        const auto t = juce::jlimit (0.0f, 1.0f, ((float) y + 0.5f - 2.0f) / ((float) height - 6.0f));
        return (float) top + t * (float) (bottom - top);
    }
}

TEST (LookAndFeelOverlayMetrics, AlertButtonsAndSeparatorsScale)
{
    // Button heights round 22 × s (27.5 becomes 28, then 33), separator widths round 50 × s (62.5
    // becomes 63, then 75), and item heights round 18.2 × s (22.75 becomes 23, 27.3 becomes 27).
    const struct { float scale; int buttonHeight, separatorWidth, itemHeight; } cases[] = {
        { 1.0f, 22, 50, 18 }, { 1.25f, 28, 63, 23 }, { 1.5f, 33, 75, 27 },
    };

    for (const auto& c : cases)
    {
        LookAndFeelOverlay look;
        look.scale = c.scale;
        EXPECT_EQ (look.getAlertWindowButtonHeight(), c.buttonHeight) << "scale " << c.scale;

        int width = 0, height = 0;
        // Separators widen with scale but keep a height of 10.
        look.getIdealPopupMenuItemSize ({}, true, 0, width, height);
        EXPECT_EQ (width, c.separatorWidth);
        EXPECT_EQ (height, 10);

        // round(1.3 x 14 x s) without a standard row; the standard row height when there is one.
        look.getIdealPopupMenuItemSize ("Sliders", false, 0, width, height);
        EXPECT_EQ (height, c.itemHeight);
        const auto font = SharedFonts::getInstance()->getRegularFont (14.0f * c.scale);
        // The item width is the rounded-up text advance in the scaled regular font plus twice the
        // item height.
        EXPECT_EQ (width, (int) std::ceil (font.getStringWidthFloat ("Sliders")) + 2 * c.itemHeight);

        look.getIdealPopupMenuItemSize ("Sliders", false, 20, width, height);
        EXPECT_EQ (height, 20);
    }
}

TEST (LookAndFeelOverlayMetrics, CloseButtonSitsInTheTitleBarCorner)
{
    // Title bars of int(30.5 x s): the close button 27 x 11, 34 x 14, 40 x 17, its right edge 9,
    // 12 and 15 px in and its top 10, 13 and 16 px down.
    const struct { float scale; int titleHeight, width, height, rightGap, top; } cases[] = {
        { 1.0f, 30, 27, 11, 9, 10 }, { 1.25f, 38, 34, 14, 12, 13 }, { 1.5f, 45, 40, 17, 15, 16 },
    };

    for (const auto& c : cases)
    {
        LookAndFeelOverlay look;
        look.scale = c.scale;
        juce::DocumentWindow window ("Preferences", juce::Colours::white, juce::DocumentWindow::closeButton, false);
        std::unique_ptr<juce::Button> close (look.createDocumentWindowButton (juce::DocumentWindow::closeButton));
        ASSERT_NE (close, nullptr);
        EXPECT_EQ (close->getName(), "close");

        // With a title height of 30 at scale 1, the expected x is 400 − 9 − 27 = 364; the minimise
        // and maximise slots are passed as null.
        look.positionDocumentWindowButtons (window, 0, 0, 400, c.titleHeight, nullptr, nullptr, close.get(), false);
        EXPECT_EQ (close->getBounds(), juce::Rectangle<int> (400 - c.rightGap - c.width, c.top, c.width, c.height))
            << "scale " << c.scale;
    }
}

TEST (LookAndFeelOverlayMetrics, DialogsHaveNoMinimiseOrMaximiseButton)
{
    LookAndFeelOverlay look;
    EXPECT_EQ (std::unique_ptr<juce::Button> (look.createDocumentWindowButton (juce::DocumentWindow::minimiseButton)), nullptr);
    EXPECT_EQ (std::unique_ptr<juce::Button> (look.createDocumentWindowButton (juce::DocumentWindow::maximiseButton)), nullptr);
    // Alert boxes get no window flags, while a component still gets a drop shadower.
    EXPECT_EQ (look.getAlertBoxWindowFlags(), 0);
    juce::Component component;
    EXPECT_NE (look.createDropShadowerForComponent (component), nullptr);
}

TEST (LookAndFeelOverlayMetrics, NumberBoxesAreFiftyByTwentyInFourteenAtEveryScale)
{
    for (const auto scale : scales)
    {
        LookAndFeelOverlay look;
        look.scale = scale;

        // Both bar styles must give a 50 × 20 box at font 14, whatever the scale.
        for (const auto style : { juce::Slider::LinearBar, juce::Slider::LinearBarVertical })
        {
            juce::Slider slider (style, juce::Slider::TextBoxBelow);
            slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff336699));
            std::unique_ptr<juce::Label> box (look.createSliderTextBox (slider));

            EXPECT_EQ (box->getWidth(), 50);
            EXPECT_EQ (box->getHeight(), 20);
            EXPECT_FLOAT_EQ (box->getFont().getHeight(), 14.0f);
            EXPECT_EQ (box->getJustificationType(), juce::Justification::centred);

            const auto isBar = style == juce::Slider::LinearBar;
            // The horizontal bar's box has a transparent label background and a 0.7-alpha editor
            // background, while the vertical one keeps the slider's text box colour and stays
            // opaque.
            EXPECT_EQ (box->findColour (juce::Label::backgroundColourId).getARGB(), isBar ? 0x00000000u : 0xff336699u);
            EXPECT_NEAR (box->findColour (juce::TextEditor::backgroundColourId).getFloatAlpha(), isBar ? 0.7f : 1.0f, 0.01f);
        }
    }
}

TEST (LookAndFeelOverlayMetrics, TooltipOpensAtTheMouseNotTheOrigin)
{
    // A long tip that must wrap; it is later measured with an empty mouse position and area, and
    // the width limit must still apply.
    const auto longTip = juce::String::repeatedString ("word ", 80);

    for (const auto scale : scales)
    {
        LookAndFeelOverlay look;
        look.scale = scale;

        const auto bounds = look.getTooltipBounds ("Reset", { 640, 480 }, { 0, 0, 1280, 1024 });
        // The tip opens offset by int(10 × s) from the mouse on both axes: x is 650, 652 and 655
        // and y is 490, 492 and 495.
        EXPECT_EQ (bounds.getPosition(), juce::Point<int> ((int) (640.0f + 10.0f * scale), (int) (480.0f + 10.0f * scale)))
            << "scale " << scale;
        EXPECT_GT (bounds.getWidth(), 0);

        // Lines wrap at int(300.5 x s): 300, 375 and 450 px.
        EXPECT_LE (look.getTooltipBounds (longTip, {}, {}).getWidth(), (int) (300.5f * scale));
    }
}

TEST (LookAndFeelOverlayMetrics, ToggleWidthFitsTextAndScaledTickRoom)
{
    const struct { float scale; int tick, margin; } cases[] = { { 1.0f, 20, 8 }, { 1.25f, 25, 10 }, { 1.5f, 30, 12 } };

    for (const auto& c : cases)
    {
        LookAndFeelOverlay look;
        look.scale = c.scale;
        juce::ToggleButton button ("Show tooltips");
        // The starting width of 10 is replaced, and only the height of 20 feeds the font size.
        button.setSize (10, 20);
        look.changeToggleButtonWidthToFitText (button);

        // min(13, 0.6 x 20) = 12; tick room int((20 + 0.5) x s); margin int(8.5 x s).
        const auto font = SharedFonts::getInstance()->getRegularFont (12.0f);
        // At scale 1.25 the extra room is int(20.5 × 1.25) = 25 plus int(8.5 × 1.25) = 10.
        EXPECT_EQ (button.getWidth(), (int) std::ceil (font.getStringWidthFloat ("Show tooltips")) + c.tick + c.margin)
            << "scale " << c.scale;
    }
}

TEST (LookAndFeelOverlayFonts, TheDefaultLookResolvesEveryFontToRegular)
{
    LookAndFeelOverlay look;
    // Family and bold style are ignored: a serif bold request still comes back regular.
    EXPECT_EQ (look.getTypefaceForFont (juce::Font ("Serif", 20.0f, juce::Font::bold)).get(), regular());

    // JUCE only asks the default look, and caches what it answered: the cache must be cleared
    // once the look becomes the default for fonts without a typeface to reach Regular.
    juce::LookAndFeel::setDefaultLookAndFeel (&look);
    juce::Typeface::clearTypefaceCache();
    EXPECT_EQ (juce::Font (17.0f, juce::Font::bold).getTypefacePtr().get(), regular());
    // Restoring the default and clearing the cache again keeps this global state from reaching
    // later tests.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
}

TEST (LookAndFeelOverlayBox, PressedWinsOverHighlightedAndHighlightedIsLighter)
{
    LookAndFeelOverlay look;
    // Row 12 at column 40 samples the middle of the face, away from the rims.
    const auto y = 12;

    const auto normal = levelAt (renderBox (look, false, false, true), 40, y);
    const auto highlighted = levelAt (renderBox (look, true, false, true), 40, y);
    const auto pressed = levelAt (renderBox (look, false, true, true), 40, y);
    const auto both = levelAt (renderBox (look, true, true, true), 40, y);

    EXPECT_NEAR (normal, gradientLevel (0xea, 0xdd, 24, y), 2.0f);
    EXPECT_NEAR (highlighted, gradientLevel (0xf9, 0xeb, 24, y), 2.0f);
    EXPECT_NEAR (pressed, gradientLevel (0xe7, 0xd9, 24, y), 2.0f);
    // With both flags set, the pressed level is matched exactly.
    EXPECT_FLOAT_EQ (both, pressed);
}

TEST (LookAndFeelOverlayBox, PressedBoxIsOnePixelTallerAndDisabledIsHalfOpaque)
{
    LookAndFeelOverlay look;

    // On black: the raised box's white rim ends at row h - 3 = 21, the pressed one's at row 22.
    const auto raised = renderBox (look, false, false, true);
    const auto pressed = renderBox (look, false, true, true);
    // Below 40 means row 22 stayed near the black canvas for the raised box; above 200 means the
    // pressed box's rim reached it.
    EXPECT_LT (levelAt (raised, 40, 22), 40.0f);
    EXPECT_GT (levelAt (pressed, 40, 22), 200.0f);

    // Every fill at half opacity: the white rim over black gives 127.5, the face half over that.
    const auto disabled = renderBox (look, false, false, false);
    // With the raised box at about 226 on row 12, this expects about 113 + 64 ≈ 177.
    EXPECT_NEAR (levelAt (disabled, 40, 12), 0.5f * levelAt (raised, 40, 12) + 0.25f * 255.0f, 3.0f);
}

TEST (LookAndFeelOverlayLabels, AnUneditedLabelAlwaysHasABlackFrame)
{
    LookAndFeelOverlay look;
    juce::Label label ({}, "Frame rate");
    label.setLookAndFeel (&look);
    label.setSize (120, 20);

    auto image = makeCanvas (120, 20);
    juce::Graphics g (image);
    look.drawLabel (g, label);

    // Two opposite corners and the top middle must be opaque black, so the frame runs along the
    // full edges.
    for (const auto corner : { juce::Point<int> (0, 0), juce::Point<int> (119, 19), juce::Point<int> (60, 0) })
        EXPECT_EQ (image.getPixelAt (corner.x, corner.y).getARGB(), 0xff000000u);

    // Label text is drawn in the regular face.
    EXPECT_EQ (g.getCurrentFont().getTypefacePtr().get(), regular());
    label.setLookAndFeel (nullptr);
}

TEST (LookAndFeelOverlayTextEditors, FlatGreyFieldWithOnlyTheBevelShadow)
{
    LookAndFeelOverlay look;
    juce::TextEditor editor;
    editor.setLookAndFeel (&look);
    editor.setSize (100, 20);

    auto image = makeCanvas (100, 20);
    juce::Graphics g (image);
    look.fillTextEditorBackground (g, 100, 20, editor);
    // The background is one flat grey at the centre, with no gradient.
    EXPECT_EQ (image.getPixelAt (50, 10).getARGB(), 0xffe0e0e0u);

    look.drawTextEditorOutline (g, 100, 20, editor);
    EXPECT_LT (levelAt (image, 50, 0), (float) 0xe0) << "a shadow along the top";
    // The outline adds only edge shading; the centre keeps the fill.
    EXPECT_EQ (image.getPixelAt (50, 10).getARGB(), 0xffe0e0e0u);
    editor.setLookAndFeel (nullptr);
}

TEST (LookAndFeelOverlayCheckboxTicks, TickGlyphOnlyWhenOn)
{
    LookAndFeelOverlayCheckbox look;
    juce::ToggleButton box ("Check for updates");
    box.setLookAndFeel (&look);
    box.setSize (200, 24);

    for (const auto on : { false, true })
    {
        box.setToggleState (on, juce::dontSendNotification);
        auto image = makeCanvas (200, 24);
        juce::Graphics g (image);
        // Both states are drawn enabled and highlighted, so only the tick flag differs, and the
        // toggle state is set to match it.
        look.drawTickBox (g, box, 0.0f, 2.0f, 15.0f, 15.0f, on, true, true, false);
        // Any level below 60 in the left 20 px counts as a tick, which must appear exactly when
        // the box is on.
        EXPECT_EQ (darkest (image, { 0, 0, 20, 24 }) < 60.0f, on) << (on ? "on" : "off");
    }

    box.setLookAndFeel (nullptr);
}

TEST (LookAndFeelOverlaySymbolGlyphs, ArrowsAndCaretsAreSmaller)
{
    const struct { int codePoint; float height; } cases[] = {
        { 0xf060, 10.0f }, { 0xf063, 10.0f }, { 0xf0d7, 10.0f }, { 0xf0d8, 10.0f }, { 0xf00d, 11.0f }, { 0xf128, 11.0f },
    };

    for (const auto scale : scales)
        for (const auto& c : cases)
        {
            LookAndFeelOverlaySymbol look;
            look.scale = scale;
            // The button's text is the single character for the code point under test.
            juce::ToggleButton button (juce::String::charToString ((juce::juce_wchar) c.codePoint));
            button.setSize (30, 30);

            auto image = makeCanvas (30, 30);
            juce::Graphics g (image);
            look.drawToggleButton (g, button, false, false);
            // The font left on the Graphics must be the table height times scale and must not use
            // the regular text face.
            EXPECT_FLOAT_EQ (g.getCurrentFont().getHeight(), c.height * scale) << std::hex << c.codePoint;
            EXPECT_NE (g.getCurrentFont().getTypefacePtr().get(), regular());
        }
}
