#include "product/editor/controls/RotaryRuler.h"

namespace
{
    float toRadians (float degrees) noexcept
    {
        return degrees / 360.0f * 2.0f * juce::MathConstants<float>::pi;
    }

    /** The colour at a tenth of its opacity: the far end of a tick's shading. */
    juce::Colour faded (juce::Colour c) noexcept
    {
        return c.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt ((float) c.getAlpha() * 0.1f)));
    }

    /** A radial segment of the ring, halfWidth radians either side of the angle given in degrees. */
    void addSegment (juce::Path& path, juce::Rectangle<float> area, float angleDegrees, float halfWidth,
                     float innerProportion)
    {
        const auto centre = toRadians (angleDegrees);
        path.addPieSegment (area, centre - halfWidth, centre + halfWidth, innerProportion);
    }
}

RotaryRuler::RotaryRuler()
{
    setInterceptsMouseClicks (false, false);
    setBufferedToImage (true);
}

RotaryRuler::~RotaryRuler() = default;

void RotaryRuler::setTickCount (int newTickCount)
{
    tickCount = newTickCount;
    repaint();
}

void RotaryRuler::setTickColours (juce::Colour light, juce::Colour shadow)
{
    lightColour = light;
    shadowColour = shadow;
    repaint();
}

void RotaryRuler::setShadingMode (int newShadingMode)
{
    shadingMode = newShadingMode;
    repaint();
}

void RotaryRuler::setInset (float newInset)
{
    insetFactor = newInset;
    repaint();
}

void RotaryRuler::setDefaultPosition (float newDefaultPosition)
{
    defaultPosition = newDefaultPosition;
    repaint();
}

void RotaryRuler::setScale (float newScale)
{
    scale = newScale;
    updateDrawArea();
    repaint();
}

void RotaryRuler::resized()
{
    updateDrawArea();
}

void RotaryRuler::updateDrawArea()
{
    // The ring's square sits at the top, centred across a wide component; the half pixel keeps
    // odd differences on the same side as the knob drawn over it.
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto side = juce::jmin (w, h);
    const auto x0 = w > h ? (w - h + 0.5f) * 0.5f : 0.0f;
    const auto inset = scale * insetFactor;
    const auto length = juce::jmax (0.0f, side - 2.0f * inset);

    drawArea = { x0 + inset, inset, length, length };
}

void RotaryRuler::paint (juce::Graphics& g)
{
    const auto area = drawArea;
    const auto s = scale;

    if (tickCount <= 0 || area.isEmpty())
        return;

    // Small rings get relatively wider ticks so that they stay visible.
    const auto unscaledWidth = area.getWidth() / s;
    const auto b = unscaledWidth < 60.0f ? 0.0644f : (unscaledWidth < 80.0f ? 0.0552f : 0.046f);
    const auto step = span / (float) tickCount;

    juce::Path ticks;

    for (int i = 0; i <= tickCount; ++i)
        addSegment (ticks, area, step * (float) i + startAngle, 0.4f * b, 0.904f);

    const auto light = lightColour;
    const auto shadow = shadowColour;
    auto shadowFrom = shadow, shadowTo = shadow, lightFrom = light, lightTo = light;

    if (shadingMode == 0)
    {
        shadowFrom = faded (shadow);
        lightTo = faded (light);
    }
    else if (shadingMode == 1)
    {
        shadowTo = faded (shadow);
        lightFrom = faded (light);
    }

    const auto x1 = area.getX() + area.getWidth();
    // The shadow pass is the light pass moved down and right by one scaled pixel, shading and all.
    const juce::ColourGradient shadowGradient (shadowFrom, area.getX() + s, area.getY() + s,
                                               shadowTo, x1 + s, area.getY() + s, false);
    const juce::ColourGradient lightGradient (lightFrom, area.getX(), area.getY(), lightTo, x1, area.getY(), false);
    const auto shadowOffset = juce::AffineTransform::translation (s, s);

    g.setGradientFill (shadowGradient);
    g.fillPath (ticks, shadowOffset);
    g.setGradientFill (lightGradient);
    g.fillPath (ticks);

    // The end marks and the default mark reach a little further out and in than the ticks.
    const auto markArea = area.expanded (s * 0.5f);
    juce::Path marks;
    addSegment (marks, markArea, startAngle, 0.6f * b, 0.88f);
    addSegment (marks, markArea, startAngle + step * (float) tickCount, 0.6f * b, 0.88f);

    if (defaultPosition > 0.0f)
        addSegment (marks, markArea, startAngle + defaultPosition * span, 0.6f * b, 0.88f);

    g.setColour (shadow);
    g.fillPath (marks, shadowOffset);
    g.setColour (light);
    g.fillPath (marks);
}
