#pragma once

#include "framework/params/UndoStep.h"

class ParamManager;

/**
    The undo ring: steps from begin up to current - 1 can be undone, steps from current up to
    end - 1 redone. One slot always stays free, so a ring of 256 holds 255 steps; pushing onto a
    full ring drops the oldest.

    Pushes happen under the parameter hub's lock. Undo and redo put the state back through the
    ParamManager and leave the inverse step in place, so undoing and redoing alternate between
    the same two states.
*/
class UndoHistory
{
public:
    static constexpr int defaultCapacity = 256;

    explicit UndoHistory (int parameterCount);

    //==============================================================================
    void push (const UndoStep& step);
    void pushSingleValue (int index, float oldValue);
    void pushPresetChange (int oldIndex);
    /** values holds one real value per parameter (null reads as zeros). */
    void pushPresetValues (const juce::String& name, const double* values, const PresetMetadata& metadata);
    void pushABSwitch (bool oldSelection);
    void pushCopyAToB (const double* oldBValues, const PresetMetadata& oldBMetadata, bool linked);
    void pushCopyBToA (const double* oldAValues, const PresetMetadata& oldAMetadata, bool linked);
    void pushPresetRename (const juce::String& oldName);

    //==============================================================================
    /** The next step to undo, or null when there is none. */
    UndoStep* newestStep() noexcept;
    /** The next step to redo, or null when there is none. */
    UndoStep* currentStep() noexcept;
    /** Copies of the same; false (out untouched) when there is none. */
    bool readNewestStep (UndoStep& out) const;
    bool readCurrentStep (UndoStep& out) const;

    bool canUndo() const noexcept   { return current != begin; }
    bool canRedo() const noexcept   { return current != end; }
    int undoCount() const noexcept  { return wrap (current - begin); }
    int redoCount() const noexcept  { return wrap (end - current); }
    bool isEnabled() const noexcept { return enabled; }
    int getCapacity() const noexcept { return capacity; }

    void addToNewestStep (int index, float oldValue);
    void touchNewestStep();
    void dropNewestStep();
    void stepForward (const UndoStep& step);
    void stepBack (const UndoStep& step);

    /** Removes the steps that belong to preset presetIndex (being deleted while current) and
        returns the preset to select instead (0 when the history names none). */
    int forgetPreset (int presetIndex);

    //==============================================================================
    static juce::String describeStep (const UndoStep& step, const ParamManager& manager);
    juce::String getUndoText (const ParamManager& manager) const;
    juce::String getRedoText (const ParamManager& manager) const;

    //==============================================================================
    // The state moves of the hub's undo and redo. The hub calls undo/redo and then refreshes
    // its A/B-equal, modified and undo-changed flags.

    /** The present state of the manager in the form of a step of that kind. */
    static UndoStep captureStepState (int kind, int parameterIndex,
                                      const std::map<juce::int32, float>& parameters,
                                      const ParamManager& manager);

    /** Puts back the state the step holds. */
    static void applyUndoStep (const UndoStep& step, ParamManager& manager);

    /** False, changing nothing, when disabled or there is nothing to undo. */
    bool undo (ParamManager& manager);
    /** False, changing nothing, when disabled or there is nothing to redo. */
    bool redo (ParamManager& manager);

private:
    std::vector<UndoStep> steps;
    int capacity;
    int parameterCount;
    int end = 0;
    int current = 0;
    int begin = 0;
    bool enabled = true;

    int wrap (int index) const noexcept   { return ((index % capacity) + capacity) % capacity; }
    UndoStep makeValuesStep (int kind, const double* values, const PresetMetadata& metadata, bool linked) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UndoHistory)
};
