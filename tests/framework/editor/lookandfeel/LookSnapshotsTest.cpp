/*
 * Builds small scenes of real components: a toolbar strip, two menus side by side, a dialog window
 * and a help bubble. Each component is bound to its look at the suite's scale, the whole scene is
 * painted onto a canvas, and the image goes to the shared snapshot check with its expected size
 * and a name carrying the scale suffix. Looks and components are locals of each test, and the
 * components are detached from their looks before the test ends. The suite runs once for each
 * entry of LookTestSupport::scales, and suffix() keeps each scale's file names apart.
 */
#include "LookTestSupport.h"

#include "framework/editor/lookandfeel/IconFont.h"
#include "framework/editor/lookandfeel/LfBubbleTextEditor.h"
#include "framework/editor/lookandfeel/LookAndFeelBigLabel.h"
#include "framework/editor/lookandfeel/LookAndFeelContextMenu.h"
#include "framework/editor/lookandfeel/LookAndFeelOverlayButton.h"
#include "framework/editor/lookandfeel/LookAndFeelOverlayCheckbox.h"
#include "framework/editor/lookandfeel/LookAndFeelToolbarAB.h"
#include "framework/editor/lookandfeel/LookAndFeelToolbarSymbol.h"

// Renders the looks at the three UI scales into PNG files in the build folder, for a person to
// look at, and checks them loosely: the right size, not one flat colour.

using namespace LookTestSupport;

namespace
{
    // Rounds to the nearest pixel, e.g. 37 at 1.25 gives 46 and 29 at 1.5 gives 44.
    int scaled (int length, float scale)
    {
        return juce::roundToInt ((float) length * scale);
    }

    // Always writes into the folder named by VNL_LOOK_SNAPSHOT_DIR.
    void checkSnapshot (const juce::Image& image, int width, int height, const juce::String& name)
    {
        LookTestSupport::checkSnapshot (image, width, height, juce::File (VNL_LOOK_SNAPSHOT_DIR), name);
    }

    // Makes a one-character string from a code point, for the icon buttons.
    juce::String glyph (int codePoint)
    {
        return juce::String::charToString ((juce::juce_wchar) codePoint);
    }

    /** Components lose their looks before the looks go. */
    void releaseLooks (juce::Component& root)
    {
        // Clears the root first, then recurses depth-first through every child.
        root.setLookAndFeel (nullptr);

        for (auto* child : root.getChildren())
            releaseLooks (*child);
    }
}

class LookSnapshots : public ::testing::TestWithParam<float>
{
protected:
    float scale() const { return GetParam(); }
    // The suffix is an underscore plus the scale's name, so each scale writes its own files.
    juce::String suffix() const { return "_" + scaleName (scale()); }
};

TEST_P (LookSnapshots, ToolbarButtons)
{
    LookAndFeelToolbar toolbarLook;
    LookAndFeelToolbarAB stateLook;
    LookAndFeelToolbarSymbol symbolLook;
    // All three looks are scaled through one common base pointer type, so a single loop sets them.
    for (auto* look : { (juce::ScalableLookAndFeel*) &toolbarLook, (juce::ScalableLookAndFeel*) &stateLook,
                        (juce::ScalableLookAndFeel*) &symbolLook })
        look->scale = scale();

    juce::Component strip;
    strip.setSize (scaled (480, scale()), scaled (37, scale()));

    juce::ToggleButton undo (glyph (IconFont::arrowLeft)), help (glyph (IconFont::question)), copy ("A > B"),
        copyPressed ("A < B"), state, disabled (glyph (IconFont::gear));
    juce::ComboBox presets;
    presets.addItem ("Factory Default", 1);
    presets.setSelectedId (1, juce::dontSendNotification);
    help.setToggleState (true, juce::dontSendNotification);
    // Gives the toggled help button a colour of its own for its on state.
    help.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffffa500));
    copyPressed.setToggleState (true, juce::dontSendNotification);
    disabled.setEnabled (false);

    // Widths are unscaled pixels: 422 in all, plus eight 4-pixel gaps, makes 454 within the
    // 480-pixel strip.
    const struct { juce::Component* component; juce::LookAndFeel* look; int width; } items[] = {
        { &undo, &symbolLook, 28 }, { &help, &symbolLook, 28 }, { &presets, &toolbarLook, 170 },
        { &copy, &toolbarLook, 56 }, { &copyPressed, &toolbarLook, 56 }, { &state, &stateLook, 56 },
        { &disabled, &symbolLook, 28 },
    };

    int x = scaled (4, scale());

    for (const auto& item : items)
    {
        item.component->setLookAndFeel (item.look);
        item.component->setBounds (x, scaled (4, scale()), scaled (item.width, scale()), scaled (29, scale()));
        strip.addAndMakeVisible (item.component);
        // x advances by the width already rounded, so every gap stays exactly scaled (4).
        x += item.component->getWidth() + scaled (4, scale());
    }

    // A dark fill stands behind the strip, so the buttons are drawn against a toolbar-like
    // background.
    auto image = makeCanvas (strip.getWidth(), strip.getHeight(), juce::Colour (0xff2b2b2b));
    {
        juce::Graphics g (image);
        strip.paintEntireComponent (g, false);
    }

    checkSnapshot (image, scaled (480, scale()), scaled (37, scale()), "toolbar" + suffix());
    releaseLooks (strip);
}

TEST_P (LookSnapshots, Menus)
{
    LookAndFeelToolbar listLook;
    LookAndFeelContextMenu menuLook;
    listLook.scale = menuLook.scale = scale();

    // The canvas is seven rows tall: the left column uses four and a half rows, the right six and
    // a half.
    const auto width = scaled (200, scale());
    const auto row = scaled (21, scale());
    auto image = makeCanvas (2 * width, 7 * row);
    juce::Graphics g (image);

    {
        // The preset list: dark rows, one highlighted, one ticked, a separator.
        const juce::Graphics::ScopedSaveState state (g);
        // The saved state restores the clip on leaving the block, so the right column is not cut
        // off by the left one's region.
        g.reduceClipRegion (0, 0, width, 7 * row);
        listLook.drawPopupMenuBackground (g, width, 7 * row);
        int y = 0;
        // The flags follow JUCE's order (separator, active, highlighted, ticked, sub-menu), so
        // Factory Default is ticked, Gentle Glue highlighted and User Presets has a sub-menu and a
        // shortcut.
        listLook.drawPopupMenuItem (g, { 0, y, width, row }, false, true, false, true, false, "Factory Default", {}, nullptr, nullptr);
        listLook.drawPopupMenuItem (g, { 0, y += row, width, row }, false, true, true, false, false, "Gentle Glue", {}, nullptr, nullptr);
        // Separators are half a row tall, and y then advances by only row / 2.
        listLook.drawPopupMenuItem (g, { 0, y += row, width, row / 2 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
        listLook.drawPopupMenuItem (g, { 0, y += row / 2, width, row }, false, false, false, false, false, "(empty slot)", {}, nullptr, nullptr);
        listLook.drawPopupMenuItem (g, { 0, y += row, width, row }, false, true, false, false, true, "User Presets", "Ctrl+P", nullptr, nullptr);
    }

    {
        // The editor's right-click menu: white rows, a section header, ticks, a sub-menu.
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (width, 0, width, 7 * row);
        // Moving the origin lets the menu look draw from x = 0 inside the right half.
        g.setOrigin (width, 0);
        menuLook.drawPopupMenuBackground (g, width, 7 * row);
        int y = 0;
        menuLook.drawPopupMenuSectionHeader (g, { 0, y, width, row }, "User Interface Scale");
        menuLook.drawPopupMenuItem (g, { 0, y += row, width, row }, false, true, false, true, false, "100%", {}, nullptr, nullptr);
        menuLook.drawPopupMenuItem (g, { 0, y += row, width, row }, false, true, true, false, false, "125%", {}, nullptr, nullptr);
        menuLook.drawPopupMenuItem (g, { 0, y += row, width, row / 2 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
        menuLook.drawPopupMenuItem (g, { 0, y += row / 2, width, row }, false, true, false, false, false, "Copy State (Ctrl+C)", {}, nullptr, nullptr);
        menuLook.drawPopupMenuItem (g, { 0, y += row, width, row }, false, false, false, false, false, "Paste State (Ctrl+V)", {}, nullptr, nullptr);
        menuLook.drawPopupMenuItem (g, { 0, y += row, width, row }, false, true, false, false, true, "Language", {}, nullptr, nullptr);
    }

    checkSnapshot (image, 2 * width, 7 * row, "menus" + suffix());
}

TEST_P (LookSnapshots, DialogWindow)
{
    LookAndFeelOverlay overlayLook;
    LookAndFeelOverlayCheckbox checkboxLook;
    LookAndFeelOverlayButton buttonLook;
    LookAndFeelBigLabel titleLook;
    for (auto* look : { (juce::ScalableLookAndFeel*) &overlayLook, (juce::ScalableLookAndFeel*) &checkboxLook,
                        (juce::ScalableLookAndFeel*) &buttonLook, (juce::ScalableLookAndFeel*) &titleLook })
        look->scale = scale();

    // The window has only a close button and is not added to the desktop; it is painted
    // off-screen.
    juce::DocumentWindow window ("Preferences", juce::Colour (0xffeeeeee), juce::DocumentWindow::closeButton, false);
    window.setLookAndFeel (&overlayLook);
    // Truncated to 30, 38 and 45 at the three scales.
    window.setTitleBarHeight ((int) (30.5f * scale()));
    window.setResizable (false, false);

    juce::Component content;
    content.setSize (scaled (340, scale()), scaled (170, scale()));

    juce::Label title ({}, "Graphics");
    juce::Label caption ({}, "Frame rate");
    juce::TextButton ok ("OK");
    juce::TextButton pressedButton ("Cancel");
    juce::ToggleButton round ("Highest quality offline"), check ("Check for updates"), textToggle ("Sliders");
    juce::ComboBox rate;
    rate.addItem ("25", 1);
    rate.setSelectedId (1, juce::dontSendNotification);
    round.setToggleState (true, juce::dontSendNotification);
    check.setToggleState (true, juce::dontSendNotification);
    // A forced down state draws the pressed face without any mouse.
    pressedButton.setState (juce::Button::buttonDown);

    // Bounds are unscaled pixels, and each of their values is scaled separately below.
    const struct { juce::Component* component; juce::LookAndFeel* look; juce::Rectangle<int> bounds; } items[] = {
        { &title, &titleLook, { 10, 6, 200, 34 } },      { &textToggle, &buttonLook, { 230, 12, 100, 24 } },
        { &caption, &overlayLook, { 10, 48, 120, 22 } }, { &rate, &overlayLook, { 140, 48, 90, 22 } },
        { &round, &overlayLook, { 10, 80, 260, 24 } },   { &check, &checkboxLook, { 10, 106, 260, 24 } },
        { &ok, &overlayLook, { 150, 138, 80, 24 } },     { &pressedButton, &overlayLook, { 240, 138, 80, 24 } },
    };

    for (const auto& item : items)
    {
        item.component->setLookAndFeel (item.look);
        const auto& b = item.bounds;
        item.component->setBounds (scaled (b.getX(), scale()), scaled (b.getY(), scale()), scaled (b.getWidth(), scale()),
                                   scaled (b.getHeight(), scale()));
        content.addAndMakeVisible (item.component);
    }

    // The window does not own the content; true resizes the window around it, so the expected
    // image size is read back from the window.
    window.setContentNonOwned (&content, true);

    // A mid-grey fill shows the window edges.
    auto image = makeCanvas (window.getWidth(), window.getHeight(), juce::Colour (0xff808080));
    {
        juce::Graphics g (image);
        window.paintEntireComponent (g, false);
    }

    // The title bar height must survive the resize that adding the content causes.
    EXPECT_EQ (window.getTitleBarHeight(), (int) (30.5f * scale()));
    checkSnapshot (image, window.getWidth(), window.getHeight(), "dialog" + suffix());

    // The content leaves the window first, then its children drop their looks, and the window
    // drops its own last.
    window.clearContentComponent();
    releaseLooks (content);
    window.setLookAndFeel (nullptr);
}

TEST_P (LookSnapshots, HelpBubble)
{
    LfBubbleTextEditor bubbleLook;
    bubbleLook.scale = scale();

    juce::Component bubble;
    bubble.setSize (scaled (260, scale()), scaled (90, scale()));

    juce::Label heading ({}, "Attack");
    juce::Label body ({}, "How quickly the compressor reacts once the level rises above the threshold.");
    heading.setJustificationType (juce::Justification::centredLeft);
    body.setJustificationType (juce::Justification::topLeft);
    heading.setBounds (scaled (8, scale()), scaled (6, scale()), scaled (244, scale()), scaled (22, scale()));
    // The body ends at 32 + 52 = 84, leaving 6 pixels under it in the 90-pixel bubble.
    body.setBounds (scaled (8, scale()), scaled (32, scale()), scaled (244, scale()), scaled (52, scale()));

    for (auto* label : { &heading, &body })
    {
        label->setLookAndFeel (&bubbleLook);
        bubble.addAndMakeVisible (label);
    }

    auto image = makeCanvas (bubble.getWidth(), bubble.getHeight());
    {
        juce::Graphics g (image);
        bubble.paintEntireComponent (g, false);
    }

    checkSnapshot (image, scaled (260, scale()), scaled (90, scale()), "bubble" + suffix());
    releaseLooks (bubble);
}

// Each scale gets one instance, named Scale followed by the scale's name.
INSTANTIATE_TEST_SUITE_P (Scales, LookSnapshots, ::testing::ValuesIn (LookTestSupport::scales),
                          [] (const auto& info) { return "Scale" + scaleName (info.param).toStdString(); });
