#pragma once

#include <juce_core/juce_core.h>

class ParamHub;

/**
    The state as clipboard text: one line of XML under the state tag, copied, pasted and shared.
    Pasted text is the outside world's: PastedStateText decides whether it is a state of ours
    before anything of it is applied.
*/
class StateClipboard
{
public:
    StateClipboard (ParamHub& hubToUse, const juce::String& tag) : hub (hubToUse), stateTag (tag) {}

    /** The current state as clipboard text: one line of XML, the state tag, no declaration. */
    juce::String getStateText() const;

    void copy() const;

    /** The clipboard's text when it is short enough to be a state, else nothing. */
    static juce::String readClipboard();

    /** Applies state text as one undoable step; false, with nothing changed, for text that is
        not a state of ours. */
    bool load (const juce::String& text);

private:
    ParamHub& hub;
    const juce::String stateTag;
};
