/*
 * Each test builds a Looks set at the suite's scale, assigns those looks to real controls laid on
 * a plain sheet component, paints the sheet onto a dark canvas and passes the image to
 * checkSnapshot under a name ending in the scale. The looks live in a local Looks object, so each
 * sheet test clears its children's looks with releaseLooks before returning. KnobDetail skips
 * components and calls drawRotarySlider directly under a fourfold transform. The suite runs every
 * test once for each value in scales.
 */
#include "framework/editor/lookandfeel/LookTestSupport.h"

#include "product/editor/lookandfeel/LookAndFeelBigButton.h"
#include "product/editor/lookandfeel/LookAndFeelBrightButton.h"
#include "product/editor/lookandfeel/LookAndFeelChickenHead.h"
#include "product/editor/lookandfeel/LookAndFeelCustom.h"
#include "product/editor/lookandfeel/LookAndFeelGreyButton.h"
#include "product/editor/lookandfeel/LookAndFeelNakedButton.h"
#include "product/editor/lookandfeel/LookAndFeelRedLabel.h"
#include "product/editor/lookandfeel/LookAndFeelSmallSlider.h"

// Renders the product's knobs, buttons and value displays at the three UI scales into PNG files in
// the build folder, for a person to look at, and checks them loosely: the right size, not one
// flat colour.

using namespace LookTestSupport;

namespace
{
    // Truncates toward zero, so 110 at 1.25 gives 137, not 138.
    int scaled (int length, float scale)
    {
        return (int) ((float) length * scale);
    }

    void checkSnapshot (const juce::Image& image, int width, int height, const juce::String& name)
    {
        // Every snapshot lands in the folder named by KAVOR_CONTROL_SNAPSHOT_DIR.
        LookTestSupport::checkSnapshot (image, width, height, juce::File (KAVOR_CONTROL_SNAPSHOT_DIR), name);
    }

    // Only direct children are visited; nested components are left as they are.
    void releaseLooks (juce::Component& root)
    {
        for (auto* child : root.getChildren())
            child->setLookAndFeel (nullptr);
    }

    // The canvas is filled with the dark panel colour first, so transparent parts of the controls
    // show that colour; false keeps the strip's own alpha level.
    juce::Image paintOnPanel (juce::Component& strip)
    {
        auto image = makeCanvas (strip.getWidth(), strip.getHeight(), juce::Colour (0xff2b2b2b));
        juce::Graphics g (image);
        strip.paintEntireComponent (g, false);
        return image;
    }

    /** Every look of the family at one scale, owned by the test. */
    struct Looks
    {
        // The look's scale field must be set before any control is painted, since the looks size
        // their drawing from it.
        explicit Looks (float scale)
        {
            for (auto* look : all())
                look->scale = scale;
        }

        // The pointers point into this object and are only valid while it lives.
        std::vector<juce::ScalableLookAndFeel*> all()
        {
            return { &custom, &small, &chickenHead, &big, &bright, &grey, &red, &naked };
        }

        LookAndFeelCustom custom;
        LookAndFeelSmallSlider small;
        LookAndFeelChickenHead chickenHead;
        LookAndFeelBigButton big;
        LookAndFeelBrightButton bright;
        LookAndFeelGreyButton grey;
        LookAndFeelRedLabel red;
        LookAndFeelNakedButton naked;
    };
}

class ControlSnapshots : public ::testing::TestWithParam<float>
{
protected:
    // The test parameter is the UI scale, one of the values in scales.
    float scale() const { return GetParam(); }
    // Gives names such as "knobs_" followed by the scale's name.
    juce::String suffix() const { return "_" + scaleName (scale()); }
};

TEST_P (ControlSnapshots, Knobs)
{
    Looks looks (scale());

    // Minimum, a quarter, the middle and the maximum of each knob kind.
    const struct
    {
        juce::LookAndFeel* look;
        int size;
    } rows[] = { { &looks.custom, 60 }, { &looks.small, 80 }, { &looks.chickenHead, 110 } };
    // With the range 0..1 set below, these values are also the knob's proportions.
    const double values[] = { 0.0, 0.25, 0.5, 1.0 };

    juce::Component sheet;
    // Four columns 110 design pixels apart, and one row per knob kind with the heights added up.
    // At 1.5 this gives 660 x 375.
    sheet.setSize (scaled (4 * 110, scale()), scaled (60 + 80 + 110, scale()));
    juce::OwnedArray<juce::Slider> sliders;
    int y = 0;

    for (const auto& row : rows)
    {
        for (int i = 0; i < 4; ++i)
        {
            auto* slider = sliders.add (new juce::Slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox));
            slider->setRange (0.0, 1.0);
            slider->setLookAndFeel (row.look);
            slider->setValue (values[i], juce::dontSendNotification);
            // Columns keep the 110 pitch whatever the knob size. Rows stack by scaled size: at
            // 1.25 they start at 0, 75 and 175.
            slider->setBounds (scaled (i * 110, scale()), y, scaled (row.size, scale()), scaled (row.size, scale()));
            sheet.addAndMakeVisible (slider);
        }

        // Summing the truncated row sizes matches the truncated total: at 1.25, 75 + 100 + 137 =
        // 312 = scaled (250).
        y += scaled (row.size, scale());
    }

    checkSnapshot (paintOnPanel (sheet), sheet.getWidth(), sheet.getHeight(), "knobs" + suffix());
    releaseLooks (sheet);
}

TEST_P (ControlSnapshots, ButtonsAndDisplays)
{
    Looks looks (scale());

    juce::Component sheet;
    // Five 64-pixel columns by three 56-pixel rows, which is 320 x 168 at 100 %.
    sheet.setSize (scaled (5 * 64, scale()), scaled (3 * 56, scale()));

    juce::ToggleButton optionOff ("Relaxed"), optionOn ("Relaxed"), bright ("HPF"), brightOn ("HPF"), grey ("Delta"),
        bypass ("Bypass"), trimOn ("Trim"), disabled ("Linked"), greyOn ("Delta");
    juce::TextButton plain ("Meter");
    juce::ComboBox combo;
    juce::Label value, caption, readout, nakedCaption;

    optionOn.setToggleState (true, juce::dontSendNotification);
    brightOn.setToggleState (true, juce::dontSendNotification);
    greyOn.setToggleState (true, juce::dontSendNotification);
    trimOn.setToggleState (true, juce::dontSendNotification);
    // A disabled control shows how the custom look draws its inactive state.
    disabled.setEnabled (false);
    combo.addItem ("Stereo", 1);
    combo.setSelectedId (1, juce::dontSendNotification);
    value.setText ("-18.0 dB", juce::dontSendNotification);
    value.setEditable (true);
    value.setJustificationType (juce::Justification::centred);
    caption.setText ("Threshold", juce::dontSendNotification);
    caption.setJustificationType (juce::Justification::centred);
    readout.setText ("-6.2", juce::dontSendNotification);
    readout.setJustificationType (juce::Justification::centred);
    nakedCaption.setText ("Attack", juce::dontSendNotification);
    nakedCaption.setJustificationType (juce::Justification::centred);

    // Positions are in 100 % design pixels. Each edge is scaled on its own, so truncation can move
    // neighbouring edges by a pixel.
    const struct
    {
        juce::Component* component;
        juce::LookAndFeel* look;
        int x, y, width, height;
    } items[] = {
        { &optionOff, &looks.custom, 4, 4, 56, 29 },   { &optionOn, &looks.custom, 68, 4, 56, 29 },
        { &bright, &looks.bright, 132, 4, 56, 29 },    { &brightOn, &looks.bright, 196, 4, 56, 29 },
        { &disabled, &looks.custom, 260, 4, 56, 29 },
        { &grey, &looks.grey, 4, 40, 56, 29 },         { &greyOn, &looks.grey, 68, 40, 56, 29 },
        { &bypass, &looks.big, 132, 40, 56, 49 },      { &trimOn, &looks.big, 196, 40, 56, 49 },
        { &plain, &looks.naked, 260, 40, 56, 29 },
        { &combo, &looks.custom, 4, 96, 72, 21 },      { &value, &looks.custom, 84, 96, 55, 21 },
        { &caption, &looks.custom, 148, 96, 80, 20 },  { &readout, &looks.red, 236, 96, 70, 24 },
        { &nakedCaption, &looks.naked, 4, 128, 100, 24 },
    };

    for (const auto& item : items)
    {
        item.component->setLookAndFeel (item.look);
        item.component->setBounds (scaled (item.x, scale()), scaled (item.y, scale()), scaled (item.width, scale()), scaled (item.height, scale()));
        sheet.addAndMakeVisible (item.component);
    }

    // The combo box places its own label through the look.
    combo.resized();

    // The image size checked is the sheet's scaled size, which paintOnPanel also uses for the
    // canvas.
    checkSnapshot (paintOnPanel (sheet), sheet.getWidth(), sheet.getHeight(), "buttons" + suffix());
    releaseLooks (sheet);
}

TEST_P (ControlSnapshots, KnobDetail)
{
    // One knob of each kind drawn four times larger, to see the notches, cap, facets and texture.
    Looks looks (scale());
    // The second slider copies the first one's rotary style.
    juce::Slider standard (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox), chickenHead (standard.getSliderStyle(), juce::Slider::NoTextBox);
    standard.setRange (0.0, 1.0);
    chickenHead.setRange (0.0, 1.0);
    standard.setValue (0.7, juce::dontSendNotification);
    chickenHead.setValue (0.3, juce::dontSendNotification);

    const auto side = scaled (60, scale());
    const auto large = scaled (110, scale());
    // Both knobs side by side at four times their scaled size: 680 x 440 at 100 %.
    auto image = makeCanvas (4 * (side + large), 4 * large, juce::Colour (0xff2b2b2b));
    {
        juce::Graphics g (image);
        // The translation below is added after this scale, so it is in knob units: it shifts the
        // chicken head by 4 × side canvas pixels.
        g.addTransform (juce::AffineTransform::scale (4.0f));
        looks.custom.drawRotarySlider (g, 0, 0, side, side, 0.0f, 0.0f, 0.0f, standard);
        g.addTransform (juce::AffineTransform::translation ((float) side, 0.0f));
        looks.chickenHead.drawRotarySlider (g, 0, 0, large, large, 0.0f, 0.0f, 0.0f, chickenHead);
    }

    // The expected size is computed the same way as the canvas, so this checks content rather than
    // layout.
    checkSnapshot (image, 4 * (side + large), 4 * large, "knob_detail" + suffix());
}

// Each instance is named with scaleName, so failures and files show which scale ran.
INSTANTIATE_TEST_SUITE_P (Scales, ControlSnapshots, ::testing::ValuesIn (scales),
                          [] (const auto& info) { return scaleName (info.param).toStdString(); });
