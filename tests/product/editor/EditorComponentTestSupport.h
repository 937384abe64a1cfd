#pragma once

#include "framework/editor/lookandfeel/LookTestSupport.h"
#include "product/editor/meters/GRMeterScaleVU.h"
#include "product/editor/meters/GRMeterVU.h"
#include "product/editor/meters/MeterColours.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Helpers for the product editor's drawn components: rendering into an image, PNG snapshots in
// the build folder for a person to look at, and synthetic mouse input.
namespace EditorComponentTestSupport
{
    using LookTestSupport::scales;
    using LookTestSupport::countColours;
    using LookTestSupport::scaleName;

    /** The component and its children painted into an image of its size (no display needed). */
    inline juce::Image render (juce::Component& component, juce::Colour background = juce::Colours::transparentBlack)
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
        juce::Graphics g (image);
        g.fillAll (background);
        component.paintEntireComponent (g, false);
        return image;
    }

    inline void writeSnapshot (const juce::Image& image, const juce::String& name)
    {
        LookTestSupport::writePng (image, juce::File (KAVOR_EDITOR_SNAPSHOT_DIR), name);
    }

    /** Loose check of a rendering: the right size and more than a flat fill; then saved. */
    inline void checkSnapshot (const juce::Image& image, int width, int height, const juce::String& name)
    {
        EXPECT_EQ (image.getWidth(), width) << name;
        EXPECT_EQ (image.getHeight(), height) << name;
        EXPECT_GE (countColours (image), 8) << name << ": more than a flat fill";
        writeSnapshot (image, name);
    }

    /** The meter group's place at a UI scale, as the editor lays it out: the scale's and the
        meter's bounds inside the VU panel, and their dial rectangles. */
    struct MeterGroupLayout
    {
        float scale;
        juce::Rectangle<int> panel, group;
        juce::Rectangle<float> scaleDial, meterDial;
    };

    inline const MeterGroupLayout meterGroupLayouts[] = {
        { 1.0f, { 0, 0, 288, 198 }, { 13, 10, 262, 176 }, { -11.0f, 38.0f, 284.0f, 284.0f }, { 11.0f, 60.0f, 240.0f, 240.0f } },
        { 1.25f, { 0, 0, 360, 248 }, { 16, 12, 328, 220 }, { -14.0f, 48.0f, 356.0f, 356.0f }, { 14.0f, 76.0f, 300.0f, 300.0f } },
        { 1.5f, { 0, 0, 432, 297 }, { 20, 15, 393, 264 }, { -17.0f, 57.0f, 427.0f, 427.0f }, { 16.0f, 90.0f, 361.0f, 361.0f } },
    };

    /** The VU meter set up as the editor sets it up, placed at the group's bounds. */
    inline void setUpMeter (GRMeterVU& meter, const MeterGroupLayout& layout, float span, juce::Point<int> origin = {})
    {
        meter.setVisible (true);
        meter.setBarColour (MeterColours::meterColour);
        meter.setMirrored (true);
        meter.setSweepAngle (120.0f);
        meter.setRange (-span, 0.0f);
        meter.setScale (layout.scale);
        meter.setBounds (layout.group.withPosition (origin));
        meter.setArcBounds (layout.meterDial);
    }

    /** The VU scale set up as the editor sets it up (English captions). */
    inline void setUpScale (GRMeterScaleVU& scale, const MeterGroupLayout& layout, float span, juce::Point<int> origin = {})
    {
        scale.setVisible (true);
        scale.setTextColour (MeterColours::scaleTextColour);
        scale.setMirrored (true);
        scale.setSweepAngle (120.0f);
        scale.setCaptions ("GAIN REDUCTION", "TOTAL GAIN", "dB");
        scale.setRange (-span, 0.0f);
        scale.setScale (layout.scale);
        scale.setBounds (layout.group.withPosition (origin));
        scale.setArcBounds (layout.scaleDial);
    }

    /** Pixels in an area whose alpha is above a threshold and whose red outweighs green and blue. */
    inline int countReddish (const juce::Image& image, juce::Rectangle<int> area)
    {
        int count = 0;
        area = area.getIntersection (image.getBounds());

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);

                if (c.getAlpha() > 40 && c.getRed() > c.getGreen() + 40 && c.getRed() > c.getBlue() + 40)
                    ++count;
            }

        return count;
    }

    /** A mouse event on a component at a position, with the given buttons held. */
    inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<int> position, juce::ModifierKeys modifiers)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position.toFloat(), modifiers,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &component, &component, now,
                                 position.toFloat(), now, 1, false);
    }

    inline juce::ModifierKeys leftButton() { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier); }
    inline juce::ModifierKeys rightButton() { return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier); }

    inline juce::MouseWheelDetails wheel (float deltaY, bool reversed = false)
    {
        juce::MouseWheelDetails details;
        details.deltaX = 0.0f;
        details.deltaY = deltaY;
        details.isReversed = reversed;
        details.isSmooth = false;
        details.isInertial = false;
        return details;
    }
}
