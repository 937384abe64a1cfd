#include "framework/params/ConfigFile.h"

#include "framework/params/XmlTextCheck.h"

std::unique_ptr<juce::XmlElement> sharedConfigXml;
ConfigFileStamp configFileStamp;
std::atomic<juce::int32> configChangeCounter { 0 };
OrderedLock configXmlLock { LockOrder::Rank::configXmlLock };
OrderedLock configFileLock { LockOrder::Rank::configFileLock };

const juce::String configRootTag ("VantrelLabs");
const juce::String snapSectionName ("snap");
const juce::XmlElement::TextFormat configTextFormat = makeConfigXmlFormat();

namespace
{
    const char* const makerFolderName = "Vantrel Labs";

    juce::uint64 hashBytes (const void* data, size_t size) noexcept
    {
        // FNV-1a: only needs to tell two versions of a small file apart.
        auto h = (juce::uint64) 0xcbf29ce484222325ull;
        auto* bytes = static_cast<const juce::uint8*> (data);

        for (size_t i = 0; i < size; ++i)
        {
            h ^= bytes[i];
            h *= (juce::uint64) 0x100000001b3ull;
        }

        return h;
    }

    ConfigFileStamp stampOf (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        ConfigFileStamp stamp;
        stamp.modificationTime = file.getLastModificationTime().toMilliseconds();
        stamp.size = (juce::int64) bytes.getSize();
        stamp.contentHash = hashBytes (bytes.getData(), bytes.getSize());
        return stamp;
    }

    /** Reads at most maxConfigFileBytes + 1 bytes; the stamp describes what was read. */
    ConfigFileState readBytes (const juce::File& file, juce::MemoryBlock& bytes, ConfigFileStamp& stamp)
    {
        stamp = {};
        bytes.reset();

        if (! file.exists())
            return ConfigFileState::missing;

        if (file.isDirectory())
            return ConfigFileState::unreadable;

        juce::FileInputStream in (file);

        if (! in.openedOk())
        {
            stamp.modificationTime = file.getLastModificationTime().toMilliseconds();
            return ConfigFileState::unreadable;
        }

        juce::MemoryOutputStream out (bytes, false);
        out.writeFromInputStream (in, maxConfigFileBytes + 1);
        out.flush();
        stamp = stampOf (file, bytes);

        return (juce::int64) bytes.getSize() > maxConfigFileBytes ? ConfigFileState::damaged
                                                                  : ConfigFileState::parsed;
    }

    /** Whether name is one juce::TemporaryFile gives a temporary copy of target: the target's
        name, "_temp", hexadecimal digits (a random number, perhaps with a count after it) and
        the target's extension. */
    bool isTemporaryNameOf (const juce::File& target, const juce::String& name)
    {
        const auto start = target.getFileNameWithoutExtension() + "_temp";
        const auto end = target.getFileExtension();

        if (! name.startsWith (start) || ! name.endsWith (end) || name.length() <= start.length() + end.length())
            return false;

        return name.substring (start.length(), name.length() - end.length()).containsOnly ("0123456789abcdefABCDEF");
    }

    /** A writer stopped between writing its temporary file and putting it in place (a host that
        crashed or was killed) leaves the temporary file behind. Those of target over a minute old
        are no one's write any more; younger ones may be another instance's write under way. */
    void removeStaleTemporaryFiles (const juce::File& target)
    {
        constexpr juce::int64 staleAfterMs = 60 * 1000;
        const auto now = juce::Time::getCurrentTime();
        const auto pattern = target.getFileNameWithoutExtension() + "_temp*" + target.getFileExtension();

        for (const auto& entry : juce::RangedDirectoryIterator (target.getParentDirectory(), false, pattern,
                                                                 juce::File::findFiles))
        {
            const auto& candidate = entry.getFile();

            if (isTemporaryNameOf (target, candidate.getFileName())
                && (now - candidate.getLastModificationTime()).inMilliseconds() > staleAfterMs)
                candidate.deleteFile();
        }
    }

    /** Writes bytes into the temporary file and reads them back: a disk that fills up part-way
        can leave a shorter file without the stream noticing. */
    bool writeTemporaryFile (const juce::File& temporary, const juce::MemoryBlock& bytes)
    {
        {
            juce::FileOutputStream out (temporary);

            if (! out.openedOk() || ! out.write (bytes.getData(), bytes.getSize()))
                return false;

            out.flush();

            if (out.getStatus().failed())
                return false;
        }

        juce::MemoryBlock written;
        return temporary.loadFileAsData (written) && written == bytes;
    }
}

juce::String getConfigFilePath (const juce::String& name)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                            .getChildFile (makerFolderName);

    return name.isEmpty() ? folder.getFullPathName() : folder.getChildFile (name).getFullPathName();
}

juce::XmlElement::TextFormat makeConfigXmlFormat()
{
    juce::XmlElement::TextFormat format;
    format.addDefaultHeader = true;
    format.dtd = {};
    format.customHeader = {};
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 255;
    format.newLineChars = "\r\n";
    return format;
}

ConfigFileStamp readConfigFileStamp (const juce::File& file)
{
    juce::MemoryBlock bytes;
    ConfigFileStamp stamp;
    readBytes (file, bytes, stamp);
    return stamp;
}

std::unique_ptr<juce::XmlElement> readConfigXmlFile (const juce::File& file, ConfigFileStamp* stamp,
                                                     ConfigFileState* state)
{
    juce::MemoryBlock bytes;
    ConfigFileStamp readStamp;
    auto found = readBytes (file, bytes, readStamp);
    std::unique_ptr<juce::XmlElement> xml;

    if (found == ConfigFileState::parsed)
    {
        // Parsing from text: an entity in the file can never make the parser open another file.
        // A text the parser would never return from counts as damaged.
        const auto text = juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize());

        if (isReadableByJuceParser (text))
            xml = juce::XmlDocument (text).getDocumentElement();

        if (xml == nullptr)
            found = ConfigFileState::damaged;
    }

    if (stamp != nullptr)
        *stamp = readStamp;

    if (state != nullptr)
        *state = found;

    return xml;
}

bool tagMatches (const juce::XmlElement& element, const juce::String& tag)
{
    return element.getTagName().equalsIgnoreCase (tag);
}

juce::XmlElement* findFirstChild (const juce::XmlElement& parent, const juce::String& tag)
{
    for (auto* child : parent.getChildIterator())
        if (tagMatches (*child, tag))
            return child;

    return nullptr;
}

bool keepFileAside (const juce::File& file)
{
    if (! file.exists())
        return true;

    if (file.isDirectory())
        return false;

    // "name.bad", then "name (2).bad" and so on: an earlier damaged file is never replaced.
    for (int number = 1; number <= 1000; ++number)
    {
        const auto suffix = number == 1 ? juce::String (".bad") : " (" + juce::String (number) + ").bad";
        const auto target = file.getSiblingFile (file.getFileName() + suffix);

        if (! target.exists())
            return file.moveFileTo (target);
    }

    return false;
}

bool writeConfigXml (const juce::File& file, const juce::XmlElement& xml, ConfigFileStamp* stamp)
{
    ConfigFileState state;
    const auto existing = readConfigXmlFile (file, nullptr, &state);

    // A file the user made read-only is not replaced behind their back (a rename would do it on
    // Linux; Windows refuses it anyway).
    if (state == ConfigFileState::unreadable || (file.existsAsFile() && ! file.hasWriteAccess()))
        return false;

    removeStaleTemporaryFiles (file);

    const bool foreign = state == ConfigFileState::damaged
                      || (existing != nullptr && ! tagMatches (*existing, xml.getTagName()));

    if (foreign && ! keepFileAside (file))
        return false;

    juce::MemoryBlock bytes;
    {
        juce::MemoryOutputStream text (bytes, false);
        xml.writeTo (text, configTextFormat);
    }

    juce::TemporaryFile temporary (file);

    if (! writeTemporaryFile (temporary.getFile(), bytes) || ! temporary.overwriteTargetFileWithTemporary())
        return false;

    if (stamp != nullptr)
        *stamp = stampOf (file, bytes);

    return true;
}

bool loadConfigXml (const juce::String& fileName, juce::File& outFile, ConfigFileStamp* loadedStamp)
{
    const OrderedLock::ScopedLockType fileLock (configFileLock);

    if (loadedStamp != nullptr)
        *loadedStamp = {};

    const juce::File folder (getConfigFilePath ({}));

    if (! folder.isDirectory())
        folder.createDirectory();

    if (! folder.isDirectory())
        return false;

    outFile = juce::File (getConfigFilePath (fileName));

    if (! outFile.exists())
    {
        if (sharedConfigXml == nullptr)
            sharedConfigXml = std::make_unique<juce::XmlElement> (configRootTag);

        return true;
    }

    ConfigFileStamp stamp;
    auto xml = readConfigXmlFile (outFile, &stamp);

    if (xml == nullptr)
    {
        // Keep what this process holds; a damaged file is kept aside by the next write.
        if (sharedConfigXml == nullptr)
            sharedConfigXml = std::make_unique<juce::XmlElement> (configRootTag);

        return false;
    }

    const bool isConfig = tagMatches (*xml, configRootTag);
    sharedConfigXml = std::move (xml);

    if (loadedStamp != nullptr)
        *loadedStamp = stamp;

    return isConfig;
}

bool getConfigAttributeWithFallback (const juce::XmlElement* root, const juce::String& section,
                                     const juce::String& key, const juce::String& fallbackKey,
                                     juce::String& out)
{
    if (root == nullptr)
        return false;

    const auto* element = findFirstChild (*root, section);

    if (element == nullptr)
        return false;

    for (const auto& name : { key, fallbackKey })
    {
        if (name.isNotEmpty() && element->hasAttribute (name))
        {
            out = element->getStringAttribute (name);
            return true;
        }
    }

    return false;
}

bool getConfigAttribute (const juce::XmlElement* root, const juce::String& section,
                         const juce::String& key, juce::String& out)
{
    return getConfigAttributeWithFallback (root, section, key, {}, out);
}

void setConfigAttribute (juce::XmlElement& root, const juce::String& section,
                         const juce::String& key, const juce::String& value)
{
    auto* element = findFirstChild (root, section);

    if (element == nullptr)
        element = root.createNewChildElement (section);

    element->setAttribute (key, value);
}

void freeConfigXml()
{
    const OrderedLock::ScopedLockType treeLock (configXmlLock);
    sharedConfigXml.reset();
}
