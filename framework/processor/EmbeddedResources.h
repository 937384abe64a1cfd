#pragma once

// The module's data files (typefaces, images, presets, help texts), compiled in at build time from
// resources/ by JUCE's binary-data generator. Each resource's bytes and size are named constants
// (for example EmbeddedResources::opensansregularwebfont_ttf and opensansregularwebfont_ttfSize);
// getNamedResource finds one by its name.
#include "EmbeddedResourceData.h"

namespace EmbeddedResources
{
    using namespace EmbeddedResourceData;

    /** Returns the bytes of the resource with this name (the file name with "-" dropped and every other
        character that is not a letter, a digit or "_" turned into "_", e.g. "help_json") and writes
        their count to dataSizeInBytes. A name that is not in the table, an empty name or a null name
        gives nullptr and a size of 0. The bytes are the file's own, without a terminating zero.

        JUCE's own lookup decides by the name's hash alone, so a name that merely shares a hash with
        a resource would get that resource's bytes: the name itself is compared afterwards.
    */
    const char* getNamedResource (const char* resourceNameUtf8, int& dataSizeInBytes);
}
