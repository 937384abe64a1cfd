#include "framework/editor/DesktopOpener.h"

#include <windows.h>
#include <shellapi.h>

namespace
{
    // The shell's "open" verb on one file name or address, with no parameters: nothing is parsed
    // as a command line. ShellExecuteW reports success with a value above 32.
    bool shellOpen (const juce::String& target)
    {
        const auto result = ShellExecuteW (nullptr, L"open", target.toWideCharPointer(), nullptr, nullptr, SW_SHOWNORMAL);
        return reinterpret_cast<INT_PTR> (result) > 32;
    }
}

namespace DesktopOpener
{
    bool openAddress (const juce::String& address)
    {
        return shellOpen (address);
    }

    bool openFolder (const juce::File& folder)
    {
        return folder.isDirectory() && shellOpen (folder.getFullPathName());
    }
}
