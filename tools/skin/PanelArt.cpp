/*
 * Paints the panel background and the VU meter's face for a scale, from rectangles given in
 * background pixels at 100 % and scaled through SkinScale. The background is built in layers:
 * plate gradient and recessed sections, then grain over the whole image, then shading, the
 * secondary-row recess, wells and pockets under each non-moving control of the normal layout, the
 * VU meter's shadow, the logo plate, vents and screws. The VU face is layered the same way, with
 * grain added only to its glass window between two drawing passes. controlAreas hands the section
 * and logo-plate rectangles to callers at the same scale.
 */
#include "PanelArt.h"

#include "ControlArt.h"
#include "SkinLayout.h"
#include "SkinTexture.h"

#include <cstring>

namespace PanelArt
{
    namespace
    {
        // Opaque colours for the plate's vertical gradient and for the inside of the recessed
        // sections.
        const juce::Colour plateTop (0xff2e3034), plateBottom (0xff222326);
        const juce::Colour sectionTop (0xff1c1d20), sectionBottom (0xff17181a);

        // The recessed sections, in background pixels at 100 % (the editor's y minus the toolbar). They
        // group the controls by function; the two columns whose controls move in the Sum Diff layout
        // (side-chain, threshold, knee; mid EQ, makeup, dry mix) are one plain strip each, so that both
        // layouts sit on them equally well.
        const juce::Rectangle<float> sections[] =
        {
            { 11, 16, 103, 145 },       // input
            { 11, 168, 103, 152 },      // ratio, inverse
            { 11, 334, 103, 121 },      // stereo link
            { 117, 16, 98, 439 },       // side-chain, threshold, knee
            { 218, 12, 293, 443 },      // meter, timing
            { 514, 16, 98, 439 },       // mid EQ, makeup, dry mix
            { 615, 16, 98, 145 },       // limiter
            { 615, 168, 98, 152 },      // saturation
            { 615, 334, 98, 121 },      // compressor style
            { 737, 234, 98, 221 },      // equal loudness, delta, output
        };

        // Inside the meter section, the row of the secondary timing stage.
        const juce::Rectangle<float> secondaryRow { 233, 354, 263, 97 };

        // The plate the logo is drawn on.
        const juce::Rectangle<float> logoPlate { 737, 4, 98, 127 };

        // Vent slots between the logo and the equal-loudness keys.
        const juce::Rectangle<float> ventArea { 752, 144, 68, 80 };

        // Order matters: a faint light copy 1 * s lower goes first, the dark outline covers all
        // but its bottom strip, the inner gradient sits 1 * s inside that, and a shadow fades down
        // from the inner top over 6 * s.
        void fillRecess (juce::Graphics& g, juce::Rectangle<float> area, float corner, float s, juce::Colour top, juce::Colour bottom)
        {
            // Light catches the lower lip, the upper edge throws a shadow into the recess.
            g.setColour (juce::Colour (0x16ffffff));
            g.fillRoundedRectangle (area.translated (0.0f, 1.0f * s), corner);
            g.setColour (juce::Colour (0xff0e0f10));
            g.fillRoundedRectangle (area, corner);
            const auto inner = area.reduced (1.0f * s);
            g.setGradientFill (juce::ColourGradient::vertical (top, inner.getY(), bottom, inner.getBottom()));
            g.fillRoundedRectangle (inner, corner - 1.0f * s);
            g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0x60000000), inner.getY(), juce::Colour (0x00000000), inner.getY() + 6.0f * s));
            g.fillRoundedRectangle (inner, corner - 1.0f * s);
        }

        // The shadow is the head grown by a quarter of the radius and dropped by a fifth of it; a
        // diagonal gradient shades the head, then a radial one, transparent at the centre, darkens
        // it towards the rim.
        void drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle)
        {
            const auto head = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre);
            g.setColour (juce::Colour (0x90000000));
            g.fillEllipse (head.expanded (radius * 0.25f).translated (0.0f, radius * 0.2f));
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff9a9da3), head.getX(), head.getY(),
                                                     juce::Colour (0xff2f3135), head.getRight(), head.getBottom(), false));
            g.fillEllipse (head);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0x00000000), centre.x, centre.y,
                                                     juce::Colour (0x50000000), head.getRight(), centre.y, true));
            g.fillEllipse (head);

            juce::Path slot;
            // The slot is built centred on the origin so the rotation turns it about its own
            // middle before the translation moves it onto the screw: 1.56 radii long and 0.28
            // thick, about 4.06 by 0.73 for a radius of 2.6.
            slot.addRectangle (-radius * 0.78f, -radius * 0.14f, radius * 1.56f, radius * 0.28f);
            const auto place = juce::AffineTransform::rotation (slotAngle).translated (centre);
            g.setColour (juce::Colour (0x70ffffff));
            // A light copy 0.12 radii lower is drawn first, so the dark slot painted over it
            // leaves a lit lower edge.
            g.fillPath (slot, place.translated (0.0f, radius * 0.12f));
            g.setColour (juce::Colour (0xff141517));
            g.fillPath (slot, place);
        }

        // A shallow turned dish under a knob: the knob and its tick ring sit in it.
        void drawKnobWell (juce::Graphics& g, juce::Rectangle<float> square, float s)
        {
            const auto centre = square.getCentre();
            // The dish reaches 1.5 * s beyond the knob square on every side: a 40-pixel square at
            // s = 1 gives a radius of 21.5 and a 43-pixel dish.
            const auto radius = square.getWidth() * 0.5f + 1.5f * s;
            const auto dish = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre);

            g.setColour (juce::Colour (0x14ffffff));
            g.fillEllipse (dish.translated (0.0f, 1.0f * s));
            // The radial fill is centred 0.3 radii above the dish's centre and reaches its outer
            // colour 1.3 radii away, so the dish is lightest above its middle.
            juce::ColourGradient fill (juce::Colour (0xff111214), centre.x, centre.y - radius * 0.3f,
                                       juce::Colour (0xff08090a), centre.x, centre.y + radius, true);
            g.setGradientFill (fill);
            g.fillEllipse (dish);
            g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0x70000000), dish.getY(), juce::Colour (0x00000000), dish.getY() + radius * 0.5f));
            g.fillEllipse (dish);

            // A thin turned ring at the rim.
            g.setColour (juce::Colour (0x1cffffff));
            g.drawEllipse (dish.reduced (1.2f * s), 0.6f * s);
        }

        // A dark pocket a control sits in (keys, value boxes, value bars).
        void drawPocket (juce::Graphics& g, juce::Rectangle<float> area, float corner, float s)
        {
            // The pocket reaches 1 * s beyond the control and its corner grows by the same amount
            // to follow the control's outline; the light copy 1 * s lower leaves a lip along the
            // bottom only.
            const auto pocket = area.expanded (1.0f * s);
            g.setColour (juce::Colour (0x18ffffff));
            g.fillRoundedRectangle (pocket.translated (0.0f, 1.0f * s), corner + 1.0f * s);
            g.setColour (juce::Colour (0xc0000000));
            g.fillRoundedRectangle (pocket, corner + 1.0f * s);
        }

        void drawVents (juce::Graphics& g, juce::Rectangle<float> area, float s)
        {
            constexpr int slots = 6;
            // The area is split into six equal bands with a slot centred in each: for an area 80
            // high the pitch is 80 / 6, about 13.3, and the first slot's centre lies about 6.7
            // below the top.
            const auto pitch = area.getHeight() / (float) slots;
            const auto slotHeight = 4.0f * s;

            for (int i = 0; i < slots; ++i)
            {
                const auto slot = juce::Rectangle<float> (area.getX(), area.getY() + pitch * ((float) i + 0.5f) - slotHeight * 0.5f, area.getWidth(), slotHeight);
                g.setColour (juce::Colour (0x1effffff));
                g.fillRoundedRectangle (slot.translated (0.0f, 1.0f * s), slotHeight * 0.5f);
                g.setColour (juce::Colour (0xff050505));
                g.fillRoundedRectangle (slot, slotHeight * 0.5f);
                g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff000000), slot.getY(), juce::Colour (0xff1b1c1e), slot.getBottom()));
                // The inner gradient is inset 0.8 * s and trimmed a further 0.6 * s at the top, so
                // a sliver of the near-black slot frames it.
                g.fillRoundedRectangle (slot.reduced (0.8f * s, 0.8f * s).withTrimmedTop (0.6f * s), slotHeight * 0.4f);
            }
        }

        void drawLogoPlate (juce::Graphics& g, juce::Rectangle<float> plate, float s)
        {
            const auto corner = 5.0f * s;
            g.setColour (juce::Colour (0x80000000));
            // A drop shadow 2 * s lower and 0.5 * s larger than the plate goes down before the
            // plate itself.
            g.fillRoundedRectangle (plate.translated (0.0f, 2.0f * s).expanded (0.5f * s), corner);
            g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff3b3e42), plate.getY(), juce::Colour (0xff232528), plate.getBottom()));
            g.fillRoundedRectangle (plate, corner);
            g.setColour (juce::Colour (0x30ffffff));
            g.drawRoundedRectangle (plate.reduced (0.5f * s), corner, 0.8f * s);

            const auto inset = 6.0f * s;
            const auto radius = 2.6f * s;
            // One screw 6 * s in from each corner, each with its own slot angle.
            drawScrew (g, { plate.getX() + inset, plate.getY() + inset }, radius, 0.5f);
            drawScrew (g, { plate.getRight() - inset, plate.getY() + inset }, radius, 1.9f);
            drawScrew (g, { plate.getX() + inset, plate.getBottom() - inset }, radius, 2.6f);
            drawScrew (g, { plate.getRight() - inset, plate.getBottom() - inset }, radius, 1.1f);
        }
    }

    // Returns the ten sections in table order and then the logo plate, all scaled: eleven
    // rectangles.
    std::vector<juce::Rectangle<float>> controlAreas (SkinScale scale)
    {
        std::vector<juce::Rectangle<float>> areas;

        for (const auto& section : sections)
            areas.push_back (scale.scaled (section));

        areas.push_back (scale.scaled (logoPlate));
        return areas;
    }

    juce::Point<int> backgroundSize (SkinScale scale) noexcept
    {
        // Whole-pixel sizes per scale index, read from the table rather than computed from the
        // factor.
        static constexpr int sizes[SkinScale::count][2] { { 850, 463 }, { 1063, 579 }, { 1275, 695 } };
        return { sizes[scale.index][0], sizes[scale.index][1] };
    }

    juce::Point<int> vuFaceSize (SkinScale scale) noexcept
    {
        static constexpr int sizes[SkinScale::count][2] { { 288, 198 }, { 360, 248 }, { 432, 297 } };
        return { sizes[scale.index][0], sizes[scale.index][1] };
    }

    juce::Image renderBackground (SkinScale scale)
    {
        const auto size = backgroundSize (scale);
        const auto s = scale.factor();
        juce::Image image (juce::Image::ARGB, size.x, size.y, true);

        {
            // This first context lives in its own block and is gone before the grain changes the
            // image's pixels; a second context then draws everything that must lie over the grain.
            juce::Graphics g (image);
            g.setGradientFill (juce::ColourGradient::vertical (plateTop, 0.0f, plateBottom, (float) size.y));
            g.fillAll();

            for (const auto& section : sections)
                fillRecess (g, scale.scaled (section), 6.0f * s, s, sectionTop, sectionBottom);
        }

        // The seed is offset by the scale index, so no two scales pass SkinTexture the same seed.
        SkinTexture::addBrushedGrain (image, image.getBounds(), 0x4b41u + (std::uint32_t) scale.index, 3.2f);

        juce::Graphics g (image);

        // Shade under the toolbar, and the panel darkening towards its edges.
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0x90000000), 0.0f, juce::Colour (0x00000000), 7.0f * s));
        g.fillRect (0.0f, 0.0f, (float) size.x, 7.0f * s);
        // A radial vignette, transparent at mid-width and 45 % of the height and reaching its dark
        // colour at the distance of the bottom-left corner, so the lower corners darken most.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x00000000), (float) size.x * 0.5f, (float) size.y * 0.45f,
                                                 juce::Colour (0x48000000), 0.0f, (float) size.y, true));
        g.fillAll();

        // Drawn after the grain and the vignette with opaque fills, so the secondary row shows
        // neither.
        fillRecess (g, scale.scaled (secondaryRow), 5.0f * s, s, juce::Colour (0xff141517), juce::Colour (0xff111214));

        for (const auto& control : SkinLayout::normalLayout())
        {
            // Only controls with a fixed place get wells or pockets painted under them.
            if (control.moves)
                continue;

            const auto bounds = SkinLayout::inBackground (control, scale);

            switch (control.kind)
            {
                case SkinLayout::Kind::largeKnob:
                case SkinLayout::Kind::smallKnob:
                {
                    drawKnobWell (g, SkinLayout::knobSquare (bounds, scale), s);
                    // The value box is centred horizontally on the control and shares its bottom
                    // edge; its pocket is trimmed 0.5 at each side and takes the height of the
                    // display picture.
                    const auto box = juce::Rectangle<int> (SkinLayout::valueBoxWidth (scale), SkinLayout::valueBoxHeight (scale))
                                         .withCentre (bounds.getCentre()).withBottomY (bounds.getBottom());
                    drawPocket (g, box.toFloat().withTrimmedLeft (0.5f).withTrimmedRight (0.5f).withHeight ((float) ControlArt::displaySize (scale).y), 3.0f * s, s);
                    break;
                }
                case SkinLayout::Kind::button:
                    // Trimmed half a pixel on each side, like the value-box pocket above.
                    drawPocket (g, bounds.toFloat().withTrimmedLeft (0.5f).withTrimmedRight (0.5f), 4.0f * s, s);
                    break;
                case SkinLayout::Kind::bar:
                    drawPocket (g, bounds.toFloat(), 3.0f * s, s);
                    break;
                // Panels other than the attack-shape read-out get no pocket.
                case SkinLayout::Kind::panel:
                    // The attack-shape read-out glows over a small dark window of its own; its letters run a
                    // little wider than the component.
                    if (std::strcmp (control.name, "alphaSigma") == 0)
                        drawPocket (g, bounds.toFloat().expanded (5.0f * s, 0.0f), 3.0f * s, s);
                    break;
            }
        }

        // The VU meter sits in the panel like an instrument: a soft shadow round its bezel.
        const auto vu = SkinLayout::inBackground ("vuPanel", scale).toFloat();
        // The shadow is grown and dropped by 1.5 * s, with a 7 * s corner against the bezel's 6 *
        // s.
        g.setColour (juce::Colour (0xa0000000));
        g.fillRoundedRectangle (vu.expanded (1.5f * s).translated (0.0f, 1.5f * s), 7.0f * s);

        drawLogoPlate (g, scale.scaled (logoPlate), s);
        drawVents (g, scale.scaled (ventArea), s);

        // Two screws hold the panel, in the margins between the sections.
        const auto screwRadius = 3.2f * s;
        // x = 725 at 100 % lies midway between the column ending at 713 (615 + 98) and the one
        // starting at 737; the screws sit 12 * s from the top and the bottom.
        drawScrew (g, { 725.0f * s, 12.0f * s }, screwRadius, 0.7f);
        drawScrew (g, { 725.0f * s, (float) size.y - 12.0f * s }, screwRadius, 2.2f);
        return image;
    }

    juce::Image renderVuFace (bool lit, SkinScale scale)
    {
        const auto size = vuFaceSize (scale);
        const auto s = scale.factor();
        juce::Image image (juce::Image::ARGB, size.x, size.y, true);
        const auto all = image.getBounds().toFloat();

        // The needle's pivot, where the editor's layout puts the dial's centre, and the glass window.
        const juce::Point<float> pivot (all.getCentreX(), 190.0f * s);
        // With s = 1 on a 288 x 198 face, the window runs from (7, 6) to (281, 191), so the pivot
        // at y = 190 lies 1 above its bottom edge.
        const auto window = all.reduced (7.0f * s, 6.0f * s).withTrimmedBottom (1.0f * s);

        {
            juce::Graphics g (image);

            // Bezel: a dark, satin metal frame.
            g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff45484d), 0.0f, juce::Colour (0xff151618), all.getBottom()));
            g.fillRoundedRectangle (all, 6.0f * s);
            g.setColour (juce::Colour (0x38ffffff));
            g.drawRoundedRectangle (all.reduced (0.5f * s), 6.0f * s, 0.8f * s);

            g.setColour (juce::Colour (0xff000000));
            g.fillRoundedRectangle (window.expanded (1.2f * s), 4.5f * s);

            // Both face fills are radial from 60 * s above faceCentre, which sits 10 * s above the
            // window's bottom, and reach their outer colour at the window's top-left corner, so
            // the face is brightest above the pivot and darkest in the upper corners.
            const auto faceCentre = juce::Point<float> (pivot.x, window.getBottom() - 10.0f * s);

            if (lit)
            {
                juce::ColourGradient face (juce::Colour (0xfff7ead0), faceCentre.x, faceCentre.y - 60.0f * s,
                                           juce::Colour (0xffc59d5c), window.getX(), window.getY(), true);
                face.addColour (0.6, juce::Colour (0xffecd6a4));
                g.setGradientFill (face);
            }
            else
            {
                juce::ColourGradient face (juce::Colour (0xff4c463c), faceCentre.x, faceCentre.y - 60.0f * s,
                                           juce::Colour (0xff1e1b17), window.getX(), window.getY(), true);
                face.addColour (0.55, juce::Colour (0xff38332b));
                g.setGradientFill (face);
            }

            g.fillRoundedRectangle (window, 3.5f * s);
        }

        // Grain only inside the window's pixel bounds, added once the first context's block has
        // closed; a lit face passes the larger value.
        SkinTexture::addFineGrain (image, window.getSmallestIntegerContainer(), 0x7e1du + (std::uint32_t) scale.index, lit ? 2.5f : 1.5f);

        juce::Graphics g (image);

        // The bezel's top lip shades the face; the lower corners fall off into the dark.
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (lit ? 0x70000000 : 0x90000000), window.getY(),
                                                           juce::Colour (0x00000000), window.getY() + 16.0f * s));
        g.fillRoundedRectangle (window, 3.5f * s);
        // Transparent at a point 70 * s above the pivot and reaching its colour at the window's
        // bottom-left corner, darker on an unlit face.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x00000000), pivot.x, pivot.y - 70.0f * s,
                                                 juce::Colour (lit ? 0x30000000 : 0x60000000), window.getX(), window.getBottom(), true));
        g.fillRoundedRectangle (window, 3.5f * s);

        // The window's edges sit deeper than the face.
        g.setColour (juce::Colour (0x50000000));
        g.drawRoundedRectangle (window.reduced (0.8f * s), 3.5f * s, 1.6f * s);

        // Pivot housing on the lower edge, below the needles.
        const auto hoodRadius = 16.0f * s;
        juce::Path hood;
        // JUCE measures pie angles clockwise from twelve o'clock, so -π/2 to π/2 gives the upper
        // half-disc, standing on the window's bottom edge under the pivot.
        hood.addPieSegment (juce::Rectangle<float> (2.0f * hoodRadius, 2.0f * hoodRadius).withCentre ({ pivot.x, window.getBottom() }),
                            -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi, 0.0f);
        g.setColour (juce::Colour (0x40000000));
        // The shadow is the same half-disc raised 1 * s and enlarged 1.12 times about the centre
        // of its base, so it shows as a dark rim round the housing.
        g.fillPath (hood, juce::AffineTransform::translation (0.0f, -1.0f * s).scaled (1.12f, 1.12f, pivot.x, window.getBottom()));
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff3a3c40), window.getBottom() - hoodRadius,
                                                           juce::Colour (0xff101113), window.getBottom()));
        g.fillPath (hood);
        g.setColour (juce::Colour (0x30ffffff));
        g.strokePath (hood, juce::PathStrokeType (0.7f * s));

        // Glass: a broad reflection over the upper left, the same lit or not.
        juce::Path sheen;
        sheen.startNewSubPath (window.getX(), window.getY());
        // The sheen runs along the top edge to 62 % of the width, then curves back, pulled towards
        // a point 35 % across and down, to the left edge at 55 % of the height.
        sheen.lineTo (window.getX() + window.getWidth() * 0.62f, window.getY());
        sheen.quadraticTo (window.getX() + window.getWidth() * 0.35f, window.getY() + window.getHeight() * 0.35f,
                           window.getX(), window.getY() + window.getHeight() * 0.55f);
        sheen.closeSubPath();
        g.saveState();
        // The clip keeps the sheen inside the window's rounded corners; restoreState drops it
        // again.
        g.reduceClipRegion (juce::Path ([&] { juce::Path p; p.addRoundedRectangle (window, 3.5f * s); return p; }()));
        g.setGradientFill (juce::ColourGradient (juce::Colour (lit ? 0x22ffffff : 0x14ffffff), window.getX(), window.getY(),
                                                 juce::Colour (0x00ffffff), window.getX() + window.getWidth() * 0.4f, window.getY() + window.getHeight() * 0.4f, false));
        g.fillPath (sheen);
        g.restoreState();
        return image;
    }
}
