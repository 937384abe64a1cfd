/*
 * Shows hover help bubbles over the editor. The constructor reads four embedded texts (product and
 * default help, each in XML and JSON) and parses them, and the owner then registers rectangles
 * with help ids. A timer polls the pointer, the click and wheel counters and window focus. After
 * the pointer rests in a region, or soon after another bubble hid, showTipFor looks up the text
 * and sizes the tip, a separate always-on-top desktop window. Clicks, scrolling, leaving every
 * region, resizing or an inactive window hide it.
 */
#include "framework/editor/overlays/DynamicHelpOverlay.h"

#include "framework/editor/lookandfeel/SharedFonts.h"
#include "framework/processor/EmbeddedResources.h"

namespace
{
    /** A resource's text; empty when it is missing or empty. */
    juce::String readTextResource (const juce::String& name)
    {
        int size = 0;
        const auto* data = EmbeddedResources::getNamedResource (name.toRawUTF8(), size);

        if (data == nullptr || size <= 0)
            return {};

        return juce::String::fromUTF8 (data, size);
    }

    std::unique_ptr<juce::XmlElement> parseXml (const juce::String& text)
    {
        // Text that does not parse also gives nullptr, and findHelpText skips a null document.
        return text.isEmpty() ? nullptr : juce::parseXML (text);
    }

    juce::var parseJson (const juce::String& text)
    {
        // Invalid JSON gives a void var, which has no "help" object, so the lookup skips it.
        return text.isEmpty() ? juce::var() : juce::JSON::parse (text);
    }

    // After this many quiet ticks the next bubble waits for the pointer to rest again.
    constexpr int dwellTicksBeforeTip = 5;
    // Within this many ticks after a bubble hid, a newly hovered region shows at once, without the
    // dwell.
    constexpr int quickFollowTicks = 3;
}

DynamicHelpOverlay::HelpSources DynamicHelpOverlay::HelpSources::fromResources()
{
    return fromResources (ResourceNames());
}

DynamicHelpOverlay::HelpSources DynamicHelpOverlay::HelpSources::fromResources (const ResourceNames& names)
{
    // The braced order must match the member order of HelpSources, which the constructor reads as
    // product XML, default XML, product JSON, default JSON.
    return { readTextResource (names.productXml), readTextResource (names.defaultXml),
             readTextResource (names.productJson), readTextResource (names.defaultJson) };
}

DynamicHelpOverlay::DynamicHelpOverlay()
    : DynamicHelpOverlay (HelpSources::fromResources())
{
}

// Taking the texts directly lets a caller supply help without the embedded resources.
DynamicHelpOverlay::DynamicHelpOverlay (const HelpSources& sources)
{
    // Transparent and click-through: the controls beneath stay usable in help mode.
    setBufferedToImage (false);
    setInterceptsMouseClicks (false, false);

    tip.owner = this;
    // Whatever is missing or does not parse stays empty, and the lookup passes it by.
    productHelpXml = parseXml (sources.productXml);
    defaultHelpXml = parseXml (sources.defaultXml);
    productHelpJson = parseJson (sources.productJson);
    defaultHelpJson = parseJson (sources.defaultJson);
    applyTipFont();

    // The tip is a desktop window of its own, so the bubble can reach past the editor's bounds.
    tip.addToDesktop (tipWindowFlags);
    tip.setAlwaysOnTop (true);
    // Everything after construction is driven by polling in timerCallback.
    startTimer (tickIntervalMs);
}

DynamicHelpOverlay::~DynamicHelpOverlay()
{
    stopTimer();
}

//==============================================================================
void DynamicHelpOverlay::addHelpRegion (juce::Rectangle<int> bounds, const juce::String& helpId, int placement, int extra)
{
    HelpRegion region;
    region.bounds = bounds;
    region.helpId = helpId;
    region.placement = placement;
    region.extra = extra;
    // Regions are kept in insertion order; where regions overlap, findRegionAt returns the one
    // added first.
    regions.add (region);
}

void DynamicHelpOverlay::clearHelpRegions()
{
    // hoveredRegion may now hold an index that is out of range; showTipFor checks it before use.
    regions.clearQuick();
}

int DynamicHelpOverlay::findRegionAt (juce::Point<int> point) const
{
    for (int i = 0; i < regions.size(); ++i)
        if (regions.getReference (i).bounds.contains (point))
            return i;

    return -1;
}

DynamicHelpOverlay::HelpText DynamicHelpOverlay::findHelpText (const juce::String& helpId) const
{
    HelpText text;

    if (helpId.isEmpty())
        return text;

    // Each source that has the id overwrites what an earlier one set, in the order product XML,
    // default XML, product JSON, default JSON, so the last source found wins.
    for (const auto* document : { productHelpXml.get(), defaultHelpXml.get() })
    {
        if (document == nullptr)
            continue;

        if (const auto* entry = document->getChildByName (helpId))
        {
            text.description = entry->getAllSubText();
            // An entry without a title attribute is still shown, with a placeholder headline.
            text.title = entry->hasAttribute ("title") ? entry->getStringAttribute ("title")
                                                       : juce::String ("Warning: Missing headline");
        }
    }

    const juce::Identifier id (helpId);

    for (const auto* document : { &productHelpJson, &defaultHelpJson })
    {
        const auto* help = (*document)["help"].getDynamicObject();

        if (help == nullptr)
            continue;

        const auto entry = help->getProperty (id);

        if (! entry.isObject())
            continue;

        // A JSON entry that lacks a field gets placeholder text instead.
        text.title = entry.hasProperty ("title") ? entry["title"].toString() : juce::String ("Error: title");
        text.description = entry.hasProperty ("description") ? entry["description"].toString()
                                                             : juce::String ("Error: description");
    }

    return text;
}

void DynamicHelpOverlay::showTipFor()
{
    if (! juce::isPositiveAndBelow (hoveredRegion, regions.size()))
        return;

    const auto region = regions.getReference (hoveredRegion);
    const auto text = findHelpText (region.helpId);

    // The caller has already set shownRegion, so a region without help is not tried again until
    // the pointer leaves it.
    if (text.title.isEmpty())
        return;

    tip.placement = region.placement;
    tip.regionBounds = region.bounds;
    tip.title = text.title;
    tip.description = text.description;

    // Sized once so the text is laid out at the bubble's width, then to the height it took.
    auto& editor = tip.descriptionEditor;
    editor.setText (text.description, false);
    // With maxWidth 360 at scale 1.25, this is int (342.5 × 1.25) = 428 pixels.
    const auto width = (int) (((float) tip.maxWidth - 18.0f + 0.5f) * scale);
    editor.setBounds (0, 0, width, (int) (200.5f * scale));
    editor.setSize (width, editor.getTextHeight() + 2);

    placeTipWindow();
    tip.setVisible (true);
    editor.setVisible (true);
    tip.repaint();
}

//==============================================================================
void DynamicHelpOverlay::timerCallback()
{
    if (! isEditorWindowActive())
    {
        // The indices and the dwell count are reset, so the next activation starts a fresh dwell.
        hideTip();
        hoveredRegion = shownRegion = -1;
        dwellTicks = 0;
        return;
    }

    const auto clicks = getClickCount();
    const auto wheels = getWheelCount();
    // The desktop counters count every click and every wheel move, so a change since the last tick
    // means one has happened.
    const bool clickedOrScrolled = clicks != lastClickCounter || wheels != lastWheelCounter;
    lastClickCounter = clicks;
    lastWheelCounter = wheels;

    // Runs on every tick so that an open bubble follows the editor window when it moves.
    placeTipWindow();

    if (clickedOrScrolled)
        hideTip();

    const auto pointer = getPointerPosition();

    if (pointer != lastMousePosition)
    {
        lastMousePosition = pointer;
        const auto region = findRegionAt (pointer);

        if (region != hoveredRegion)
        {
            // Leaving all regions, or dragging, ends help for now and clears the bubble's offset.
            if (region < 0 || isAnyMouseButtonDown())
            {
                hideTip();
                hoveredRegion = shownRegion = -1;
                tip.offset = {};
            }
            else
            {
                hoveredRegion = region;

                // From one region to the next the bubble follows at once.
                if (shownRegion != -1)
                {
                    shownRegion = region;
                    showTipFor();
                }
                else
                {
                    dwellTicks = 0;
                }
            }
        }
    }

    if (hoveredRegion != -1 && hoveredRegion != shownRegion)
    {
        // While a bubble for another region is still up, wait.
        if (tip.isVisible())
            return;

        // Dwell trace: entering a region sets the count to 0 and each tick adds one, so on the
        // seventh tick in the region the test 6 > 5 passes and the bubble shows.
        if (dwellTicks > dwellTicksBeforeTip || ticksSinceHidden < quickFollowTicks)
        {
            dwellTicks = ticksSinceHidden = 0;
            shownRegion = hoveredRegion;
            showTipFor();
        }
        else
        {
            ++dwellTicks;
        }
    }
    else if (! tip.isVisible())
    {
        // Counts the ticks with no bubble up, for the quick-follow test above.
        ++ticksSinceHidden;
    }
}

bool DynamicHelpOverlay::isEditorWindowActive()
{
    const bool focused = windowHasKeyboardFocus();

    if (focused)
        windowTookFocus = true;

    // Once the window has had focus, focus decides; before that, whether the pointer is over the
    // window decides.
    return windowTookFocus ? focused : pointerIsOverWindow();
}

void DynamicHelpOverlay::hideTip()
{
    tip.setVisible (false);
}

void DynamicHelpOverlay::placeTipWindow()
{
    // The tip's own layout, grown by the bubble margin, with negative sizes clamped to zero.
    const auto bubble = tip.layOut().expanded (tip.getMargin());
    // Converted to screen coordinates because the tip is a desktop window.
    tip.setBounds (localAreaToGlobal (bubble.withSize (juce::jmax (0, bubble.getWidth()),
                                                       juce::jmax (0, bubble.getHeight()))));
}

void DynamicHelpOverlay::applyTipFont()
{
    auto& editor = tip.descriptionEditor;
    // Rounded to whole points: 14 × 1.25 = 17.5 gives 18.
    editor.applyFontToAllText (SharedFonts::getInstance()->getRegularFont (std::floor (14.0f * scale + 0.5f)));
    editor.applyColourToAllText (tip.bubbleLook.findColour (juce::TextEditor::textColourId));
}

//==============================================================================
void DynamicHelpOverlay::resized()
{
    // For example, a 600-pixel-wide overlay gives 250; from 864 pixels upward the cap of 360
    // holds.
    tip.maxWidth = juce::jmin ((int) (getWidth() / 2.4), 360);
    repaint();
    // No region counts as hovered or shown, so the next bubble waits for a fresh dwell.
    hoveredRegion = shownRegion = -1;

    // A bubble left up would point at where a control was before the editor changed size.
    hideTip();
    tip.offset = {};
}

void DynamicHelpOverlay::setScale (float s)
{
    // When the scale changes, the base lays out again, which runs resized and hides the bubble;
    // the look, the tip and the font then take the new scale.
    AbstractOverlay::setScale (s);
    overlayLook.scale = s;
    tip.scale = s;
    applyTipFont();
}

//==============================================================================
juce::Array<juce::Rectangle<int>> DynamicHelpOverlay::getDisplayAreas() const
{
    juce::Array<juce::Rectangle<int>> areas;

    // userArea leaves out reserved areas such as the taskbar; displays where it is empty are
    // skipped.
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        if (! display.userArea.isEmpty())
            areas.add (display.userArea);

    return areas;
}

juce::Point<int> DynamicHelpOverlay::getPointerPosition() const
{
    // Relative to this overlay, which is the coordinate space the regions are tested in.
    return getMouseXYRelative();
}

bool DynamicHelpOverlay::isAnyMouseButtonDown() const
{
    return juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown();
}

int DynamicHelpOverlay::getClickCount() const
{
    return juce::Desktop::getInstance().getMouseButtonClickCounter();
}

int DynamicHelpOverlay::getWheelCount() const
{
    return juce::Desktop::getInstance().getMouseWheelMoveCounter();
}

bool DynamicHelpOverlay::windowHasKeyboardFocus() const
{
    const auto* peer = getPeer();
    // With no peer, as when the overlay is not on screen, the window counts as unfocused.
    return peer != nullptr && peer->isFocused();
}

bool DynamicHelpOverlay::pointerIsOverWindow() const
{
    const auto* window = getTopLevelComponent();
    auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    // True only when the component under the main mouse is the top-level window or lies inside it,
    // and that window is on the desktop.
    return window != nullptr && window->isOnDesktop() && under != nullptr
        && (under == window || window->isParentOf (under));
}
