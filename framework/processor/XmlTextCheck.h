#pragma once

#include <juce_core/juce_core.h>

/**
    Whether an XML text holds a processing instruction ("<?...?>") anywhere but in one leading
    XML declaration. JUCE's XmlDocument never returns from such a text when the instruction sits
    inside an element with text after it ("<a><?x?>b</a>"): it skips the instruction as white
    space, finds text, rolls back to before the instruction and starts again. Nothing the
    framework writes holds one (its writers put the declaration first and escape every '<'), so
    the readers of outside XML refuse these texts before they reach the parser.
*/
bool hasInnerProcessingInstruction (const juce::String& xmlText);
