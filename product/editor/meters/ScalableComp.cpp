#include "ScalableComp.h"

#include "framework/processor/EmbeddedResources.h"

void ScalableComp::setScale (float newScale)
{
    if (newScale == scale)
        return;

    scale = newScale;
    resized();
}

juce::Image ScalableComp::getPictureForScale (const juce::String& stem, float scaleToUse)
{
    // The three sizes of every picture exist so that nothing is resampled while painting; a scale
    // between them draws the 100 % picture.
    const char* percent = scaleToUse == 1.25f ? "125" : (scaleToUse == 1.5f ? "150" : "100");
    const auto name = stem + "_" + percent + "_png";

    int size = 0;
    const auto* data = EmbeddedResources::getNamedResource (name.toRawUTF8(), size);
    jassert (data != nullptr);

    if (data == nullptr)
        return {};

    return juce::ImageCache::getFromMemory (data, size);
}
