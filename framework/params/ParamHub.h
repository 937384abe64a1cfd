#pragma once

#include "framework/params/DeliveryGate.h"
#include "framework/params/UndoHistory.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <map>
#include <memory>
#include <vector>

class ParamManager;
class GlobalParamList;
class Parameter;

/**
    The processor's single entry point for changes of parameters as a whole: preset selection and
    storage, A/B states, undo steps, the editor's value changes with their gestures, and the
    configuration file. It owns the product's ParamManager and the undo history.

    Locks. Every preset, A/B, gesture, editor-value, undo and redo operation runs under the hub
    lock (recursive); those that touch preset files take configFileLock inside it. The
    configuration operations take configXmlLock (and configFileLock inside it), never the hub lock.
    The order everywhere is LockOrder.h's: the delivery gate's scopes, then the hub lock, then
    configXmlLock, then configFileLock.

    Every operation that sets several values from one action (presets, A/B, undo and redo, a pasted
    state, the reset of a state load) writes inside a DeliveryGate::WriteScope, taken before the hub
    lock: the DSP then receives those values all at once, never a mix of old and new. A caller that
    checks something under the hub lock and then calls such an operation takes a WriteLock (the
    scope, then the lock) instead of the bare hub lock.

    Never locked: the by-index accessors (values, texts, change bits), setValueFromHost (host
    automation arrives on the audio thread, which must not wait for a preset write) and the flag
    readers that find no host change pending. Parameter values and change words are atomics, so
    these readers and writers need no lock.
*/
class ParamHub
{
public:
    /** Takes ownership of the manager; configFileName is the bare name ("VNL Kavor XQ.conf"). */
    ParamHub (ParamManager* manager, const juce::String& configFileName);
    ~ParamHub();

    ParamManager& getParamManager() const noexcept    { return *paramManager; }
    UndoHistory& getUndoHistory() noexcept            { return undoHistory; }
    const UndoHistory& getUndoHistory() const noexcept { return undoHistory; }

    /** The hub lock, for callers that read several preset fields at once (the editor's frame). A
        caller that goes on to set values while it holds it takes a WriteLock instead. */
    const OrderedLock& getLock() const noexcept   { return hubLock; }
    using ScopedLock = OrderedLock::ScopedLockType;

    /** The delivery gate's WriteScope and then the hub lock, in the order: for a caller that
        checks the preset state and acts on it as one step. */
    class WriteLock
    {
    public:
        explicit WriteLock (ParamHub& hubToLock) noexcept
            : writing (hubToLock.deliveryGate), lock (hubToLock.hubLock) {}

    private:
        const DeliveryGate::WriteScope writing;
        const ScopedLock lock;
        JUCE_DECLARE_NON_COPYABLE (WriteLock)
    };

    int getParameterCount() const noexcept;

    /** The exclusion between writes of several values and the deliveries to the DSP. */
    DeliveryGate& getDeliveryGate() noexcept          { return deliveryGate; }

    //==============================================================================
    // Presets and A/B states (locked; (file) ones also take configFileLock)

    /** Working bank := stored bank, slot 0 current and applied to every parameter, A := B := slot 0,
        A/B linked. No undo step; the A/B-equal and modified flags are left alone. */
    void resetToDefaults();

    /** Pushes a preset-change step and selects the slot (keep-flag parameters keep their values).
        An index outside the bank changes nothing. */
    void selectPreset (int index);
    void selectPresetIfUsed (int index);
    bool selectPreviousPreset();
    bool selectNextPreset();

    /** What a preset operation on the configuration file came to. */
    enum class PresetFileResult
    {
        done,
        failed,            // nothing to act on
        notWritten,        // the file could not be written: this instance is as it was before
        changedElsewhere   // another instance changed that entry: nothing written, the list was read again
    };

    /**
        The (file) operations act only on the entry this instance shows: the saved default, the
        current user preset, or for a new preset a slot that is free in the file. They re-read the
        file first, under ConfigFileGuard, and when another instance or process has meanwhile
        changed or replaced that entry they change nothing (changedElsewhere) and read the user
        presets again. A new preset whose slot was taken meanwhile goes into another free slot.
        When the file cannot be written (notWritten), the file keeps what it held and this
        instance goes back to where it was before the operation: its list, current preset and A/B
        states (a rename made for the overwrite is taken back with its undo step), so that nothing
        is shown as saved that the file does not hold.

        Saving, overwriting, renaming and saving the default change no live value, before or after
        the write, so neither the user's nor the host's latest value is lost or shown changed, and
        they take no WriteScope. Restoring the factory default and deleting change the live values
        to the preset that takes over, once, and only after the file took the change.
    */
    PresetFileResult storePreset (int index, const juce::String& name);   // (file)
    PresetFileResult writeCurrentPreset();                                // (file)
    /** Renames the current user preset when name differs, and writes it (the overwrite dialog). */
    PresetFileResult overwriteCurrentPreset (const juce::String& name);   // (file)
    PresetFileResult saveAsDefaultPreset();                               // (file)
    PresetFileResult restoreFactoryDefault();                             // (file)
    void revertCurrentPreset();
    PresetFileResult deleteCurrentUserPreset();                           // (file)

    /** Reads the user presets again when the file changed since this instance last read them
        (the preset list or menu is about to open); see ParamManager::refreshUserPresets. True
        when the list changed. */
    bool refreshUserPresets();

    void renamePreset (int index, const juce::String& name);
    void renameCurrentPreset (const juce::String& name);

    /** "N/A" for an empty name. */
    juce::String getPresetName (int index) const;
    juce::String getCurrentPresetName() const;
    /** Any of the slots, compared in lower case. */
    bool hasPresetNamed (const juce::String& name) const;
    void exportCurrentValues (juce::XmlElement& element) const;
    /** Applies exported values (a pasted state) as one undoable step, like loading a preset. */
    void applyExportedValues (const juce::XmlElement& element);

    void selectA();
    void selectB();
    void copyAToB();
    void copyBToA();

    //==============================================================================
    // The editor's value path (locked)

    void beginGesture (int index);
    void endGesture (int index);

    /** Sets the value with every consumer bit and records (or merges) the undo step. */
    void setValueFromEditor (int index, float normalised);

    //==============================================================================
    // Undo (locked: undo and redo change what host program and state calls change)

    bool undo();
    bool redo();
    UndoStep captureStepState (int kind, int parameterIndex, const std::map<juce::int32, float>& parameters) const;
    void applyUndoStep (const UndoStep& step);

    /** True once after the history gained, lost or changed a step. */
    bool takeUndoChangedFlag() noexcept   { return undoChanged.exchange (false); }

    //==============================================================================
    // Host automation (never locked)

    /**
        The host adapter's value entry. Runs on whatever thread the host automates from, the audio
        thread included, so it takes no lock and allocates nothing: it stores the value and raises
        the DSP and editor change bits (the host knows its own value). A value outside 0..1 is
        limited to it; NaN and an index outside the list change nothing. Host automation makes no
        undo step; the A/B-equal and modified flags take it into account the next time they are
        read (see getModifiedFlag).
    */
    void setValueFromHost (int index, float normalised) noexcept;

    //==============================================================================
    // Flags the editor polls

    /**
        Whether the live values equal the inactive A/B state, and whether the current preset differs
        from its stored form. After host automation these are brought up to date here, under the
        hub lock (so call them from the message thread or a host thread, never from the audio
        thread): automation can make the preset modified and the states unequal, never the reverse.
    */
    bool getABEqualFlag();
    bool getModifiedFlag();

    //==============================================================================
    // Configuration file (configXmlLock and configFileLock, not the hub lock)

    /** Loads the file into the shared tree, or re-reads it when it is not the file last loaded.
        Runs inside configXmlLock. */
    void reloadConfigIfChanged();

    /** True once after every change of the shared tree (by any instance or a re-read). */
    bool hasConfigChanged();

    bool getConfigValue (const juce::String& section, const juce::String& key, juce::String& out);
    bool getConfigValueWithFallback (const juce::String& section, const juce::String& key,
                                     const juce::String& fallbackKey, juce::String& out);

    /** Sets a value and saves the file at once (nothing is written, and the settings lock is not
        taken, when the file already holds it).
        The file is re-read first when another writer changed it. Returns false when the value
        could not be saved (the change then stays in memory only). */
    bool setConfigValue (const juce::String& section, const juce::String& key, const juce::String& value);

    /** Gives the parameter at index its snap list: the "snap" entry of the file, else defaultText.
        An entry too long to be a list, or one that yields no usable list, counts as damaged and
        the built-in list is used. */
    void setValueList (int index, const juce::String& defaultText);

    /** Writes into the "snap" section the list of every parameter that has one and no entry yet
        (taking the settings lock only when there is one). False when that write failed. */
    bool publishValueLists();

    const juce::String& getConfigFileName() const noexcept   { return configFileName; }
    const juce::File& getConfigFile() const noexcept         { return configFile; }

    //==============================================================================
    // Processor set-up (unlocked; construction and prepare only)

    /** Marks the rate-dependent parameters when the rate changes. */
    void setSampleRate (double rate);
    double getSampleRate() const noexcept   { return sampleRate; }

    /** order[i] is the parameter index shown at host position i. Entries outside the parameter
        range are ignored. */
    void setHostOrder (const std::vector<juce::int32>& order);
    bool isHostOrderActive() const noexcept   { return hostOrderActive; }
    /** The host position of a parameter (the index itself without a host order). */
    int getHostPosition (int index) const noexcept;
    /** The parameter shown at a host position (the position itself without a host order). */
    int getParameterAtHostPosition (int position) const noexcept;

    //==============================================================================
    // By-index accessors (no lock; a bad index answers for the shared "invalid" parameter)

    Parameter* getParameter (int index) const noexcept;
    juce::String getParameterText (int index, double value) const;
    bool parseParameterText (int index, const juce::String& text, float& normalised) const;
    bool testAndClearChangeBits (int index, juce::int32 bits) const;
    juce::int32 getParameterMinimumInt (int index) const;
    juce::int32 getParameterMaximumInt (int index) const;
    void addChangeBitsToAll (juce::int32 bits) const;
    void markForDsp (int index) const;
    juce::int32 getDspIntValue (int index) const;
    juce::int32 takeDspIntValue (int index) const;
    float getNormalisedForValue (int index, double value) const;
    double getValue (int index) const;
    double getMinimum (int index) const;
    double getMaximum (int index) const;
    /** The default the parameter was built with, not one a preset set later. */
    float getNormalisedDefault (int index) const;

    //==============================================================================
    // Preferences (owned by the processor)

    void setPreferences (GlobalParamList* list) noexcept       { preferences = list; }
    GlobalParamList* getPreferences() const noexcept            { return preferences; }

    /** Snap entries longer than this are damaged. */
    static constexpr int maxValueListTextLength = 16384;

    /** Editor changes closer together than this merge into one undo step, across parameters. */
    static constexpr juce::uint32 mergeWindowMs = 50;
    /** Further changes of a parameter the newest step holds renew it within this time. */
    static constexpr juce::uint32 renewWindowMs = 1000;

private:
    std::unique_ptr<ParamManager> paramManager;
    DeliveryGate deliveryGate;
    OrderedLock hubLock { LockOrder::Rank::hubLock };
    juce::String configFileName;
    juce::File configFile;
    juce::int32 configChangeCount = 0;
    // Written under the hub lock (and by host automation), read by the editor's frame without it.
    std::atomic<bool> abEqual { false };
    std::atomic<bool> modified { false };
    std::vector<bool> gestureBits;   // hub lock only
    std::atomic<bool> undoChanged { false };
    double sampleRate = 0.0;
    GlobalParamList* preferences = nullptr;
    UndoHistory undoHistory;
    bool hostOrderActive = false;
    std::vector<juce::int32> hostPositionByIndex;
    std::vector<juce::int32> indexByHostPosition;
    // Raised by host automation; the flag readers settle it under the hub lock.
    std::atomic<bool> hostChangePending { false };

    bool isValidIndex (int index) const noexcept   { return index >= 0 && index < getParameterCount(); }
    bool canRecordUndo() const noexcept            { return undoHistory.isEnabled(); }

    /** Records the undo step of the given kind for the present state (when undo is on). */
    void pushStateStep (int kind);
    void refreshPresetFlags();
    void recordEditorChange (int index, float oldValue);
    void settleHostChanges();
    void selectABState (bool useB);

    /** After a (file) operation found its entry changed: the list follows the file. */
    PresetFileResult takeChangeElsewhere();
    /** After a (file) operation could not write the file and the manager went back to its
        snapshot: the undo steps beyond undoSteps go too, and the flags follow. */
    PresetFileResult takeWriteFailure (int undoSteps);
    /** Whether slot index still holds, in the file, the preset this instance shows there. */
    bool isSlotAsSeen (int index) const;

    bool writeSharedConfig();
    /** Under configXmlLock: whether the file, read again when it changed, holds the value. */
    bool fileHoldsConfigValue (const juce::String& section, const juce::String& key, const juce::String& value);
    /** Under configXmlLock: reads the file again when it changed and adds to the tree the value
        list of every parameter that has one and no entry yet. True when one was added. */
    bool addMissingValueLists();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamHub)
};
