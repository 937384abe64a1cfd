/*
 * Turns the mouse preferences into drag settings and pushes them into registered sliders, and
 * snaps a requested UI scale to one of three and derives the window size from it. makeDragSettings
 * computes without side effects; applySliderMode hands its result to the framework slider and then
 * sets the stepped mode through the interface. snapUiScale's result feeds getWindowSize, which
 * adds its toolbar height.
 */
#include "framework/editor/SliderBehaviour.h"

#include "framework/editor/RegisteredSlider.h"

#include <cmath>

namespace SliderBehaviour
{
    DragSettings makeDragSettings (int sliderMode, int sensitivity, int incrementMode)
    {
        // q runs from 0 (most sensitive) to 1; single precision throughout, as the sliders have
        // always been tuned with.
        const float q = 1.0f - (float) sensitivity / 200.0f;

        DragSettings settings;
        settings.velocityMode = sliderMode == 0 && incrementMode != 1;
        // At sensitivity 100, q is 0.5 and the extent is 150 + 400 = 550 pixels; 200 gives 150,
        // and 1 gives 946.
        settings.pixelsForFullDrag = 150 - (int) (q * -800.0f);
        // At sensitivity 100 this is 0.5 * 1.5 + 0.6 = 1.35, the struct's default.
        settings.velocitySensitivity = (double) ((1.0f - q) * 1.5f + 0.6f);
        settings.velocityThreshold = 1;
        settings.velocityOffset = 0.02;
        settings.userCanPressKeyToSwapMode = false;
        settings.modifiersToSwapModes = juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier;
        settings.steppedMode = incrementMode == 1;
        return settings;
    }

    void applyDragSettings (juce::Slider& slider, const DragSettings& settings)
    {
        slider.setVelocityBasedMode (settings.velocityMode);
        slider.setMouseDragSensitivity (settings.pixelsForFullDrag);
        slider.setVelocityModeParameters (settings.velocitySensitivity, settings.velocityThreshold,
                                          settings.velocityOffset, settings.userCanPressKeyToSwapMode,
                                          (juce::ModifierKeys::Flags) settings.modifiersToSwapModes);
    }

    void applySliderMode (RegisteredSlider& slider, const DragSettings& settings)
    {
        applyDragSettings (slider.getSlider(), settings);
        slider.setSteppedMode (settings.steppedMode);
    }

    //==============================================================================
    UiScale snapUiScale (float requested)
    {
        UiScale result;

        // Exact comparisons: any other value keeps the struct's 1.0 with toolbar height 28.
        if (requested == 1.25f)
        {
            result.scale = 1.25f;
            result.toolbarHeight = 35;
        }
        else if (requested == 1.5f)
        {
            result.scale = 1.5f;
            result.toolbarHeight = 42;
        }

        // Two decimals: "1.00", "1.25" or "1.50".
        result.configText = juce::String::formatted ("%.*f", 2, (double) result.scale);
        return result;
    }

    juce::Point<int> getWindowSize (int baseWidth, int baseHeight, const UiScale& uiScale)
    {
        const auto scaled = [&uiScale] (int length)
        {
            return (int) std::floor ((float) length * uiScale.scale + 0.5f);
        };

        // The toolbar height is added after scaling and is not scaled itself.
        return { scaled (baseWidth), scaled (baseHeight) + uiScale.toolbarHeight };
    }
}
