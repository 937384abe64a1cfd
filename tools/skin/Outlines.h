#pragma once

#include <juce_graphics/juce_graphics.h>

// The vector outlines the editors fill: stored in the framework's binary path format
// (juce::Path::writePathToStream), non-zero winding.
namespace Outlines
{
    // The product logo for the editor's top right corner: an emblem (a compressor's knee curve in a ring)
    // over the product and maker names, set in the given typeface. Taller than wide.
    juce::Path createProductLogo (juce::Typeface::Ptr typeface);

    // The maker's mark for the About page: a V in a hexagon, about square.
    juce::Path createMakerLogo();

    // A computer mouse seen from above, for the mouse-behaviour preference.
    juce::Path createMouseOutline();

    juce::MemoryBlock toBinary (const juce::Path& path);
}
