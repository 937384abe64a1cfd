#pragma once

// The product's data files (typefaces, images, presets, help texts), compiled into the product at
// build time by JUCE's binary-data generator. The framework knows no product: it reaches them
// through the table the product provides (productTable, defined with the product's resources),
// and finds one by its name with getNamedResource.
namespace EmbeddedResources
{
    /** What JUCE's binary-data generator makes of a folder: its lookup and its list of names. */
    struct Table
    {
        const char* (*getNamedResource) (const char* resourceNameUtf8, int& dataSizeInBytes);
        const char* const* names;
        int count;
    };

    /** The product's table. Declared here, defined by the product's resources library: whatever
        links the framework and looks a resource up links a product's resources too. */
    Table productTable() noexcept;

    /** Returns the bytes of the resource with this name (the file name with "-" dropped and every other
        character that is not a letter, a digit or "_" turned into "_", e.g. "help_json") and writes
        their count to dataSizeInBytes. A name that is not in the table, an empty name or a null name
        gives nullptr and a size of 0. The bytes are the file's own, without a terminating zero.

        JUCE's own lookup decides by the name's hash alone, so a name that merely shares a hash with
        a resource would get that resource's bytes: the name itself is compared afterwards.
    */
    const char* getNamedResource (const char* resourceNameUtf8, int& dataSizeInBytes);
}
