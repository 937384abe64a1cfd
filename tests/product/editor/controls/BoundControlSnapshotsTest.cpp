// Renders the controls at the three UI scales into PNG files in the build folder, for a person to
// look at (ruler, ring and combo text where they belong), and checks them loosely.

#include "ControlTestSupport.h"
#include "framework/editor/lookandfeel/LookTestSupport.h"

#include "product/editor/controls/BetterSlider.h"
#include "product/editor/controls/ComboSlider.h"
#include "product/editor/controls/RotaryVUSlider.h"

using namespace controltest;

namespace
{
    int scaled (float length, float scale)
    {
        return (int) std::floor (length * scale + 0.5f);
    }

    /** A dark panel holding one control of each kind, laid out at a scale. */
    class Panel : public juce::Component
    {
    public:
        explicit Panel (float s)
        {
            mix = makeMix();
            quality = makeQuality();

            for (auto* knob : { (BetterSlider*) &ruled, (BetterSlider*) &ringed })
            {
                knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
                knob->setTextBoxStyle (juce::Slider::TextBoxBelow, false, scaled (64.0f, s), 2 * scaled (11.5f, s));
                knob->attachParameter (mix.get(), 0);
                knob->showRulerIfRotary();
                knob->getRuler().setTickCount (48);
                knob->getRuler().setInset (3.0f);
                knob->getRuler().setDefaultPosition (0.25f);
                knob->setValueSnapped (0.6, juce::dontSendNotification);
                addAndMakeVisible (knob);
            }

            ringed.getRuler().setTickCount (32);
            ringed.getRuler().setShadingMode (1);
            ringed.setRingColour (juce::Colour (0xffe0a030));
            ringed.setRingThickness (0.58f);
            ringed.setRingInset (1.0f);
            ringed.setVuRange (0.15f, 0.55f);

            bar.setSliderStyle (juce::Slider::LinearBarVertical);
            bar.setTextBoxStyle (juce::Slider::TextBoxAbove, false, scaled (64.0f, s), 2 * scaled (11.5f, s));
            bar.attachParameter (mix.get(), 0);
            bar.setValueSnapped (0.4, juce::dontSendNotification);
            addAndMakeVisible (bar);

            combo.addItemList ({ "Live", "Eco", "Precise", "Insane" }, 1);
            combo.setSelectedItemIndex (2, juce::dontSendNotification);
            addAndMakeVisible (combo);

            for (auto* slider : { (BetterSlider*) &ruled, (BetterSlider*) &ringed, &bar })
                slider->setUiScale (s);

            setSize (scaled (360.0f, s), scaled (130.0f, s));
            const auto knobHeight = scaled (80.0f, s) + 2 * scaled (11.5f, s);
            ruled.setBounds (scaled (10.0f, s), scaled (10.0f, s), scaled (80.0f, s), knobHeight);
            ringed.setBounds (scaled (100.0f, s), scaled (10.0f, s), scaled (80.0f, s), knobHeight);
            bar.setBounds (scaled (190.0f, s), scaled (10.0f, s), scaled (40.0f, s), scaled (100.0f, s));
            combo.setBounds (scaled (240.0f, s), scaled (40.0f, s), scaled (110.0f, s), scaled (24.0f, s));
        }

        void paint (juce::Graphics& g) override   { g.fillAll (juce::Colour (0xff2a2d31)); }

        std::unique_ptr<Parameter> mix, quality;
        BetterSlider ruled { "Ruled" };
        RotaryVUSlider ringed;
        BetterSlider bar { "Bar" };
        ComboSlider combo;
    };

    /** Pixels in an area whose colour matches. */
    template <typename Match>
    int countPixels (const juce::Image& image, juce::Rectangle<int> area, Match&& match)
    {
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (match (image.getPixelAt (x, y)))
                    ++count;

        return count;
    }
}

class BoundControlSnapshots : public ::testing::TestWithParam<float> {};

TEST_P (BoundControlSnapshots, RulerRingAndComboTextAreWhereTheyBelong)
{
    const auto s = GetParam();
    Panel panel (s);
    const auto image = panel.createComponentSnapshot (panel.getLocalBounds());
    LookTestSupport::writePng (image, juce::File (KAVOR_CONTROL_SNAPSHOT_DIR), "controls_" + juce::String (juce::roundToInt (s * 100.0f)));

    EXPECT_EQ (image.getWidth(), scaled (360.0f, s));
    EXPECT_EQ (image.getHeight(), scaled (130.0f, s));

    // The ruler's ticks: light pixels in the outer band of the ruled knob's square, above its
    // text box; its lower gap (below the centre, between the end marks) stays dark.
    auto ruler = panel.ruled.getRuler().getBoundsInParent() + panel.ruled.getPosition();
    const auto light = [] (juce::Colour c) { return c.getBrightness() > 0.6f && c.getSaturation() < 0.2f; };
    EXPECT_GT (countPixels (image, ruler.removeFromTop (ruler.getHeight() / 4), light), 10);
    const auto gap = juce::Rectangle<int> (ruler.getCentreX() - 2, ruler.getBottom() - scaled (4.0f, s), 4, scaled (4.0f, s));
    EXPECT_EQ (countPixels (image, gap, light), 0);

    // The level ring: its colour on the left of the ringed knob (0.15 .. 0.55 runs from lower
    // left over the top), not on its right below the centre.
    const auto ringed = panel.ringed.getBounds();
    const auto amber = [] (juce::Colour c) { return c.getRed() > 180 && c.getGreen() > 120 && c.getBlue() < 90; };
    EXPECT_GT (countPixels (image, ringed.withWidth (ringed.getWidth() / 2), amber), 20);
    EXPECT_EQ (countPixels (image, juce::Rectangle<int> (ringed.getCentreX() + 5, ringed.getY() + scaled (45.0f, s),
                                                          ringed.getWidth() / 2 - 5, scaled (35.0f, s)),
                            amber), 0);

    // The text boxes and the combo show text: bright glyph pixels inside them.
    const auto text = [] (juce::Colour c) { return c.getBrightness() > 0.7f; };
    const auto knobText = panel.ruled.getBounds().removeFromBottom (2 * scaled (11.5f, s));
    EXPECT_GT (countPixels (image, knobText, text), 10);
    EXPECT_GT (countPixels (image, panel.combo.getBounds().withTrimmedRight (scaled (24.0f, s)), text), 10);
}

INSTANTIATE_TEST_SUITE_P (ThreeScales, BoundControlSnapshots, ::testing::ValuesIn (scales),
                          [] (const auto& info) { return "Scale" + std::to_string (juce::roundToInt (info.param * 100.0f)); });
