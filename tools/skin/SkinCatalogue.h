#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

// Every file the skin generator writes, with the routine that makes it. Pictures go to resources/ under
// the file names the resource table derives its names from; the outlines go to resources/outlines/,
// which is embedded beside the table, not in it.
namespace SkinCatalogue
{
    struct Entry
    {
        juce::String relativePath;                  // below resources/
        std::function<juce::Image()> drawImage;     // set for pictures
        std::function<juce::Path()> makeOutline;    // set for outlines
    };

    // fontFile: the typeface the logo lettering is outlined from.
    std::vector<Entry> entries (const juce::File& fontFile);

    // The bytes of an entry as they are stored: PNG for pictures, binary path data for outlines.
    juce::MemoryBlock encode (const Entry& entry);
}
