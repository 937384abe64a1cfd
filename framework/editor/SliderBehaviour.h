#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class RegisteredSlider;

/**
    The arithmetic behind the editor's UI scale and the user's mouse preferences for sliders,
    kept apart from the editor so that it can be checked on its own. The editor base runs these
    over its registered sliders whenever a preference or the scale changes.
*/
namespace SliderBehaviour
{
    /** What the mouse preferences make of every registered slider. */
    struct DragSettings
    {
        bool velocityMode = true;
        int pixelsForFullDrag = 550;
        double velocitySensitivity = 1.35;
        int velocityThreshold = 1;
        double velocityOffset = 0.02;
        bool userCanPressKeyToSwapMode = false;
        int modifiersToSwapModes = juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier;
        bool steppedMode = false;
    };

    /** sliderMode: 0 velocity, 1 linear. sensitivity: 1..200 (100 by default). incrementMode: 1
        when the mouse buttons' increment roles are swapped, which makes every slider stepped and
        turns velocity dragging off whatever the slider mode says. */
    DragSettings makeDragSettings (int sliderMode, int sensitivity, int incrementMode);

    /** Sets the framework slider's drag mode, drag extent and velocity parameters. */
    void applyDragSettings (juce::Slider& slider, const DragSettings& settings);

    /** The drag settings and the stepped mode on one registered slider. */
    void applySliderMode (RegisteredSlider& slider, const DragSettings& settings);

    //==============================================================================
    /** One of the three scales the editor offers, with what depends on it. */
    struct UiScale
    {
        float scale = 1.0f;
        int toolbarHeight = 28;
        juce::String configText { "1.00" };   // as stored in the configuration
    };

    /** 1.25 and 1.5 exactly are kept; anything else (a damaged configuration, 1.3) is 1.0. */
    UiScale snapUiScale (float requested);

    /** The window for an unscaled area below the toolbar: each side scaled and rounded, plus the
        toolbar's height. */
    juce::Point<int> getWindowSize (int baseWidth, int baseHeight, const UiScale& uiScale);

    //==============================================================================
    /** The vertical wheel delta one notch of an ordinary mouse wheel produces on this platform:
        JUCE reports 60/256 on Windows, 50/256 under X11 and 10/256 per line on macOS. */
   #if JUCE_WINDOWS
    constexpr float wheelNotchDelta = 60.0f / 256.0f;
   #elif JUCE_MAC || JUCE_IOS
    constexpr float wheelNotchDelta = 10.0f / 256.0f;
   #else
    constexpr float wheelNotchDelta = 50.0f / 256.0f;
   #endif

    /** Notches in a wheel delta, so that one notch moves a control by one step everywhere. */
    inline float wheelNotches (float deltaY) noexcept   { return deltaY / wheelNotchDelta; }
}
