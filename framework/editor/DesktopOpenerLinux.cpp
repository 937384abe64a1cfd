#include "framework/editor/DesktopOpener.h"

namespace
{
    // Started without a shell, the argument as one argument; the child runs on its own.
    bool startOpener (const juce::String& argument)
    {
        juce::ChildProcess opener;
        return opener.start (juce::StringArray { "xdg-open", argument }, 0);
    }
}

namespace DesktopOpener
{
    bool openAddress (const juce::String& address)
    {
        return startOpener (address);
    }

    bool openFolder (const juce::File& folder)
    {
        return folder.isDirectory() && startOpener (folder.getFullPathName());
    }
}
