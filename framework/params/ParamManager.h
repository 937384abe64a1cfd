#pragma once

#include "framework/params/ConfigFile.h"
#include "framework/params/ParamList.h"
#include "framework/params/PresetBank.h"
#include "framework/params/PresetSlot.h"

#include <set>

/**
    The product's parameters together with its preset model: a working bank (the slots as the
    user sees them), a stored bank (the slots as loaded), the current slot, the comparison states
    A and B and the flags the editor polls.

    It takes no lock, records no undo step and talks to no host: the parameter hub owns it and
    calls everything here under its own lock. The preset file operations (factory bank, user
    presets in the configuration file) live in PresetFiles.cpp.
*/
class ParamManager : public ParamList
{
public:
    ParamManager (int parameterCount, int slotCount, int userSlotCount);
    ~ParamManager() override;

    //==============================================================================
    // Building

    /** Once every parameter is placed: names every slot, fills it with the live values and makes
        the stored bank, A and B copies of it. */
    void buildPresetBank();

    /** Reads the factory bank document into slots 0.., makes it the stored bank and applies the
        current slot; the Default preset's values become the parameters' defaults. */
    void loadFactoryPresets (const juce::XmlElement& root);

    /** Reads every user preset (and a saved default) from the configuration file into its working
        slot; call it right after loadFactoryPresets. The stored bank keeps the factory form, so
        reverting still means "back to what was built". When slot 0 is current and a saved default
        was found, it is applied. */
    void loadUserPresets (const juce::String& configFileName);

    //==============================================================================
    // Slot numbers as preset files and users see them

    /** Factory slots 1.., user slots 1000.. */
    int presetIndexToNumber (int index) const noexcept;

    /** -1 for any number outside the factory and user ranges, so a stray number in a file never
        lands in a slot it was not written for. */
    int presetNumberToIndex (int number) const noexcept;

    //==============================================================================
    // Captures and recalls

    void captureValues (PresetSlot& slot) const;
    void captureCurrentState();
    void applyPresetSlot (const PresetSlot& slot, bool respectKeepFlag, bool force);
    void selectPreset (int index, bool respectKeepFlag);
    bool revertCurrentPreset();

    /** Slot index (a valid one) back to its built form (the stored bank's copy), in the bank
        only; the saved default and user slots no longer count as saved. True for those, otherwise
        when the name changed. */
    bool revertSlot (int index);

    void resetToStoredBank();

    juce::String getPresetName (int index) const;
    bool renamePreset (int index, const juce::String& name);

    int previousPresetIndex() const noexcept;
    int nextPresetIndex() const noexcept;
    bool hasPreviousPreset() const noexcept   { return previousPresetIndex() >= 0; }
    bool hasNextPreset() const noexcept       { return nextPresetIndex() >= 0; }
    bool selectPreviousPreset();
    bool selectNextPreset();
    bool isUnusedUserSlot (int index) const noexcept;

    //==============================================================================
    // A/B comparison states

    void selectAB (bool useB);
    void copyAToB();
    void copyBToA();
    bool isABEqual() const;
    bool isCurrentPresetModified() const;

    bool takePresetChangedFlag() noexcept;
    bool takeBankChangedFlag() noexcept;

    //==============================================================================
    // Preset XML (PresetFiles.cpp)

    /** The live values as display texts plus metadata (no "logical" child). */
    void exportCurrentValues (juce::XmlElement& element) const;

    /** Applies what exportCurrentValues wrote (the clipboard's state): values read as a preset
        is read (bounded, limited to each range), parameters the element leaves out keep their
        values, the defaults stay. */
    void applyExportedValues (const juce::XmlElement& element);

    void loadBankXml (const juce::XmlElement& root);
    void readPresetSlot (PresetSlot& slot, const juce::XmlElement& values);
    void writePresetSlot (const PresetSlot& slot, juce::XmlElement& element, bool withLogical) const;

    /** A free user slot by the file's entries, the first user slot when the file gives none,
        -1 when every user number is taken. */
    int findFreeUserSlot (const juce::String& configFileName) const;

    /** True when the file no longer holds the entry this instance knows in that slot: written
        back with the entry marked deleted, or (without writing) when the file holds none. */
    bool markPresetDeleted (const juce::String& configFileName, int index);

    /** Writes the current slot into the file. True only when the file was written; on false the
        preset exists in memory only. */
    bool writeCurrentPreset (const juce::String& configFileName);

    void reloadCurrentPreset (const juce::String& configFileName);

    /** True only when the saved default reached the file. */
    bool saveAsDefaultPreset (const juce::String& configFileName);

    /** Stores the live state as a new user preset in slot index. Nothing happens (false) when the
        index is not a user slot. True only when the file was written. */
    bool storePreset (const juce::String& configFileName, int index, const juce::String& name);

    /** Puts the factory default back in slot 0 and makes it current. True only when the file no
        longer holds a saved default (or never did). */
    bool restoreFactoryDefault (const juce::String& configFileName);

    /** What an instance knows of one slot's entry in the configuration file. Entries written by
        this code carry a random identity, kept when the preset is overwritten or renamed, since
        another instance may save a new preset of the same name into the same slot. */
    struct FileEntry
    {
        bool present = false;
        juce::String name;
        juce::String identity;       // empty for entries of older files
        juce::uint64 contentHash = 0;

        bool operator== (const FileEntry& other) const noexcept
        {
            return present == other.present && name == other.name && identity == other.identity
                && contentHash == other.contentHash;
        }

        bool operator!= (const FileEntry& other) const noexcept   { return ! operator== (other); }

        /** The same preset: both absent, or the same name and, unless either has none, the same
            identity. Changed values do not count. */
        bool isSamePreset (const FileEntry& other) const noexcept
        {
            if (present != other.present)
                return false;

            return ! present || (name == other.name
                                 && (identity.isEmpty() || other.identity.isEmpty() || identity == other.identity));
        }
    };

    /** Whether the file's entry for slot index (the saved default or a user slot) is still the
        preset this instance last read or wrote there. A file that cannot be read counts as
        unchanged: writing it fails on its own. */
    bool isSlotAsSeen (const juce::String& configFileName, int index) const;

    /** Whether no entry of the file (deleted ones aside) holds slot index's number. */
    bool isSlotFreeInFile (const juce::String& configFileName, int index) const;

    /**
        Brings the saved default and the user slots up to the file when it changed since this
        instance last read it (always with force). Only slots whose entry changed are read again.
        The live values and A/B states are never touched: the current slot takes the file's
        entry as its saved form (the preset then shows as modified), and when its entry went, it
        keeps its name and values but no longer counts as saved (not in use). True when a slot
        changed.
    */
    bool refreshUserPresets (const juce::String& configFileName, bool force);

    /** What this instance last saw of slot index's entry (an absent entry outside the bank). */
    FileEntry getSeenEntry (int index) const;

    /** The preset state of this instance as a file operation found it: the working bank, the
        current slot and the live values, the A/B states and what it saw in the file. An operation
        whose write failed goes back to it, so that the list never shows what the file lacks. */
    class Snapshot
    {
    public:
        explicit Snapshot (const ParamManager& manager);

    private:
        friend class ParamManager;
        PresetBank working;
        PresetSlot defaults, a, b;
        PresetMetadata metadata;
        int current;
        bool selected, useB, linked;
        std::vector<FileEntry> seen;
    };

    /** Back to the snapshot: the bank, the current slot with its defaults and metadata, A/B and
        what was seen in the file; the editor is told that the bank and the selection changed. The
        live values are left as they are: the file operations change none that a rollback would
        take back, and the user or the host may have set one meanwhile. */
    void restore (const Snapshot& snapshot);

    //==============================================================================
    // State the hub and the editor read (and, for undo, write back)

    /** Files are edited by hand and shared between products: what is read from them is bounded.
        Longer names are cut; longer value and metadata texts count as damaged. */
    static constexpr int maxPresetNameLength = 128;
    static constexpr int maxValueTextLength = 256;

    int getCurrentPresetIndex() const noexcept       { return currentPresetIndex; }
    int getFirstUserSlot() const noexcept            { return firstUserSlot; }
    int getUserSlotCount() const noexcept            { return userSlotCount; }
    int getBankSize() const noexcept                 { return workingBank.size(); }
    bool isPresetSelected() const noexcept           { return presetSelected; }
    bool isBSelected() const noexcept                { return bSelected; }
    bool isABLinked() const noexcept                 { return abLinked; }
    void setABLinked (bool linked) noexcept          { abLinked = linked; }
    void markBankChanged() noexcept                  { bankChanged = true; }

    /** The caller passes a valid index. */
    PresetSlot& getWorkingSlot (int index)                    { return workingBank[index]; }
    const PresetSlot& getWorkingSlot (int index) const        { return workingBank[index]; }
    const PresetSlot& getStoredSlot (int index) const         { return storedBank[index]; }
    PresetSlot& getCurrentSlot()                              { return workingBank[currentPresetIndex]; }
    const PresetSlot& getCurrentSlot() const                  { return workingBank[currentPresetIndex]; }

    PresetSlot& getAState() noexcept                 { return stateA; }
    const PresetSlot& getAState() const noexcept     { return stateA; }
    PresetSlot& getBState() noexcept                 { return stateB; }
    const PresetSlot& getBState() const noexcept     { return stateB; }

    const PresetMetadata& getCurrentMetadata() const noexcept   { return currentMetadata; }
    void setCurrentMetadata (const PresetMetadata& metadata)    { currentMetadata = metadata; }
    const std::set<juce::String>& getMetadataKeys() const noexcept { return metadataKeys; }

private:
    std::set<juce::String> metadataKeys;
    PresetMetadata currentMetadata;
    PresetMetadata defaultMetadata;
    PresetBank workingBank;
    PresetBank storedBank;
    int firstUserSlot;
    int userSlotCount;
    int currentPresetIndex = 0;
    bool presetSelected = false;
    PresetSlot stateA;
    PresetSlot stateB;
    bool bSelected = false;
    bool abLinked = true;
    bool bankChanged = false;
    bool presetChanged = true;

    // The saved default and user slots as last read from or written to the file, by slot.
    std::vector<FileEntry> seenEntries;
    ConfigFileStamp userPresetStamp;

    bool isUserSlot (int index) const noexcept   { return index >= firstUserSlot && index < getBankSize(); }
    bool isFileSlot (int index) const noexcept   { return index == 0 || isUserSlot (index); }

    /** Reads the file's entries into the saved default and user slots: every one found (initial),
        or those that changed since they were seen. */
    bool readUserPresets (const juce::String& configFileName, bool initial);
    bool liveValuesEqual (const PresetSlot& slot) const;

    /** The slot back to its last saved form, in the bank only: the built form, then the file's
        entry for it when there is one. */
    void reloadSlot (int index, const juce::String& configFileName);

    /** reloadSlot for the saved default and user slots, revertSlot for the others. */
    void putBackSavedForm (int index, const juce::String& configFileName);

    void setDefaultsFrom (const PresetSlot& slot);
    void makeCurrent (int index);

    /** Makes slot index current without touching a live value: the caller made the slot hold the
        live values; its reference values become the defaults. */
    void makeCurrentAsLive (int index);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamManager)
};
