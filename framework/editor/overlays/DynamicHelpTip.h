#pragma once

#include "framework/editor/lookandfeel/LfBubbleTextEditor.h"
#include "framework/editor/overlays/HelpRegion.h"

class DynamicHelpOverlay;

/**
    The speech bubble of the inline help: a title and a wrapped description beside the region the
    pointer rests on, with a pointer that points at the region. It is a desktop window of its own
    (so it may reach outside the editor) that ignores the mouse and the keyboard.

    The overlay that owns it decides when it shows and what it says; the bubble lays itself out
    beside the region and keeps itself on the display the region is on.
*/
class DynamicHelpTip : public juce::Component
{
public:
    DynamicHelpTip();
    ~DynamicHelpTip() override;

    void paint (juce::Graphics& g) override;

    /** Where the bubble (without its shadow margin) goes, and how far it was moved to stay on
        its display. */
    struct Layout
    {
        juce::Rectangle<int> bounds;   // in the overlay's coordinates
        juce::Point<int> offset;
    };

    /** Puts a width x height bubble beside region (overlay coordinates) by placement code:
        0 below, 1 left, 2 above, 3 right, 4 below the region's centre line, -1 chosen from where
        the region sits in editorArea. When the bubble does not fit the display the region is on
        (displays in screen coordinates; screenOrigin is the overlay's top left on screen), it
        moves along or flips to the opposite side. */
    static Layout placeBubble (juce::Rectangle<int> region, int placement, int width, int height, float scale,
                               juce::Rectangle<int> editorArea, juce::Point<int> screenOrigin,
                               const juce::Array<juce::Rectangle<int>>& displays);

    /** The bubble for the current text, region and placement (overlay coordinates); stores the
        offset it was moved by. */
    juce::Rectangle<int> layOut();

    /** The margin around the bubble that its shadow and pointer take: int (14.5 x scale). */
    int getMargin() const noexcept   { return (int) (14.5f * scale); }

    const juce::String& getTitle() const noexcept         { return title; }
    juce::String getDescription() const                   { return descriptionEditor.getText(); }
    juce::Point<int> getOffset() const noexcept           { return offset; }
    int getPlacement() const noexcept                     { return placement; }
    juce::Rectangle<int> getRegionBounds() const noexcept { return regionBounds; }
    int getMaxWidth() const noexcept                      { return maxWidth; }
    float getScale() const noexcept                       { return scale; }
    juce::TextEditor& getDescriptionEditor() noexcept     { return descriptionEditor; }

private:
    friend class DynamicHelpOverlay;

    /** floor (v x scale + 0.5) */
    int q (float v) const noexcept   { return (int) std::floor (v * scale + 0.5f); }

    juce::Path makeBubblePath() const;

    juce::Point<int> offset;
    LfBubbleTextEditor bubbleLook;
    juce::TextEditor descriptionEditor;
    juce::String title, description;
    int placement = HelpRegion::automatic;
    juce::Rectangle<int> regionBounds;
    int maxWidth = 300;
    DynamicHelpOverlay* owner = nullptr;
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DynamicHelpTip)
};
