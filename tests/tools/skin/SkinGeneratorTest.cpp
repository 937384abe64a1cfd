// The skin generator draws the committed pictures and outlines again, pixel for pixel, and draws them so
// that the looks' slicing keeps them intact.
#include "ControlArt.h"
#include "PanelArt.h"
#include "SkinCatalogue.h"
#include "SkinLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

const juce::File resourcesFolder (VNL_RESOURCES_DIR);

juce::Image decode (const juce::MemoryBlock& png)
{
    return juce::ImageFileFormat::loadFrom (png.getData(), png.getSize());
}

// Mean brightness of the 5 x 5 pixels round a point (the panel's grain makes single pixels vary).
float meanBrightness (const juce::Image& image, juce::Point<int> centre)
{
    float sum = 0.0f;

    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            sum += image.getPixelAt (centre.x + dx, centre.y + dy).getPerceivedBrightness();

    return sum / 25.0f;
}

// The first pixel where two images differ, as text; empty when they are equal.
juce::String firstDifference (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return "size " + a.getBounds().toString() + " against " + b.getBounds().toString();

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return "pixel " + juce::String (x) + ", " + juce::String (y) + ": " + a.getPixelAt (x, y).toString()
                       + " against " + b.getPixelAt (x, y).toString();

    return {};
}

//==============================================================================
TEST (SkinGenerator, DrawsTheCommittedFilesAgain)
{
    const auto entries = SkinCatalogue::entries (juce::File (VNL_SKIN_FONT_FILE));
    ASSERT_EQ (entries.size(), 40u) << "36 scaled pictures, the knob grain and three outlines";

    for (const auto& entry : entries)
    {
        SCOPED_TRACE (entry.relativePath);
        juce::MemoryBlock committed;
        ASSERT_TRUE (resourcesFolder.getChildFile (entry.relativePath).loadFileAsData (committed)) << "not committed";

        const auto drawn = SkinCatalogue::encode (entry);

        if (entry.makeOutline != nullptr)
        {
            EXPECT_TRUE (drawn == committed) << "the outline changed: run kavor-skin";
        }
        else
        {
            const auto committedImage = decode (committed);
            ASSERT_TRUE (committedImage.isValid());
            EXPECT_EQ (firstDifference (decode (drawn), committedImage), juce::String()) << "the picture changed: run kavor-skin";
        }
    }
}

TEST (SkinGenerator, DrawingTwiceGivesTheSameBytes)
{
    const auto entries = SkinCatalogue::entries (juce::File (VNL_SKIN_FONT_FILE));

    for (const auto& entry : entries)
        if (entry.relativePath.startsWith ("background_100") || entry.relativePath.startsWith ("Knob_Noise"))
            EXPECT_TRUE (SkinCatalogue::encode (entry) == SkinCatalogue::encode (entry)) << entry.relativePath;
}

TEST (SkinGenerator, KeyAndDisplayMiddlesStretchWithoutChange)
{
    // The looks stretch only the part between the caps; every column there must be the same, so that a
    // wider button shows the same key, just longer.
    struct Case { const char* label; juce::Image image; int cap; };

    for (int index = 0; index < SkinScale::count; ++index)
    {
        const SkinScale scale { index };
        const auto cap = ControlArt::capWidth (scale);
        const auto displayCap = (int) (10.5f * scale.factor());

        const Case cases[] =
        {
            { "standard up",   ControlArt::renderButton (ControlArt::ButtonSet::standard, false, scale), cap },
            { "standard down", ControlArt::renderButton (ControlArt::ButtonSet::standard, true, scale),  cap },
            { "grey up",       ControlArt::renderButton (ControlArt::ButtonSet::grey, false, scale),     cap },
            { "grey down",     ControlArt::renderButton (ControlArt::ButtonSet::grey, true, scale),      cap },
            { "bright up",     ControlArt::renderButton (ControlArt::ButtonSet::bright, false, scale),   cap },
            { "bright down",   ControlArt::renderButton (ControlArt::ButtonSet::bright, true, scale),    cap },
            { "big up",        ControlArt::renderBigGreyButton (false, scale),                           cap },
            { "big down",      ControlArt::renderBigGreyButton (true, scale),                            cap },
            { "display",       ControlArt::renderDisplay (scale),                                        displayCap },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.label) + " at " + scale.percent() + " %");
            const auto& image = c.image;
            ASSERT_GT (image.getWidth(), 2 * c.cap);

            for (int x = c.cap + 1; x < image.getWidth() - c.cap; ++x)
                for (int y = 0; y < image.getHeight(); ++y)
                    ASSERT_EQ (image.getPixelAt (x, y), image.getPixelAt (c.cap, y)) << "column " << x << ", row " << y;

            // The caps hold the rounded corners: the very corner is see-through, the edge's middle is not.
            EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 128);
            EXPECT_EQ (image.getPixelAt (0, image.getHeight() / 2).getAlpha(), 255);
        }
    }
}

TEST (SkinGenerator, KnobWellsSitUnderTheKnobs)
{
    // Under a fixed knob's centre the panel is the dark dish; a little left of the tick ring it is the
    // lighter section again. The knob's square comes from the editor's layout rule.
    for (int index = 0; index < SkinScale::count; ++index)
    {
        const SkinScale scale { index };
        const auto background = PanelArt::renderBackground (scale);

        for (const auto& control : SkinLayout::normalLayout())
        {
            if (control.moves || (control.kind != SkinLayout::Kind::largeKnob && control.kind != SkinLayout::Kind::smallKnob))
                continue;

            SCOPED_TRACE (juce::String (control.name) + " at " + scale.percent() + " %");
            const auto square = SkinLayout::knobSquare (SkinLayout::inBackground (control, scale), scale);
            const auto centre = square.getCentre().toInt();
            const auto outside = juce::Point<int> ((int) (square.getX() - 4.0f * scale.factor()), centre.y);

            EXPECT_LT (meanBrightness (background, centre) + 0.01f, meanBrightness (background, outside));
        }
    }
}

TEST (SkinGenerator, EveryControlOfBothLayoutsSitsInASection)
{
    // The panel's sections must hold what the editor shows, whether StereoMode is Sum Diff or not; a
    // knob counts by its tick ring (its square inside the ruler's inset of 3), the rest by its bounds.
    for (int index = 0; index < SkinScale::count; ++index)
    {
        const SkinScale scale { index };
        const auto areas = PanelArt::controlAreas (scale);

        for (const auto& table : { SkinLayout::normalLayout(), SkinLayout::sumDiffChanges() })
        {
            for (const auto& control : table)
            {
                SCOPED_TRACE (juce::String (control.name) + " at " + scale.percent() + " %");
                const auto bounds = SkinLayout::inBackground (control, scale);
                const auto isKnob = control.kind == SkinLayout::Kind::largeKnob || control.kind == SkinLayout::Kind::smallKnob;
                const auto shown = isKnob ? SkinLayout::knobSquare (bounds, scale).reduced (3.0f * scale.factor()) : bounds.toFloat();

                const auto inside = std::any_of (areas.begin(), areas.end(), [&shown] (const auto& area) { return area.contains (shown); });
                EXPECT_TRUE (inside) << shown.toString();
            }
        }
    }
}

} // namespace
