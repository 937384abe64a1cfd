// Preset XML: the factory bank document and the user presets in the configuration file.
// ParamManager members; the configuration file helpers come from ConfigFile.h.

#include "framework/params/DecimalText.h"
#include "framework/params/ParamManager.h"
#include "framework/params/ConfigFile.h"
#include "framework/params/ConfigFileGuard.h"

#include <algorithm>
#include <cmath>

namespace
{
    const char* const presetTag = "preset";
    const char* const presetsTag = "presets";
    const char* const valuesTag = "VantrelLabs";
    const char* const logicalTag = "logical";
    const char* const nameAttribute = "_Name_";
    const char* const numberAttribute = "_No_";
    const char* const deletedAttribute = "_Deleted_";
    const char* const partialAttribute = "_Partial_";
    const char* const identityAttribute = "_Id_";

    // Enough digits for every slot number, too few for an int to overflow.
    constexpr int maxNumberDigits = 9;

    juce::File configFileFor (const juce::String& configFileName)
    {
        return juce::File (getConfigFilePath (configFileName));
    }

    /** "_No_" as a plain decimal integer; false when absent or not a number (a damaged entry). */
    bool readPresetNumber (const juce::XmlElement& entry, int& number)
    {
        if (! entry.hasAttribute (numberAttribute))
            return false;

        auto text = entry.getStringAttribute (numberAttribute).trim();

        if (text.startsWithChar ('+') || text.startsWithChar ('-'))
            text = text.substring (1);

        if (text.isEmpty() || text.length() > maxNumberDigits || ! text.containsOnly ("0123456789"))
            return false;

        number = entry.getStringAttribute (numberAttribute).trim().getIntValue();
        return true;
    }

    bool isDeleted (const juce::XmlElement& entry)
    {
        return entry.getBoolAttribute (deletedAttribute);
    }

    /** A number as written into "logical": finite and nothing but a number. */
    bool readFileNumber (const juce::String& rawText, double& value)
    {
        const auto text = rawText.trim();

        if (text.isEmpty() || text.length() > ParamManager::maxValueTextLength
            || ! text.containsOnly ("0123456789+-.eE") || ! text.containsAnyOf ("0123456789"))
            return false;

        return readDecimalText (text, value);
    }

    /** Names end up in menus and host program lists: no control characters, bounded length. */
    juce::String boundedName (const juce::String& text)
    {
        juce::String name;

        for (auto p = text.getCharPointer(); ! p.isEmpty() && name.length() < ParamManager::maxPresetNameLength;)
        {
            const auto c = p.getAndAdvance();

            if (c >= 0x20 && c != 0x7f)
                name += c;
        }

        return name;
    }

    /** What an instance keeps of an entry (null: none) to know it again. */
    ParamManager::FileEntry describeEntry (const juce::XmlElement* entry)
    {
        ParamManager::FileEntry seen;

        if (entry == nullptr)
            return seen;

        seen.present = true;
        seen.name = boundedName (entry->getStringAttribute (nameAttribute));
        seen.identity = entry->getStringAttribute (identityAttribute);
        seen.contentHash = (juce::uint64) entry->toString (juce::XmlElement::TextFormat().singleLine()
                                                                                      .withoutHeader())
                                              .hashCode64();
        return seen;
    }

    /** The presets section of a parsed configuration file, or null. */
    const juce::XmlElement* findPresets (const std::unique_ptr<juce::XmlElement>& xml)
    {
        return xml != nullptr && tagMatches (*xml, configRootTag) ? findFirstChild (*xml, presetsTag) : nullptr;
    }

    /** The first "preset" entry of presets that carries number, deleted ones included or not. */
    juce::XmlElement* findEntry (const juce::XmlElement& presets, int number, bool includeDeleted)
    {
        for (auto* entry : presets.getChildIterator())
        {
            int entryNumber = 0;

            if (tagMatches (*entry, presetTag) && readPresetNumber (*entry, entryNumber)
                && entryNumber == number && (includeDeleted || ! isDeleted (*entry)))
                return entry;
        }

        return nullptr;
    }
}

//==============================================================================
void ParamManager::readPresetSlot (PresetSlot& slot, const juce::XmlElement& values)
{
    const auto* logical = findFirstChild (values, logicalTag);
    slot.setPartial (values.getBoolAttribute (partialAttribute));

    // One attempt at a value: a display text first, the "logical" number as the fallback. A text
    // that is too long or does not parse, or a number that is not finite, leaves v alone.
    auto readNamed = [&values, logical] (const Parameter& parameter, const juce::String& name, double& v)
    {
        if (values.hasAttribute (name))
        {
            const auto text = values.getStringAttribute (name);
            double parsed = v;

            if (text.length() <= maxValueTextLength && parameter.getValueFromText (text, parsed)
                && std::isfinite (parsed))
            {
                v = parsed;
                return true;
            }
        }

        return logical != nullptr && logical->hasAttribute (name)
               && readFileNumber (logical->getStringAttribute (name), v);
    };

    for (int i = 0; i < getCount(); ++i)
    {
        if (! hasParam (i))
            continue;

        const auto& parameter = *getParam (i);
        double v = slot.getValue (i);
        bool found = readNamed (parameter, parameter.getId(), v);

        if (! found && parameter.hasAlternateId())
            found = readNamed (parameter, parameter.getAlternateId(), v);

        // Whatever the file says, a preset value stays inside the parameter's range.
        if (found)
            v = juce::jlimit (std::min (parameter.getMinimum(), parameter.getMaximum()),
                              std::max (parameter.getMinimum(), parameter.getMaximum()), v);

        slot.setValue (i, v, ! slot.isPartial() || found);
    }

    if (! slot.isPartial())
        slot.metadata = defaultMetadata;

    for (const auto& key : metadataKeys)
    {
        if (values.hasAttribute (key))
        {
            const auto text = values.getStringAttribute (key);

            if (text.length() <= maxValueTextLength)
                slot.metadata[key] = text;
        }
    }

    slot.setInUse (true);
}

void ParamManager::writePresetSlot (const PresetSlot& slot, juce::XmlElement& element, bool withLogical) const
{
    auto isWritten = [this] (int i)
    {
        return hasParam (i) && (getParam (i)->getFlags() & ParameterFlags::notStored) == 0;
    };

    for (int i = 0; i < getCount(); ++i)
        if (isWritten (i))
            element.setAttribute (getParam (i)->getId(), getParam (i)->getText (slot.getValue (i)));

    for (const auto& entry : slot.metadata)
        element.setAttribute (entry.first, entry.second);

    if (! withLogical)
        return;

    auto* logical = findFirstChild (element, logicalTag);

    if (logical == nullptr)
        logical = element.createNewChildElement (logicalTag);

    for (int i = 0; i < getCount(); ++i)
        if (isWritten (i))
            logical->setAttribute (getParam (i)->getId(), slot.getValue (i));
}

void ParamManager::exportCurrentValues (juce::XmlElement& element) const
{
    PresetSlot slot (getCount());
    captureValues (slot);
    writePresetSlot (slot, element, false);
}

void ParamManager::applyExportedValues (const juce::XmlElement& element)
{
    // The current slot gives the reference values, so applying keeps every default as it is.
    PresetSlot slot (getCount());

    if (getBankSize() > 0)
        slot.copyFrom (getCurrentSlot());

    captureValues (slot);
    readPresetSlot (slot, element);
    applyPresetSlot (slot, false, true);
}

//==============================================================================
void ParamManager::loadBankXml (const juce::XmlElement& root)
{
    int counter = 1;

    for (auto* entry : root.getChildIterator())
    {
        if (! tagMatches (*entry, presetTag) || isDeleted (*entry))
            continue;

        int number = counter;

        if (entry->hasAttribute (numberAttribute) && ! readPresetNumber (*entry, number))
            continue;   // a damaged number belongs to no slot

        const auto index = presetNumberToIndex (number);

        if (! workingBank.isValidIndex (index))
            continue;

        auto& slot = workingBank[index];

        if (slot.setName (boundedName (entry->getStringAttribute (nameAttribute))))
            bankChanged = true;

        const auto* values = findFirstChild (*entry, valuesTag);
        readPresetSlot (slot, values != nullptr ? *values : *entry);
        ++counter;
    }
}

void ParamManager::loadFactoryPresets (const juce::XmlElement& root)
{
    loadBankXml (root);

    for (int index = 0; index < getBankSize(); ++index)
    {
        workingBank[index].setModified (false);
        workingBank[index].takeValuesAsReference();
    }

    storedBank.copyFrom (workingBank);

    if (getBankSize() == 0)
        return;

    applyPresetSlot (workingBank[currentPresetIndex], false, true);
    stateA.copyFrom (workingBank[currentPresetIndex]);
    stateB.copyFrom (workingBank[currentPresetIndex]);

    for (int i = 0; i < getCount(); ++i)
        if (hasParam (i))
            getParam (i)->setDefault (workingBank[0].getReferenceValue (i));
}

void ParamManager::loadUserPresets (const juce::String& configFileName)
{
    readUserPresets (configFileName, true);

    if (currentPresetIndex == 0 && getBankSize() > 0 && seenEntries[0].present)
    {
        applyPresetSlot (workingBank[0], false, true);
        stateA.copyFrom (workingBank[0]);
        stateB.copyFrom (workingBank[0]);
    }
}

bool ParamManager::refreshUserPresets (const juce::String& configFileName, bool force)
{
    {
        const OrderedLock::ScopedLockType fileLock (configFileLock);

        if (! force && readConfigFileStamp (configFileFor (configFileName)) == userPresetStamp)
            return false;
    }

    return readUserPresets (configFileName, false);
}

bool ParamManager::readUserPresets (const juce::String& configFileName, bool initial)
{
    const OrderedLock::ScopedLockType fileLock (configFileLock);
    ConfigFileStamp stamp;
    ConfigFileState state;
    const auto xml = readConfigXmlFile (configFileFor (configFileName), &stamp, &state);
    userPresetStamp = stamp;

    // A file that is there but cannot be read says nothing about the presets: what is known stays.
    if (state != ConfigFileState::missing && (xml == nullptr || ! tagMatches (*xml, configRootTag)))
        return false;

    // Only the saved default and user slots live in the file; the first entry of a number wins,
    // as it does for every other operation on the file.
    std::vector<const juce::XmlElement*> entries ((size_t) getBankSize(), nullptr);

    if (const auto* presets = findPresets (xml))
    {
        for (auto* entry : presets->getChildIterator())
        {
            int number = 0;

            if (! tagMatches (*entry, presetTag) || isDeleted (*entry) || ! readPresetNumber (*entry, number))
                continue;

            const auto index = presetNumberToIndex (number);

            if (isFileSlot (index) && entries[(size_t) index] == nullptr)
                entries[(size_t) index] = entry;
        }
    }

    bool changed = false;

    for (int index = 0; index < getBankSize(); ++index)
    {
        if (! isFileSlot (index))
            continue;

        const auto* entry = entries[(size_t) index];
        const auto seen = describeEntry (entry);

        if (initial ? entry == nullptr : seen == seenEntries[(size_t) index])
            continue;

        seenEntries[(size_t) index] = seen;
        auto& slot = workingBank[index];
        changed = true;

        if (entry != nullptr)
        {
            // A preset read again starts from the slot's built form, as it did at the first read.
            if (! initial)
                slot.copyFrom (storedBank[index]);

            slot.setName (seen.name);
            readPresetSlot (slot, *entry);
            slot.setModified (false);
        }
        else if (index == currentPresetIndex)
        {
            // The preset in use went from the file: its name and values stay, unsaved.
            slot.setInUse (false);
        }
        else
        {
            slot.copyFrom (storedBank[index]);
            slot.setInUse (false);
        }
    }

    if (changed)
        bankChanged = true;

    return changed;
}

bool ParamManager::isSlotAsSeen (const juce::String& configFileName, int index) const
{
    // Factory slots show no entry of the file: there is nothing another instance could replace.
    if (! isFileSlot (index))
        return true;

    const OrderedLock::ScopedLockType fileLock (configFileLock);
    ConfigFileState state;
    const auto xml = readConfigXmlFile (configFileFor (configFileName), nullptr, &state);

    if (state != ConfigFileState::missing && (xml == nullptr || ! tagMatches (*xml, configRootTag)))
        return true;

    const auto* presets = findPresets (xml);
    const auto* entry = presets != nullptr ? findEntry (*presets, presetIndexToNumber (index), false) : nullptr;
    return describeEntry (entry).isSamePreset (seenEntries[(size_t) index]);
}

bool ParamManager::isSlotFreeInFile (const juce::String& configFileName, int index) const
{
    const OrderedLock::ScopedLockType fileLock (configFileLock);
    const auto xml = readConfigXmlFile (configFileFor (configFileName));
    const auto* presets = findPresets (xml);
    return presets == nullptr || findEntry (*presets, presetIndexToNumber (index), false) == nullptr;
}

ParamManager::FileEntry ParamManager::getSeenEntry (int index) const
{
    return isFileSlot (index) ? seenEntries[(size_t) index] : FileEntry();
}

ParamManager::Snapshot::Snapshot (const ParamManager& manager)
    : working (manager.getBankSize(), manager.getCount()),
      defaults (manager.getCount()),
      a (manager.stateA),
      b (manager.stateB),
      metadata (manager.currentMetadata),
      current (manager.currentPresetIndex),
      selected (manager.presetSelected),
      useB (manager.bSelected),
      linked (manager.abLinked),
      seen (manager.seenEntries)
{
    working.copyFrom (manager.workingBank);

    // The current slot's reference values: the parameters' defaults.
    if (manager.workingBank.isValidIndex (current))
        defaults.copyFrom (manager.workingBank[current]);
}

void ParamManager::restore (const Snapshot& snapshot)
{
    workingBank.copyFrom (snapshot.working);
    stateA.copyFrom (snapshot.a);
    stateB.copyFrom (snapshot.b);
    presetSelected = snapshot.selected;
    bSelected = snapshot.useB;
    abLinked = snapshot.linked;
    seenEntries = snapshot.seen;
    currentMetadata = snapshot.metadata;

    if (workingBank.isValidIndex (snapshot.current))
        setDefaultsFrom (snapshot.defaults);

    if (currentPresetIndex != snapshot.current)
    {
        currentPresetIndex = snapshot.current;
        presetChanged = true;
    }

    bankChanged = true;
}

//==============================================================================
int ParamManager::findFreeUserSlot (const juce::String& configFileName) const
{
    if (userSlotCount <= 0)
        return -1;

    const OrderedLock::ScopedLockType fileLock (configFileLock);
    const auto xml = readConfigXmlFile (configFileFor (configFileName));
    const auto* presets = xml != nullptr ? findFirstChild (*xml, presetsTag) : nullptr;

    if (presets == nullptr)
        return firstUserSlot;

    std::vector<bool> taken ((size_t) getBankSize(), false);

    for (auto* entry : presets->getChildIterator())
    {
        int number = 0;

        if (tagMatches (*entry, presetTag) && ! isDeleted (*entry) && readPresetNumber (*entry, number))
        {
            const auto index = presetNumberToIndex (number);

            if (workingBank.isValidIndex (index))
                taken[(size_t) index] = true;
        }
    }

    for (int index = firstUserSlot; index < getBankSize(); ++index)
        if (! taken[(size_t) index])
            return index;

    return -1;
}

bool ParamManager::markPresetDeleted (const juce::String& configFileName, int index)
{
    if (! isFileSlot (index))
        return false;

    const ConfigFileGuard guard;
    const auto file = configFileFor (configFileName);
    ConfigFileState state;
    const auto xml = readConfigXmlFile (file, nullptr, &state);
    auto& seen = seenEntries[(size_t) index];

    // A file that cannot be read may well hold the entry: it is not known to be gone. Nor is a
    // settings folder that cannot be made (its path taken by a file) one that holds nothing.
    if (state != ConfigFileState::missing ? (xml == nullptr || ! tagMatches (*xml, configRootTag))
                                          : ! file.getParentDirectory().isDirectory())
        return false;

    const auto* presets = findPresets (xml);
    auto* entry = presets != nullptr ? findEntry (*presets, presetIndexToNumber (index), false) : nullptr;

    // Only the preset this instance knows in that slot: another one saved there since stays.
    if (! describeEntry (entry).isSamePreset (seen))
        return false;

    if (entry != nullptr)
    {
        entry->setAttribute (deletedAttribute, 1);

        if (! writeConfigXml (file, *xml))
            return false;
    }

    seen = {};
    return true;
}

bool ParamManager::writeCurrentPreset (const juce::String& configFileName)
{
    if (! workingBank.isValidIndex (currentPresetIndex))
        return false;

    auto& slot = workingBank[currentPresetIndex];

    if (! slot.isInUse())
    {
        slot.setInUse (true);
        bankChanged = true;
    }

    const juce::File folder (getConfigFilePath ({}));

    if (! folder.isDirectory())
        folder.createDirectory();

    if (! folder.isDirectory())
        return false;

    captureCurrentState();

    const ConfigFileGuard guard;
    const auto file = configFileFor (configFileName);
    const auto number = presetIndexToNumber (currentPresetIndex);

    // Factory slots are not listed from the file, so nothing is kept of what they were written as.
    FileEntry unlisted;
    auto& seen = isFileSlot (currentPresetIndex) ? seenEntries[(size_t) currentPresetIndex] : unlisted;

    // Fills entry (a new one when it has no identity yet) and remembers it as seen.
    auto fillEntry = [this, &slot, &seen] (juce::XmlElement& entry)
    {
        if (! entry.hasAttribute (identityAttribute))
            entry.setAttribute (identityAttribute, juce::Uuid().toString());

        entry.setAttribute (nameAttribute, slot.getName());
        writePresetSlot (slot, entry, true);
        return describeEntry (&entry);
    };

    auto newEntry = [&] (juce::XmlElement& presets)
    {
        auto* entry = presets.createNewChildElement (presetTag);
        entry->setAttribute (numberAttribute, number);
        return fillEntry (*entry);
    };

    FileEntry written;
    bool saved = false;

    if (file.exists())
    {
        // A file that cannot be read or parsed is left as it is: the preset lives in memory only.
        const auto xml = readConfigXmlFile (file);

        if (xml == nullptr)
            return false;

        auto* presets = findFirstChild (*xml, presetsTag);

        if (presets == nullptr)
            presets = xml->createNewChildElement (presetsTag);

        // Only over the preset this instance knows in that slot (or into a slot it knows free).
        auto* entry = findEntry (*presets, number, false);

        if (isFileSlot (currentPresetIndex) && ! describeEntry (entry).isSamePreset (seen))
            return false;

        if (entry != nullptr)
        {
            written = fillEntry (*entry);
        }
        else if (auto* deleted = findEntry (*presets, number, true))
        {
            // A deleted entry comes back as a new preset, under a new identity.
            deleted->setAttribute (deletedAttribute, 0);
            deleted->setAttribute (identityAttribute, juce::Uuid().toString());
            written = fillEntry (*deleted);
        }
        else
        {
            written = newEntry (*presets);
        }

        saved = writeConfigXml (file, *xml);
    }
    else
    {
        if (seen.present)
            return false;

        juce::XmlElement root (configRootTag);
        written = newEntry (*root.createNewChildElement (presetsTag));
        saved = writeConfigXml (file, root);
    }

    if (saved)
        seen = written;

    return saved;
}

void ParamManager::reloadCurrentPreset (const juce::String& configFileName)
{
    if (! workingBank.isValidIndex (currentPresetIndex))
        return;

    // The live values change once, to the saved form: readers never see the built form between.
    reloadSlot (currentPresetIndex, configFileName);
    applyPresetSlot (workingBank[currentPresetIndex], false, true);
}

void ParamManager::reloadSlot (int index, const juce::String& configFileName)
{
    revertSlot (index);
    auto& slot = workingBank[index];

    const OrderedLock::ScopedLockType fileLock (configFileLock);
    const auto xml = readConfigXmlFile (configFileFor (configFileName));
    const auto* presets = xml != nullptr && tagMatches (*xml, configRootTag) ? findFirstChild (*xml, presetsTag)
                                                                             : nullptr;

    if (presets == nullptr)
        return;

    if (const auto* entry = findEntry (*presets, presetIndexToNumber (index), false))
    {
        if (isFileSlot (index))
            seenEntries[(size_t) index] = describeEntry (entry);

        if (slot.setName (boundedName (entry->getStringAttribute (nameAttribute))))
            bankChanged = true;

        readPresetSlot (slot, *entry);
        slot.setModified (false);
    }
}

void ParamManager::putBackSavedForm (int index, const juce::String& configFileName)
{
    // The saved default and the user presets are saved in the file; the others as they were built.
    if (isFileSlot (index))
        reloadSlot (index, configFileName);
    else
        revertSlot (index);
}

bool ParamManager::saveAsDefaultPreset (const juce::String& configFileName)
{
    if (getBankSize() == 0)
        return false;

    // The live values become the default as they stand: nothing here changes one.
    captureCurrentState();
    captureValues (workingBank[0]);
    makeCurrentAsLive (0);

    const bool written = writeCurrentPreset (configFileName);
    workingBank[0].setInUse (true);
    return written;
}

bool ParamManager::restoreFactoryDefault (const juce::String& configFileName)
{
    if (getBankSize() == 0)
        return false;

    // The file first: while it still holds the saved default, nothing here changes.
    if (! markPresetDeleted (configFileName, 0))
        return false;

    captureCurrentState();
    revertSlot (0);
    applyPresetSlot (workingBank[0], false, true);
    makeCurrent (0);
    return true;
}

bool ParamManager::storePreset (const juce::String& configFileName, int index, const juce::String& name)
{
    // The free-slot search answers -1 when every user slot is taken; nothing to store into then.
    if (! isUserSlot (index))
        return false;

    // Only into a slot the file has free: another instance may have saved there meanwhile.
    const ConfigFileGuard guard;

    if (! isSlotFreeInFile (configFileName, index))
        return false;

    // The live state becomes the new preset as it stands: nothing here changes a live value, so
    // neither the user's nor the host's latest value is ever overwritten, nor shown changed.
    // The A/B states take it as a switch to another preset gives it them, and the slot being
    // left goes back to its saved form in the bank.
    captureCurrentState();

    if (index != currentPresetIndex && workingBank.isValidIndex (currentPresetIndex))
        putBackSavedForm (currentPresetIndex, configFileName);

    auto& slot = workingBank[index];

    // A new preset: whatever this instance showed in the slot before is not overwritten for it.
    seenEntries[(size_t) index] = {};
    captureValues (slot);
    slot.setName (name);
    makeCurrentAsLive (index);

    const bool written = writeCurrentPreset (configFileName);
    slot.setInUse (true);
    bankChanged = true;
    return written;
}
