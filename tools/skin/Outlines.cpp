#include "Outlines.h"

namespace Outlines
{
    namespace
    {
        // Text as outlines, its bounds' top centre placed at (centreX, top).
        juce::Path textOutline (const juce::String& text, const juce::Font& font, float centreX, float top)
        {
            juce::GlyphArrangement glyphs;
            glyphs.addLineOfText (font, text, 0.0f, 0.0f);
            juce::Path path;
            glyphs.createPath (path);
            const auto bounds = path.getBounds();
            path.applyTransform (juce::AffineTransform::translation (centreX - bounds.getCentreX(), top - bounds.getY()));
            return path;
        }

        juce::Path stroked (const juce::Path& line, float thickness,
                            juce::PathStrokeType::EndCapStyle ends = juce::PathStrokeType::rounded)
        {
            juce::Path outline;
            juce::PathStrokeType (thickness, juce::PathStrokeType::curved, ends).createStrokedPath (outline, line);
            return outline;
        }
    }

    juce::Path createProductLogo (juce::Typeface::Ptr typeface)
    {
        // Drawn in a 100 x 136 box; the editor fits it to its own bounds.
        constexpr float width = 100.0f;
        constexpr float centreX = width * 0.5f;
        juce::Path logo;

        // Emblem: a ring holding the static curve of a compressor, flat below the knee, bending over it.
        const juce::Rectangle<float> ring (centreX - 30.0f, 2.0f, 60.0f, 60.0f);
        juce::Path circle;
        circle.addEllipse (ring);
        logo.addPath (stroked (circle, 4.0f));

        // Below the knee the curve climbs at 1:1; above it, compressed, it rises only a quarter as fast.
        const auto at = [&ring] (float x, float y) { return juce::Point<float> (ring.getX() + x, ring.getY() + y); };
        juce::Path curve;
        curve.startNewSubPath (at (12.0f, 48.0f));
        curve.lineTo (at (25.0f, 35.0f));
        curve.quadraticTo (at (30.0f, 30.0f), at (36.0f, 28.5f));
        curve.lineTo (at (50.0f, 25.0f));
        logo.addPath (stroked (curve, 4.6f));

        juce::Path threshold;
        threshold.addEllipse (juce::Rectangle<float> (8.0f, 8.0f).withCentre (at (29.5f, 31.0f)));
        logo.addPath (threshold);

        juce::Font nameFont (typeface);
        nameFont.setHeight (33.0f);
        nameFont.setExtraKerningFactor (0.02f);
        logo.addPath (textOutline ("KAVOR", nameFont, centreX, 72.0f));

        juce::Font editionFont (typeface);
        editionFont.setHeight (26.0f);
        editionFont.setExtraKerningFactor (0.12f);
        logo.addPath (textOutline ("XQ", editionFont, centreX, 101.0f));

        juce::Font makerFont (typeface);
        makerFont.setHeight (9.5f);
        makerFont.setExtraKerningFactor (0.16f);
        logo.addPath (textOutline ("VANTREL LABS", makerFont, centreX, 127.0f));

        logo.setUsingNonZeroWinding (true);
        return logo;
    }

    juce::Path createMakerLogo()
    {
        // A hexagon frame round a bold V whose right arm ends in a notch, in a 100 x 100 box.
        juce::Path hexagon;
        hexagon.addPolygon ({ 50.0f, 50.0f }, 6, 46.0f, juce::MathConstants<float>::pi / 6.0f);
        juce::Path logo = stroked (hexagon, 8.0f, juce::PathStrokeType::square);

        juce::Path v;
        v.startNewSubPath (27.0f, 28.0f);
        v.lineTo (39.0f, 28.0f);
        v.lineTo (50.0f, 58.0f);
        v.lineTo (61.0f, 28.0f);
        v.lineTo (73.0f, 28.0f);
        v.lineTo (56.0f, 74.0f);
        v.lineTo (44.0f, 74.0f);
        v.closeSubPath();
        logo.addPath (v);

        logo.setUsingNonZeroWinding (true);
        return logo;
    }

    juce::Path createMouseOutline()
    {
        // Body 60 x 100: round at the top and the bottom, a split between the two buttons and a wheel.
        juce::Path body;
        body.addRoundedRectangle (4.0f, 4.0f, 52.0f, 92.0f, 26.0f, 30.0f);
        juce::Path mouse = stroked (body, 5.0f);

        juce::Path split;
        split.startNewSubPath (30.0f, 5.0f);
        split.lineTo (30.0f, 19.0f);
        split.startNewSubPath (30.0f, 37.0f);
        split.lineTo (30.0f, 40.0f);
        split.startNewSubPath (5.0f, 40.0f);
        split.lineTo (55.0f, 40.0f);
        mouse.addPath (stroked (split, 3.0f, juce::PathStrokeType::butt));

        juce::Path wheel;
        wheel.addRoundedRectangle (26.0f, 20.0f, 8.0f, 16.0f, 4.0f);
        mouse.addPath (wheel);

        mouse.setUsingNonZeroWinding (true);
        return mouse;
    }

    juce::MemoryBlock toBinary (const juce::Path& path)
    {
        juce::MemoryOutputStream stream;
        path.writePathToStream (stream);
        return stream.getMemoryBlock();
    }
}
