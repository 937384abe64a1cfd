#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    Makes sure the maker's data folder can be written, so that settings changed in the settings
    dialog are not silently lost.

    The check writes a probe file that did not exist before and deletes it again: a file left
    behind by an earlier run proves nothing about the folder now. Where the folder or something
    in it has lost its write permission, the owner's write permission is given back, and only
    that: the folder is never opened to the group or to other users.
*/
namespace SettingsFolderAccess
{
    /** The probe's name in the folder. */
    inline constexpr const char* probeName = ".tmp";

    /** True when a fresh file could be created in folder (creating the folder when missing),
        repairing the owner's write permission once when the first attempt fails. A leftover
        probe of an earlier run is removed. */
    bool ensureWritable (const juce::File& folder);

    /** Adds the owner's write permission to path and, for a folder, to everything below it.
        Symbolic links are neither changed nor followed. */
    void addOwnerWritePermission (const juce::File& path);

    /** Tells the user that folder cannot be written: an asynchronous warning box and the folder
        opened in the file manager (through the replaceable warner). */
    void warnNotWritable (const juce::File& folder);

    /** The title, text and button of the warning for folder. */
    juce::MessageBoxOptions makeWarningOptions (const juce::File& folder);

    /** What warnNotWritable does; tests catch the warning instead of showing it. */
    using Warner = std::function<void (const juce::MessageBoxOptions&, const juce::File& folder)>;

    /** Replaces the warner while it lives. */
    class ScopedWarnerForTests
    {
    public:
        explicit ScopedWarnerForTests (Warner replacement);
        ~ScopedWarnerForTests();

    private:
        Warner previous;

        JUCE_DECLARE_NON_COPYABLE (ScopedWarnerForTests)
    };
}
