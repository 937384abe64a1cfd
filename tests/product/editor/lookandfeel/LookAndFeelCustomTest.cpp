/*
 * Checks the custom look-and-feel classes by painting controls into off-screen ARGB images, then
 * comparing sizes, fonts, alphas and whole images with pictures drawn by hand through the slicing
 * helpers. The anonymous-namespace helpers work together: one renders a component alone, one finds
 * the highest alpha, one compares two images pixel by pixel, and one builds the expected
 * three-sliced picture. Styled attaches a look to a component for one test and detaches it in its
 * destructor. Because each look is declared before its Styled, it outlives every component that
 * uses it. Each test builds its own look and sets the public scale field where the case needs it.
 */
#include "framework/editor/lookandfeel/LookTestSupport.h"

#include "framework/editor/lookandfeel/SharedFonts.h"
#include "product/editor/lookandfeel/ImageSlicing.h"
#include "product/editor/lookandfeel/LookAndFeelBigButton.h"
#include "product/editor/lookandfeel/LookAndFeelCustom.h"
#include "product/editor/lookandfeel/LookAndFeelNakedButton.h"
#include "product/editor/lookandfeel/LookAndFeelRedLabel.h"

#include <cmath>
#include <memory>

using namespace LookTestSupport;

namespace
{
    /** Paints one component with its look into a transparent image of its size. */
    juce::Image paintAlone (juce::Component& component)
    {
        // The last argument clears the image, so untouched pixels keep alpha 0 and any nonzero
        // alpha was painted by the component or its children.
        juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
        juce::Graphics g (image);
        // Passing false keeps the component's own alpha level, so the image matches what the
        // component would put on screen.
        component.paintEntireComponent (g, false);
        return image;
    }

    int highestAlpha (const juce::Image& image)
    {
        // Starts at 0, so an empty image or one with nothing painted yields 0, and 255 means at
        // least one fully opaque pixel.
        int alpha = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                alpha = juce::jmax (alpha, (int) image.getPixelAt (x, y).getAlpha());

        return alpha;
    }

    bool sameImages (const juce::Image& a, const juce::Image& b)
    {
        // Images of different sizes are unequal at once; otherwise the first pixel that differs in
        // any channel ends the scan.
        if (a.getBounds() != b.getBounds())
            return false;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }

    /** What a button image three-sliced across the whole of an area looks like by itself. */
    juce::Image expectedThreeSlice (const EmbeddedImage& picture, int width, int height, int border)
    {
        // A cleared image of the target size, so the result can be compared pixel for pixel with
        // paintAlone's output.
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        const auto decoded = picture.load();
        // The source size comes from the decoded picture, and the insets are border, 0, border, 0
        // in the order threeSliceParts takes them, so only one axis keeps fixed-width ends.
        drawSliceParts (g, decoded, threeSliceParts (decoded.getWidth(), decoded.getHeight(), { 0, 0, width, height }, { border, 0, border, 0 }));
        return image;
    }

    /** A component owning its look for one test, released before the look goes. */
    template <typename ComponentType>
    struct Styled
    {
        // setLookAndFeel keeps only a pointer to the look, so resetting it to nullptr in the
        // destructor removes the reference before the look, declared earlier, is destroyed.
        explicit Styled (juce::LookAndFeel& look) { component.setLookAndFeel (&look); }
        ~Styled() { component.setLookAndFeel (nullptr); }

        ComponentType component;
    };
}

TEST (LookAndFeelCustom, PopupMenuItemsMeasureInTheLargerFont)
{
    LookAndFeelCustom look;
    int width = 0, height = 0;

    // The first two calls are separators with empty text, so only the standard item height changes
    // the result: 10 high at 0 and 12 at 25.
    look.getIdealPopupMenuItemSize ({}, true, 0, width, height);
    EXPECT_EQ (width, 50);
    EXPECT_EQ (height, 10);

    look.getIdealPopupMenuItemSize ({}, true, 25, width, height);
    EXPECT_EQ (width, 50);
    EXPECT_EQ (height, 12);

    const juce::String text ("Sidechain High-Pass");
    // The expected width is the text measured in the regular typeface at 14 pixels, rounded up,
    // plus 42; passing a standard height of 99 shows it does not raise a text item above 21.
    const auto textWidth = (int) std::ceil (juce::Font (regular()).withHeight (14.0f).getStringWidthFloat (text));
    look.getIdealPopupMenuItemSize (text, false, 99, width, height);
    EXPECT_EQ (height, 21);
    EXPECT_EQ (width, textWidth + 42);

    // scale is a public field that the look reads on each call, so changing it between calls needs
    // no other setup.
    look.scale = 1.5f;
    look.getIdealPopupMenuItemSize (text, false, 0, width, height);
    EXPECT_EQ (height, 32) << "21 x 1.5 = 31.5 rounds to 32";

    // The popup font is 12.5 pixels times scale: 12.5 x 1.5 = 18.75.
    EXPECT_FLOAT_EQ (look.getPopupMenuFont().getHeight(), 12.5f * 1.5f);
}

TEST (LookAndFeelCustom, SliderTextBoxesFollowTheStyleAndScale)
{
    LookAndFeelCustom look;

    // Sizes scale from 50 by 20: 1.25 gives 62.5 by 25, so the box is 63 wide, and 1.5 gives 75 by
    // 30; only the horizontal LinearBar row expects a translucent editor background and a
    // transparent label.
    const struct
    {
        juce::Slider::SliderStyle style;
        float scale;
        int width, height;
        juce::uint8 editorAlpha;
        bool transparentLabel;
    } cases[] = {
        { juce::Slider::LinearBarVertical, 1.0f, 50, 20, 255, false },
        { juce::Slider::LinearBar, 1.0f, 50, 20, 179, true },
        { juce::Slider::RotaryHorizontalVerticalDrag, 1.25f, 63, 25, 255, false },
        { juce::Slider::LinearBarVertical, 1.5f, 75, 30, 255, false },
    };

    for (const auto& c : cases)
    {
        look.scale = c.scale;
        juce::Slider slider (c.style, juce::Slider::NoTextBox);
        // A distinct opaque colour lets the test check that the box keeps the slider's colour and
        // changes only its alpha.
        slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff123456));
        slider.setLookAndFeel (&look);

        // The caller owns the returned label; unique_ptr deletes it at the end of each pass,
        // before the slider declared above it.
        const std::unique_ptr<juce::Label> box (look.createSliderTextBox (slider));
        EXPECT_EQ (box->getWidth(), c.width) << "style " << (int) c.style << " at " << c.scale;
        EXPECT_EQ (box->getHeight(), c.height) << "style " << (int) c.style << " at " << c.scale;
        EXPECT_EQ (box->findColour (juce::TextEditor::backgroundColourId).getAlpha(), c.editorAlpha);
        // Forcing alpha back to 255 removes the style-dependent alpha, so what remains can be
        // compared with the colour set on the slider.
        EXPECT_EQ (box->findColour (juce::TextEditor::backgroundColourId).withAlpha ((juce::uint8) 255).getARGB(), 0xff123456u);
        EXPECT_EQ (box->findColour (juce::Label::backgroundColourId).isTransparent(), c.transparentLabel);
        EXPECT_EQ (box->getFont().getTypefacePtr().get(), regular());
        EXPECT_FLOAT_EQ (box->getFont().getHeight(), 14.0f * c.scale);

        slider.setLookAndFeel (nullptr);
    }
}

TEST (LookAndFeelCustom, EveryFontRequestGetsTheRegularTypeface)
{
    LookAndFeelCustom look;

    // The three fonts differ in name, size and style, one being a default font, and each must map
    // to the same shared regular typeface pointer.
    for (const auto& font : { juce::Font ("Arial", 12.0f, juce::Font::bold), juce::Font (20.0f, juce::Font::italic), juce::Font() })
        EXPECT_EQ (look.getTypefaceForFont (font).get(), regular());

    juce::ComboBox box;
    EXPECT_EQ (look.getComboBoxFont (box).getTypefacePtr().get(), regular());
    EXPECT_EQ (look.getPopupMenuFont().getTypefacePtr().get(), regular());
}

TEST (LookAndFeelCustom, FixedMetricsAndNoShadows)
{
    LookAndFeelCustom look;
    juce::Slider slider;
    juce::Component component;

    EXPECT_EQ (look.getSliderThumbRadius (slider), 8);
    // A null shadower means components styled by this look get no drop shadow.
    EXPECT_EQ (look.createDropShadowerForComponent (component), nullptr);

    juce::ComboBox box;
    juce::Label label;
    box.setSize (80, 24);
    look.scale = 1.25f;
    // At scale 1.25 the label fills the box's 80-pixel width and stops one pixel short of its
    // 24-pixel height, and its font is 12.5 x 1.25 = 15.625.
    look.positionComboBoxText (box, label);
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (0, 0, 80, 23));
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 12.5f * 1.25f);
}

TEST (LookAndFeelCustom, TickBoxesAndTextEditorOutlinesDrawNothing)
{
    LookAndFeelCustom look;
    juce::TextEditor editor;
    juce::Image image (juce::Image::ARGB, 30, 30, true);
    {
        // The Graphics is scoped so drawing is finished before the pixels are read.
        juce::Graphics g (image);
        look.drawTickBox (g, editor, 0.0f, 0.0f, 30.0f, 30.0f, true, true, true, true);
        look.drawTextEditorOutline (g, 30, 30, editor);
    }

    // Both calls draw into the same cleared image, so a highest alpha of 0 shows that neither
    // painted anything, even with every flag set true.
    EXPECT_EQ (highestAlpha (image), 0);
}

TEST (LookAndFeelCustom, PopupMenuBackgroundIsNearBlackWithAFrame)
{
    LookAndFeelCustom look;
    juce::Image image (juce::Image::ARGB, 40, 30, true);
    {
        juce::Graphics g (image);
        look.drawPopupMenuBackground (g, 40, 30);
    }

    // Pixel (20, 15) is away from any frame, so it carries the plain fill; the bottom-right corner
    // and the top row lie on the frame.
    EXPECT_EQ (image.getPixelAt (20, 15).getARGB(), 0xff151515u);
    EXPECT_LT (image.getPixelAt (39, 29).getBrightness(), image.getPixelAt (20, 15).getBrightness()) << "the dark outline";
    EXPECT_GT (image.getPixelAt (20, 0).getBrightness(), image.getPixelAt (20, 15).getBrightness()) << "the light top edge";
}

TEST (ToggleButtonImages, OffShowsTheUpPictureOnShowsTheDown)
{
    LookAndFeelCustom look;
    Styled<juce::ToggleButton> button (look);
    button.component.setSize (60, 40);

    // Empty captions: only the pictures are painted.
    const auto pictures = buttonImagesFor (ButtonKind::standard, ImageScale::percent100);

    // With the toggle off, the painted button must equal the up picture three-sliced over the
    // whole 60 by 40 area with 10-pixel ends, pixel for pixel.
    EXPECT_TRUE (sameImages (paintAlone (button.component), expectedThreeSlice (pictures.up, 60, 40, 10)));

    // dontSendNotification changes the state without calling listeners; the next paint is expected
    // to show the down picture.
    button.component.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (sameImages (paintAlone (button.component), expectedThreeSlice (pictures.down, 60, 40, 10)));

    // Below the 29-pixel picture nothing is painted.
    const auto image = paintAlone (button.component);
    // Row 14 falls inside the 29-pixel picture and row 35 below it.
    EXPECT_GT (image.getPixelAt (30, 14).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (30, 35).getAlpha(), 0);
}

TEST (ToggleButtonImages, ScaleChoosesThePictureSet)
{
    LookAndFeelCustom look;
    Styled<juce::ToggleButton> button (look);

    // Scale 1.1 still takes the 100 % pictures, so no exact scale match is needed; the border
    // follows the chosen set: 10, 13 and 15.
    const struct
    {
        float scale;
        ImageScale images;
        int border;
    } cases[] = { { 1.1f, ImageScale::percent100, 10 }, { 1.25f, ImageScale::percent125, 13 }, { 1.5f, ImageScale::percent150, 15 } };

    for (const auto& c : cases)
    {
        look.scale = c.scale;
        // The size stays 90 by 50 on every pass, so only the scale changes which picture is
        // expected.
        button.component.setSize (90, 50);
        const auto expected = expectedThreeSlice (buttonImagesFor (ButtonKind::standard, c.images).up, 90, 50, c.border);
        EXPECT_TRUE (sameImages (paintAlone (button.component), expected)) << "scale " << c.scale;
    }
}

TEST (ToggleButtonImages, DisabledButtonsDimTheirPicture)
{
    LookAndFeelCustom look;
    juce::Component parent;
    Styled<juce::ToggleButton> button (look);
    button.component.setSize (60, 40);
    parent.addAndMakeVisible (button.component);

    const auto enabled = paintAlone (button.component);
    parent.setEnabled (false); // a disabled parent disables the button
    const auto disabled = paintAlone (button.component);

    const auto full = enabled.getPixelAt (30, 14).getAlpha();
    // ASSERT stops the test here if the enabled picture is not opaque at (30, 14), because the
    // disabled check is a fraction of that value.
    ASSERT_EQ (full, 255);
    // The disabled picture is expected at 0.3 opacity: 255 x 0.3 = 76.5, with 2 of tolerance for
    // rounding.
    EXPECT_NEAR (disabled.getPixelAt (30, 14).getAlpha(), 0.3 * full, 2.0);
}

TEST (ToggleButtonImages, BigButtonsFillTheWholeButton)
{
    LookAndFeelBigButton look;
    // Unlike the standard look, which leaves the rows below its picture empty, this look is
    // expected to cover the button's full 100-pixel height at scale 1.5.
    look.scale = 1.5f;
    Styled<juce::ToggleButton> button (look);
    button.component.setSize (90, 100);

    const auto image = paintAlone (button.component);
    EXPECT_EQ (image.getPixelAt (45, 50).getAlpha(), 255) << "the middle is stretched";
    EXPECT_GT (image.getPixelAt (45, 97).getAlpha(), 0) << "the bottom border sits at the bottom";
}

TEST (ButtonCaptions, FadeUnlessPressed)
{
    LookAndFeelCustom look;
    juce::TextButton button ("OK");
    // White text makes the highest alpha equal to the caption's own opacity.
    button.setColour (juce::ToggleButton::textColourId, juce::Colours::white);
    button.setSize (60, 30);

    const auto paintText = [&] (bool down)
    {
        juce::Image image (juce::Image::ARGB, 60, 30, true);
        juce::Graphics g (image);
        // drawButtonText is called directly with mouse-over false, so only the down flag varies:
        // 0x99 (153, 0.6 of 255) when up and 0xff when down.
        look.drawButtonText (g, button, false, down);
        return image;
    };

    EXPECT_EQ (highestAlpha (paintText (false)), 0x99);
    EXPECT_EQ (highestAlpha (paintText (true)), 0xff);
}

TEST (LabelText, DisabledCaptionsDrawAtHalfAlpha)
{
    LookAndFeelCustom look;
    juce::Component parent;
    Styled<juce::Label> label (look);
    label.component.setText ("Threshold", juce::dontSendNotification);
    label.component.setSize (80, 20);
    parent.addAndMakeVisible (label.component);

    // On black the black shadow vanishes and the white text's alpha shows as its brightness.
    const auto brightest = [&]
    {
        auto image = makeCanvas (80, 20, juce::Colours::black);
        juce::Graphics g (image);
        label.component.paintEntireComponent (g, false);

        // The brightest pixel times 255 stands for the text's effective alpha: about 255 when
        // enabled.
        float level = 0.0f;

        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 80; ++x)
                level = juce::jmax (level, image.getPixelAt (x, y).getBrightness() * 255.0f);

        return level;
    };

    EXPECT_NEAR (brightest(), 255.0f, 1.0f);
    parent.setEnabled (false);
    // Half of 255 is 127.5; the tolerance of 1.5 covers rounding either way.
    EXPECT_NEAR (brightest(), 128.0f, 1.5f);
}

TEST (LabelText, IsDrawnInTheSharedTypefaces)
{
    // The red read-out drawn by the look must match the same text drawn by hand in SemiBold, and
    // differ from the framework's default typeface: JUCE 7 would never consult the look for it.
    LookAndFeelRedLabel look;
    Styled<juce::Label> label (look);
    label.component.setText ("-12.5", juce::dontSendNotification);
    label.component.setJustificationType (juce::Justification::centred);
    label.component.setSize (70, 24);

    const auto drawn = paintAlone (label.component);

    const auto byHand = [&] (const juce::Font& font)
    {
        juce::Image image (juce::Image::ARGB, 70, 24, true);
        juce::Graphics g (image);
        // This colour and the one-pixel upward offset must match what LookAndFeelRedLabel draws,
        // or the first comparison fails.
        g.setColour (juce::Colour (0xe6ff2a2a));
        g.setFont (font);
        // One line with a minimum horizontal scale of 1 keeps the text from being squashed to fit.
        g.drawFittedText ("-12.5", 0, -1, 70, 24, juce::Justification::centred, 1, 1.0f);
        return image;
    };

    EXPECT_TRUE (sameImages (drawn, byHand (juce::Font (semiBold()).withHeight (16.5f))));
    EXPECT_FALSE (sameImages (drawn, byHand (juce::Font (16.5f))));
    // At least four colours rules out an empty or single-colour image.
    EXPECT_GE (countColours (drawn), 4);
}

TEST (LabelText, NakedCaptionsUseSemiBoldWithAShadow)
{
    LookAndFeelNakedButton look;
    Styled<juce::Label> label (look);
    label.component.setText ("Attack", juce::dontSendNotification);
    label.component.setSize (80, 22);

    const auto image = paintAlone (label.component);
    EXPECT_EQ (highestAlpha (image), 255);

    // Somewhere the shadow shows beside the white text: a dark, half-transparent pixel.
    bool shadow = false;

    // The loop conditions also test shadow, so the scan stops at the first matching pixel.
    for (int y = 0; y < image.getHeight() && ! shadow; ++y)
        for (int x = 0; x < image.getWidth() && ! shadow; ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            // Alpha above 40 and at most 128 with brightness under 0.2 marks a dark, translucent
            // pixel. The white text's edges cannot produce it, because their brightness stays high
            // whatever their alpha.
            shadow = pixel.getAlpha() > 40 && pixel.getAlpha() <= 128 && pixel.getBrightness() < 0.2f;
        }

    EXPECT_TRUE (shadow);
}

TEST (LabelText, EditableValuesSitOnTheDisplayPicture)
{
    // Only at 125 % is the display stretched over the label's whole height; at 100 % and 150 % it
    // keeps its own 21 or 31 pixels at the top.
    LookAndFeelCustom look;
    Styled<juce::Label> label (look);
    label.component.setEditable (true);

    const struct
    {
        float scale;
        int height;
        bool reachesBottom;
    } cases[] = { { 1.0f, 30, false }, { 1.25f, 40, true }, { 1.5f, 45, false } };

    for (const auto& c : cases)
    {
        look.scale = c.scale;
        label.component.setSize (90, c.height);
        const auto image = paintAlone (label.component);

        // Row 3 lies inside the display picture at every scale; row height - 3 is opaque only
        // where the picture is stretched to the bottom.
        EXPECT_EQ (image.getPixelAt (45, 3).getAlpha(), 255) << "scale " << c.scale;
        EXPECT_EQ (image.getPixelAt (45, c.height - 3).getAlpha() == 255, c.reachesBottom) << "scale " << c.scale;
    }

    // A label nobody can edit has no picture behind it.
    label.component.setEditable (false);
    // Clearing the text too keeps the caption from adding pixels, so only the missing picture is
    // tested.
    label.component.setText ({}, juce::dontSendNotification);
    EXPECT_EQ (highestAlpha (paintAlone (label.component)), 0);
}

TEST (LinearSliders, BarsDrawNothingOtherStylesTheirTrack)
{
    LookAndFeelCustom look;

    // Each call builds its own Styled slider, so the look is detached before the lambda returns.
    const auto paintSlider = [&] (juce::Slider::SliderStyle style)
    {
        // The slider takes its (transparent) background colour from the look.
        Styled<juce::Slider> slider (look);
        slider.component.setSliderStyle (style);
        slider.component.setSize (40, 120);
        juce::Image image (juce::Image::ARGB, 40, 120, true);
        juce::Graphics g (image);
        // drawLinearSlider is called directly with the thumb at 60 in a 0 to 120 range, so only
        // the style decides whether anything is painted.
        look.drawLinearSlider (g, 0, 0, 40, 120, 60.0f, 0.0f, 120.0f, style, slider.component);
        return image;
    };

    EXPECT_EQ (highestAlpha (paintSlider (juce::Slider::LinearBarVertical)), 0);
    EXPECT_EQ (highestAlpha (paintSlider (juce::Slider::LinearBar)), 0);
    EXPECT_GT (highestAlpha (paintSlider (juce::Slider::LinearVertical)), 0);
}

TEST (TabCaptions, FadeWhenIdleAndMoreWhenDisabled)
{
    LookAndFeelCustom look;
    // White tab text makes the highest alpha equal to the caption's fade factor.
    look.setColour (juce::TabbedButtonBar::tabTextColourId, juce::Colours::white);

    juce::TabbedButtonBar bar (juce::TabbedButtonBar::TabsAtTop);
    bar.setLookAndFeel (&look);
    bar.addTab ("Sliders", juce::Colours::black, -1);
    // Giving the bar a size lays out the tab, so the button has a nonzero area to paint into.
    bar.setBounds (0, 0, 200, 30);
    auto* tab = bar.getTabButton (0);
    ASSERT_NE (tab, nullptr);

    const auto captionAlpha = [&] (bool mouseOver)
    {
        juce::Image image (juce::Image::ARGB, tab->getWidth(), tab->getHeight(), true);
        juce::Graphics g (image);
        // The last argument, the mouse-down flag, stays false in every call.
        look.drawTabButtonText (*tab, g, mouseOver, false);
        return highestAlpha (image);
    };

    EXPECT_EQ (captionAlpha (true), 255);
    EXPECT_NEAR (captionAlpha (false), 204, 1); // 0.8
    bar.setEnabled (false);
    // Disabled overrides mouse-over: even when hovered, the caption drops to 255 x 0.3 = 76.5.
    EXPECT_NEAR (captionAlpha (true), 77, 1);   // 0.3

    // Detaching by hand does here what Styled does in the other tests.
    bar.setLookAndFeel (nullptr);
}

TEST (ComboBoxes, ShowOnlyTheDisplayPicture)
{
    // No arrow and no outline: the display picture with trunc (10.5 x scale) caps, the text left to
    // the box's own label.
    LookAndFeelCustom look;
    Styled<juce::ComboBox> box (look);

    // The caps follow trunc (10.5 x scale): 10.5 gives 10, 13.125 gives 13 and 15.75 gives 15.
    const struct
    {
        float scale;
        ImageScale images;
        int cap;
    } cases[] = { { 1.0f, ImageScale::percent100, 10 }, { 1.25f, ImageScale::percent125, 13 }, { 1.5f, ImageScale::percent150, 15 } };

    for (const auto& c : cases)
    {
        look.scale = c.scale;
        box.component.setSize (100, 40);
        // The box must paint the display picture alone, pixel-exact, over its full 100 by 40 area.
        EXPECT_TRUE (sameImages (paintAlone (box.component), expectedThreeSlice (displayImageFor (c.images), 100, 40, c.cap)))
            << "scale " << c.scale;
    }
}
