#pragma once

#include "framework/params/ParamList.h"
#include "framework/params/ConfigFile.h"

/**
    The seven preferences that the maker's products share through "global.conf" in the maker's
    data folder, as parameters, so that the editors show and change them with the same machinery
    as the plug-in's own parameters. Every processor has its own list; instances (and other
    products) keep in step only through the file and the watcher of an open editor.

    File: root "VantrelLabs", one child element per preference (tag = id, ignoring case) holding
    the value text. Elements of other products stay in place when the file is rewritten.
    All calls come from the constructing thread or the message thread; there is no lock.
*/
class GlobalParamList : public ParamList
{
public:
    enum Index
    {
        sliderMode = 0,
        mouseSensitivity,
        useOpenGL,
        checkForUpdate,
        showUpdateNotifications,
        cacheAnalyzedAudioFiles,
        installationId,
        numPreferences
    };

    /** Texts longer than this are damaged entries: the preference keeps its value. */
    static constexpr int maxValueTextLength = 64;

    /** Seven empty slots; createPreferences fills them. */
    GlobalParamList();
    ~GlobalParamList() override;

    /** Fills the seven slots with their parameters; the "id" default is a fresh random number
        below 100000000. */
    void createPreferences();

    /** Remembers the name and its path, loads the file (creating it when missing) and stamps it. */
    void setFileName (const juce::String& name);

    /** Reads the file into the preferences; writes it with the current values when missing. A file
        that does not parse or has another root changes nothing. */
    void load (const juce::String& name);

    /** Writes every preference into the file, keeping what else it holds. True only when the file
        was written. */
    bool save (const juce::String& name);

    void applyXml (const juce::XmlElement& root);
    void writeXml (juce::XmlElement& root) const;

    /** The editor's watcher: at most one look at the file per second; reloads when the file is
        not the one last loaded or saved. */
    void reloadIfChanged();
    void reloadIfChanged (juce::int64 nowMilliseconds);

    /** save, and on success remember the written file so the watcher does not reload it. */
    bool saveAndRestamp();

    const juce::String& getFileName() const noexcept   { return fileName; }
    const juce::String& getFullPath() const noexcept   { return fullPath; }

private:
    juce::String fileName;
    juce::String fullPath;
    ConfigFileStamp fileStamp;
    juce::int64 lastCheck = 0;

    bool saveFile (const juce::String& name, ConfigFileStamp* written);
    void loadFile (const juce::String& name, ConfigFileStamp* loaded);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlobalParamList)
};
