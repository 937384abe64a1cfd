/*
 * Covers the shared font sources: the scalable look's starting state, the two embedded text faces
 * handed out by the shared fonts singleton, and the process-wide icon typeface with its
 * glyph-drawing helper. Glyph tests draw in white onto a transparent 120 × 80 image, then take the
 * bounding box of every pixel with non-zero alpha. Placement, size and clipping are therefore read
 * straight from the output.
 */
#include "framework/editor/lookandfeel/IconFont.h"
#include "framework/editor/lookandfeel/ScalableLookAndFeel.h"
#include "framework/editor/lookandfeel/SharedFonts.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    /** The bounding box of the pixels a drawing touched; empty when it touched none. */
    juce::Rectangle<int> drawnArea (const juce::Image& image)
    {
        // Starts empty; the first touched pixel seeds a 1 × 1 rectangle and each later one is
        // unioned in, scanning row by row.
        juce::Rectangle<int> area;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                          : area.getUnion ({ x, y, 1, 1 });

        return area;
    }

    juce::Image drawGlyph (int codePoint, float height, juce::Rectangle<float> area)
    {
        // Cleared to transparent, so any alpha afterwards comes from the glyph.
        juce::Image image (juce::Image::ARGB, 120, 80, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        drawIconGlyph (g, codePoint, height, area);
        return image;
    }
}

TEST (ScalableLookAndFeel, StartsAtScaleOneWithTheDefaultV4Colours)
{
    juce::ScalableLookAndFeel look;
    juce::LookAndFeel_V4 reference;

    EXPECT_EQ (look.scale, 1.0f);
    // The three colour ids sample the palette against a stock V4 look.
    for (int id : { (int) juce::ResizableWindow::backgroundColourId, (int) juce::TextButton::buttonColourId,
                    (int) juce::Slider::thumbColourId })
        EXPECT_EQ (look.findColour (id), reference.findColour (id)) << id;

    look.scale = 1.25f;   // the owner's to set; nothing checks it
    EXPECT_EQ (look.scale, 1.25f);
}

TEST (SharedFonts, FontsComeFromTheTwoEmbeddedFacesAtTheAskedHeight)
{
    auto* fonts = SharedFonts::getInstance();
    ASSERT_NE (fonts, nullptr);

    const auto regular = fonts->getRegularFont (14.0f);
    const auto semiBold = fonts->getSemiBoldFont (21.0f);
    // Fonts share the singleton's typeface pointers, so both faces are compared by identity.
    EXPECT_EQ (regular.getTypefacePtr(), fonts->regularTypeface);
    EXPECT_EQ (semiBold.getTypefacePtr(), fonts->semiBoldTypeface);
    EXPECT_EQ (regular.getHeight(), 14.0f);
    EXPECT_EQ (semiBold.getHeight(), 21.0f);
    EXPECT_TRUE (regular.getTypefaceName().containsIgnoreCase ("Open Sans"));

    EXPECT_FLOAT_EQ (fonts->getRegularFont (0.0f).getHeight(), 0.1f) << "JUCE's lower limit";
}

TEST (IconFont, OneTypefaceForTheProcessEvenWhenTwoThreadsAskAtOnce)
{
    juce::Typeface::Ptr fromThread;
    // The worker thread and the main thread call getTypeface at the same time, and both must
    // receive the same pointer; a third call afterwards must return it too.
    std::thread other ([&] { fromThread = IconFont::getTypeface(); });
    const auto here = IconFont::getTypeface();
    other.join();

    ASSERT_NE (here, nullptr);
    EXPECT_EQ (here, fromThread);
    EXPECT_EQ (IconFont::getTypeface(), here);
    EXPECT_TRUE (here->getName().containsIgnoreCase ("FontAwesome"));
}

TEST (IconFont, EveryGlyphTheToolbarUsesHasAnOutline)
{
    const int codePoints[] = { IconFont::tick, IconFont::close, IconFont::gear, IconFont::arrowLeft, IconFont::arrowRight,
                               IconFont::arrowUp, IconFont::arrowDown, IconFont::question, IconFont::caretDown,
                               IconFont::caretUp, IconFont::productPage };

    // Each code point must produce at least one non-transparent pixel at height 40; a failure
    // prints the code point in hex.
    for (auto codePoint : codePoints)
        EXPECT_FALSE (drawnArea (drawGlyph (codePoint, 40.0f, { 0.0f, 0.0f, 120.0f, 80.0f })).isEmpty())
            << std::hex << codePoint;
}

TEST (IconFont, AGlyphIsCentredOnItsRectangle)
{
    const juce::Rectangle<float> area (10.0f, 5.0f, 100.0f, 70.0f);
    const auto drawn = drawnArea (drawGlyph (IconFont::gear, 40.0f, area));

    ASSERT_FALSE (drawn.isEmpty());
    // The horizontal centre must be within 2 px, the vertical within a looser 6 px, and the ink
    // must be at most 41 px tall at height 40.
    EXPECT_NEAR (drawn.toFloat().getCentreX(), area.getCentreX(), 2.0);
    EXPECT_NEAR (drawn.toFloat().getCentreY(), area.getCentreY(), 6.0) << "the line box is centred, not the ink";
    EXPECT_LE (drawn.getHeight(), 41);
}

TEST (IconFont, AGlyphTooWideForItsRectangleDrawsNothing)
{
    const auto wide = drawnArea (drawGlyph (IconFont::gear, 40.0f, { 0.0f, 0.0f, 120.0f, 80.0f }));
    ASSERT_GT (wide.getWidth(), 10);

    // A rectangle 4 px narrower than the ink must leave the image fully transparent, so the glyph
    // is neither clipped nor shrunk to fit.
    const auto narrow = (float) wide.getWidth() - 4.0f;
    EXPECT_TRUE (drawnArea (drawGlyph (IconFont::gear, 40.0f, { 0.0f, 0.0f, narrow, 80.0f })).isEmpty());
}

TEST (IconFont, TheIconFontStaysSetAfterDrawing)
{
    juce::Image image (juce::Image::ARGB, 60, 60, true);
    juce::Graphics g (image);
    drawIconGlyph (g, IconFont::tick, 17.0f, { 0.0f, 0.0f, 60.0f, 60.0f });

    // The icon typeface and the requested height remain on the Graphics after the call, so callers
    // must set their own font before drawing text.
    EXPECT_EQ (g.getCurrentFont().getTypefacePtr(), IconFont::getTypeface());
    EXPECT_EQ (g.getCurrentFont().getHeight(), 17.0f);
}
