#pragma once

class ParamHub;

// The snap lists the compressor gives 19 of its parameters instead of the generated defaults.
// An entry in the configuration file's "snap" section under a parameter's id replaces the
// built-in list, so users can tune the steps of their controls.
namespace KavorValueLists
{
    constexpr int count = 19;

    struct Entry
    {
        int index;
        const char* builtInText;
    };

    /** The 19 lists in the order they are set. */
    const Entry* getEntries() noexcept;

    /** Sets every list (the configuration's text where it has one), then writes the built-in
        text of each list that has no entry yet back into the configuration. */
    void apply (ParamHub& hub);
}
