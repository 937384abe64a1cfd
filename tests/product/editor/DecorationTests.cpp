/*
 * Tests the editor's painted decorations: the background picture per UI scale, ScalableComp's
 * relayout on a scale change, the logo, the alpha/sigma attack-mode indicator, the VU panel's dim
 * fade, and ControlLabel captions. Components are painted off-screen by render. checkSnapshot
 * checks the size and that the image is more than a flat fill, then writes a PNG. The VU panel's
 * fade is stepped by calling timerCallback directly, one call per step, and each step sets the
 * level and the children's alpha.
 */
#include "EditorComponentTestSupport.h"

#include "product/editor/AlphaSigma.h"
#include "product/editor/Background.h"
#include "product/editor/ControlLabel.h"
#include "product/editor/KavorLogo.h"
#include "product/editor/VUBackground.h"
#include "product/editor/meters/GRMeterScaleVU.h"
#include "product/editor/meters/GRMeterVU.h"

#include <cmath>

using namespace EditorComponentTestSupport;

namespace
{
    /** Bounds of a component at a scale, as the editor's layout table has them. */
    struct ScaledBounds
    {
        float scale;
        juce::Rectangle<int> bounds;
    };

    /** Mean brightness (0..1) of a column band of the image, over pixels that are painted. */
    float meanBrightness (const juce::Image& image, int fromX, int toX)
    {
        // Each painted pixel's brightness is weighted by its alpha, but the sum is divided by the
        // count of painted pixels, so translucent pixels pull the mean down. A band with nothing
        // painted gives 0.
        double sum = 0.0;
        int count = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = fromX; x < toX; ++x)
            {
                const auto c = image.getPixelAt (x, y);

                if (c.getAlpha() > 0)
                {
                    sum += c.getBrightness() * c.getFloatAlpha();
                    ++count;
                }
            }

        return count > 0 ? (float) (sum / count) : 0.0f;
    }
}

TEST (Background, DrawsThePictureOfItsScale)
{
    const ScaledBounds cases[] = {
        { 1.0f, { 0, 0, 850, 463 } }, { 1.25f, { 0, 0, 1063, 579 } }, { 1.5f, { 0, 0, 1275, 695 } },
    };

    for (const auto& c : cases)
    {
        // Pictures are looked up by name and scale. The three scales have their own sizes.
        const auto picture = ScalableComp::getPictureForScale ("background", c.scale);
        EXPECT_EQ (picture.getBounds(), c.bounds) << c.scale;

        Background background;
        background.setScale (c.scale);
        background.setBounds (c.bounds);
        checkSnapshot (render (background), c.bounds.getWidth(), c.bounds.getHeight(), "background_" + scaleName (c.scale));
    }

    // Scale 1.3 lies between two stored sizes and gets the 850-wide picture.
    EXPECT_EQ (ScalableComp::getPictureForScale ("background", 1.3f).getWidth(), 850) << "between the sizes: the 100 % picture";
}

TEST (ScalableComp, OnlyANewScaleLaysTheComponentOutAgain)
{
    struct CountingComp : public ScalableComp
    {
        // Counts calls to resized, to see when a scale change lays the component out.
        void resized() override { ++layouts; }
        int layouts = 0;
    } comp;

    // Setting 1.0 on a fresh component lays nothing out, and setting the same 1.25 twice lays it
    // out once.
    comp.setScale (1.0f);
    EXPECT_EQ (comp.layouts, 0);
    comp.setScale (1.25f);
    comp.setScale (1.25f);
    EXPECT_EQ (comp.layouts, 1);
    EXPECT_FLOAT_EQ (comp.getScale(), 1.25f);
}

TEST (KavorLogo, FillsItsBoundsAtEveryScale)
{
    // The logo's own scale stays 1.0 (the editor never sets it); its bounds grow with the UI scale.
    const ScaledBounds cases[] = {
        { 1.0f, { 0, 0, 84, 115 } }, { 1.25f, { 0, 0, 105, 144 } }, { 1.5f, { 0, 0, 126, 173 } },
    };

    for (const auto& c : cases)
    {
        KavorLogo logo;
        logo.setBounds (c.bounds);
        const auto image = render (logo, juce::Colour (0xff3a3f44));
        checkSnapshot (image, c.bounds.getWidth(), c.bounds.getHeight(), "logo_" + scaleName (c.scale));
    }
}

TEST (AlphaSigma, TheLightFollowsTheAttackMode)
{
    AlphaSigma indicator;
    indicator.setBounds (0, 0, 100, 20);

    // Across a width of 100 the glow centre follows 10 + 80 × value.
    const struct { double value; float centre; } cases[] = { { 0.0, 10.0f }, { 0.5, 50.0f }, { 1.0, 90.0f } };

    for (const auto& c : cases)
    {
        indicator.setAttackModeValue (c.value);
        EXPECT_NEAR (indicator.getGlowCentreX(), c.centre, 1.0e-4f) << c.value;
    }

    const ScaledBounds layouts[] = {
        { 1.0f, { 0, 0, 38, 20 } }, { 1.25f, { 0, 0, 48, 25 } }, { 1.5f, { 0, 0, 57, 30 } },
    };

    for (const auto& layout : layouts)
    {
        AlphaSigma sign;
        sign.setScale (layout.scale);
        sign.setBounds (layout.bounds);
        // Integer division: at width 38, third is 12, so the bands are columns 0–12 and 24–36, and
        // columns 36–37 are not sampled.
        const auto third = layout.bounds.getWidth() / 3;

        sign.setAttackModeValue (0.0);
        const auto atAlpha = render (sign, juce::Colour (0xff303030));
        sign.setAttackModeValue (1.0);
        const auto atSigma = render (sign, juce::Colour (0xff303030));

        // At value 0 the left band is brighter, and at value 1 the right band is.
        EXPECT_GT (meanBrightness (atAlpha, 0, third), meanBrightness (atSigma, 0, third)) << layout.scale;
        EXPECT_GT (meanBrightness (atSigma, 2 * third, 3 * third), meanBrightness (atAlpha, 2 * third, 3 * third)) << layout.scale;

        checkSnapshot (atAlpha, layout.bounds.getWidth(), layout.bounds.getHeight(), "alpha_sigma_0_" + scaleName (layout.scale));
        // The sigma image is only saved, not checked.
        writeSnapshot (atSigma, "alpha_sigma_1_" + scaleName (layout.scale));
    }
}

// panel is declared last, so it is built after and destroyed before the scale, meter and labels
// whose pointers setChildren gives it.
class VUBackgroundTest : public ::testing::Test
{
protected:
    VUBackgroundTest()
    {
        panel.setChildren (&scale, &meter, &thd, &limiter);
    }

    GRMeterScaleVU scale;
    GRMeterVU meter;
    juce::Label thd, limiter;
    VUBackground panel;
};

TEST_F (VUBackgroundTest, StartsDimmedWithTheMeterAtOneFifth)
{
    EXPECT_TRUE (panel.isDimmed());
    EXPECT_FLOAT_EQ (panel.getDimLevel(), 1.0f);
    // A dim level of 1 maps the meter and scale to alpha 1 − 0.8 × 1 = 0.2, within one 1/255 step.
    EXPECT_NEAR (scale.getAlpha(), 0.2f, 1.0f / 255.0f);
    EXPECT_NEAR (meter.getAlpha(), 0.2f, 1.0f / 255.0f);
}

TEST_F (VUBackgroundTest, FadesInOverFiftyThreeStepsAndOutAgain)
{
    // The read-outs are hidden first, so their return on the first step can be seen.
    thd.setVisible (false);
    limiter.setVisible (false);
    panel.setDimmed (false);
    panel.startFade();

    // Each step covers 1/12 of the rest: after n steps the level is (11/12)^n, and the step that
    // takes it below 0.01 (n = 53) sets it to 0.
    for (int step = 1; step <= 52; ++step)
    {
        // For example, (11/12)^52 ≈ 0.0108 is still above 0.01, while (11/12)^53 ≈ 0.0099 falls
        // under it.
        panel.timerCallback();
        const auto expected = (float) std::pow (11.0 / 12.0, step);
        ASSERT_NEAR (panel.getDimLevel(), expected, 1.0e-5f) << "step " << step;
        ASSERT_NEAR (meter.getAlpha(), 1.0f - 0.8f * expected, 1.0f / 255.0f) << "step " << step;
        ASSERT_TRUE (thd.isVisible() && limiter.isVisible()) << "the read-outs return on the first step";
    }

    panel.timerCallback();
    EXPECT_EQ (panel.getDimLevel(), 0.0f);
    EXPECT_FLOAT_EQ (scale.getAlpha(), 1.0f);
    EXPECT_TRUE (panel.isFading());
    panel.timerCallback();
    EXPECT_FALSE (panel.isFading()) << "one more tick only stops the timer";

    // A bypass: the read-outs go at once, the meter fades over the steps.
    panel.setDimmed (true);
    panel.startFade();
    panel.timerCallback();
    EXPECT_FALSE (thd.isVisible());
    EXPECT_FALSE (limiter.isVisible());
    // Dimming runs the other way: the first tick gives 1 − 11/12 = 1/12.
    EXPECT_NEAR (panel.getDimLevel(), 1.0f / 12.0f, 1.0e-6f);

    // At most 60 ticks are run, stopping once the fade reports done.
    for (int step = 0; step < 60 && panel.isFading(); ++step)
        panel.timerCallback();

    EXPECT_EQ (panel.getDimLevel(), 1.0f);
    EXPECT_NEAR (meter.getAlpha(), 0.2f, 1.0f / 255.0f);
}

// The meter group as the editor stacks it: panel, scale, meter, at each scale, lit and dimmed.
TEST (VUPanelSnapshots, LitAndDimmedAtEveryScale)
{
    // There are three layouts, each lit and dimmed, making six snapshots.
    for (const auto& layout : meterGroupLayouts)
        for (bool lit : { true, false })
        {
            juce::Component group;
            group.setBounds (layout.panel);

            VUBackground panel;
            GRMeterScaleVU scale;
            GRMeterVU meter;

            for (juce::Component* c : { (juce::Component*) &panel, (juce::Component*) &scale, (juce::Component*) &meter })
            {
                c->setVisible (true);
                // Making all three children of one group lets render(group) paint them stacked as
                // the editor does.
                group.addChildComponent (c);
            }

            panel.setScale (layout.scale);
            panel.setBounds (layout.panel);
            panel.setChildren (&scale, &meter, nullptr, nullptr);

            // The scale and meter span 6 dB and sit at the group's position inside the panel.
            setUpScale (scale, layout, 6.0f, layout.group.getPosition());
            setUpMeter (meter, layout, 6.0f, layout.group.getPosition());
            meter.setChannelValue (0, -2.5f);
            meter.updatePeaks();
            meter.setChannelValue (0, -1.5f);

            if (lit)
            {
                panel.setDimmed (false);

                // 60 ticks cover the 53 fade steps plus the tick that stops the timer.
                for (int step = 0; step < 60; ++step)
                    panel.timerCallback();
            }

            const auto image = render (group);
            checkSnapshot (image, layout.panel.getWidth(), layout.panel.getHeight(),
                           juce::String ("vu_panel_") + (lit ? "lit_" : "dimmed_") + scaleName (layout.scale));

            if (lit)
                EXPECT_GT (countReddish (image, layout.group), 300) << layout.scale;
        }
}

TEST (ControlLabel, FollowsItsControlsNameAlphaAndVisibility)
{
    juce::Slider control;
    control.setName ("THRESHOLD");
    control.setVisible (true);

    ControlLabel caption (control);
    // The caption takes its text from the control's name and keeps an empty name of its own.
    EXPECT_EQ (caption.getText(), "THRESHOLD");
    EXPECT_EQ (caption.getName(), juce::String());

    control.setAlpha (0.5f);
    control.setVisible (false);
    control.setName ("RATIO");
    // syncWithControl brings the caption's alpha, visibility and text in line with the control's
    // current state.
    caption.syncWithControl();

    EXPECT_FLOAT_EQ (caption.getAlpha(), control.getAlpha());
    EXPECT_FALSE (caption.isVisible());
    EXPECT_EQ (caption.getText(), "RATIO");
}

TEST (ControlLabel, SitsAboveItsControlAtEveryScale)
{
    juce::Slider control;
    control.setBounds (100, 200, 60, 60);

    // Worked at 1.25: pad = trunc(13.125) = 13, giving x 87 and width 60 + 26 = 86. The offset
    // above is trunc(31.875) = 31, giving y 169, and the height is trunc(25.625) = 25.
    const struct { float scale; juce::String text; juce::Rectangle<int> expected; } cases[] = {
        // pad = trunc(10.5 s); one line: trunc(25.5 s) above, trunc(20.5 s) high; two: 35.5 and 32.5.
        { 1.0f, "ONE", { 90, 175, 80, 20 } },
        { 1.25f, "ONE", { 87, 169, 86, 25 } },
        { 1.5f, "ONE", { 85, 162, 90, 30 } },
        { 1.0f, "TWO\nLINES", { 90, 165, 80, 32 } },
        { 1.5f, "TWO\nLINES", { 85, 147, 90, 48 } },
    };

    for (const auto& c : cases)
    {
        control.setName (c.text);
        ControlLabel caption (control);
        caption.setScale (c.scale);
        // The caption is placed pad wider than the control on each side and lifted above its top
        // by the scaled offset.
        caption.placeAtControl();
        EXPECT_EQ (caption.getBounds(), c.expected) << c.scale << " " << c.text;
    }
}
