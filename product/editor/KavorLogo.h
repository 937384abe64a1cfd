#pragma once

#include "product/editor/meters/ScalableComp.h"

/** The product logo: its outline fitted to the bounds, in a grey gradient over a dark shadow. */
class KavorLogo : public ScalableComp
{
public:
    KavorLogo() = default;
    ~KavorLogo() override = default;

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KavorLogo)
};
