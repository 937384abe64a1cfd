#pragma once

#include <juce_core/juce_core.h>

/** Attribute text of this product's parameters that reproduces one of the eleven character
    settings of the maker's older compressor, chosen by its "CompressorMode" value (0 to 1).
    The editor inserts it into an older state text before loading it. */
juce::String makeLegacyModeAttributes (double mode);
