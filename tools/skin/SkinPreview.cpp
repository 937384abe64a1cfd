/*
 * Draws two preview pictures for checking the generated skin: a whole editor window at one scale,
 * and an enlarged sheet of the control parts with the outlines below. renderWindow fills a black
 * toolbar strip and paints the background under it. It then takes the controls of the chosen
 * layout from SkinLayout and paints each by kind. Knobs are gradient discs with a tick ring, and
 * buttons are stretched from the button pictures by slicing. Bars are dark boxes, the VU and logo
 * panels use their art, and the read-out gets its letters.
 */
#include "SkinPreview.h"

#include "ControlArt.h"
#include "PanelArt.h"
#include "SkinLayout.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace SkinPreview
{
    namespace
    {
        // The cap columns at each end are copied unscaled and the middle is stretched to fill the
        // rest. The image's own height is used, so a taller dest is not filled. With cap 10 and a
        // dest 71 wide, the middle 51 pixels come from the image's width minus 20.
        void drawThreeSlice (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> dest, int cap)
        {
            const auto iw = image.getWidth();
            const auto ih = image.getHeight();
            g.drawImage (image, dest.getX(), dest.getY(), cap, ih, 0, 0, cap, ih);
            g.drawImage (image, dest.getX() + cap, dest.getY(), dest.getWidth() - 2 * cap, ih, cap, 0, iw - 2 * cap, ih);
            g.drawImage (image, dest.getRight() - cap, dest.getY(), cap, ih, iw - cap, 0, cap, ih);
        }

        // The b-by-b corners are copied unscaled, the edges are stretched along one axis and the
        // centre along both. dest must be at least 2 * b on each side.
        void drawNineSlice (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> dest, int b)
        {
            const auto iw = image.getWidth();
            const auto ih = image.getHeight();
            const int sx[] { 0, b, iw - b }, sw[] { b, iw - 2 * b, b };
            const int sy[] { 0, b, ih - b }, sh[] { b, ih - 2 * b, b };
            const int dx[] { dest.getX(), dest.getX() + b, dest.getRight() - b }, dw[] { b, dest.getWidth() - 2 * b, b };
            const int dy[] { dest.getY(), dest.getY() + b, dest.getBottom() - b }, dh[] { b, dest.getHeight() - 2 * b, b };

            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 3; ++column)
                    g.drawImage (image, dx[column], dy[row], dw[column], dh[row], sx[column], sy[row], sw[column], sh[row]);
        }
    }

    // The window is the background's size plus the toolbar height, and the strip above the
    // background stays black. down picks the pressed button pictures and the VU face with its lamp
    // off.
    juce::Image renderWindow (SkinScale scale, bool down, bool sumDiff, const juce::Path& logo)
    {
        const auto s = scale.factor();
        const auto backgroundSize = PanelArt::backgroundSize (scale);
        juce::Image window (juce::Image::ARGB, backgroundSize.x, backgroundSize.y + scale.toolbarHeight(), true);
        juce::Graphics g (window);
        g.fillAll (juce::Colours::black);
        g.drawImageAt (PanelArt::renderBackground (scale), 0, scale.toolbarHeight());

        // Undoes inBackground's shift, so each control lands back on the table's editor
        // coordinates.
        const auto offset = [scale] (juce::Rectangle<int> r) { return r.translated (0, scale.toolbarHeight()); };
        const auto cap = ControlArt::capWidth (scale);
        // Rendered once here and sliced into every knob's value box.
        const auto display = ControlArt::renderDisplay (scale);

        std::vector<const SkinLayout::Control*> shown;

        for (const auto& control : SkinLayout::normalLayout())
        {
            // Matches by name with strcmp, since the two tables hold separate strings.
            const auto moved = std::find_if (SkinLayout::sumDiffChanges().begin(), SkinLayout::sumDiffChanges().end(),
                                             [&control] (const auto& c) { return std::strcmp (c.name, control.name) == 0; });

            // In Sum Diff mode the normal entries that the Sum Diff table replaces are left out.
            // Its entries are appended below, so they paint after all the others.
            if (! sumDiff || moved == SkinLayout::sumDiffChanges().end())
                shown.push_back (&control);
        }

        if (sumDiff)
            for (const auto& control : SkinLayout::sumDiffChanges())
                shown.push_back (&control);

        for (const auto* control : shown)
        {
            // Images are drawn with the alpha of the current colour: start every control opaque.
            g.setOpacity (1.0f);
            const auto bounds = offset (SkinLayout::inBackground (*control, scale));

            if (control->kind == SkinLayout::Kind::largeKnob || control->kind == SkinLayout::Kind::smallKnob)
            {
                const auto square = SkinLayout::knobSquare (bounds, scale);
                // The disc is inset by 20 % of the square's width on each side for large knobs and
                // 12 % for small ones. A 78-pixel square gives a large disc 46.8 across.
                const auto knob = square.reduced (square.getWidth() * (control->kind == SkinLayout::Kind::largeKnob ? 0.2f : 0.12f));
                g.setGradientFill (juce::ColourGradient (juce::Colour (0xff6a6a6a), knob.getX(), knob.getY(), juce::Colour (0xff080808),
                                                         knob.getRight(), knob.getBottom(), false));
                g.fillEllipse (knob);

                // 41 ticks run from -132° to +132° in steps of 6.6°. The angle turns clockwise
                // from straight up because x uses sin and y subtracts cos. Each tick runs from r
                // inward to 0.9 r.
                for (int i = 0; i <= 40; ++i)
                {
                    const auto angle = juce::degreesToRadians (-132.0f + 264.0f * (float) i / 40.0f);
                    const auto r = square.getWidth() * 0.5f - 3.0f * s;
                    const auto c = square.getCentre();
                    g.setColour (juce::Colour (0xffadb3ad));
                    g.drawLine (c.x + r * std::sin (angle), c.y - r * std::cos (angle), c.x + 0.9f * r * std::sin (angle), c.y - 0.9f * r * std::cos (angle), 1.0f * s);
                }

                // The box is centred across the control and sits on its bottom edge, below the
                // knob square.
                const auto box = juce::Rectangle<int> (SkinLayout::valueBoxWidth (scale), SkinLayout::valueBoxHeight (scale))
                                     .withCentre (bounds.getCentre()).withBottomY (bounds.getBottom());
                drawThreeSlice (g, display, box, (int) (10.5f * s));
                g.setColour (juce::Colours::white);
                g.setFont (juce::Font (14.0f * s));
                // The text is centred in the display picture's height, the band that
                // drawThreeSlice actually fills, not in the full box.
                g.drawText ("-10.0 dB", box.withHeight (display.getHeight()), juce::Justification::centred);
            }
            else if (control->kind == SkinLayout::Kind::button)
            {
                const auto name = juce::String (control->name);
                // The threshold is 40 px times the factor. At factor 1, bypassButton (54 high) is
                // big and deltaButton (29) is not. Because big is tested first, every big button
                // is nine-sliced from the big grey picture.
                const auto big = bounds.getHeight() > (int) (40.0f * s);

                if (big)
                    drawNineSlice (g, ControlArt::renderBigGreyButton (down, scale), bounds, cap);
                else if (name == "deltaButton")
                    drawThreeSlice (g, ControlArt::renderButton (ControlArt::ButtonSet::grey, down, scale), bounds, cap);
                else if (name == "scHPButton" || name == "scRotateButton")
                    drawThreeSlice (g, ControlArt::renderButton (ControlArt::ButtonSet::bright, down, scale), bounds, cap);
                else
                    drawThreeSlice (g, ControlArt::renderButton (ControlArt::ButtonSet::standard, down, scale), bounds, cap);

                // Labels are at 60 % alpha when up and fully opaque when pressed.
                g.setColour (juce::Colours::white.withAlpha (down ? 1.0f : 0.6f));
                g.setFont (juce::Font (12.5f * s));
                // Big buttons get a three-line label, which drawFittedText may fit into at most 3
                // lines inside the inset bounds.
                g.drawFittedText (big ? "EQUAL\nLOUDNESS\nBYPASS" : "OPTION", bounds.reduced ((int) (5.5f * s), (int) (1.5f * s)), juce::Justification::centred, 3);
            }
            else if (control->kind == SkinLayout::Kind::bar)
            {
                g.setColour (juce::Colour (0xff202020));
                g.fillRect (bounds);
            }
            else if (std::strcmp (control->name, "vuPanel") == 0)
            {
                // The face is drawn at its own size from the panel's top-left, not scaled into the
                // bounds. It is lit when down is false.
                g.drawImageAt (PanelArt::renderVuFace (! down, scale), bounds.getX(), bounds.getY());
            }
            else if (std::strcmp (control->name, "alphaSigma") == 0)
            {
                // The read-out's letters with the glow at mid position.
                const auto w = (float) bounds.getWidth();
                const auto h = (float) bounds.getHeight();
                const auto x0 = (float) bounds.getX() + 0.5f * w;
                const auto y0 = (float) bounds.getY() + h * 0.5f;
                // A radial gradient from the box centre: opaque to half the radius, then fading to
                // alpha 0x33. For a box 38 by 20 the radius is about sqrt(17.9² + 10²) ≈ 20.5.
                juce::ColourGradient light (juce::Colour (0xffe6e6e6), x0, y0, juce::Colour (0x33e6e6e6), x0 + 0.8f * w / 1.7f, (float) bounds.getY(), true);
                light.addColour (0.5, juce::Colour (0xffe6e6e6));
                g.setGradientFill (light);
                g.setFont (juce::Font (19.0f * s, juce::Font::bold));
                // The baseline sits 16 px times the factor below the top, centred on the box.
                g.drawSingleLineText (juce::String::fromUTF8 ("\xce\xb1 - \xcf\x83"), bounds.getX() + bounds.getWidth() / 2, bounds.getY() + (int) (16.0f * s), juce::Justification::horizontallyCentred);
            }
            else if (std::strcmp (control->name, "logo") == 0)
            {
                // As the editor's logo draws it: fitted, a shadow two pixels down, the face one pixel down.
                const auto fit = logo.getTransformToScaleToFit (bounds.toFloat(), true);
                g.setColour (juce::Colour (0xee000000));
                g.fillPath (logo, fit.translated (0.0f, 2.0f));
                g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff878787), (float) bounds.getY(), juce::Colour (0xff535353), (float) bounds.getBottom()));
                g.fillPath (logo, fit.translated (0.0f, 1.0f));
            }
        }

        return window;
    }

    juce::Image renderPartsSheet (const juce::Array<juce::Path>& outlines)
    {
        // Every part is drawn at scale index 2 and enlarged three times.
        const SkinScale scale { 2 };
        const juce::Image parts[] =
        {
            ControlArt::renderButton (ControlArt::ButtonSet::standard, false, scale), ControlArt::renderButton (ControlArt::ButtonSet::standard, true, scale),
            ControlArt::renderButton (ControlArt::ButtonSet::grey, false, scale),     ControlArt::renderButton (ControlArt::ButtonSet::grey, true, scale),
            ControlArt::renderButton (ControlArt::ButtonSet::bright, false, scale),   ControlArt::renderButton (ControlArt::ButtonSet::bright, true, scale),
            ControlArt::renderBigGreyButton (false, scale), ControlArt::renderBigGreyButton (true, scale), ControlArt::renderDisplay (scale),
        };

        constexpr int zoom = 3;
        juce::Image sheet (juce::Image::ARGB, 1100, 900, true);
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff2c2e31));
        // Low resampling quality keeps the enlarged pixels blocky, so single pixels can be
        // checked.
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        int x = 10, y = 10;

        for (const auto& part : parts)
        {
            // A part that would cross the right edge starts a new row. The row pitch is fixed at
            // 74 * 3 + 10 = 232, leaving room for parts up to 74 px tall.
            if (x + part.getWidth() * zoom > sheet.getWidth())
            {
                x = 10;
                y += 74 * zoom + 10;
            }

            g.drawImage (part, x, y, part.getWidth() * zoom, part.getHeight() * zoom, 0, 0, part.getWidth(), part.getHeight());
            x += part.getWidth() * zoom + 10;
        }

        // Moves below the last row of parts and fills the rest of the sheet light for the
        // outlines.
        y += 74 * zoom + 10;
        x = 10;
        g.setColour (juce::Colour (0xffe8e8e8));
        g.fillRect (0, y, sheet.getWidth(), sheet.getHeight() - y);

        for (const auto& outline : outlines)
        {
            // Each outline is fitted, with its proportions kept, into a box 250 wide with a 10 px
            // margin above and below. At 270 px steps from x = 10, four outlines fit fully across
            // the 1100 px sheet.
            const juce::Rectangle<float> box ((float) x, (float) y + 10.0f, 250.0f, (float) (sheet.getHeight() - y - 20));
            g.setColour (juce::Colour (0xff202020));
            g.fillPath (outline, outline.getTransformToScaleToFit (box, true));
            x += 270;
        }

        return sheet;
    }
}
