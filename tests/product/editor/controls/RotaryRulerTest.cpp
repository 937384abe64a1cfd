// The tick ring: where its square goes, how many ticks and marks it draws and where, and its
// shading, read back from what it paints.

#include "ControlTestSupport.h"

#include "product/editor/controls/RotaryRuler.h"

#include <cmath>

using namespace controltest;

namespace
{
    /** The ruler painted on a transparent image, ticks opaque white, shadows invisible. */
    juce::Image paintRuler (RotaryRuler& ruler)
    {
        ruler.setTickColours (juce::Colours::white, juce::Colours::transparentBlack);
        juce::Image image (juce::Image::ARGB, ruler.getWidth(), ruler.getHeight(), true);
        juce::Graphics g (image);
        ruler.paint (g);
        return image;
    }

    /** Opacity at an angle (degrees, 0 up, clockwise) and radius around the image's centre. */
    int alphaAt (const juce::Image& image, float degrees, float radius)
    {
        const auto a = juce::degreesToRadians (degrees);
        const auto cx = (float) image.getWidth() * 0.5f;
        const auto cy = (float) image.getHeight() * 0.5f;
        const auto x = juce::roundToInt (cx + radius * std::sin (a) - 0.5f);
        const auto y = juce::roundToInt (cy - radius * std::cos (a) - 0.5f);
        return image.getPixelAt (x, y).getAlpha();
    }

    /** The centres (degrees) of the lit runs met going once round a circle. */
    std::vector<float> litRuns (const juce::Image& image, float radius)
    {
        std::vector<float> centres;
        float runStart = 0.0f;
        bool inRun = false;

        for (int i = 0; i <= 3600; ++i)
        {
            const auto degrees = -180.0f + (float) i * 0.1f;
            const auto lit = alphaAt (image, degrees, radius) > 100;

            if (lit && ! inRun)
                runStart = degrees;
            else if (! lit && inRun)
                centres.push_back ((runStart + degrees - 0.1f) * 0.5f);

            inRun = lit;
        }

        return centres;
    }
}

TEST (RotaryRulerTest, TheRingsSquareSitsAtTheTopCentredAcrossAWideComponent)
{
    struct AreaCase { const char* name; int w, h; float inset, scale; juce::Rectangle<float> expected; };

    // x0 = (w - h + 0.5) / 2 when wider than high; the inset is scaled.
    const AreaCase cases[] =
    {
        { "wider than high", 100, 80, 0.0f, 1.0f, { 10.25f, 0.0f, 80.0f, 80.0f } },
        { "higher than wide: top left", 80, 100, 0.0f, 1.0f, { 0.0f, 0.0f, 80.0f, 80.0f } },
        { "square", 60, 60, 0.0f, 1.0f, { 0.0f, 0.0f, 60.0f, 60.0f } },
        { "inset at 150 %", 100, 80, 3.0f, 1.5f, { 14.75f, 4.5f, 71.0f, 71.0f } },
        { "inset at 125 %", 60, 60, 3.0f, 1.25f, { 3.75f, 3.75f, 52.5f, 52.5f } },
        { "inset larger than the square", 4, 4, 3.0f, 1.0f, { 3.0f, 3.0f, 0.0f, 0.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RotaryRuler ruler;
        ruler.setInset (c.inset);
        ruler.setScale (c.scale);
        ruler.setSize (c.w, c.h);
        EXPECT_EQ (ruler.getDrawArea(), c.expected);
    }
}

TEST (RotaryRulerTest, ItDrawsOneTickMoreThanItsIntervalsBetweenItsEndMarks)
{
    for (const auto count : { 4, 32, 40, 48 })
    {
        SCOPED_TRACE (count);
        RotaryRuler ruler;
        ruler.setSize (200, 200);
        ruler.setTickCount (count);
        ruler.setShadingMode (2);   // uniform: the faded side would drop below the threshold
        const auto image = paintRuler (ruler);

        // Radius 95 lies in the ticks' band (90.4 .. 100).
        const auto runs = litRuns (image, 95.0f);
        ASSERT_EQ ((int) runs.size(), count + 1);
        EXPECT_NEAR (runs.front(), -132.0f, 0.3f);
        EXPECT_NEAR (runs.back(), 132.0f, 0.3f);

        for (int i = 0; i <= count; ++i)
            EXPECT_NEAR (runs[(size_t) i], -132.0f + 264.0f * (float) i / (float) count, 0.5f);
    }
}

TEST (RotaryRulerTest, TheDefaultMarkAppearsOnlyAboveZeroAndAtOneCoincidesWithTheLastTick)
{
    struct MarkCase { const char* name; float defaultPosition; std::vector<float> marks; };

    // Marks reach in to 0.88 of the grown square (radius 100.5 x 0.88 = 88.4), ticks only to
    // 90.4: at radius 89.4 only marks are lit. Default d sits at -132 + 264 d degrees.
    const MarkCase cases[] =
    {
        { "none set", -1.0f, { -132.0f, 132.0f } },
        { "zero: none", 0.0f, { -132.0f, 132.0f } },
        { "a quarter", 0.25f, { -132.0f, -66.0f, 132.0f } },
        { "between two ticks", 0.625f, { -132.0f, 33.0f, 132.0f } },
        { "one: on the last tick", 1.0f, { -132.0f, 132.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RotaryRuler ruler;
        ruler.setSize (200, 200);
        ruler.setTickCount (4);
        ruler.setShadingMode (2);
        ruler.setDefaultPosition (c.defaultPosition);

        const auto runs = litRuns (paintRuler (ruler), 89.4f);

        ASSERT_EQ (runs.size(), c.marks.size());

        for (size_t i = 0; i < runs.size(); ++i)
            EXPECT_NEAR (runs[i], c.marks[i], 0.3f);
    }
}

TEST (RotaryRulerTest, NoTicksOrNoRoomDrawsNothing)
{
    // A tick count of 0 would space the ticks by a division by zero; an empty square has nothing
    // to draw in.
    struct EmptyCase { const char* name; int w, h, ticks; };
    const EmptyCase cases[] = { { "no ticks", 200, 200, 0 }, { "negative tick count", 200, 200, -3 }, { "no room", 200, 0, 48 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RotaryRuler ruler;
        ruler.setSize (c.w, c.h);
        ruler.setTickCount (c.ticks);
        juce::Image image (juce::Image::ARGB, 200, 200, true);
        juce::Graphics g (image);
        ruler.paint (g);
        EXPECT_TRUE (litRuns (image, 95.0f).empty());
        EXPECT_TRUE (litRuns (image, 50.0f).empty());
    }
}

TEST (RotaryRulerTest, SmallRingsGetRelativelyWiderTicks)
{
    // The base width b (radians) follows the unscaled size of the square: 0.0644 below 60
    // pixels, 0.0552 below 80, else 0.046; a tick spans 0.8 b. A 240-pixel ruler drawn at
    // different scales has unscaled sizes on either side of each threshold.
    struct WidthCase { float scale; float b; };
    const WidthCase cases[] =
    {
        { 4.8f, 0.0644f },   // 50 unscaled
        { 4.0f, 0.0552f },   // 60: not below 60
        { 3.2f, 0.0552f },   // 75
        { 3.0f, 0.046f },    // 80: not below 80
        { 2.0f, 0.046f },    // 120
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        RotaryRuler ruler;
        ruler.setScale (c.scale);
        ruler.setSize (240, 240);
        ruler.setTickCount (4);
        ruler.setShadingMode (2);
        const auto image = paintRuler (ruler);

        // The coverage summed across the tick at 12 o'clock, in the ticks' band, is its width.
        const auto radius = 114.0f;
        auto covered = 0.0f;

        for (int i = -100; i <= 100; ++i)
            covered += (float) alphaAt (image, (float) i * 0.05f, radius) / 255.0f * 0.05f;

        EXPECT_NEAR (covered, juce::radiansToDegrees (0.8f * c.b), 0.12f);
    }
}

TEST (RotaryRulerTest, ShadingLightsOneSideOrNeither)
{
    struct ShadeCase { const char* name; int mode; int leftOverRight; };   // sign of left - right
    const ShadeCase cases[] =
    {
        { "light side left", 0, 1 },
        { "light side right", 1, -1 },
        { "uniform", 7, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RotaryRuler ruler;
        ruler.setSize (200, 200);
        ruler.setTickCount (4);
        ruler.setShadingMode (c.mode);
        const auto image = paintRuler (ruler);

        // The ticks at -66 and +66 degrees, in the middle of their band.
        const auto left = alphaAt (image, -66.0f, 95.0f);
        const auto right = alphaAt (image, 66.0f, 95.0f);
        EXPECT_GT (left + right, 0);

        if (c.leftOverRight == 0)
            EXPECT_EQ (left, right);
        else
            EXPECT_GT ((left - right) * c.leftOverRight, 60) << left << " vs " << right;
    }
}
