#pragma once

// The inline help overlay with a stand-in desktop: the tests set where the pointer is, whether a
// button is held, the click and wheel counts, the window's focus and the displays, and run the
// overlay's ticks themselves.

#include "framework/editor/overlays/DynamicHelpOverlay.h"

namespace helptest
{
    class ProbedHelpOverlay : public DynamicHelpOverlay
    {
    public:
        ProbedHelpOverlay()   { stopTimer(); }
        explicit ProbedHelpOverlay (const HelpSources& sources) : DynamicHelpOverlay (sources)   { stopTimer(); }

        void tick (int count = 1)
        {
            for (int i = 0; i < count; ++i)
                timerCallback();
        }

        /** Ticks until the bubble shows, at most limit ticks; the number of ticks it took, or -1. */
        int ticksUntilTipShows (int limit = 20)
        {
            for (int i = 1; i <= limit; ++i)
            {
                tick();

                if (getTip().isVisible())
                    return i;
            }

            return -1;
        }

        juce::Array<juce::Rectangle<int>> getDisplayAreas() const override   { return displays; }

        juce::Point<int> pointer { -50, -50 };
        bool buttonDown = false;
        int clicks = 0, wheels = 0;
        bool focused = true;
        bool pointerOver = true;
        juce::Array<juce::Rectangle<int>> displays { juce::Rectangle<int> (-10000, -10000, 20000, 20000) };

    protected:
        juce::Point<int> getPointerPosition() const override   { return pointer; }
        bool isAnyMouseButtonDown() const override             { return buttonDown; }
        int getClickCount() const override                     { return clicks; }
        int getWheelCount() const override                     { return wheels; }
        bool windowHasKeyboardFocus() const override           { return focused; }
        bool pointerIsOverWindow() const override              { return pointerOver; }
    };
}
