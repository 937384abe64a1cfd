// The editor base's part of the inline help: the help button, the toolbar's help regions and
// keeping the regions in step with the layout.

#include "framework/editor/VantrelLabsEditor.h"

namespace
{
    // Where the toolbar's bubbles go: the toolbar is at the top, so below it.
    constexpr int toolbarTipPlacement = HelpRegion::below;
    // What the base registers its regions with; products pass 0.
    constexpr int toolbarRegionExtra = -1;

    /** The smallest rectangle holding all of them; an empty one adds nothing. */
    juce::Rectangle<int> unionOf (std::initializer_list<juce::Rectangle<int>> areas)
    {
        juce::Rectangle<int> result;

        for (const auto& area : areas)
            if (! area.isEmpty())
                result = result.isEmpty() ? area : result.getUnion (area);

        return result;
    }
}

void VantrelLabsEditor::registerHelpRegions (DynamicHelpOverlay& help)
{
    help.clearHelpRegions();

    // A and B share their places, and so do the two copy buttons: the A pair stands for both.
    const std::pair<juce::Rectangle<int>, const char*> regions[] = {
        { unionOf ({ toolbar.undoButton.getBounds(), toolbar.redoButton.getBounds() }), "undoRedo" },
        { unionOf ({ toolbar.previousPresetButton.getBounds(), toolbar.nextPresetButton.getBounds(),
                     toolbar.presetBox.getBounds() }),
          "presetManagement" },
        { unionOf ({ toolbar.stateAButton.getBounds(), toolbar.copyAToBButton.getBounds() }), "abStates" },
        { toolbar.settingsButton.getBounds(), "settings" },
        { toolbar.productPageButton.getBounds(), "xqEdition" },
        { toolbar.helpButton.getBounds(), "help" },
    };

    for (const auto& [bounds, helpId] : regions)
        help.addHelpRegion (bounds, helpId, toolbarTipPlacement, toolbarRegionExtra);
}

DynamicHelpOverlay* VantrelLabsEditor::getHelpOverlay() const noexcept
{
    return dynamic_cast<DynamicHelpOverlay*> (getComponentOverlay());
}

void VantrelLabsEditor::toggleHelp()
{
    // When help closed itself the button stayed on: this click turns it off with nothing left to
    // hide, and the next one opens help again.
    if (! toolbar.helpButton.getToggleState())
    {
        hideComponentOverlay();
        return;
    }

    auto help = std::make_unique<DynamicHelpOverlay>();
    registerHelpRegions (*help);
    help->setScale (uiScale);
    showComponentOverlay (std::move (help));
}

void VantrelLabsEditor::refreshHelpRegions()
{
    if (auto* help = getHelpOverlay())
        registerHelpRegions (*help);
}
