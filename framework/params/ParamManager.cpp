/*
 * Keeps the product's parameters together with two preset banks: the working bank the user edits
 * and the stored bank as built or loaded. It also tracks the current slot and the A/B comparison
 * states. Recalls always capture the live state into the current slot and into A/B first, then
 * apply the target slot, so edits are never lost when the user moves between presets.
 * presetChanged and bankChanged are set here and cleared only by the take functions.
 */
#include "framework/params/ParamManager.h"

#include <algorithm>
#include <utility>

namespace
{
    // Preset numbers in files: factory slots count from 1, user slots from 1000.
    constexpr int firstUserNumber = 1000;
}

// The user slots are the last ones in the bank. With slotCount 10 and userSlotCount 4,
// firstUserSlot is 6 and slots 6 to 9 are user slots. A userSlotCount of 20 is clamped to 10,
// which gives firstUserSlot 0.
ParamManager::ParamManager (int parameterCount, int slotCount, int userSlotCountToUse)
    : ParamList (parameterCount),
      workingBank (slotCount, parameterCount),
      storedBank (slotCount, parameterCount),
      firstUserSlot (std::max (0, slotCount) - juce::jlimit (0, std::max (0, slotCount), userSlotCountToUse)),
      userSlotCount (juce::jlimit (0, std::max (0, slotCount), userSlotCountToUse)),
      stateA (parameterCount),
      stateB (parameterCount)
{
    // There is one seen entry per bank slot, so any slot index can be used to index seenEntries.
    seenEntries.resize ((size_t) workingBank.size());
}

ParamManager::~ParamManager() = default;

//==============================================================================
void ParamManager::buildPresetBank()
{
    finaliseValueLists();

    for (const auto& entry : currentMetadata)
        metadataKeys.insert (entry.first);

    // The metadata present at build time becomes the default that later code can return to.
    defaultMetadata = currentMetadata;

    for (int index = 0; index < getBankSize(); ++index)
    {
        auto& slot = workingBank[index];

        // With firstUserSlot 6, index 3 is named "PRST003" and index 7 is named "USER002".
        if (index == 0)
            slot.setName ("Default");
        else if (index < firstUserSlot)
            slot.setName (juce::String::formatted ("PRST%03d", index));
        else
            slot.setName (juce::String::formatted ("USER%03d", index - firstUserSlot + 1));

        captureValues (slot);
    }

    // Every slot starts unmodified, and its captured values become its reference values, which
    // later serve as the parameters' defaults.
    for (int index = 0; index < getBankSize(); ++index)
    {
        workingBank[index].setModified (false);
        workingBank[index].takeValuesAsReference();
    }

    storedBank.copyFrom (workingBank);

    if (getBankSize() > 0)
    {
        stateA.copyFrom (workingBank[0]);
        stateB.copyFrom (workingBank[0]);
    }
}

//==============================================================================
int ParamManager::presetIndexToNumber (int index) const noexcept
{
    // With firstUserSlot 6, index 5 maps to 6, index 6 maps to 1000 and index 9 maps to 1003.
    return index < firstUserSlot ? index + 1
                                 : index - firstUserSlot + firstUserNumber;
}

int ParamManager::presetNumberToIndex (int number) const noexcept
{
    // With firstUserSlot 6 and userSlotCount 4, number 6 maps to index 5, number 1003 maps to
    // index 9, and number 1004 maps to -1.
    if (number >= 1 && number <= firstUserSlot)
        return number - 1;

    if (number >= firstUserNumber && number < firstUserNumber + userSlotCount)
        return firstUserSlot + number - firstUserNumber;

    return -1;
}

//==============================================================================
void ParamManager::captureValues (PresetSlot& slot) const
{
    for (int i = 0; i < getCount(); ++i)
        slot.setValue (i, getParam (i)->getValue(), true);

    slot.metadata = currentMetadata;
}

void ParamManager::captureCurrentState()
{
    if (workingBank.isValidIndex (currentPresetIndex))
        captureValues (workingBank[currentPresetIndex]);

    // While A and B are linked, both states follow the live values. Otherwise only the selected
    // state does.
    if (abLinked)
    {
        captureValues (stateA);
        captureValues (stateB);
    }
    else
    {
        captureValues (bSelected ? stateB : stateA);
    }
}

void ParamManager::applyPresetSlot (const PresetSlot& slot, bool respectKeepFlag, bool force)
{
    // Copy first: the slot may be one whose metadata this call replaces.
    const auto slotMetadata = slot.metadata;

    for (int i = 0; i < getCount(); ++i)
    {
        // An unfilled entry answers with the shared "invalid" parameter, which no preset may change.
        if (! hasParam (i))
            continue;

        auto* parameter = getParam (i);
        const bool kept = respectKeepFlag
                          && (parameter->getFlags() & ParameterFlags::keepOnPresetRecall) != 0;

        // A kept parameter keeps its live value but still takes the slot's reference value as its
        // default.
        if (! kept && slot.isPresent (i))
            parameter->setValue (slot.getValue (i), force);

        parameter->setDefault (slot.getReferenceValue (i));
    }

    currentMetadata = slotMetadata;
}

void ParamManager::selectPreset (int index, bool respectKeepFlag)
{
    if (! workingBank.isValidIndex (index))
        return;

    // The edits made under the outgoing slot are saved into it and into A/B before the new slot
    // overwrites the live values.
    captureCurrentState();
    applyPresetSlot (workingBank[index], respectKeepFlag, true);

    // presetChanged is raised only for a different slot. Selecting the same slot again only marks
    // that a choice was made.
    if (index != currentPresetIndex)
    {
        currentPresetIndex = index;
        presetChanged = true;
    }

    presetSelected = true;
}

bool ParamManager::revertCurrentPreset()
{
    if (! workingBank.isValidIndex (currentPresetIndex))
        return false;

    const bool reverted = revertSlot (currentPresetIndex);
    applyPresetSlot (workingBank[currentPresetIndex], false, true);
    return reverted;
}

bool ParamManager::revertSlot (int index)
{
    auto& slot = workingBank[index];
    const auto& stored = storedBank[index];
    // The name is compared before copyFrom overwrites it.
    const bool nameChanged = slot.getName() != stored.getName();

    slot.copyFrom (stored);

    if (nameChanged)
        bankChanged = true;

    // Only slot 0 and the user slots count as file slots.
    if (isFileSlot (index))
    {
        slot.setModified (false);
        slot.setInUse (false);
        return true;
    }

    return nameChanged;
}

void ParamManager::resetToStoredBank()
{
    // Everything returns to slot 0 with A selected and linked, which is the same layout
    // buildPresetBank leaves behind.
    workingBank.copyFrom (storedBank);
    currentPresetIndex = 0;
    bSelected = false;

    if (getBankSize() > 0)
    {
        applyPresetSlot (workingBank[0], false, true);
        stateA.copyFrom (workingBank[0]);
        stateB.copyFrom (workingBank[0]);
    }

    abLinked = true;
}

juce::String ParamManager::getPresetName (int index) const
{
    return workingBank.isValidIndex (index) ? workingBank[index].getName() : juce::String();
}

bool ParamManager::renamePreset (int index, const juce::String& name)
{
    // Slot 0 keeps its name until a preset has been chosen explicitly.
    if ((index == 0 && ! presetSelected) || ! workingBank.isValidIndex (index))
        return false;

    // The bank is flagged only when setName reports an actual change.
    const bool changed = workingBank[index].setName (name);

    if (changed)
        bankChanged = true;

    return changed;
}

int ParamManager::previousPresetIndex() const noexcept
{
    // Factory slots can always be stepped to, but user slots only when they are in use. With
    // firstUserSlot 6, current slot 8 and slot 7 unused, the answer is 6.
    for (int index = currentPresetIndex - 1; index >= 0; --index)
        if (index < firstUserSlot || workingBank[index].isInUse())
            return index;

    return -1;
}

int ParamManager::nextPresetIndex() const noexcept
{
    for (int index = currentPresetIndex + 1; index < getBankSize(); ++index)
        if (index < firstUserSlot || workingBank[index].isInUse())
            return index;

    return -1;
}

bool ParamManager::selectPreviousPreset()
{
    const auto index = previousPresetIndex();

    if (index < 0)
        return false;

    selectPreset (index, true);
    return true;
}

bool ParamManager::selectNextPreset()
{
    const auto index = nextPresetIndex();

    if (index < 0)
        return false;

    selectPreset (index, true);
    return true;
}

bool ParamManager::isUnusedUserSlot (int index) const noexcept
{
    return isUserSlot (index) && ! workingBank[index].isInUse();
}

//==============================================================================
void ParamManager::selectAB (bool useB)
{
    captureCurrentState();
    // force is false here, unlike in preset recalls.
    applyPresetSlot (useB ? stateB : stateA, false, false);
    bSelected = useB;
}

void ParamManager::copyAToB()
{
    captureCurrentState();
    // Capturing first means A holds the live values when A is the selected state. Copying breaks
    // the link so the two states can differ.
    stateB.copyFrom (stateA);

    if (bSelected)
        applyPresetSlot (stateB, false, true);

    abLinked = false;
}

void ParamManager::copyBToA()
{
    captureCurrentState();
    stateA.copyFrom (stateB);

    if (! bSelected)
        applyPresetSlot (stateA, false, true);

    abLinked = false;
}

bool ParamManager::liveValuesEqual (const PresetSlot& slot) const
{
    for (int i = 0; i < getCount(); ++i)
        if (! (getParam (i)->getValue() == slot.getValue (i)))   // NaN is never equal
            return false;

    return true;
}

bool ParamManager::isABEqual() const
{
    const auto& inactive = bSelected ? stateA : stateB;
    // The selected state is the live one, so only the other state needs to be compared.
    return liveValuesEqual (inactive) && currentMetadata == inactive.metadata;
}

bool ParamManager::isCurrentPresetModified() const
{
    if (! workingBank.isValidIndex (currentPresetIndex))
        return false;

    const auto& stored = storedBank[currentPresetIndex];

    return workingBank[currentPresetIndex].getName() != stored.getName()
        || ! liveValuesEqual (stored)
        || currentMetadata != stored.metadata;
}

bool ParamManager::takePresetChangedFlag() noexcept
{
    // std::exchange returns the flag and clears it, so each change is reported once.
    return std::exchange (presetChanged, false);
}

bool ParamManager::takeBankChangedFlag() noexcept
{
    return std::exchange (bankChanged, false);
}

void ParamManager::setDefaultsFrom (const PresetSlot& slot)
{
    // Unfilled entries are skipped so the shared invalid parameter keeps its default.
    for (int i = 0; i < getCount(); ++i)
        if (hasParam (i))
            getParam (i)->setDefault (slot.getReferenceValue (i));
}

void ParamManager::makeCurrent (int index)
{
    if (index != currentPresetIndex)
    {
        currentPresetIndex = index;
        presetChanged = true;
    }

    presetSelected = true;
}

void ParamManager::makeCurrentAsLive (int index)
{
    // Neither defaults nor metadata touch any live value, as the header promises.
    setDefaultsFrom (workingBank[index]);
    currentMetadata = workingBank[index].metadata;
    makeCurrent (index);
}
