#pragma once

#include <juce_core/juce_core.h>

#include <memory>

class ParamManager;
class GlobalParamList;

/**
    The processor's single entry point for changes of parameters as a whole. This part holds the
    parameter manager it owns and the configuration file operations: every instance reads and
    writes "VNL Kavor XQ.conf" through the process-wide tree of ConfigFile.h. The configuration
    operations take configXmlLock (and configFileLock inside it), never the hub lock.
*/
class ParamHub
{
public:
    /** Takes ownership of the manager; configFileName is the bare name ("VNL Kavor XQ.conf"). */
    ParamHub (ParamManager* manager, const juce::String& configFileName);
    ~ParamHub();

    ParamManager& getParamManager() const noexcept   { return *paramManager; }

    // Configuration file -------------------------------------------------------------------

    /** Loads the file into the shared tree, or re-reads it when it is not the file last loaded.
        Runs inside configXmlLock. */
    void reloadConfigIfChanged();

    /** True once after every change of the shared tree (by any instance or a re-read). */
    bool hasConfigChanged();

    bool getConfigValue (const juce::String& section, const juce::String& key, juce::String& out);
    bool getConfigValueWithFallback (const juce::String& section, const juce::String& key,
                                     const juce::String& fallbackKey, juce::String& out);

    /** Sets a value and saves the file at once (nothing happens when the value is already there).
        The file is re-read first when another writer changed it. Returns false when the value
        could not be saved (the change then stays in memory only). */
    bool setConfigValue (const juce::String& section, const juce::String& key, const juce::String& value);

    /** Gives the parameter at index its snap list: the "snap" entry of the file, else defaultText.
        An entry too long to be a list, or one that yields no usable list, counts as damaged and
        the built-in list is used. */
    void setValueList (int index, const juce::String& defaultText);

    /** Writes into the "snap" section the list of every parameter that has one and no entry yet.
        False when that write failed. */
    bool publishValueLists();

    const juce::String& getConfigFileName() const noexcept   { return configFileName; }
    const juce::File& getConfigFile() const noexcept         { return configFile; }

    // Preferences (owned by the processor) ------------------------------------------------------

    void setPreferences (GlobalParamList* list) noexcept       { preferences = list; }
    GlobalParamList* getPreferences() const noexcept            { return preferences; }

    /** Snap entries longer than this are damaged. */
    static constexpr int maxValueListTextLength = 16384;

private:
    std::unique_ptr<ParamManager> paramManager;
    juce::String configFileName;
    juce::File configFile;
    juce::int32 configChangeCount = 0;
    GlobalParamList* preferences = nullptr;

    bool writeSharedConfig();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamHub)
};
