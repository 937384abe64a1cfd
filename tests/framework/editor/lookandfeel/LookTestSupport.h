#pragma once

#include "framework/editor/lookandfeel/SharedFonts.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace LookTestSupport
{
    /** The three UI scales the editor offers. */
    inline constexpr float scales[] = { 1.0f, 1.25f, 1.5f };

    inline juce::Typeface* regular()
    {
        return SharedFonts::getInstance()->regularTypeface.get();
    }

    inline juce::Typeface* semiBold()
    {
        return SharedFonts::getInstance()->semiBoldTypeface.get();
    }

    /** An image filled with one colour, to draw on. */
    inline juce::Image makeCanvas (int width, int height, juce::Colour background = juce::Colours::white)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics (image).fillAll (background);
        return image;
    }

    /** Distinct colours in the image, up to a limit. */
    inline int countColours (const juce::Image& image, int limit = 16)
    {
        juce::Array<juce::uint32> seen;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                seen.addIfNotAlreadyThere (image.getPixelAt (x, y).getARGB());

                if (seen.size() >= limit)
                    return limit;
            }

        return seen.size();
    }

    /** The leftmost column holding a pixel darker than the threshold, or -1. */
    inline int leftmostDarkColumn (const juce::Image& image, juce::uint8 threshold)
    {
        for (int x = 0; x < image.getWidth(); ++x)
            for (int y = 0; y < image.getHeight(); ++y)
                if (image.getPixelAt (x, y).getBrightness() * 255.0f < (float) threshold)
                    return x;

        return -1;
    }

    /** The darkest grey level (0..255, by brightness) in a rectangle of the image. */
    inline float darkest (const juce::Image& image, juce::Rectangle<int> area)
    {
        float level = 255.0f;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                level = juce::jmin (level, image.getPixelAt (x, y).getBrightness() * 255.0f);

        return level;
    }

    /** Writes an image as <folder>/<name>.png, replacing an older file. */
    inline void writePng (const juce::Image& image, const juce::File& folder, const juce::String& name)
    {
        folder.createDirectory();
        const auto file = folder.getChildFile (name + ".png");
        file.deleteFile();

        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk()) << file.getFullPathName();
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
    }

    inline juce::String scaleName (float scale)
    {
        return juce::String (juce::roundToInt (scale * 100.0f));
    }

    /** A loose check of a rendered look (the right size, not one flat colour), then its PNG. */
    inline void checkSnapshot (const juce::Image& image, int width, int height, const juce::File& folder, const juce::String& name)
    {
        EXPECT_EQ (image.getWidth(), width) << name;
        EXPECT_EQ (image.getHeight(), height) << name;
        EXPECT_GE (countColours (image), 8) << name << ": more than a flat fill";
        writePng (image, folder, name);
    }
}
