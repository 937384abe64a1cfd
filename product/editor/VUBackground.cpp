/*
 * Runs the VU panel's bypass fade. setChildren records the components the fade carries, and the
 * timer started by startFade moves dimLevel towards the target on each tick. paint draws the lit
 * picture with the dimmed one over it at dimLevel opacity, while the meter and scale alpha track 1
 * - 0.8 x dimLevel.
 */
#include "VUBackground.h"

void VUBackground::setChildren (juce::Component* scaleComponent, juce::Component* meterComponent,
                                juce::Label* firstReadout, juce::Label* secondReadout)
{
    scaleChild = scaleComponent;
    meterChild = meterComponent;
    firstLabel = firstReadout;
    secondLabel = secondReadout;

    // Both start at 0.2, the alpha that matches the initial dimLevel of 1.
    if (scaleChild != nullptr)
        scaleChild->setAlpha (0.2f);

    if (meterChild != nullptr)
        meterChild->setAlpha (0.2f);
}

void VUBackground::applyChildAlpha()
{
    // dimLevel 0 gives alpha 1 and dimLevel 1 gives 0.2; halfway, 0.5 gives 0.6.
    const auto alpha = 1.0f - 0.8f * dimLevel;

    if (meterChild != nullptr)
        meterChild->setAlpha (alpha);

    if (scaleChild != nullptr)
        scaleChild->setAlpha (alpha);
}

void VUBackground::timerCallback()
{
    const auto target = dimmed ? 1.0f : 0.0f;
    // Arrival is tested before stepping, so the tick after dimLevel snapped to its end stops the
    // timer without another repaint.
    const bool arrived = dimmed ? dimLevel >= 1.0f : dimLevel <= 0.0f;

    if (arrived)
    {
        stopTimer();
        return;
    }

    // Each step covers a twelfth of the remaining way, so from 1 towards 0 the first step gives
    // about 0.917. Such steps alone only approach the end; the snapping below lets the arrival
    // test succeed.
    dimLevel += (target - dimLevel) / 12.0f;

    if (dimmed && dimLevel > 0.99f)
        dimLevel = 1.0f;
    else if (! dimmed && dimLevel < 0.01f)
        dimLevel = 0.0f;

    repaint();
    applyChildAlpha();

    // The read-outs have no meaning while bypassed: they go at the first step and come back at
    // the first step of the way back.
    for (auto* label : { secondLabel, firstLabel })
        if (label != nullptr)
            label->setVisible (! dimmed);
}

void VUBackground::paint (juce::Graphics& g)
{
    g.drawImageAt (getPictureForScale ("vu_back_on", scale), 0, 0);

    // The lit picture is always drawn in full; the dimmed picture blends over it, so dimLevel 0.5
    // shows both in equal parts.
    g.setOpacity (dimLevel);
    g.drawImageAt (getPictureForScale ("vu_back_off", scale), 0, 0);
}
