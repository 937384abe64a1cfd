#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
/**
    The base of every look-and-feel of ours: JUCE's LookAndFeel_V4 with its default colours, plus
    the UI scale its drawing multiplies lengths and font heights by.

    The owner writes scale whenever its own UI scale changes (1.0, 1.25 or 1.5) and repaints; the
    look neither checks nor reacts to the value, and caches nothing built from it.
*/
class ScalableLookAndFeel : public LookAndFeel_V4
{
public:
    ScalableLookAndFeel() = default;

    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScalableLookAndFeel)
};
} // namespace juce
