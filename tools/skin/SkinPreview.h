#pragma once

#include "SkinScale.h"

// A rough mock-up of the editor window, in the normal or the Sum Diff layout built from the skin pictures (keys sliced as the looks slice them,
// value boxes on the display picture, knobs as plain discs), for judging the art without the editor.
namespace SkinPreview
{
    juce::Image renderWindow (SkinScale scale, bool down, bool sumDiff, const juce::Path& logo);

    // The keys, the display and the outlines, enlarged three times, on one sheet.
    juce::Image renderPartsSheet (const juce::Array<juce::Path>& outlines);
}
