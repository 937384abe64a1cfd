#include "framework/editor/StateClipboard.h"

#include "framework/editor/PastedStateText.h"
#include "framework/params/ParamHub.h"

#include <juce_gui_basics/juce_gui_basics.h>

juce::String StateClipboard::getStateText() const
{
    juce::XmlElement element (stateTag);
    hub.exportCurrentValues (element);
    return PastedStateText::toText (element);
}

void StateClipboard::copy() const
{
    juce::SystemClipboard::copyTextToClipboard (getStateText());
}

juce::String StateClipboard::readClipboard()
{
    auto text = juce::SystemClipboard::getTextFromClipboard();

    // Bounded before any conversion looks at it.
    return text.length() > PastedStateText::maxTextLength ? juce::String() : text;
}

bool StateClipboard::load (const juce::String& text)
{
    const auto state = PastedStateText::read (text, stateTag);

    // Text that is not a state of ours (anything else the clipboard may hold) changes nothing.
    if (state.values == nullptr)
        return false;

    PastedStateText::apply (hub, state);
    return true;
}
