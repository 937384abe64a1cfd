/*
 * Keeps the undo ring as a fixed vector of UndoStep indexed by begin, current and end, each kept
 * in range by wrap. Editor actions push a step holding the state they are about to change, and a
 * push discards any redo steps by writing at current. undo and redo capture the present state as a
 * step of the same kind, apply the stored step through the ParamManager, and write the captured
 * step back into the same slot, so that slot flips between the two states. forgetPreset rebuilds
 * the ring from the front when a preset is deleted, and describeStep builds the undo and redo
 * texts.
 */
#include "framework/params/UndoHistory.h"

#include "framework/params/ParamManager.h"

#include <algorithm>

// A negative parameter count becomes 0, so makeValuesStep never sizes a vector with a negative
// count.
UndoHistory::UndoHistory (int parameterCountToUse)
    : steps ((size_t) defaultCapacity),
      capacity (defaultCapacity),
      parameterCount (std::max (0, parameterCountToUse))
{
}

//==============================================================================
void UndoHistory::push (const UndoStep& step)
{
    // Moving end back to current throws away every redo step; the new step then overwrites the
    // first of them.
    end = current;

    steps[(size_t) end].reset();
    steps[(size_t) end] = step;

    end = wrap (end + 1);
    current = end;

    // When end catches up with begin the ring is full, and moving begin drops the oldest step so
    // one slot stays free. From an empty ring of 256, the 256th push writes slot 255, end and
    // current wrap to 0 and begin moves to 1, leaving undoCount() at 255.
    if (current == begin)
        begin = wrap (begin + 1);
}

void UndoHistory::pushSingleValue (int index, float oldValue)
{
    UndoStep step;
    step.kind = SingleValue;
    step.parameterIndex = index;
    step.oldValue = oldValue;
    push (step);
}

void UndoHistory::pushPresetChange (int oldIndex)
{
    UndoStep step;
    step.kind = PresetChange;
    step.presetIndex = oldIndex;
    push (step);
}

void UndoHistory::pushPresetValues (const juce::String& name, const double* values, const PresetMetadata& metadata)
{
    // makeValuesStep does not fill the name, so it is set here before the push.
    auto step = makeValuesStep (PresetValues, values, metadata, false);
    step.name = name;
    push (step);
}

void UndoHistory::pushABSwitch (bool oldSelection)
{
    UndoStep step;
    step.kind = ABSwitch;
    // 1 means B was selected before the switch, which is the side undo selects again.
    step.abSelection = oldSelection ? 1 : 0;
    push (step);
}

void UndoHistory::pushCopyAToB (const double* oldBValues, const PresetMetadata& oldBMetadata, bool linked)
{
    push (makeValuesStep (CopyAToB, oldBValues, oldBMetadata, linked));
}

void UndoHistory::pushCopyBToA (const double* oldAValues, const PresetMetadata& oldAMetadata, bool linked)
{
    push (makeValuesStep (CopyBToA, oldAValues, oldAMetadata, linked));
}

void UndoHistory::pushPresetRename (const juce::String& oldName)
{
    UndoStep step;
    step.kind = PresetRename;
    step.name = oldName;
    push (step);
}

UndoStep UndoHistory::makeValuesStep (int kind, const double* values, const PresetMetadata& metadata, bool linked) const
{
    UndoStep step;
    step.kind = kind;

    // Only the two copy kinds take the linked shortcut; pushPresetValues always passes false, so
    // it always stores values.
    const bool isCopy = kind == CopyAToB || kind == CopyBToA;
    step.abLinked = linked ? 1 : 0;

    // A copy made while A and B were linked is undone by restoring the link alone.
    if (isCopy && linked)
        return step;

    // Exactly parameterCount values are read from values when it is given; a null pointer leaves
    // the zeros.
    step.values.assign ((size_t) parameterCount, 0.0);

    if (values != nullptr)
        std::copy (values, values + parameterCount, step.values.begin());

    step.metadata = metadata;
    return step;
}

//==============================================================================
UndoStep* UndoHistory::newestStep() noexcept
{
    // The returned pointer points into the ring; a later push can overwrite that slot.
    return canUndo() ? &steps[(size_t) wrap (current - 1)] : nullptr;
}

UndoStep* UndoHistory::currentStep() noexcept
{
    return canRedo() ? &steps[(size_t) current] : nullptr;
}

bool UndoHistory::readNewestStep (UndoStep& out) const
{
    if (! canUndo())
        return false;

    out = steps[(size_t) wrap (current - 1)];
    return true;
}

bool UndoHistory::readCurrentStep (UndoStep& out) const
{
    if (! canRedo())
        return false;

    out = steps[(size_t) current];
    return true;
}

void UndoHistory::addToNewestStep (int index, float oldValue)
{
    if (auto* step = newestStep())
    {
        // The step is restamped, so its timestamp is the time of its latest merged change.
        step->addParameter (index, oldValue);
        step->timestamp = juce::Time::getMillisecondCounter();
    }
}

void UndoHistory::touchNewestStep()
{
    if (auto* step = newestStep())
        step->timestamp = juce::Time::getMillisecondCounter();
}

void UndoHistory::dropNewestStep()
{
    // With an empty ring there is nothing to drop. Otherwise the step at end - 1 goes and current
    // moves to the new end, leaving nothing to redo; right after a push this removes the step just
    // pushed.
    if (end == begin)
        return;

    end = wrap (end - 1);
    current = end;
}

void UndoHistory::stepForward (const UndoStep& step)
{
    // stepForward writes and then advances, while stepBack moves back and then writes. Each
    // therefore writes the slot that redo or undo has just read.
    steps[(size_t) current] = step;
    current = wrap (current + 1);
}

void UndoHistory::stepBack (const UndoStep& step)
{
    current = wrap (current - 1);
    steps[(size_t) current] = step;
}

//==============================================================================
int UndoHistory::forgetPreset (int presetIndex)
{
    // The redo steps are dropped first, so only undoable steps are walked and kept.
    end = current;

    const int count = undoCount();
    // stepAt (0) is the newest undoable step and stepAt (count - 1) the oldest.
    auto stepAt = [this] (int fromNewest) -> UndoStep& { return steps[(size_t) wrap (current - 1 - fromNewest)]; };

    // First pass, newest to oldest: follow which preset was current when each step was made and
    // disable what was done under the preset being deleted.
    int tracked = presetIndex;
    int result = -1;

    for (int n = 0; n < count; ++n)
    {
        auto& step = stepAt (n);

        switch (step.kind)
        {
            case PresetChange:
                // presetIndex is the preset that was current before this change, so every older
                // step is counted as made under it.
                tracked = step.presetIndex;

                // result is the newest earlier preset other than the deleted one.
                if (result < 0 && step.presetIndex != presetIndex)
                    result = step.presetIndex;

                if (step.presetIndex == presetIndex)
                    step.kind = disabledStep;
                break;

            case SingleValue:
            case PresetValues:
            case PresetRename:
            case MultiValue:
                // Value and rename steps are dropped only when made while the deleted preset was
                // current.
                if (tracked == presetIndex)
                    step.kind = disabledStep;
                break;

            default:
                break;
        }
    }

    // Second pass: drop preset changes that would now select the preset already current.
    tracked = presetIndex;

    for (int n = 0; n < count; ++n)
    {
        auto& step = stepAt (n);

        if (step.kind != PresetChange)
            continue;

        if (step.presetIndex == tracked)
            step.kind = disabledStep;
        else
            tracked = step.presetIndex;
    }

    std::vector<UndoStep> kept;
    kept.reserve ((size_t) count);

    // Walking from count - 1 down to 0 keeps the surviving steps in ring order, oldest first.
    for (int n = count - 1; n >= 0; --n)
        if (stepAt (n).kind != disabledStep)
            kept.push_back (stepAt (n));

    // The hub is about to select the result itself; a final change to it would be a no-op undo.
    if (! kept.empty() && kept.back().kind == PresetChange && kept.back().presetIndex == result)
        kept.pop_back();

    // Every slot is cleared, not just the undo range, and the survivors are packed from slot 0.
    // They fit, because count is at most capacity - 1. With begin at 0 and end equal to current,
    // nothing is left to redo.
    for (auto& step : steps)
        step.reset();

    std::copy (kept.begin(), kept.end(), steps.begin());
    begin = 0;
    end = current = (int) kept.size();

    // Example: from preset 3 the user selects 5, edits a value and deletes 5. The value step is
    // dropped, the change step (presetIndex 3) sets result to 3, and then it is popped as the
    // final change to the result. 3 is returned and the ring is left empty. If no change away from
    // the deleted preset is found, 0 is returned.
    return result < 0 ? 0 : result;
}

//==============================================================================
namespace
{
    // The text comes from the normalised value, with the unit appended after a space when the
    // parameter has one.
    juce::String valueWithUnit (const Parameter& parameter, float normalised)
    {
        auto text = parameter.getTextForNormalised (normalised);
        const auto unit = parameter.getUnit();

        if (unit.isNotEmpty())
            text << " " << unit;

        return text;
    }

    // After this many parameters a multi-value description is cut short.
    constexpr int describedParameterLimit = 6;
}

juce::String UndoHistory::describeStep (const UndoStep& step, const ParamManager& manager)
{
    switch (step.kind)
    {
        case SingleValue:
        {
            const auto* parameter = manager.getParam (step.parameterIndex);
            return "Change \"" + parameter->getName() + "\" parameter value back to "
                   + valueWithUnit (*parameter, step.oldValue);
        }

        case PresetChange:
            return "Change the current preset back to \"" + manager.getPresetName (step.presetIndex) + "\"";

        case PresetValues:
            return "Restore \"" + step.name + "\" preset values";

        case ABSwitch:
            // abSelection holds the side selected before the switch, so 1 gives "Restore A/B back
            // to B".
            return juce::String::formatted ("Restore A/B back to %c", step.abSelection != 0 ? 'B' : 'A');

        case CopyAToB:
            return step.abLinked != 0 ? "Revert A>B to initial state"
                                      : "Restore overwritten values by copy A>B operation";

        case CopyBToA:
            return step.abLinked != 0 ? "Revert B>A to initial state"
                                      : "Restore overwritten values by copy B>A operation";

        case PresetRename:
            return "Restore the preset name back to \"" + step.name + "\"";

        case MultiValue:
        {
            juce::String text;
            int described = 0;

            // parameterValues is ordered by index, so with seven entries the six lowest are named,
            // joined by " and ", followed by " <...>".
            for (const auto& entry : step.parameterValues)
            {
                const auto* parameter = manager.getParam (entry.first);
                text << (described == 0 ? "Change " : " and ")
                     << "\"" << parameter->getName() << "\" to " << valueWithUnit (*parameter, entry.second);

                if (++described == describedParameterLimit)
                {
                    text << " <...>";
                    break;
                }
            }

            return text;
        }

        // A disabledStep, or any unknown kind, is described as an empty string.
        default:
            return {};
    }
}

juce::String UndoHistory::getUndoText (const ParamManager& manager) const
{
    return undoCount() >= 1 ? describeStep (steps[(size_t) wrap (current - 1)], manager) : juce::String();
}

juce::String UndoHistory::getRedoText (const ParamManager& manager) const
{
    return redoCount() >= 1 ? describeStep (steps[(size_t) current], manager) : juce::String();
}

//==============================================================================
UndoStep UndoHistory::captureStepState (int kind, int parameterIndex,
                                        const std::map<juce::int32, float>& parameters,
                                        const ParamManager& manager)
{
    UndoStep step;
    step.kind = kind;

    // Live values are real values taken through getValue, the same form that pushPresetValues
    // stores.
    auto liveValues = [&manager]
    {
        std::vector<double> values ((size_t) manager.getCount());

        for (int i = 0; i < manager.getCount(); ++i)
            values[(size_t) i] = manager.getParam (i)->getValue();

        return values;
    };

    auto storedValues = [&manager] (const PresetSlot& state)
    {
        std::vector<double> values ((size_t) manager.getCount());

        for (int i = 0; i < manager.getCount(); ++i)
            values[(size_t) i] = state.getValue (i);

        return values;
    };

    switch (kind)
    {
        case SingleValue:
            step.parameterIndex = parameterIndex;
            // The normalised value of the same parameter is captured, so applying this inverse
            // puts back the value the undo is about to replace.
            step.oldValue = manager.getParam (parameterIndex)->getNormalisedValue();
            break;

        case PresetChange:
            // The preset being left is captured, so redo selects it again after undo has selected
            // the older one.
            step.presetIndex = manager.getCurrentPresetIndex();
            break;

        case PresetValues:
            step.values = liveValues();
            step.name = manager.getCurrentSlot().getName();
            step.metadata = manager.getCurrentMetadata();
            break;

        case ABSwitch:
            step.abSelection = manager.isBSelected() ? 1 : 0;
            break;

        case CopyAToB:
        case CopyBToA:
        {
            step.abLinked = manager.isABLinked() ? 1 : 0;

            // Values are captured only for an unlinked copy, as makeValuesStep does, because a
            // linked copy is undone by the link alone.
            if (! manager.isABLinked())
            {
                const auto& state = kind == CopyAToB ? manager.getBState() : manager.getAState();
                step.values = storedValues (state);
                step.metadata = state.metadata;
            }
            break;
        }

        case PresetRename:
            step.name = manager.getCurrentSlot().getName();
            break;

        case MultiValue:
            // Only the keys of parameters are used; the present normalised value of each listed
            // parameter is read from the manager.
            for (const auto& entry : parameters)
                step.parameterValues[entry.first] = manager.getParam (entry.first)->getNormalisedValue();
            break;

        default:
            break;
    }

    return step;
}

void UndoHistory::applyUndoStep (const UndoStep& step, ParamManager& manager)
{
    auto setLiveValues = [&manager, &step]
    {
        // Only as many values as both the manager and the step hold are written, and indices
        // without a parameter are skipped.
        const auto n = std::min (manager.getCount(), (int) step.values.size());

        for (int i = 0; i < n; ++i)
            if (manager.hasParam (i))
                manager.getParam (i)->setValue (step.values[(size_t) i], true);
    };

    auto setStoredValues = [&step] (PresetSlot& state)
    {
        const auto n = std::min (state.getCount(), (int) step.values.size());

        for (int i = 0; i < n; ++i)
            state.setValue (i, step.values[(size_t) i], true);

        state.metadata = step.metadata;
    };

    auto renameCurrent = [&manager] (const juce::String& name)
    {
        // Slot 0 keeps its name until a preset has been chosen explicitly.
        if (manager.getCurrentPresetIndex() != 0 || manager.isPresetSelected())
            if (manager.getCurrentSlot().setName (name))
                manager.markBankChanged();
    };

    auto setNormalised = [&manager] (int index, float normalised)
    {
        if (manager.hasParam (index))
            manager.getParam (index)->setNormalisedValue (normalised, true, ChangeBits::allConsumers);
    };

    switch (step.kind)
    {
        case SingleValue:
            setNormalised (step.parameterIndex, step.oldValue);
            break;

        case MultiValue:
            for (const auto& entry : step.parameterValues)
                setNormalised (entry.first, entry.second);
            break;

        case PresetChange:
            manager.selectPreset (step.presetIndex, true);
            break;

        case PresetValues:
            setLiveValues();
            renameCurrent (step.name);
            manager.setCurrentMetadata (step.metadata);
            break;

        case ABSwitch:
            manager.selectAB (step.abSelection != 0);
            break;

        case CopyAToB:
        case CopyBToA:
        {
            // The link is restored first; for a copy made while linked, nothing else is put back.
            manager.setABLinked (step.abLinked != 0);

            if (step.abLinked != 0)
                break;

            // The overwritten state is B for A>B and A for B>A; live when it is the active one.
            const bool overwrittenIsB = step.kind == CopyAToB;

            // When the overwritten side is the selected one, its values go to the live parameters
            // and current metadata; otherwise they go into that side's stored slot.
            if (manager.isBSelected() == overwrittenIsB)
            {
                setLiveValues();
                manager.setCurrentMetadata (step.metadata);
            }
            else
            {
                setStoredValues (overwrittenIsB ? manager.getBState() : manager.getAState());
            }
            break;
        }

        case PresetRename:
            renameCurrent (step.name);
            break;

        default:
            break;
    }
}

bool UndoHistory::undo (ParamManager& manager)
{
    if (! enabled || ! canUndo())
        return false;

    // The step is copied because stepBack overwrites this very slot with the inverse.
    const auto step = steps[(size_t) wrap (current - 1)];
    // The inverse must be captured before the step is applied. Example: parameter 4 stands at 0.7
    // with a step holding 0.2. Undo sets 0.2, and the slot now holds 0.7 for redo.
    const auto inverse = captureStepState (step.kind, step.parameterIndex, step.parameterValues, manager);

    applyUndoStep (step, manager);
    stepBack (inverse);
    return true;
}

bool UndoHistory::redo (ParamManager& manager)
{
    if (! enabled || ! canRedo())
        return false;

    // Redo reads the slot at current; stepForward then stores the inverse there and advances past
    // it.
    const auto step = steps[(size_t) current];
    const auto inverse = captureStepState (step.kind, step.parameterIndex, step.parameterValues, manager);

    applyUndoStep (step, manager);
    stepForward (inverse);
    return true;
}
