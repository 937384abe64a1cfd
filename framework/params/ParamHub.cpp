#include "framework/params/ParamHub.h"

#include "framework/params/ParamManager.h"
#include "framework/params/ConfigFile.h"
#include "framework/params/ConfigFileGuard.h"

#include <cmath>

ParamHub::ParamHub (ParamManager* manager, const juce::String& fileName)
    : paramManager (manager),
      configFileName (fileName),
      configFile (getConfigFilePath (fileName)),
      gestureBits ((size_t) juce::jmax (0, manager->getCount()), false),
      undoHistory (manager->getCount())
{
    // The user's presets live in the configuration file: they take their slots as the bank is built.
    paramManager->loadUserPresets (configFileName);
}

ParamHub::~ParamHub() = default;

int ParamHub::getParameterCount() const noexcept
{
    return paramManager->getCount();
}

//==============================================================================
void ParamHub::pushStateStep (int kind)
{
    if (! canRecordUndo())
        return;

    // What an action is about to change is captured as undo and redo capture their inverse steps.
    undoHistory.push (UndoHistory::captureStepState (kind, 0, {}, *paramManager));
    undoChanged = true;
}

void ParamHub::refreshPresetFlags()
{
    abEqual = paramManager->isABEqual();
    modified = paramManager->isCurrentPresetModified();
}

//==============================================================================
void ParamHub::resetToDefaults()
{
    const WriteLock lock (*this);
    paramManager->resetToStoredBank();

    // The stored bank holds the factory form of every slot: the user's presets come back from the file.
    paramManager->loadUserPresets (configFileName);
}

void ParamHub::selectPreset (int index)
{
    const WriteLock lock (*this);

    // A slot the bank does not have would only leave an undo step that changes nothing.
    if (index < 0 || index >= paramManager->getBankSize())
        return;

    pushStateStep (PresetChange);
    paramManager->selectPreset (index, true);
    refreshPresetFlags();
}

void ParamHub::selectPresetIfUsed (int index)
{
    // The check and the selection are one step; the scope comes before the lock, as for every write.
    const WriteLock lock (*this);

    if (index < 0 || index >= paramManager->getBankSize())
        return;

    if (index < paramManager->getFirstUserSlot() || paramManager->getWorkingSlot (index).isInUse())
        selectPreset (index);
}

bool ParamHub::selectPreviousPreset()
{
    const WriteLock lock (*this);
    pushStateStep (PresetChange);

    const bool selected = paramManager->selectPreviousPreset();

    // Nothing before the first usable slot: the step just pushed goes again.
    if (! selected && canRecordUndo())
        undoHistory.dropNewestStep();

    refreshPresetFlags();
    return selected;
}

bool ParamHub::selectNextPreset()
{
    const WriteLock lock (*this);
    pushStateStep (PresetChange);

    const bool selected = paramManager->selectNextPreset();

    if (! selected && canRecordUndo())
        undoHistory.dropNewestStep();

    refreshPresetFlags();
    return selected;
}

ParamHub::PresetFileResult ParamHub::takeChangeElsewhere()
{
    paramManager->refreshUserPresets (configFileName, true);
    refreshPresetFlags();
    return PresetFileResult::changedElsewhere;
}

ParamHub::PresetFileResult ParamHub::takeWriteFailure (int undoSteps)
{
    if (undoHistory.undoCount() > undoSteps)
    {
        while (undoHistory.undoCount() > undoSteps)
            undoHistory.dropNewestStep();

        undoChanged = true;
    }

    refreshPresetFlags();
    return PresetFileResult::notWritten;
}

bool ParamHub::isSlotAsSeen (int index) const
{
    return paramManager->isSlotAsSeen (configFileName, index);
}

bool ParamHub::refreshUserPresets()
{
    const ScopedLock lock (hubLock);

    if (! paramManager->refreshUserPresets (configFileName, false))
        return false;

    refreshPresetFlags();
    return true;
}

ParamHub::PresetFileResult ParamHub::storePreset (int index, const juce::String& name)
{
    const ScopedLock lock (hubLock);
    const ConfigFileGuard guard;

    // The slot free when the dialog opened may have been taken by another instance since: the
    // list follows the file, and the preset goes into a slot that is free now.
    paramManager->refreshUserPresets (configFileName, false);

    if (! paramManager->isSlotFreeInFile (configFileName, index))
        index = paramManager->findFreeUserSlot (configFileName);

    if (index < 0)
        return PresetFileResult::failed;

    const ParamManager::Snapshot before (*paramManager);

    if (paramManager->storePreset (configFileName, index, name))
        return PresetFileResult::done;

    paramManager->restore (before);
    return takeWriteFailure (undoHistory.undoCount());
}

ParamHub::PresetFileResult ParamHub::writeCurrentPreset()
{
    const ScopedLock lock (hubLock);
    const ConfigFileGuard guard;

    if (! isSlotAsSeen (paramManager->getCurrentPresetIndex()))
        return takeChangeElsewhere();

    const ParamManager::Snapshot before (*paramManager);

    if (! paramManager->writeCurrentPreset (configFileName))
    {
        paramManager->restore (before);
        return takeWriteFailure (undoHistory.undoCount());
    }

    modified = false;
    return PresetFileResult::done;
}

ParamHub::PresetFileResult ParamHub::overwriteCurrentPreset (const juce::String& name)
{
    const ScopedLock lock (hubLock);
    const ConfigFileGuard guard;
    const auto current = paramManager->getCurrentPresetIndex();

    if (current < paramManager->getFirstUserSlot() || current >= paramManager->getBankSize()
        || ! paramManager->getWorkingSlot (current).isInUse())
        return PresetFileResult::failed;

    // Checked before the rename: a refused overwrite leaves no rename step behind.
    if (! isSlotAsSeen (current))
        return takeChangeElsewhere();

    // A rename the file never took is taken back, with its undo step.
    const ParamManager::Snapshot before (*paramManager);
    const auto undoSteps = undoHistory.undoCount();

    if (name != getCurrentPresetName())
        renamePreset (current, name);

    const auto result = writeCurrentPreset();

    if (result != PresetFileResult::notWritten)
        return result;

    paramManager->restore (before);
    return takeWriteFailure (undoSteps);
}

ParamHub::PresetFileResult ParamHub::saveAsDefaultPreset()
{
    const ScopedLock lock (hubLock);
    const ConfigFileGuard guard;

    if (! isSlotAsSeen (0))
        return takeChangeElsewhere();

    const ParamManager::Snapshot before (*paramManager);

    if (paramManager->saveAsDefaultPreset (configFileName))
        return PresetFileResult::done;

    paramManager->restore (before);
    return takeWriteFailure (undoHistory.undoCount());
}

ParamHub::PresetFileResult ParamHub::restoreFactoryDefault()
{
    const WriteLock lock (*this);
    const ConfigFileGuard guard;

    if (! isSlotAsSeen (0))
        return takeChangeElsewhere();

    const ParamManager::Snapshot before (*paramManager);
    const auto undoSteps = undoHistory.undoCount();
    pushStateStep (PresetValues);

    if (paramManager->restoreFactoryDefault (configFileName))
        return PresetFileResult::done;

    paramManager->restore (before);
    return takeWriteFailure (undoSteps);
}

void ParamHub::revertCurrentPreset()
{
    const WriteLock lock (*this);
    pushStateStep (PresetValues);

    const auto current = paramManager->getCurrentPresetIndex();
    const bool savedInFile = current >= paramManager->getFirstUserSlot()
                          || (current == 0 && paramManager->getWorkingSlot (0).isInUse());

    if (savedInFile)
    {
        const OrderedLock::ScopedLockType fileLock (configFileLock);
        paramManager->reloadCurrentPreset (configFileName);
    }
    else
    {
        paramManager->revertCurrentPreset();
    }

    abEqual = paramManager->isABEqual();
    modified = false;
}

ParamHub::PresetFileResult ParamHub::deleteCurrentUserPreset()
{
    const WriteLock lock (*this);
    const ConfigFileGuard guard;

    const auto current = paramManager->getCurrentPresetIndex();

    if (current < paramManager->getFirstUserSlot())
        return PresetFileResult::failed;

    if (! isSlotAsSeen (current))
        return takeChangeElsewhere();

    // A preset the file still holds stays listed, and current.
    if (! paramManager->markPresetDeleted (configFileName, current))
        return PresetFileResult::notWritten;

    // The live values change once, to the preset selected in its place; the deleted slot goes
    // back to its built form afterwards, in the bank only.
    const auto previous = undoHistory.forgetPreset (current);
    undoChanged = true;
    paramManager->selectPreset (previous, true);
    paramManager->revertSlot (current);

    // Another preset is current now: its flags, not those of the deleted one.
    refreshPresetFlags();
    return PresetFileResult::done;
}

void ParamHub::renamePreset (int index, const juce::String& name)
{
    const ScopedLock lock (hubLock);

    if (index < 0 || index >= paramManager->getBankSize())
        return;

    if (index == paramManager->getCurrentPresetIndex())
    {
        const bool recorded = canRecordUndo();
        pushStateStep (PresetRename);

        if (paramManager->renamePreset (index, name))
        {
            modified = true;
            return;
        }

        // Same name, or slot 0 before any preset was chosen: nothing to undo.
        if (recorded)
            undoHistory.dropNewestStep();

        return;
    }

    if (paramManager->renamePreset (index, name))
        modified = true;
}

void ParamHub::renameCurrentPreset (const juce::String& name)
{
    const ScopedLock lock (hubLock);
    renamePreset (paramManager->getCurrentPresetIndex(), name);
}

juce::String ParamHub::getPresetName (int index) const
{
    const ScopedLock lock (hubLock);
    const auto name = paramManager->getPresetName (index);
    return name.isEmpty() ? juce::String ("N/A") : name;
}

juce::String ParamHub::getCurrentPresetName() const
{
    const ScopedLock lock (hubLock);
    return paramManager->getPresetName (paramManager->getCurrentPresetIndex());
}

bool ParamHub::hasPresetNamed (const juce::String& name) const
{
    const ScopedLock lock (hubLock);
    const auto wanted = name.toLowerCase();

    for (int i = 0; i < paramManager->getBankSize(); ++i)
        if (paramManager->getWorkingSlot (i).getName().toLowerCase() == wanted)
            return true;

    return false;
}

void ParamHub::exportCurrentValues (juce::XmlElement& element) const
{
    const ScopedLock lock (hubLock);
    paramManager->exportCurrentValues (element);
}

void ParamHub::applyExportedValues (const juce::XmlElement& element)
{
    const WriteLock lock (*this);
    pushStateStep (PresetValues);
    paramManager->applyExportedValues (element);
    refreshPresetFlags();
}

//==============================================================================
void ParamHub::selectABState (bool useB)
{
    const WriteLock lock (*this);

    // Also when that state is already selected: the user pressed the button.
    pushStateStep (ABSwitch);

    paramManager->selectAB (useB);
    modified = paramManager->isCurrentPresetModified();
}

void ParamHub::selectA()   { selectABState (false); }
void ParamHub::selectB()   { selectABState (true); }

void ParamHub::copyAToB()
{
    const WriteLock lock (*this);
    pushStateStep (CopyAToB);
    paramManager->copyAToB();
    abEqual = true;
}

void ParamHub::copyBToA()
{
    const WriteLock lock (*this);
    pushStateStep (CopyBToA);
    paramManager->copyBToA();
    abEqual = true;
}

//==============================================================================
void ParamHub::beginGesture (int index)
{
    const ScopedLock lock (hubLock);

    if (! isValidIndex (index))
        return;

    auto* parameter = paramManager->getParam (index);

    if ((parameter->getFlags() & ParameterFlags::noUndo) == 0 && canRecordUndo())
    {
        undoHistory.pushSingleValue (index, parameter->getNormalisedValue());
        undoChanged = true;
    }

    gestureBits[(size_t) index] = true;
}

void ParamHub::endGesture (int index)
{
    const ScopedLock lock (hubLock);

    if (! isValidIndex (index))
        return;

    auto* parameter = paramManager->getParam (index);
    const auto* newest = undoHistory.newestStep();

    // A drag that ended where it started leaves nothing to undo.
    if (newest != nullptr && newest->kind == SingleValue && newest->parameterIndex == index
        && newest->oldValue == parameter->getNormalisedValue()
        && (parameter->getFlags() & ParameterFlags::noUndo) == 0)
    {
        undoHistory.dropNewestStep();
        undoChanged = true;
        abEqual = paramManager->isABEqual();
    }

    gestureBits[(size_t) index] = false;
}

void ParamHub::recordEditorChange (int index, float oldValue)
{
    if (! canRecordUndo())
        return;

    if (auto* newest = undoHistory.newestStep())
    {
        // Unsigned difference: a wrapped millisecond counter still gives the elapsed time.
        const auto elapsed = (juce::uint32) (juce::Time::getMillisecondCounter() - newest->timestamp);
        const bool valueStep = newest->kind == SingleValue || newest->kind == MultiValue;

        if (valueStep && elapsed < mergeWindowMs)
        {
            // Moves in quick succession (a toggle group, a linked pair) undo as one step.
            const bool sameSingle = newest->kind == SingleValue && newest->parameterIndex == index;
            undoHistory.addToNewestStep (index, oldValue);

            if (! sameSingle)
                undoChanged = true;   // the step now describes more parameters

            return;
        }

        const bool holdsIt = (newest->kind == SingleValue && newest->parameterIndex == index)
                          || (newest->kind == MultiValue && newest->parameterValues.count (index) != 0);

        if (holdsIt && elapsed < renewWindowMs)
        {
            undoHistory.touchNewestStep();
            return;
        }
    }

    undoHistory.pushSingleValue (index, oldValue);
    undoChanged = true;
}

void ParamHub::setValueFromEditor (int index, float normalised)
{
    const ScopedLock lock (hubLock);

    if (! isValidIndex (index))
        return;

    auto* parameter = paramManager->getParam (index);
    const auto current = parameter->getNormalisedValue();

    // While a drag is on, beginGesture has made the step already.
    if (! gestureBits[(size_t) index] && (parameter->getFlags() & ParameterFlags::noUndo) == 0
        && ! (current == normalised))
        recordEditorChange (index, current);

    parameter->setNormalisedValue (normalised, true, ChangeBits::allConsumers);
    abEqual = false;
    modified = true;
}

//==============================================================================
bool ParamHub::undo()
{
    const WriteLock lock (*this);

    if (! undoHistory.undo (*paramManager))
        return false;

    refreshPresetFlags();
    undoChanged = true;
    return true;
}

bool ParamHub::redo()
{
    const WriteLock lock (*this);

    if (! undoHistory.redo (*paramManager))
        return false;

    refreshPresetFlags();
    undoChanged = true;
    return true;
}

UndoStep ParamHub::captureStepState (int kind, int parameterIndex,
                                     const std::map<juce::int32, float>& parameters) const
{
    const ScopedLock lock (hubLock);
    return UndoHistory::captureStepState (kind, parameterIndex, parameters, *paramManager);
}

void ParamHub::applyUndoStep (const UndoStep& step)
{
    const WriteLock lock (*this);
    UndoHistory::applyUndoStep (step, *paramManager);
}

//==============================================================================
void ParamHub::setValueFromHost (int index, float normalised) noexcept
{
    if (! isValidIndex (index) || std::isnan (normalised))
        return;

    paramManager->getParam (index)->setNormalisedValue (juce::jlimit (0.0f, 1.0f, normalised), false,
                                                        ChangeBits::dsp | ChangeBits::editor);
    hostChangePending = true;
}

void ParamHub::settleHostChanges()
{
    if (! hostChangePending.load())
        return;

    const ScopedLock lock (hubLock);

    // Cleared before reading the values: automation arriving meanwhile raises it again.
    if (! hostChangePending.exchange (false))
        return;

    if (paramManager->isCurrentPresetModified())
        modified = true;

    if (! paramManager->isABEqual())
        abEqual = false;
}

bool ParamHub::getABEqualFlag()
{
    settleHostChanges();
    return abEqual;
}

bool ParamHub::getModifiedFlag()
{
    settleHostChanges();
    return modified;
}

//==============================================================================
void ParamHub::setSampleRate (double rate)
{
    if (rate == sampleRate)
        return;

    paramManager->markSampleRateDependent();
    sampleRate = rate;
}

void ParamHub::setHostOrder (const std::vector<juce::int32>& order)
{
    const auto count = getParameterCount();
    hostPositionByIndex.assign ((size_t) count, 0);
    indexByHostPosition.assign ((size_t) count, 0);

    for (int position = 0; position < (int) order.size() && position < count; ++position)
    {
        const auto index = order[(size_t) position];

        if (index >= 0 && index < count)
        {
            hostPositionByIndex[(size_t) index] = position;
            indexByHostPosition[(size_t) position] = index;
        }
    }

    hostOrderActive = true;
}

int ParamHub::getHostPosition (int index) const noexcept
{
    if (hostOrderActive && index >= 0 && index < (int) hostPositionByIndex.size())
        return hostPositionByIndex[(size_t) index];

    return index;
}

int ParamHub::getParameterAtHostPosition (int position) const noexcept
{
    if (hostOrderActive && position >= 0 && position < (int) indexByHostPosition.size())
        return indexByHostPosition[(size_t) position];

    return position;
}

//==============================================================================
Parameter* ParamHub::getParameter (int index) const noexcept
{
    return paramManager->getParam (index);
}

juce::String ParamHub::getParameterText (int index, double value) const
{
    return getParameter (index)->getText (value);
}

bool ParamHub::parseParameterText (int index, const juce::String& text, float& normalised) const
{
    return getParameter (index)->getNormalisedFromText (text, normalised);
}

bool ParamHub::testAndClearChangeBits (int index, juce::int32 bits) const
{
    return getParameter (index)->testAndClearChangeBits (bits);
}

juce::int32 ParamHub::getParameterMinimumInt (int index) const   { return getParameter (index)->getMinimumInt(); }
juce::int32 ParamHub::getParameterMaximumInt (int index) const   { return getParameter (index)->getMaximumInt(); }

void ParamHub::addChangeBitsToAll (juce::int32 bits) const
{
    paramManager->addChangeBitsToAll (bits);
}

void ParamHub::markForDsp (int index) const
{
    getParameter (index)->addChangeBits (ChangeBits::dsp);
}

juce::int32 ParamHub::getDspIntValue (int index) const
{
    return getParameter (index)->getDspIntValue();
}

juce::int32 ParamHub::takeDspIntValue (int index) const
{
    auto* parameter = getParameter (index);
    parameter->testAndClearChangeBits (ChangeBits::dsp);
    return parameter->getDspIntValue();
}

float ParamHub::getNormalisedForValue (int index, double value) const
{
    return getParameter (index)->convertTo0to1 (value);
}

double ParamHub::getValue (int index) const     { return getParameter (index)->getValue(); }
double ParamHub::getMinimum (int index) const   { return getParameter (index)->getMinimum(); }
double ParamHub::getMaximum (int index) const   { return getParameter (index)->getMaximum(); }

float ParamHub::getNormalisedDefault (int index) const
{
    // The GUI default changes only with the range; presets move the current default alone.
    auto* parameter = getParameter (index);
    return parameter->convertTo0to1 (parameter->getGuiDefault());
}

//==============================================================================
void ParamHub::reloadConfigIfChanged()
{
    const OrderedLock::ScopedLockType treeLock (configXmlLock);

    // Unchanged means the same time, size and bytes as at the last load: the time alone misses a
    // write by another process within the same second.
    if (sharedConfigXml != nullptr && configFile.getFullPathName().isNotEmpty()
        && configFile.existsAsFile() && readConfigFileStamp (configFile) == configFileStamp)
        return;

    const OrderedLock::ScopedLockType fileLock (configFileLock);
    juce::File loadedFile;
    ConfigFileStamp loadedStamp;

    if (loadConfigXml (configFileName, loadedFile, &loadedStamp))
    {
        configFileStamp = loadedStamp;
        ++configChangeCounter;
    }
}

bool ParamHub::hasConfigChanged()
{
    const auto counter = configChangeCounter.load();

    if (counter == configChangeCount)
        return false;

    configChangeCount = counter;
    return true;
}

bool ParamHub::getConfigValue (const juce::String& section, const juce::String& key, juce::String& out)
{
    return getConfigValueWithFallback (section, key, {}, out);
}

bool ParamHub::getConfigValueWithFallback (const juce::String& section, const juce::String& key,
                                           const juce::String& fallbackKey, juce::String& out)
{
    const OrderedLock::ScopedLockType treeLock (configXmlLock);

    if (sharedConfigXml == nullptr)
        reloadConfigIfChanged();

    return getConfigAttributeWithFallback (sharedConfigXml.get(), section, key, fallbackKey, out);
}

bool ParamHub::fileHoldsConfigValue (const juce::String& section, const juce::String& key, const juce::String& value)
{
    reloadConfigIfChanged();

    // Compared with the file as it is now: another writer may have changed the value since. The
    // tree stands for the file only when it holds the file's bytes (not after a failed load, nor
    // when the file has gone: then the value is written back).
    juce::String current;

    return sharedConfigXml != nullptr && getConfigAttribute (sharedConfigXml.get(), section, key, current)
        && current == value && configFile.existsAsFile() && readConfigFileStamp (configFile) == configFileStamp;
}

bool ParamHub::setConfigValue (const juce::String& section, const juce::String& key, const juce::String& value)
{
    const OrderedLock::ScopedLockType treeLock (configXmlLock);

    // The settings lock only to write: a file that holds the value already needs no one else kept out.
    if (fileHoldsConfigValue (section, key, value))
        return true;

    // The guard spans the re-read and the write, so that a preset or a setting written to the
    // file in between, by this module or any other, cannot be overwritten by an older copy.
    const ConfigFileGuard guard;

    if (fileHoldsConfigValue (section, key, value))
        return true;

    if (sharedConfigXml == nullptr)
        return false;

    setConfigAttribute (*sharedConfigXml, section, key, value);
    const bool written = writeSharedConfig();
    ++configChangeCounter;
    return written;
}

bool ParamHub::writeSharedConfig()
{
    // The stamp is not renewed: the next check reads the file back, as it would another writer's.
    const OrderedLock::ScopedLockType fileLock (configFileLock);
    return writeConfigXml (configFile, *sharedConfigXml);
}

void ParamHub::setValueList (int index, const juce::String& defaultText)
{
    const OrderedLock::ScopedLockType treeLock (configXmlLock);
    const OrderedLock::ScopedLockType fileLock (configFileLock);

    auto* parameter = paramManager->getParam (index);
    juce::String text;

    if (! getConfigValue (snapSectionName, parameter->getId(), text))
    {
        parameter->setValueList (defaultText);
        return;
    }

    const bool tooLong = text.length() > maxValueListTextLength;
    parameter->setValueList (tooLong ? defaultText : text);

    // An entry from which not even two snap values can be read is damage, not a choice.
    if (! tooLong && text.isNotEmpty() && parameter->getValueList().size() < 2)
        parameter->setValueList (defaultText);
}

bool ParamHub::addMissingValueLists()
{
    reloadConfigIfChanged();

    if (sharedConfigXml == nullptr)
        return false;

    bool changed = false;

    for (int i = 0; i < paramManager->getCount(); ++i)
    {
        auto* parameter = paramManager->getParam (i);

        if (parameter->getValueList().isEmpty())
            continue;

        const auto* snap = findFirstChild (*sharedConfigXml, snapSectionName);
        const auto id = parameter->getId();
        const auto alternateId = parameter->hasAlternateId() ? parameter->getAlternateId() : juce::String();

        const bool present = snap != nullptr
                          && (snap->hasAttribute (id) || (alternateId.isNotEmpty() && snap->hasAttribute (alternateId)));

        if (! present)
        {
            setConfigAttribute (*sharedConfigXml, snapSectionName, id, parameter->getValueListText());
            changed = true;
        }
    }

    return changed;
}

bool ParamHub::publishValueLists()
{
    const OrderedLock::ScopedLockType treeLock (configXmlLock);

    // Every new instance comes here: when the file has every list, it needs the settings lock
    // no more than it writes. A list added to the tree here is written under the guard below.
    if (! addMissingValueLists())
        return sharedConfigXml != nullptr;

    const ConfigFileGuard guard;

    // Read again under the guard: another writer may have changed the file since.
    addMissingValueLists();

    if (sharedConfigXml == nullptr)
        return false;

    const bool written = writeSharedConfig();
    ++configChangeCounter;
    return written;
}
