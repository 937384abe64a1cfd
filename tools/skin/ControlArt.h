#pragma once

#include "SkinScale.h"

// The small pictures the control looks stretch over buttons, value boxes and combo boxes. Buttons are
// sliced into caps and a middle (10, 13 or 15 pixels per cap by scale): the caps hold the rounded corners
// and keep their size, so everything between them is drawn to survive stretching (vertical gradients only).
namespace ControlArt
{
    enum class ButtonSet
    {
        standard,   // the option switches: graphite key, lit amber when on
        grey,       // delta: lighter key, lit red when on
        bright,     // side-chain filter and rotator: silver key, bright amber when on
    };

    juce::Image renderButton (ButtonSet set, bool down, SkinScale scale);

    // The tall keys (bypass and trim), sliced on all four sides; lit red when down.
    juce::Image renderBigGreyButton (bool down, SkinScale scale);

    // The dark glass window behind value boxes and combo boxes.
    juce::Image renderDisplay (SkinScale scale);

    // Pixel sizes of the pictures, by scale.
    juce::Point<int> buttonSize (SkinScale scale) noexcept;
    juce::Point<int> bigButtonSize (SkinScale scale) noexcept;
    juce::Point<int> displaySize (SkinScale scale) noexcept;

    // Width of a button's caps (and of the big button's borders on all sides).
    int capWidth (SkinScale scale) noexcept;
}
