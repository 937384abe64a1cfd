/*
 * Paints the product's knobs with juce::Graphics. drawKnobBody lays the shared shaded disc and its
 * shadows; drawStandardKnob then adds highlights, notches, a pointer and a cap, while
 * drawChickenHeadKnob adds a faceted pointer built from polygon paths. Both take their boxes from
 * KnobGeometry and their angle from knobAngle. Each pointer shape is turned by one rotation about
 * the disc's centre, and both finish with the noise texture clipped to the disc. Every layer is
 * filled over the previous one, so reordering calls changes what covers what.
 */
#include "product/editor/lookandfeel/KnobDrawing.h"

#include "product/editor/lookandfeel/KnobGeometry.h"
#include "product/editor/lookandfeel/SkinImages.h"

#include <cmath>
#include <initializer_list>

namespace
{
    using Point = juce::Point<float>;
    using Rect = juce::Rectangle<float>;

    float knobAngle (const juce::Slider& slider)
    {
        // A slider whose minimum equals its maximum points at -132 degrees.
        return (float) KnobGeometry::angleFor (slider.getValue(), slider.getMinimum(), slider.getMaximum());
    }

    /** A point a fraction of the rectangle's width and height from its top-left corner. */
    Point along (Rect r, float fraction)
    {
        // Example: r = (10, 20, 100, 100) and fraction 0.6 give (70, 80). The gradients use this
        // to put their ends along the diagonal from the top-left corner.
        return r.getTopLeft() + Point (fraction * r.getWidth(), fraction * r.getHeight());
    }

    void fillEllipseWith (juce::Graphics& g, Rect r, const juce::ColourGradient& gradient)
    {
        g.setGradientFill (gradient);
        g.fillEllipse (r);
    }

    juce::ColourGradient linear (juce::uint32 from, Point start, juce::uint32 to, Point end)
    {
        return { juce::Colour (from), start, juce::Colour (to), end, false };
    }

    juce::ColourGradient radial (juce::uint32 from, Point centre, juce::uint32 to, Point edge)
    {
        // In a radial gradient the second point sets the radius: the colour reaches `to` at the
        // distance between centre and edge.
        return { juce::Colour (from), centre, juce::Colour (to), edge, true };
    }

    juce::Path pieSegment (Rect r, float from, float to, float innerProportion)
    {
        juce::Path path;
        path.addPieSegment (r, from, to, innerProportion);
        return path;
    }

    /** White with its brightness multiplied (and capped at 1): grey level 255 x min (1, b). */
    juce::Colour whiteTimes (float brightness)
    {
        return juce::Colours::white.withMultipliedBrightness (brightness);
    }

    /** The noise texture's top-left square of the given side, with its corner at the component's
        origin, turned about centre. It does not follow the knob's position: a knob far to the
        right of a wide area is only partly covered. */
    void drawNoiseTexture (juce::Graphics& g, const juce::Path& clip, int side, float angle, Point centre)
    {
        const auto texture = knobNoiseImage().load();

        // A texture that fails to load, or a side of zero or less, skips the texture without
        // drawing anything.
        if (! texture.isValid() || side <= 0)
            return;

        // Restoring the state on return keeps the reduced clip and the 0.08 opacity from reaching
        // later drawing.
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (clip);
        g.setOpacity (0.08f);
        // The square is capped at the texture's own size, so a side larger than the texture uses
        // the whole texture.
        g.drawImageTransformed (texture.getClippedImage ({ 0, 0, juce::jmin (side, texture.getWidth()), juce::jmin (side, texture.getHeight()) }),
                                juce::AffineTransform::rotation (angle, centre.x, centre.y));
    }

    juce::Path ellipsePath (Rect r)
    {
        juce::Path path;
        path.addEllipse (r);
        return path;
    }

    //==========================================================================
    // The chicken-head pointer: closed polygons in units of the pointer frame's side, tip up.

    juce::Path polygon (std::initializer_list<Point> corners, float unit, float inset = 0.0f)
    {
        // Corners are scaled by unit around (0, 0). The callers then place the path with a
        // transform that ends at the knob's centre.
        juce::Path path;
        bool first = true;

        for (auto corner : corners)
        {
            // Narrowed copies pull every corner towards the centre line by whole pixels.
            const auto towardsCentre = corner.x < 0.0f ? inset : (corner.x > 0.0f ? -inset : 0.0f);
            // Example: corner (-0.14, 0.41), unit 100 and inset 0.8 give (-13.2, 41). A corner on
            // the centre line stays where it is, and y never moves.
            const Point p (corner.x * unit + towardsCentre, corner.y * unit);

            if (first)
                path.startNewSubPath (p);
            else
                path.lineTo (p);

            first = false;
        }

        path.closeSubPath();
        return path;
    }

    juce::Path pointerBody (float unit, float inset = 0.0f)
    {
        // The tip is at y -0.49 (up before rotation) and the base at 0.45. The body is 0.08 wide
        // at the tip and 0.28 at its widest, symmetric about x = 0.
        return polygon ({ { -0.04f, -0.49f }, { 0.04f, -0.49f }, { 0.14f, 0.41f }, { 0.12f, 0.45f }, { -0.12f, 0.45f }, { -0.14f, 0.41f } },
                        unit, inset);
    }

    juce::Path pointerFace (float unit, float side)
    {
        // side 1 builds the left half and -1 mirrors it to the right. Corners at x = 0 stay on the
        // centre line, so the two halves meet there.
        return polygon ({ { -0.04f * side, -0.49f }, { 0.0f, -0.49f }, { 0.0f, 0.45f },
                          { -0.091f * side, 0.436f }, { -0.128f * side, 0.436f }, { -0.14f * side, 0.41f } },
                        unit);
    }

    juce::Path pointerSideBevel (float unit, float side)
    {
        return polygon ({ { -0.14f * side, 0.41f }, { -0.128f * side, 0.41f }, { -0.1f * side, 0.436f }, { -0.12f * side, 0.45f } }, unit);
    }

    juce::Path pointerTipCap (float unit)
    {
        // A strip 0.016 units tall across the tip.
        return polygon ({ { -0.04f, -0.49f }, { 0.04f, -0.49f }, { 0.04f, -0.474f }, { -0.04f, -0.474f } }, unit);
    }

    juce::Path pointerBottomBevel (float unit)
    {
        // A strip 0.014 units tall along the base.
        return polygon ({ { 0.12f, 0.45f }, { -0.12f, 0.45f }, { -0.1f, 0.436f }, { 0.1f, 0.436f } }, unit);
    }

    void fillTransformed (juce::Graphics& g, const juce::Path& shape, const juce::AffineTransform& transform)
    {
        g.fillPath (shape, transform);
    }

    // The facets' light directions, in radians.
    constexpr float deg35 = 0.6108652353286743f;
    constexpr float deg125 = 2.181661605834961f;
    constexpr float deg45 = 0.7853981852531433f;
    constexpr float deg85 = 1.483529806137085f;
    constexpr float deg185 = 3.2288591861724854f;
    constexpr float deg135 = 2.356194496154785f;
}

// d serves both as the look's scale and as the shadows' offset unit. Three translucent shadow
// discs fall towards the lower right. Three nested linear-gradient discs follow, each lighter at
// the top left. A faint radial sheen goes last.
void drawKnobBody (juce::Graphics& g, Rect r, float d)
{
    g.setColour (juce::Colour (0x18000000));
    g.fillEllipse (r.expanded (d));

    g.setColour (juce::Colour (0x25000000));
    g.fillEllipse (r.reduced (d).translated (2.0f * d, 2.0f * d));
    g.fillEllipse (r.expanded (d).translated (2.0f * d, 2.0f * d));
    g.fillEllipse (r.translated (d, d));

    fillEllipseWith (g, r, linear (0xffa0a0a0, r.getTopLeft(), 0xff080808, along (r, 0.6f)));
    fillEllipseWith (g, r.reduced (0.5f * d), linear (0xff585858, r.getTopLeft(), 0xff060606, along (r, 0.8f)));
    // The empty start point is the component's origin (0, 0), not r's corner.
    fillEllipseWith (g, r.reduced (1.2f * d), linear (0xff535353, {}, 0xff060606, along (r, 0.9f)));
    fillEllipseWith (g, r, radial (0x20ffffff, along (r, 0.18f), 0x00ffffff, along (r, 0.45f)));
}

void drawStandardKnob (juce::Graphics& g, int x, int y, int width, int height, int size, juce::Slider& slider, float s)
{
    const auto angle = knobAngle (slider);
    // The class comes from the whole area's width, not from the knob's diameter.
    const auto sizeClass = KnobGeometry::standardSizeClass (width, s);

    int diameter = 0;
    const auto r = KnobGeometry::standardKnobBounds (x, y, width, height, size, s, diameter);
    const auto d = (float) diameter;
    // d is the square's side and k the disc's smaller side. Example: d = 88 at scale 1 gives k =
    // 70.
    const auto k = r.getWidth();

    drawKnobBody (g, r, s);

    // The highlight and cap insets are fractions of d, while the pointer line and the cap discs
    // below use k.
    const auto highlight = r.reduced (0.098f * d);
    fillEllipseWith (g, highlight, radial (0x3bffffff, along (highlight, 0.32f), 0x00ffffff, along (highlight, 0.75f)));
    fillEllipseWith (g, highlight, radial (0xb5ffffff, along (highlight, 0.43f), 0x00ffffff, along (highlight, 0.69f)));

    const auto capBase = r.reduced (0.18f * d);
    fillEllipseWith (g, capBase, radial (0xff707070, capBase.getTopLeft(), 0xff202020, capBase.getCentre()));

    // The notches turn with the knob; when 35 x scale is not whole the last may overlap the first.
    const auto edge = r.reduced (5.3f * s);
    // Example: scale 1.5 gives 52.5 steps per turn and 53 notches. The 53rd notch spans 52.24 to
    // 52.6 steps, crossing the starting angle.
    const auto notchSteps = 35.0f * s;
    const auto step = juce::MathConstants<float>::twoPi / notchSteps;
    juce::Path notches;

    for (int i = 0; i < KnobGeometry::notchCount (s); ++i)
        notches.addPieSegment (edge, angle + ((float) i + 0.24f) * step, angle + ((float) i + 0.6f) * step, 0.4f);

    g.setGradientFill (radial (0x84101010, edge.getCentre(), 0x84000000, edge.getBottomRight()));
    g.fillPath (notches);

    const auto halfWidth = (float) KnobGeometry::standardPointerHalfWidth (sizeClass);
    g.setColour (juce::Colour (0xf2ffffff));
    // The white wedge is 0.078 or 0.117 radians wide, depending on the size class.
    g.fillPath (pieSegment (r.reduced (5.0f * s), angle - halfWidth, angle + halfWidth, 0.4f));

    juce::Path line;
    // The bar is built pointing up from the centre, from -0.5 k to -0.375 k. It is rotated first
    // and then moved to r's centre, so it turns about the disc.
    line.addRectangle (-0.015f * k, -0.5f * k, 0.03f * k, 0.125f * k);
    g.fillPath (line, juce::AffineTransform::rotation (angle).translated (r.getCentre()));

    const auto [outerInset, innerInset] = KnobGeometry::standardCapInsets (sizeClass);
    // The shading rectangle is inset by 0.18375 k on each side, and the cap's gradient runs corner
    // to corner across it.
    const auto shading = r.reduced (0.35f * 1.05f * 0.5f * k);
    fillEllipseWith (g, r.reduced (outerInset * k), linear (0x66b3b3b3, shading.getTopLeft(), 0xff000000, shading.getBottomRight()));
    g.setColour (juce::Colour (0xff242424));
    g.fillEllipse (r.reduced (innerInset * k));

    g.setColour (juce::Colour (0xf2ffffff));
    // A wedge three times as wide on a thinner ring (inner 76 %), drawn after the cap so it shows
    // over it.
    g.fillPath (pieSegment (r.reduced (9.6f * s), angle - 3.0f * halfWidth, angle + 3.0f * halfWidth, 0.76f));

    // Example: scale 1 and k = 70 give a 90-pixel square of texture. The clip is half a pixel
    // larger than the disc so it also covers the disc's smoothed edge.
    drawNoiseTexture (g, ellipsePath (r.expanded (0.5f)), (int) (20.0f * s + k), angle, r.getCentre());
}

void drawChickenHeadKnob (juce::Graphics& g, int x, int y, int width, int height, juce::Slider& slider, float s)
{
    // Everything this function sets, fill and clip included, is restored when it returns.
    const juce::Graphics::ScopedSaveState state (g);

    const auto angle = knobAngle (slider);

    int diameter = 0;
    // Example: d = 100 at scale 1 gives a disc of 100 - 2 - 40 = 58 pixels.
    const auto r = KnobGeometry::chickenHeadKnobBounds (x, y, width, height, s, diameter);
    const auto d = (float) diameter;

    const auto square = KnobGeometry::squareArea (x, y, width, height).toFloat();

    drawKnobBody (g, r, s);

    const auto shade = r.reduced (5.0f * s);
    {
        const auto centre = shade.getCentre();
        juce::ColourGradient gradient (juce::Colour (0x50202020), centre, juce::Colour (0x00202020),
                                       centre.translated (shade.getWidth() * 0.5f, 0.0f), true);
        // The stop at 0.95 keeps the disc an even translucent dark up to 95 % of its radius, then
        // fades it out at the rim.
        gradient.addColour (0.95, juce::Colour (0x50202020));
        fillEllipseWith (g, shade, gradient);
    }

    const auto highlight = r.reduced (0.05f * d);
    fillEllipseWith (g, highlight, radial (0x34ffffff, along (highlight, 0.45f), 0x00ffffff, along (highlight, 0.65f)));

    // The pointer frame: the square reduced by D / 50 on each side.
    const auto frame = 0.96f * d;
    const auto corner = square.getTopLeft() + Point (d / 50.0f, d / 50.0f);
    // The disc's centre is also d/2 in: r starts s + 0.2 d in and is 0.6 d - 2 s wide. This holds
    // because both start from the same square.
    const auto centre = corner + Point (frame * 0.5f, frame * 0.5f);
    // Rotating before translating turns the (0, 0)-centred polygons about the knob's centre.
    const auto turn = juce::AffineTransform::rotation (angle).translated (centre);

    const auto body = pointerBody (frame);

    g.setColour (juce::Colour (0x18000000));
    // These and the copies below keep the translucent black set just above, so all of them are
    // shadow.
    fillTransformed (g, body, turn.translated (0.008f * frame, 0.008f * frame));
    fillTransformed (g, body, turn.scaled (0.98f, 0.98f, centre.x, centre.y).translated (0.03f * frame, 0.03f * frame));
    fillTransformed (g, body, turn.scaled (0.95f, 0.95f, centre.x, centre.y).translated (0.05f * frame, 0.05f * frame));

    const auto narrowed1 = pointerBody (frame, 0.8f);
    // Scale 1 draws 4 copies. A scale below 0.25 gives 0, and the loop then draws none.
    const auto copies = (int) (4.0f * s);

    for (int i = 1; i <= copies; ++i)
    {
        const auto share = (float) i / (float) copies;
        // Growth runs from 1.005 to 1.02 and the offset up to 0.09 frame as share goes from
        // 1/copies to 1.
        const auto grow = 1.0f + (1.0f - 0.98f) * share;
        fillTransformed (g, narrowed1, turn.scaled (grow, grow, centre.x, centre.y).translated (0.09f * frame * share, 0.09f * frame * share));
    }

    // Example: at angle 0, lightFalloff(-35 degrees) is about 0.827, giving a grey of about 116.
    // The other half, lit at 125 degrees, gets about 0.045 and a grey near 6.
    g.setColour (whiteTimes (0.55f * KnobGeometry::lightFalloff (angle - deg35)));
    fillTransformed (g, pointerFace (frame, 1.0f), turn);
    g.setColour (whiteTimes (0.55f * KnobGeometry::lightFalloff (angle + deg125)));
    fillTransformed (g, pointerFace (frame, -1.0f), turn);

    // The body's shading stays put in the component while the pointer turns under it; three
    // narrowing translucent layers darken its middle more than its edges.
    const auto lift = 0.75f + 0.22f * KnobGeometry::lightFalloff (angle + deg45);
    const auto top = juce::Colour (0xff575757).withMultipliedBrightness (lift).withAlpha ((juce::uint8) 0x8c);
    const auto bottom = juce::Colour (0xff050505).withMultipliedBrightness (lift).withAlpha ((juce::uint8) 0x8c);
    g.setGradientFill ({ top, corner, bottom, corner + Point (0.9f * frame, 0.9f * frame), false });
    fillTransformed (g, narrowed1, turn);
    // The three insets of 0.8, 1.6 and 2.4 pixels are each drawn at alpha 0x8c. The middle,
    // covered by all three, is darkest.
    fillTransformed (g, pointerBody (frame, 1.6f), turn);
    fillTransformed (g, pointerBody (frame, 2.4f), turn);

    g.setColour (whiteTimes (0.55f * KnobGeometry::lightFalloff (angle - deg85)));
    fillTransformed (g, pointerSideBevel (frame, 1.0f), turn);
    g.setColour (whiteTimes (0.55f * KnobGeometry::lightFalloff (angle - deg185)));
    fillTransformed (g, pointerSideBevel (frame, -1.0f), turn);
    // The tip cap uses the half-cosine without squaring it, so it stays brighter than the squared
    // falloff at the same angle.
    g.setColour (whiteTimes (0.55f * (std::cos (angle + deg45) + 1.0f) * 0.5f));
    fillTransformed (g, pointerTipCap (frame), turn);
    g.setColour (whiteTimes (0.55f * KnobGeometry::lightFalloff (angle - deg135)));
    fillTransformed (g, pointerBottomBevel (frame), turn);

    // Clamped to zero when the frame is smaller than 2 x scale.
    const auto lineLength = juce::jmax (0.0f, frame - 2.0f * s);
    juce::Path line;
    // The white line runs down from the tip for 0.195 of its length.
    line.addRectangle (-0.0085f * lineLength, -0.5f * lineLength, 0.017f * lineLength, 0.195f * lineLength);
    g.setColour (juce::Colour (0xe9ffffff));
    fillTransformed (g, line, turn);

    // A marker 0.05 radians wide on the outer 56 % of the base disc, still in the line's white.
    g.fillPath (pieSegment (r, angle - 0.025f, angle + 0.025f, 0.44f));

    auto clip = ellipsePath (r.expanded (0.5f));
    clip.addPath (body, turn);
    // With non-zero winding, the area where disc and pointer overlap stays inside the clip.
    // Even-odd would cut that area out.
    clip.setUsingNonZeroWinding (true);
    // The texture turns about the pointer's centre, which is also the disc's centre.
    drawNoiseTexture (g, clip, (int) (10.0f * s + frame), angle, centre);
}
