#pragma once

#include "framework/editor/overlays/AbstractOverlay.h"
#include "framework/editor/overlays/DynamicHelpTip.h"

#include <memory>

/**
    The inline help mode: a transparent layer over the whole editor on which the editors register
    help regions. A 100 ms timer follows the pointer; when it rests on a region for about 0.7 s a
    bubble (DynamicHelpTip) comes up beside it with the region's title and description from the
    embedded help texts. The layer takes no clicks, so the controls beneath stay usable.

    Help texts come from four embedded resources, read in this order, each one that knows an id
    replacing what the earlier ones gave: the product's XML, the framework's XML, the product's
    JSON, the framework's JSON. A resource that is missing, empty or unreadable is skipped.

    Message thread only.
*/
class DynamicHelpOverlay : public AbstractOverlay,
                           public juce::Timer
{
public:
    /** The names of the four help resources (EmbeddedResources). */
    struct ResourceNames
    {
        juce::String productXml { "help_xml" };
        juce::String defaultXml { "defaultHelp_xml" };
        juce::String productJson { "help_json" };
        juce::String defaultJson { "defaultHelp_json" };
    };

    /** The four help texts; an empty one stands for a missing resource. */
    struct HelpSources
    {
        juce::String productXml, defaultXml, productJson, defaultJson;

        static HelpSources fromResources();
        static HelpSources fromResources (const ResourceNames& names);
    };

    /** With the help texts of the embedded resources. */
    DynamicHelpOverlay();
    explicit DynamicHelpOverlay (const HelpSources& sources);
    ~DynamicHelpOverlay() override;

    //==============================================================================
    /** Appends a region (overlay coordinates, which are the editor's). */
    void addHelpRegion (juce::Rectangle<int> bounds, const juce::String& helpId, int placement, int extra);
    /** Empties the regions; the editor registers them again every frame while help is open. */
    void clearHelpRegions();
    /** The first region, in registration order, that contains point; -1 for none. */
    int findRegionAt (juce::Point<int> point) const;
    const juce::Array<HelpRegion>& getRegions() const noexcept   { return regions; }

    struct HelpText
    {
        juce::String title, description;
    };

    /** The title and description for helpId from the four sources; an empty title when no source
        knows the id. */
    HelpText findHelpText (const juce::String& helpId) const;

    /** Shows the bubble for the hovered region, when the help texts know its id. */
    void showTipFor();

    /** One tick of the pointer watch (the timer calls it every 100 ms). */
    void timerCallback() override;

    //==============================================================================
    void resized() override;
    void setScale (float s) override;
    void paint (juce::Graphics&) override   {}
    void mouseMove (const juce::MouseEvent&) override   {}
    void mouseExit (const juce::MouseEvent&) override   {}
    void mouseDown (const juce::MouseEvent&) override   {}
    void mouseUp (const juce::MouseEvent&) override   {}

    DynamicHelpTip& getTip() noexcept               { return tip; }
    int getHoveredRegion() const noexcept           { return hoveredRegion; }
    int getShownRegion() const noexcept             { return shownRegion; }

    /** The areas of the displays (screen coordinates) the bubble must stay on. */
    virtual juce::Array<juce::Rectangle<int>> getDisplayAreas() const;

    static constexpr int tickIntervalMs = 100;
    /** Desktop window flags of the bubble: temporary, ignores mouse clicks and key presses. */
    static constexpr int tipWindowFlags = juce::ComponentPeer::windowIsTemporary
                                        | juce::ComponentPeer::windowIgnoresMouseClicks
                                        | juce::ComponentPeer::windowIgnoresKeyPresses;

protected:
    // What the tick asks of the desktop, so that tests can stand in for the pointer and window.

    /** The pointer, relative to this overlay. */
    virtual juce::Point<int> getPointerPosition() const;
    virtual bool isAnyMouseButtonDown() const;
    /** The desktop's running counts of mouse clicks and wheel turns. */
    virtual int getClickCount() const;
    virtual int getWheelCount() const;
    /** Whether the editor's native window has the keyboard focus. */
    virtual bool windowHasKeyboardFocus() const;
    /** Whether the window system puts the pointer over the editor's window (and not over another
        window in front of it). */
    virtual bool pointerIsOverWindow() const;

private:
    /** Whether the editor's window is the one the user works in. A window that has not had the
        keyboard focus while help is open is taken as one that cannot get it (an editor embedded
        in a host's window often cannot): there the pointer being over it stands in. */
    bool isEditorWindowActive();
    void hideTip();
    /** Lays the bubble out and puts its window there, margin included, in screen coordinates. */
    void placeTipWindow();
    /** The description font: Regular at floor (14 x scale + 0.5), in the bubble look's text colour. */
    void applyTipFont();

    DynamicHelpTip tip;
    juce::Point<int> lastMousePosition;
    std::unique_ptr<juce::XmlElement> productHelpXml, defaultHelpXml;
    juce::var defaultHelpJson, productHelpJson;
    juce::Array<HelpRegion> regions;
    int lastClickCounter = 0, lastWheelCounter = 0;
    int hoveredRegion = -1, shownRegion = -1;
    int dwellTicks = 5;
    int ticksSinceHidden = 0;
    bool windowTookFocus = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DynamicHelpOverlay)
};
