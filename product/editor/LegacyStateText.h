#pragma once

#include <juce_core/juce_core.h>

/**
    State text of the maker's older compressor: one XML element "VNLKavorok" whose compression
    style is a single attribute, CompressorMode (0 to 1). Pasting such text into this product's
    editor rewrites it into this product's state element, with the parameter settings that match
    the old mode placed before the old element's own attributes.
*/
namespace LegacyStateText
{
    /** A state text is a couple of kilobytes; longer pasted text is left alone unread (it also
        bounds how deeply a hostile text can nest for the XML reader). */
    constexpr int maxTextLength = 16 * 1024;

    /** Rewrites text holding an older state element in place and returns true; leaves any other
        text unchanged and returns false. Unchanged also: a mode that is missing or not a finite
        number, and an element that would not convert into well-formed XML. Where the old element
        sets an attribute the mode also sets, the mode's value is kept. */
    bool convert (juce::String& text);
}
