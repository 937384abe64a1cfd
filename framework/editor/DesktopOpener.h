#pragma once

#include <juce_core/juce_core.h>

/**
    Hands a web address or a folder to the desktop: the browser or mail program, the file
    manager. The address or path always travels as one argument of its own, never inside a
    command line made of text (JUCE's own launchers pass it through /bin/sh on Linux).

    One implementation per platform, chosen by the build: DesktopOpenerLinux.cpp starts
    xdg-open without a shell, DesktopOpenerWindows.cpp asks the Windows shell (ShellExecuteW).
*/
namespace DesktopOpener
{
    /** Opens address (already checked by the caller) in the user's program for it; false when
        nothing could be started. */
    bool openAddress (const juce::String& address);

    /** Shows folder in the file manager; false when it is not a folder or nothing could be started. */
    bool openFolder (const juce::File& folder);
}
