#include "framework/params/ParamHub.h"

#include "framework/params/ParamManager.h"
#include "framework/processor/ConfigFile.h"

ParamHub::ParamHub (ParamManager* manager, const juce::String& fileName)
    : paramManager (manager),
      configFileName (fileName),
      configFile (getConfigFilePath (fileName))
{
}

ParamHub::~ParamHub() = default;

void ParamHub::reloadConfigIfChanged()
{
    const juce::ScopedLock treeLock (configXmlLock);

    // Unchanged means the same time, size and bytes as at the last load: the time alone misses a
    // write by another process within the same second.
    if (sharedConfigXml != nullptr && configFile.getFullPathName().isNotEmpty()
        && configFile.existsAsFile() && readConfigFileStamp (configFile) == configFileStamp)
        return;

    const juce::ScopedLock fileLock (configFileLock);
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
    const juce::ScopedLock treeLock (configXmlLock);

    if (sharedConfigXml == nullptr)
        reloadConfigIfChanged();

    return getConfigAttributeWithFallback (sharedConfigXml.get(), section, key, fallbackKey, out);
}

bool ParamHub::setConfigValue (const juce::String& section, const juce::String& key, const juce::String& value)
{
    const juce::ScopedLock treeLock (configXmlLock);

    juce::String current;

    if (getConfigAttribute (sharedConfigXml.get(), section, key, current) && current == value)
        return true;

    // The file lock spans the re-read and the write, so that a preset written directly to the
    // file in between cannot be overwritten by the tree's older copy.
    const juce::ScopedLock fileLock (configFileLock);
    reloadConfigIfChanged();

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
    const juce::ScopedLock fileLock (configFileLock);
    return writeConfigXml (configFile, *sharedConfigXml);
}

void ParamHub::setValueList (int index, const juce::String& defaultText)
{
    const juce::ScopedLock treeLock (configXmlLock);
    const juce::ScopedLock fileLock (configFileLock);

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

bool ParamHub::publishValueLists()
{
    const juce::ScopedLock treeLock (configXmlLock);
    const juce::ScopedLock fileLock (configFileLock);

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

    if (! changed)
        return true;

    const bool written = writeSharedConfig();
    ++configChangeCounter;
    return written;
}
