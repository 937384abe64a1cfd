#include "framework/params/GlobalParamList.h"

#include "framework/params/DiscreteParameter.h"

#include <cmath>

GlobalParamList::GlobalParamList()
    : ParamList (numPreferences)
{
}

GlobalParamList::~GlobalParamList() = default;

void GlobalParamList::createPreferences()
{
    // A new installation id at every construction; the file's value replaces it once it exists.
    juce::Random random (1);
    random.setSeedRandomly();
    const auto id = random.nextInt (100000000);

    setParam (sliderMode, new DiscreteParameter ("sliderMode", {}, {}, 0, 1, 0, "velocity|linear", 0));
    setParam (mouseSensitivity, new DiscreteParameter ("mouseSensitivity", {}, {}, 1, 200, 100, {}, 0));
    setParam (useOpenGL, new DiscreteParameter ("useOpenGL", {}, {}, 0, 1, 0, "no|yes", 0));
    setParam (checkForUpdate, new DiscreteParameter ("checkForUpdate", {}, {}, 0, 1, 0, "no|yes", 0));
    setParam (showUpdateNotifications, new DiscreteParameter ("showUpdateNotifications", {}, {}, 0, 1, 0, "no|yes", 0));
    setParam (cacheAnalyzedAudioFiles, new DiscreteParameter ("cacheAnalyzedAudioFiles", {}, {}, 0, 1, 0, "no|yes", 0));
    setParam (installationId, new DiscreteParameter ("id", {}, {}, 0, 100000000, id, {}, 0));
}

void GlobalParamList::setFileName (const juce::String& name)
{
    fileName = name;
    loadFile (name, &fileStamp);
    fullPath = getConfigFilePath (name);
}

void GlobalParamList::load (const juce::String& name)
{
    loadFile (name, nullptr);
}

void GlobalParamList::loadFile (const juce::String& name, ConfigFileStamp* loaded)
{
    const juce::File file (getConfigFilePath (name));

    if (! file.exists())
    {
        ConfigFileStamp written;

        if (! saveFile (name, &written))
            written = {};

        if (loaded != nullptr)
            *loaded = written;

        return;
    }

    // A damaged file or another kind of document changes nothing here; the next save keeps it aside.
    ConfigFileStamp stamp;
    const auto xml = readConfigXmlFile (file, &stamp);

    if (xml != nullptr && tagMatches (*xml, configRootTag))
        applyXml (*xml);

    if (loaded != nullptr)
        *loaded = stamp;
}

bool GlobalParamList::save (const juce::String& name)
{
    return saveFile (name, nullptr);
}

bool GlobalParamList::saveFile (const juce::String& name, ConfigFileStamp* written)
{
    const juce::File folder (getConfigFilePath ({}));

    if (! folder.isDirectory())
        folder.createDirectory();

    if (! folder.isDirectory())
        return false;

    const juce::File file (getConfigFilePath (name));
    auto xml = readConfigXmlFile (file);

    if (xml == nullptr || ! tagMatches (*xml, configRootTag))
        xml = std::make_unique<juce::XmlElement> (configRootTag);

    writeXml (*xml);
    return writeConfigXml (file, *xml, written);
}

void GlobalParamList::applyXml (const juce::XmlElement& root)
{
    for (int i = 0; i < getCount(); ++i)
    {
        auto* parameter = getParam (i);
        const auto* element = findFirstChild (root, parameter->getId());

        if (element == nullptr)
            continue;

        // The element's own text, as writeXml writes it: text inside elements nested in it (only
        // a damaged file has them; a save keeps them) is no part of the value, or a saved value
        // would read back as another.
        juce::String text;

        for (const auto* child : element->getChildIterator())
            if (child->isTextElement())
                text += child->getText();

        // No preference value is longer than a few characters; a longer text is damage.
        if (text.length() > maxValueTextLength)
            continue;

        // Read as a real value, not through the float normalised form: that cannot carry an
        // eight-digit installation id and would change it at every load.
        double value = 0.0;

        if (! parameter->getValueFromText (text, value))
            continue;

        value = juce::jlimit (parameter->getMinimum(), parameter->getMaximum(), value);

        if (parameter->getNumSteps() > 0)
            value = std::floor (value + 0.5);

        parameter->setValue (value, true);
    }
}

void GlobalParamList::writeXml (juce::XmlElement& root) const
{
    for (int i = 0; i < getCount(); ++i)
    {
        const auto* parameter = getParam (i);

        if ((parameter->getFlags() & ParameterFlags::notStored) != 0)
            continue;

        auto* element = findFirstChild (root, parameter->getId());

        if (element == nullptr)
            element = root.createNewChildElement (parameter->getId());
        else
            element->deleteAllTextElements();

        element->addTextElement (parameter->getValueText());
    }
}

void GlobalParamList::reloadIfChanged()
{
    reloadIfChanged (juce::Time::currentTimeMillis());
}

void GlobalParamList::reloadIfChanged (juce::int64 nowMilliseconds)
{
    if (nowMilliseconds - lastCheck <= 999)
        return;

    lastCheck = nowMilliseconds;

    // Time, size and content: a write within the same second as the last look keeps the time.
    if (readConfigFileStamp (juce::File (fullPath)) != fileStamp)
        loadFile (fileName, &fileStamp);
}

bool GlobalParamList::saveAndRestamp()
{
    ConfigFileStamp written;

    if (! saveFile (fileName, &written))
        return false;

    fileStamp = written;
    return true;
}
