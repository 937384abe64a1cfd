/*
 * Lays out and paints the inline help bubble. placeBubble picks a side (working it out from where
 * the region sits when the code is automatic) and puts the bubble a scaled gap away from the
 * region. When the bubble leaves the display the region is on, it slides along or flips to the
 * opposite side, and the distance moved comes back as an offset. layOut sizes the bubble from the
 * description editor, gets the editor area, screen origin and displays from the owning overlay,
 * and stores that offset. makeBubblePath then moves the pointer back by the offset so it still
 * points at the region.
 */
#include "framework/editor/overlays/DynamicHelpTip.h"

#include "framework/editor/lookandfeel/SharedFonts.h"
#include "framework/editor/overlays/DynamicHelpOverlay.h"

namespace
{
    // The bubble's rectangle sits this far inside the window at every scale; the margin around it
    // holds the shadow and the pointer.
    constexpr float bubbleInset = 14.0f;

    // Per axis, the shift that brings r into area. A span that starts before the area is aligned
    // by its start, even if it also overruns the end; otherwise a span that ends past the area is
    // pulled back by its end. Example: x 90..130 in 0..100 gives -30, and x -5..20 gives +5.
    juce::Point<int> shiftIntoArea (juce::Rectangle<int> r, juce::Rectangle<int> area) noexcept
    {
        const auto shift = [] (int start, int end, int areaStart, int areaEnd)
        {
            if (start < areaStart)
                return areaStart - start;

            if (end > areaEnd)
                return areaEnd - end;

            return 0;
        };

        return { shift (r.getX(), r.getRight(), area.getX(), area.getRight()),
                 shift (r.getY(), r.getBottom(), area.getY(), area.getBottom()) };
    }

    /** The display a region is on: the one holding its centre, else the one the bubble covers most. */
    const juce::Rectangle<int>* findDisplay (juce::Point<int> regionCentre, juce::Rectangle<int> bubble,
                                             const juce::Array<juce::Rectangle<int>>& displays)
    {
        // Holding the centre wins outright, and the first such display in array order is returned.
        for (const auto& area : displays)
            if (area.contains (regionCentre))
                return &area;

        const juce::Rectangle<int>* best = nullptr;
        // Starts at -1 so that even a display the bubble does not touch (overlap 0) is taken. Null
        // comes back only for an empty array, and on ties the earlier display stays.
        juce::int64 bestOverlap = -1;

        for (const auto& area : displays)
        {
            const auto common = area.getIntersection (bubble);
            // Widened to 64 bits so that width times height of a large area cannot overflow int.
            const auto overlap = (juce::int64) common.getWidth() * common.getHeight();

            if (overlap > bestOverlap)
            {
                best = &area;
                bestOverlap = overlap;
            }
        }

        return best;
    }
}

DynamicHelpTip::DynamicHelpTip()
{
    setOpaque (false);
    // Clicks pass through both the bubble and its editor, so the bubble never takes the pointer
    // from the controls beneath.
    setInterceptsMouseClicks (false, false);

    // The description is a read-only, caret-less, wrapping text area without scrollbars or
    // indents; its width and height are read back by layOut to size the bubble.
    descriptionEditor.setLookAndFeel (&bubbleLook);
    descriptionEditor.setMultiLine (true, true);
    descriptionEditor.setReadOnly (true);
    descriptionEditor.setCaretVisible (false);
    descriptionEditor.setScrollbarsShown (false);
    descriptionEditor.setIndents (0, 0);
    descriptionEditor.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (descriptionEditor);
}

DynamicHelpTip::~DynamicHelpTip()
{
    // Detaches bubbleLook from the editor so the editor holds no look-and-feel pointer while the
    // members are torn down.
    descriptionEditor.setLookAndFeel (nullptr);
}

DynamicHelpTip::Layout DynamicHelpTip::placeBubble (juce::Rectangle<int> region, int placement, int width, int height,
                                                    float scale, juce::Rectangle<int> editorArea,
                                                    juce::Point<int> screenOrigin,
                                                    const juce::Array<juce::Rectangle<int>>& displays)
{
    // Gap between region and bubble, rounded: scale 1.5 gives floor (21.5) = 21.
    const int d = (int) std::floor (14.0f * scale + 0.5f);
    int k = placement;

    if (k == HelpRegion::automatic)
    {
        const int w = editorArea.getWidth();

        // A region whose x lies in the outer 18 % of the editor width on either side gets a side
        // code, left when it lies in the left half; other regions go above or below by the
        // vertical half. Example: width 1000, x 900 > 820, and 900 is not left of 500, so right.
        if (region.getX() < (int) (0.18f * (float) w) || region.getX() > (int) (0.82f * (float) w))
            k = region.getX() < editorArea.getX() + w / 2 ? HelpRegion::left : HelpRegion::right;
        else
            k = region.getY() < editorArea.getY() + editorArea.getHeight() / 2 ? HelpRegion::above
                                                                                : HelpRegion::below;
    }

    // Top left for each code, centred on the region along the other axis. Example: region (100,
    // 50, 40, 20), d 14, bubble 200 x 80, below gives (20, 84). Above sits one pixel nearer.
    // Unknown codes fall back to below.
    const auto beside = [&] (int code) -> juce::Point<int>
    {
        const auto& r = region;

        switch (code)
        {
            case HelpRegion::left:            return { r.getX() - d - width, r.getY() + r.getHeight() / 2 - height / 2 };
            case HelpRegion::above:           return { r.getX() + r.getWidth() / 2 - width / 2, r.getY() - d - height + 1 };
            case HelpRegion::right:           return { r.getRight() + d, r.getY() + r.getHeight() / 2 - height / 2 };
            case HelpRegion::belowCentreLine: return { r.getX() + r.getWidth() / 2 - width / 2, r.getY() + r.getHeight() / 2 + d };
            case HelpRegion::below:
            default:                          return { r.getX() + r.getWidth() / 2 - width / 2, r.getBottom() + d };
        }
    };

    auto position = beside (k);
    // A lambda so that it always reflects the current position after each move.
    const auto onScreen = [&] { return juce::Rectangle<int> (position.x, position.y, width, height) + screenOrigin; };
    const auto* display = findDisplay (region.getCentre() + screenOrigin, onScreen(), displays);

    // Below the centre line sits over the region itself: it is never moved.
    if (display == nullptr || display->contains (onScreen()) || k == HelpRegion::belowCentreLine)
        return { { position.x, position.y, width, height }, {} };

    // Measured against the display the region is on only: with several displays side by side a
    // bubble can never lie within all of them at once.
    const auto fitsHorizontally = onScreen().getX() >= display->getX() && onScreen().getRight() <= display->getRight();
    const auto fitsVertically = onScreen().getY() >= display->getY() && onScreen().getBottom() <= display->getBottom();
    // Measured afresh on each call, so it applies to the position as it stands at that step.
    const auto shift = [&] { return shiftIntoArea (onScreen(), *display); };

    // Too wide for the display: above and below slide sideways. Left and right swap sides, keep
    // the new side's x and are only slid vertically.
    if (! fitsHorizontally)
    {
        if (k == HelpRegion::below || k == HelpRegion::above)
        {
            position.x += shift().x;
        }
        else
        {
            k = k == HelpRegion::left ? HelpRegion::right : HelpRegion::left;
            position = beside (k);
            position.y += shift().y;
        }
    }

    // Too tall: below flips to above, and above flips to below and is slid vertically. Both keep
    // the sideways slide taken before the flip. Left and right are placed afresh and slid on both
    // axes.
    if (! fitsVertically)
    {
        const auto dx = shift().x;

        if (k == HelpRegion::below)
        {
            k = HelpRegion::above;
            position = beside (k) + juce::Point<int> (dx, 0);
        }
        else if (k == HelpRegion::above)
        {
            // Measured again on the side it moved to, so it is pulled back onto the display
            // rather than pushed further off it.
            k = HelpRegion::below;
            position = beside (k) + juce::Point<int> (dx, 0);
            position.y += shift().y;
        }
        else
        {
            position = beside (k);
            position += shiftIntoArea (onScreen(), *display);
        }
    }

    // The pointer still points at the region: it is moved back by however far the bubble moved.
    return { { position.x, position.y, width, height }, position - beside (k) };
}

juce::Rectangle<int> DynamicHelpTip::layOut()
{
    // Description width plus 9 on each side, capped at maxWidth but never under 180, all scaled.
    // At scale 1 an editor 250 wide gives 268, and one 320 wide gives 300.
    const int width = juce::jmax (juce::jmin (descriptionEditor.getWidth() + 2 * q (9.0f), q ((float) maxWidth)), q (180.0f));
    const int height = q (20.0f) + descriptionEditor.getHeight() + 3 * q (9.0f);
    // Window coordinates: the inset plus 9 of padding across, and the inset plus the 20 title row
    // plus 18 down.
    descriptionEditor.setTopLeftPosition (q (14.0f) + q (9.0f), q (14.0f) + q (20.0f) + q (18.0f));

    juce::Rectangle<int> editorArea;
    juce::Point<int> screenOrigin;
    juce::Array<juce::Rectangle<int>> displays;

    // Without an owner the area, origin and displays stay empty, so findDisplay yields null and
    // the bubble stays at its first position.
    if (owner != nullptr)
    {
        editorArea = owner->getParentComponent() != nullptr ? owner->getParentComponent()->getLocalBounds()
                                                            : owner->getLocalBounds();
        screenOrigin = owner->localPointToGlobal (juce::Point<int>());
        displays = owner->getDisplayAreas();
    }

    const auto layout = placeBubble (regionBounds, placement, width, height, scale, editorArea, screenOrigin, displays);
    offset = layout.offset;
    return layout.bounds;
}

juce::Path DynamicHelpTip::makeBubblePath() const
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto b = (float) q (8.0f);
    const auto inset = bubbleInset;

    juce::Path path;
    path.addRoundedRectangle (inset, inset, w - 2.0f * inset, h - 2.0f * inset, (float) q (4.0f));

    // Where the region is, seen from this window.
    auto centre = regionBounds.getCentre();

    if (owner != nullptr)
        centre = owner->localPointToGlobal (centre);

    centre -= getScreenPosition();
    const auto cx = (float) centre.x;
    const auto cy = (float) centre.y;

    // A region centre within the window's span across puts the pointer on the top or bottom edge,
    // whichever is nearer to it. Otherwise it goes on the left or right edge. The pointer sits at
    // the middle minus offset, over where the unmoved bubble's middle was: 300 wide with offset.x
    // 40 puts it at 110. The apex reaches into the margin.
    if (cx >= 0.0f && cx <= w)
    {
        const auto x = w / 2.0f - (float) offset.x;
        const auto edge = cy < h / 2.0f ? inset : h - inset;
        const auto apex = cy < h / 2.0f ? 0.0f : h;
        path.addTriangle (x - b / 2.0f, edge, x + b / 2.0f, edge, x, apex);
    }
    else
    {
        const auto y = h / 2.0f - (float) offset.y;
        const auto edge = cx < w / 2.0f ? inset : w - inset;
        const auto apex = cx < w / 2.0f ? 0.0f : w;
        path.addTriangle (edge, y - b / 2.0f, edge, y + b / 2.0f, apex, y);
    }

    return path;
}

void DynamicHelpTip::paint (juce::Graphics& g)
{
    const auto path = makeBubblePath();
    // Shadow steps in whole pixels. At scale 2, one is 2, minusOne is -2 and two is 4.
    const auto one = std::floor (scale + 0.5f);
    const auto minusOne = std::floor (0.5f - scale);
    const auto two = std::floor (2.0f * scale + 0.5f);

    const auto fillMoved = [&] (float dx, float dy)
    {
        g.fillPath (path, juce::AffineTransform::translation (dx, dy));
    };

    // Copies of the path, moved a step and filled at low alpha, form the shadow; the white fill
    // drawn last covers them inside the bubble.
    g.setColour (juce::Colour (0x30000000u));
    fillMoved (0.0f, minusOne);
    fillMoved (minusOne, 0.0f);
    fillMoved (one, 0.0f);

    g.setColour (juce::Colour (0x15000000u));
    fillMoved (0.0f, one);
    fillMoved (one, one);
    fillMoved (two, two);

    g.setColour (juce::Colours::white);
    g.fillPath (path);

    g.setColour (juce::Colours::black);
    g.setFont (SharedFonts::getInstance()->getSemiBoldFont ((float) q (16.0f)));
    // One line of title, ellipsised when it is too long for the width left between the scaled side
    // paddings.
    g.drawText (title, q (24.0f), q (22.0f), getWidth() - 2 * q (23.0f), q (20.0f), juce::Justification::centredLeft, true);
}
