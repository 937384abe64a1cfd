#pragma once

#include <juce_core/juce_core.h>

/**
    Whether JUCE's XmlDocument can be given an XML text from outside: false for the two kinds of
    text it cannot cope with, which the readers of outside XML refuse before they reach the
    parser (nothing the framework writes is either kind).

    - A processing instruction ("<?...?>") anywhere but in one leading XML declaration: the
      parser never returns when one sits inside an element with text after it ("<a><?x?>b</a>");
      it skips the instruction as white space, finds text, rolls back and starts again.
    - A hexadecimal character reference that runs into the end of the text ("<a>&#x4"): the
      parser steps over the terminator and reads on past the end. Such a reference is a fatal
      error for it anyway, so no text it would have read is refused for it.
*/
bool isReadableByJuceParser (const juce::String& xmlText);
