#pragma once

#include "framework/params/ConfigFile.h"

#include <cstdlib>
#include <juce_core/juce_core.h>

/**
    A fresh user profile for one test: HOME points at an empty temporary folder (JUCE finds the
    application-data folder through it), and the process-wide configuration tree starts empty.
    No test touches the real profile.
*/
class ConfigTestProfile
{
public:
    ConfigTestProfile()
        : home (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getNonexistentChildFile ("kavor-config-test-" + juce::Uuid().toString(), {}, false))
    {
        if (const char* old = std::getenv ("HOME"))
            oldHome = old;

        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        resetProcessState();
    }

    ~ConfigTestProfile()
    {
        resetProcessState();

        if (oldHome.isNotEmpty())
            setenv ("HOME", oldHome.toRawUTF8(), 1);

        home.deleteRecursively();
    }

    static void resetProcessState()
    {
        freeConfigXml();
        const OrderedLock::ScopedLockType lock (configXmlLock);
        configFileStamp = {};
    }

    juce::File getDataFolder() const   { return home.getChildFile (".config").getChildFile ("Vantrel Labs"); }
    juce::File getFile (const juce::String& name) const   { return getDataFolder().getChildFile (name); }

    /** Writes raw text as another program (or a damaged disk) would. */
    void writeRaw (const juce::String& name, const juce::String& text) const
    {
        getDataFolder().createDirectory();
        getFile (name).replaceWithText (text, false, false, nullptr);
    }

    /** Puts a plain file where the data folder belongs: nothing can be created or written there. */
    void blockDataFolder() const
    {
        getDataFolder().deleteRecursively();
        home.getChildFile (".config").createDirectory();
        getDataFolder().replaceWithText ("not a folder");
    }

    juce::File home;

private:
    juce::String oldHome;
};

/** Every line of a written file ends in "\r\n", and it starts with the UTF-8 declaration. */
inline bool hasConfigTextFormat (const juce::String& text)
{
    if (! text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"))
        return false;

    for (int i = 0; i < text.length(); ++i)
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            return false;

    return true;
}
