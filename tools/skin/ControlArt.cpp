/*
 * Draws the key and display-window pictures that the control looks slice into caps and a stretched
 * middle. Each public function reads the picture's pixel size for the scale from a fixed per-scale
 * table, then draws into a cleared ARGB image with every length multiplied by the scale factor.
 * renderButton and renderBigGreyButton both go through renderKey, which takes its colours from
 * keyColours by set and key state. Nothing drawn varies across the width except near the corners
 * (vertical gradients, full-width strips), so the middle slice can be stretched.
 */
#include "ControlArt.h"

namespace ControlArt
{
    namespace
    {
        struct KeyColours
        {
            juce::Colour top, bottom;       // face gradient
            juce::Colour glow;              // transparent for an unlit key
        };

        // Lit (down) keys get an opaque glow colour and unlit ones a transparent one; renderKey
        // tests that transparency to decide whether the face gets a glow stop.
        KeyColours keyColours (ButtonSet set, bool down)
        {
            switch (set)
            {
                case ButtonSet::grey:
                    return down ? KeyColours { juce::Colour (0xffb3372d), juce::Colour (0xff661611), juce::Colour (0xffff5a42) }
                                : KeyColours { juce::Colour (0xff5d6065), juce::Colour (0xff393b3f), juce::Colours::transparentBlack };
                case ButtonSet::bright:
                    return down ? KeyColours { juce::Colour (0xffd8993a), juce::Colour (0xff8a5518), juce::Colour (0xffffc466) }
                                : KeyColours { juce::Colour (0xff73777d), juce::Colour (0xff484b50), juce::Colours::transparentBlack };
                case ButtonSet::standard:
                // Any set other than grey or bright, standard included, falls through to these
                // colours.
                default:
                    return down ? KeyColours { juce::Colour (0xffb57424), juce::Colour (0xff6a3f12), juce::Colour (0xffffb347) }
                                : KeyColours { juce::Colour (0xff46494e), juce::Colour (0xff26282b), juce::Colours::transparentBlack };
            }
        }

        // The hole a key or a display sits in: black, with a faint light lip along its lower edge.
        void fillSlot (juce::Graphics& g, juce::Rectangle<float> all, float corner, float s, juce::Colour lip, juce::Colour hole)
        {
            // The lip fills the whole rectangle first and the hole then covers all but its bottom
            // 0.8 * s, so only a thin strip of lip stays visible; swapping the two fills would
            // hide the lip.
            g.setColour (lip);
            g.fillRoundedRectangle (all, corner);
            g.setColour (hole);
            g.fillRoundedRectangle (all.withTrimmedBottom (0.8f * s), corner);
        }

        // One key in the whole image: a dark slot, the key body inside it and, when down, the key pressed
        // in and lit from behind. s is the scale factor.
        juce::Image renderKey (int width, int height, float s, const KeyColours& colours, bool down)
        {
            // Passing true clears the image, so everything outside the rounded slot stays fully
            // transparent.
            juce::Image image (juce::Image::ARGB, width, height, true);
            juce::Graphics g (image);
            const auto all = image.getBounds().toFloat();
            const auto corner = 4.0f * s;

            fillSlot (g, all, corner, s, juce::Colour (0x26ffffff), juce::Colour (0xff050506));

            // Key body: pressed keys sit lower and show less of their bevel.
            const auto inset = down ? 1.6f * s : 1.2f * s;
            // With s = 1 a raised key's body starts 1.2 below the top and ends 2.2 above the
            // bottom; a pressed key starts 2.2 down (1.6 inset plus 0.6 shift) and ends 1.4 above
            // the bottom, so it sits deeper in the slot.
            auto body = all.reduced (inset).withTrimmedBottom (down ? 0.4f * s : 1.0f * s).translated (0.0f, down ? 0.6f * s : 0.0f);
            // The corner shrinks with the inset so the body's curve stays close to concentric with
            // the slot's: 4 - 0.72 = 3.28 for a raised key at s = 1, 3.04 for a pressed one.
            const auto bodyCorner = corner - inset * 0.6f;

            g.setGradientFill (juce::ColourGradient::vertical (colours.top.brighter (0.25f), body.getY(), colours.bottom.darker (0.35f), body.getBottom()));
            g.fillRoundedRectangle (body, bodyCorner);

            // Face, a little inside the body's bevel.
            const auto face = body.reduced (0.9f * s);
            juce::ColourGradient faceFill = juce::ColourGradient::vertical (colours.top, face.getY(), colours.bottom, face.getBottom());

            // Only lit keys have a non-transparent glow, so only they get this extra stop blending
            // the face colour towards the glow near its middle.
            if (! colours.glow.isTransparent())
                faceFill.addColour (0.45, colours.top.interpolatedWith (colours.glow, 0.35f));

            g.setGradientFill (faceFill);
            g.fillRoundedRectangle (face, bodyCorner - 0.6f * s);

            if (down)
            {
                // Lamp behind the frosted face: a soft bright band across the middle.
                auto glowFill = juce::ColourGradient::vertical (colours.glow.withAlpha (0.0f), face.getY(), colours.glow.withAlpha (0.0f), face.getBottom());
                // The band is transparent at the face's top and bottom and reaches 20 % alpha at
                // this middle stop.
                glowFill.addColour (0.5, colours.glow.withAlpha (0.2f));
                g.setGradientFill (glowFill);
                g.fillRoundedRectangle (face, bodyCorner - 0.6f * s);

                // The rim of the slot shades the top of a pressed key.
                g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0x70000000), face.getY(), juce::Colour (0x00000000), face.getY() + 4.0f * s));
                g.fillRoundedRectangle (face, bodyCorner - 0.6f * s);
            }
            else
            {
                // Catch light on the upper edge of a raised key.
                g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0x30ffffff), face.getY(), juce::Colour (0x00ffffff), face.getY() + 0.45f * face.getHeight()));
                g.fillRoundedRectangle (face, bodyCorner - 0.6f * s);
            }

            // A thin highlight along the top of the face, stopping bodyCorner short of each side
            // so it stays off the rounded corners that the caps keep unstretched.
            g.setColour (juce::Colour (down ? 0x30ffffff : 0x40ffffff));
            g.fillRect (juce::Rectangle<float> (face.getX() + bodyCorner, face.getY(), face.getWidth() - 2.0f * bodyCorner, 0.8f * s));
            return image;
        }

        // Reads width and height for scale.index from a per-scale table; the index must lie in 0
        // .. SkinScale::count - 1.
        juce::Point<int> sizeFor (const int (&sizes)[SkinScale::count][2], SkinScale scale) noexcept
        {
            return { sizes[scale.index][0], sizes[scale.index][1] };
        }
    }

    juce::Point<int> buttonSize (SkinScale scale) noexcept
    {
        static constexpr int sizes[SkinScale::count][2] { { 56, 29 }, { 70, 36 }, { 84, 44 } };
        return sizeFor (sizes, scale);
    }

    juce::Point<int> bigButtonSize (SkinScale scale) noexcept
    {
        // Same widths as buttonSize, only taller.
        static constexpr int sizes[SkinScale::count][2] { { 56, 49 }, { 70, 61 }, { 84, 74 } };
        return sizeFor (sizes, scale);
    }

    juce::Point<int> displaySize (SkinScale scale) noexcept
    {
        static constexpr int sizes[SkinScale::count][2] { { 55, 21 }, { 68, 26 }, { 82, 31 } };
        return sizeFor (sizes, scale);
    }

    int capWidth (SkinScale scale) noexcept
    {
        static constexpr int widths[SkinScale::count] { 10, 13, 15 };
        return widths[scale.index];
    }

    juce::Image renderButton (ButtonSet set, bool down, SkinScale scale)
    {
        const auto size = buttonSize (scale);
        // keyColours gets the same down flag as renderKey, so the lit colours and the pressed
        // geometry always go together.
        return renderKey (size.x, size.y, scale.factor(), keyColours (set, down), down);
    }

    juce::Image renderBigGreyButton (bool down, SkinScale scale)
    {
        const auto size = bigButtonSize (scale);
        // The same drawing as a normal key, at bigButtonSize and always with the grey set's
        // colours.
        return renderKey (size.x, size.y, scale.factor(), keyColours (ButtonSet::grey, down), down);
    }

    juce::Image renderDisplay (SkinScale scale)
    {
        const auto size = displaySize (scale);
        const auto s = scale.factor();
        juce::Image image (juce::Image::ARGB, size.x, size.y, true);
        juce::Graphics g (image);
        const auto all = image.getBounds().toFloat();
        const auto corner = 3.0f * s;

        // A smaller corner than a key's and a lip of lower alpha, with an opaque hole.
        fillSlot (g, all, corner, s, juce::Colour (0x1effffff), juce::Colour (0xff000000));

        // The glass sits 1 * s inside the slot and its bottom is trimmed by the same 0.8 * s as
        // the hole, so the lip strip stays uncovered.
        const auto glass = all.reduced (1.0f * s).withTrimmedBottom (0.8f * s);
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff0b0c0e), glass.getY(), juce::Colour (0xff17191c), glass.getBottom()));
        g.fillRoundedRectangle (glass, corner - 0.8f * s);

        // The rim's shadow on the glass, and a faint reflection across its upper half.
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0x90000000), glass.getY(), juce::Colour (0x00000000), glass.getY() + 3.0f * s));
        g.fillRoundedRectangle (glass, corner - 0.8f * s);
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0x0fffffff), glass.getY(), juce::Colour (0x04ffffff), glass.getCentreY()));
        // The reflection covers the upper half of the glass, moved down 1 * s and narrowed by the
        // corner radius on each side so its square ends never reach the rounded corners.
        g.fillRect (glass.withHeight (glass.getHeight() * 0.5f).reduced (corner, 0.0f).withY (glass.getY() + 1.0f * s));
        return image;
    }
}
