#pragma once

#include "product/editor/meters/ScalableComp.h"

/** The editor's background picture below the toolbar, in the size made for the UI scale. */
class Background : public ScalableComp
{
public:
    Background() = default;
    ~Background() override = default;

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Background)
};
