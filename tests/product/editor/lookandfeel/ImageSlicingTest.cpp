#include "product/editor/lookandfeel/ImageSlicing.h"
#include "product/editor/lookandfeel/SkinImages.h"

#include <gtest/gtest.h>

// The slices are worked out by hand from the button and display designs: caps keep their pixels,
// the middle stretches, and pieces that would be empty are not drawn.

namespace
{
    using R = juce::Rectangle<int>;

    struct SliceCase
    {
        const char* name;
        int imageWidth, imageHeight;
        R dest;
        ImageBorders borders;
        std::vector<SlicePart> expected;
    };

    std::string describe (const SlicePart& part)
    {
        return (part.source.toString() + " -> " + part.destination.toString()).toStdString();
    }

    template <size_t n>
    void expectParts (const SliceCase& c, const std::array<SlicePart, n>& parts)
    {
        ASSERT_EQ (parts.size(), c.expected.size()) << c.name;

        for (size_t i = 0; i < n; ++i)
        {
            EXPECT_EQ (parts[i].source, c.expected[i].source) << c.name << " piece " << i << ": " << describe (parts[i]);
            EXPECT_EQ (parts[i].destination, c.expected[i].destination) << c.name << " piece " << i << ": " << describe (parts[i]);
        }
    }
}

TEST (ThreeSliceParts, FollowTheDesigns)
{
    const SliceCase cases[] = {
        // A 60 x 40 option button at 100 %: 10-pixel caps, a 40-pixel middle from 36 source pixels,
        // all at the picture's own 29-pixel height at the top.
        { "toggle 60x40 at 100 %", 56, 29, { 0, 0, 60, 40 }, { 10, 0, 10, 0 },
          { { R (0, 0, 10, 29), R (0, 0, 10, 29) }, { R (10, 0, 36, 29), R (10, 0, 40, 29) }, { R (46, 0, 10, 29), R (50, 0, 10, 29) } } },
        // At 150 % the picture is 84 x 44 with 15-pixel caps; the destination may start anywhere.
        { "toggle 90x50 at 150 % offset", 84, 44, { 5, 7, 90, 50 }, { 15, 0, 15, 0 },
          { { R (0, 0, 15, 44), R (5, 7, 15, 44) }, { R (15, 0, 54, 44), R (20, 7, 60, 44) }, { R (69, 0, 15, 44), R (80, 7, 15, 44) } } },
        // The display at 100 %: 55 x 21 with trunc (10.5) = 10-pixel caps over a 50 x 20 box.
        { "display 50x20 at 100 %", 55, 21, { 0, 0, 50, 20 }, { 10, 4, 10, 4 },
          { { R (0, 0, 10, 21), R (0, 0, 10, 21) }, { R (10, 0, 35, 21), R (10, 0, 30, 21) }, { R (45, 0, 10, 21), R (40, 0, 10, 21) } } },
    };

    for (const auto& c : cases)
        expectParts (c, threeSliceParts (c.imageWidth, c.imageHeight, c.dest, c.borders));
}

TEST (NineSliceParts, FollowTheDesigns)
{
    const SliceCase cases[] = {
        // The big button at 150 %: 84 x 74 with 15-pixel borders on all sides, over a 90 x 80 button.
        { "big button 90x80 at 150 %", 84, 74, { 0, 0, 90, 80 }, { 15, 15, 15, 15 },
          { { R (0, 0, 15, 15), R (0, 0, 15, 15) }, { R (15, 0, 54, 15), R (15, 0, 60, 15) }, { R (69, 0, 15, 15), R (75, 0, 15, 15) },
            { R (0, 15, 15, 44), R (0, 15, 15, 50) }, { R (15, 15, 54, 44), R (15, 15, 60, 50) }, { R (69, 15, 15, 44), R (75, 15, 15, 50) },
            { R (0, 59, 15, 15), R (0, 65, 15, 15) }, { R (15, 59, 54, 15), R (15, 65, 60, 15) }, { R (69, 59, 15, 15), R (75, 65, 15, 15) } } },
        // An editable value at 125 %: the 68 x 26 display with borders 13 and 5, stretched over 70 x 30.
        { "display 70x30 at 125 %", 68, 26, { 2, 3, 70, 30 }, { 13, 5, 13, 5 },
          { { R (0, 0, 13, 5), R (2, 3, 13, 5) }, { R (13, 0, 42, 5), R (15, 3, 44, 5) }, { R (55, 0, 13, 5), R (59, 3, 13, 5) },
            { R (0, 5, 13, 16), R (2, 8, 13, 20) }, { R (13, 5, 42, 16), R (15, 8, 44, 20) }, { R (55, 5, 13, 16), R (59, 8, 13, 20) },
            { R (0, 21, 13, 5), R (2, 28, 13, 5) }, { R (13, 21, 42, 5), R (15, 28, 44, 5) }, { R (55, 21, 13, 5), R (59, 28, 13, 5) } } },
        // Lower than its two borders: the middle row gets height 0 instead of a negative one.
        { "big button 56x15 at 100 %", 56, 49, { 0, 0, 56, 15 }, { 10, 10, 10, 10 },
          { { R (0, 0, 10, 10), R (0, 0, 10, 10) }, { R (10, 0, 36, 10), R (10, 0, 36, 10) }, { R (46, 0, 10, 10), R (46, 0, 10, 10) },
            { R (0, 10, 10, 29), R (0, 10, 10, 0) }, { R (10, 10, 36, 29), R (10, 10, 36, 0) }, { R (46, 10, 10, 29), R (46, 10, 10, 0) },
            { R (0, 39, 10, 10), R (0, 5, 10, 10) }, { R (10, 39, 36, 10), R (10, 5, 36, 10) }, { R (46, 39, 10, 10), R (46, 5, 10, 10) } } },
    };

    for (const auto& c : cases)
        expectParts (c, nineSliceParts (c.imageWidth, c.imageHeight, c.dest, c.borders));
}

TEST (SliceParts, EmptyOrNegativePiecesAreNotDrawn)
{
    // A button 15 pixels wide cannot hold two 10-pixel caps: its middle is -5 wide.
    const auto narrow = threeSliceParts (56, 29, { 0, 0, 15, 29 }, { 10, 0, 10, 0 });
    EXPECT_TRUE (isDrawable (narrow[0]));
    EXPECT_FALSE (isDrawable (narrow[1]));
    EXPECT_TRUE (isDrawable (narrow[2]));

    // Exactly as wide as the caps: a zero-wide middle.
    EXPECT_FALSE (isDrawable (threeSliceParts (56, 29, { 0, 0, 20, 29 }, { 10, 0, 10, 0 })[1]));

    // The middle row of a button lower than its borders.
    const auto low = nineSliceParts (56, 49, { 0, 0, 56, 15 }, { 10, 10, 10, 10 });

    for (size_t i = 3; i < 6; ++i)
        EXPECT_FALSE (isDrawable (low[i])) << "middle row piece " << i;

    // An undecodable image has size 0: every source is empty.
    for (const auto& part : threeSliceParts (0, 0, { 0, 0, 60, 29 }, { 10, 0, 10, 0 }))
        EXPECT_FALSE (isDrawable (part));
}

TEST (SliceParts, DrawingSkipsEmptyPiecesAndKeepsTheCaps)
{
    // A 4 x 1 picture: red, green, green, blue; caps of 1 pixel.
    juce::Image picture (juce::Image::ARGB, 4, 1, true);
    picture.setPixelAt (0, 0, juce::Colours::red);
    picture.setPixelAt (1, 0, juce::Colours::lime);
    picture.setPixelAt (2, 0, juce::Colours::lime);
    picture.setPixelAt (3, 0, juce::Colours::blue);

    juce::Image canvas (juce::Image::ARGB, 10, 3, true);
    {
        juce::Graphics g (canvas);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        drawSliceParts (g, picture, threeSliceParts (4, 1, { 0, 0, 10, 3 }, { 1, 0, 1, 0 }));
    }

    EXPECT_EQ (canvas.getPixelAt (0, 0).getARGB(), juce::Colours::red.getARGB());
    EXPECT_EQ (canvas.getPixelAt (5, 0).getARGB(), juce::Colours::lime.getARGB());
    EXPECT_EQ (canvas.getPixelAt (9, 0).getARGB(), juce::Colours::blue.getARGB());
    EXPECT_EQ (canvas.getPixelAt (5, 1).getAlpha(), 0) << "three slices keep the picture's own height";

    // Narrower than both caps: the caps overlap, nothing is stretched over the negative middle.
    juce::Image narrow (juce::Image::ARGB, 10, 1, true);
    {
        juce::Graphics g (narrow);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        drawSliceParts (g, picture, threeSliceParts (4, 1, { 0, 0, 1, 1 }, { 1, 0, 1, 0 }));
    }

    EXPECT_EQ (narrow.getPixelAt (0, 0).getARGB(), juce::Colours::blue.getARGB()) << "the right cap lands on the left one";

    for (int x = 1; x < 10; ++x)
        EXPECT_EQ (narrow.getPixelAt (x, 0).getAlpha(), 0) << "column " << x;
}

//==============================================================================
TEST (ImageForScale, OnlyExactScalesGetTheirOwnImages)
{
    const struct
    {
        float scale;
        ImageScale expected;
        int border;
    } cases[] = {
        { 1.0f, ImageScale::percent100, 10 },  { 1.25f, ImageScale::percent125, 13 }, { 1.5f, ImageScale::percent150, 15 },
        { 1.1f, ImageScale::percent100, 10 },  { 1.2499f, ImageScale::percent100, 10 }, { 1.2501f, ImageScale::percent100, 10 },
        { 1.4999f, ImageScale::percent100, 10 }, { 2.0f, ImageScale::percent100, 10 }, { 0.5f, ImageScale::percent100, 10 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (imageForScale (c.scale), c.expected) << "scale " << c.scale;
        EXPECT_EQ (buttonBorderFor (imageForScale (c.scale)), c.border) << "scale " << c.scale;
    }
}

TEST (ImageForScale, EachKindDecodesAtItsDesignedSizes)
{
    const ImageScale sizes[] = { ImageScale::percent100, ImageScale::percent125, ImageScale::percent150 };
    const int buttonWidths[] = { 56, 70, 84 };
    const int buttonHeights[] = { 29, 36, 44 };
    const int bigHeights[] = { 49, 61, 74 };
    const int displayWidths[] = { 55, 68, 82 };
    const int displayHeights[] = { 21, 26, 31 };

    for (int i = 0; i < 3; ++i)
    {
        for (auto kind : { ButtonKind::standard, ButtonKind::grey, ButtonKind::bright, ButtonKind::bigGrey })
        {
            const auto images = buttonImagesFor (kind, sizes[i]);
            const auto height = kind == ButtonKind::bigGrey ? bigHeights[i] : buttonHeights[i];

            for (const auto& image : { images.up.load(), images.down.load() })
            {
                EXPECT_EQ (image.getWidth(), buttonWidths[i]) << "kind " << (int) kind << " size " << i;
                EXPECT_EQ (image.getHeight(), height) << "kind " << (int) kind << " size " << i;
            }

            EXPECT_NE (images.up.data, images.down.data) << "up and down differ";
        }

        const auto display = displayImageFor (sizes[i]).load();
        EXPECT_EQ (display.getWidth(), displayWidths[i]);
        EXPECT_EQ (display.getHeight(), displayHeights[i]);
    }

    // The image cache hands out the one decoded picture every time.
    const auto image = buttonImagesFor (ButtonKind::standard, ImageScale::percent100).up;
    EXPECT_EQ (image.load().getPixelData(), image.load().getPixelData());
}

TEST (SliceParts, AnImageThatCannotBeDecodedDrawsNothing)
{
    static const char notAPicture[] = "definitely not a PNG";
    juce::Image canvas (juce::Image::ARGB, 60, 50, true);
    {
        juce::Graphics g (canvas);
        drawThreeSliceImage (g, notAPicture, (int) sizeof (notAPicture), { 0, 0, 60, 50 }, { 10, 0, 10, 0 });
        drawNineSliceImage (g, notAPicture, (int) sizeof (notAPicture), { 0, 0, 60, 50 }, { 10, 10, 10, 10 });
        drawThreeSliceImage (g, nullptr, 0, { 0, 0, 60, 50 }, { 10, 0, 10, 0 });
    }

    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ (canvas.getPixelAt (x, y).getAlpha(), 0) << x << "," << y;
}
