#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The small blue square with an exclamation mark beside a menu entry that has news (the
    settings dialog's Updates page while an update is known). */
class MenuMarker : public juce::Component
{
public:
    MenuMarker();

    void paint (juce::Graphics& g) override;

    static constexpr juce::uint32 backgroundColour = 0xff0084f2;
    static constexpr int exclamationGlyph = 0xf12a;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuMarker)
};
