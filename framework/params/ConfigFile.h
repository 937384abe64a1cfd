#pragma once

#include "framework/params/LockOrder.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

/*
    The per-product configuration file ("VNL Kavor XQ.conf") and the helpers that every XML file
    in the maker's data folder shares: the folder, the one text format, bounded reading and safe
    replacement. All instances of one loaded module share one in-memory copy of the configuration
    file, sharedConfigXml; instances in other processes notice each other only through the file.

    Lock order (LockOrder.h): hub lock, then configXmlLock, then configFileLock (always the innermost).
*/

/** Full path of name inside the maker's folder "Vantrel Labs" under the user's application-data
    folder. An empty name gives the folder itself, without a trailing separator. */
juce::String getConfigFilePath (const juce::String& name);

/** The text format of every XML file the framework writes: UTF-8 header, lines wrapped at 255
    characters, "\r\n" line ends. */
juce::XmlElement::TextFormat makeConfigXmlFormat();
extern const juce::XmlElement::TextFormat configTextFormat;

/** Name of the section that holds the snap value lists. */
extern const juce::String snapSectionName;

/** Files in the data folder are small; anything larger than this is not read at all (it counts
    as damaged), so a hostile or runaway file cannot exhaust memory. */
constexpr juce::int64 maxConfigFileBytes = 16 * 1024 * 1024;

/**
    What a reader saw of a file: its modification time, its size and a hash of its bytes. File
    systems keep modification times in whole seconds (JUCE reports only seconds on Linux), so a
    write by another process within the same second leaves the time unchanged; the size and the
    hash still tell. A missing or unreadable file has the default stamp.
*/
struct ConfigFileStamp
{
    juce::int64 modificationTime = 0;  // ms since 1970-01-01 UTC, 0 when it cannot be read
    juce::int64 size = -1;             // -1: missing or unreadable
    juce::uint64 contentHash = 0;

    bool operator== (const ConfigFileStamp& other) const noexcept
    {
        return modificationTime == other.modificationTime && size == other.size
            && contentHash == other.contentHash;
    }

    bool operator!= (const ConfigFileStamp& other) const noexcept   { return ! operator== (other); }
};

/** Reads the file's stamp (reads the whole file, at most maxConfigFileBytes). */
ConfigFileStamp readConfigFileStamp (const juce::File& file);

/** What a file of the data folder holds, as far as a reader can tell. */
enum class ConfigFileState
{
    missing,     // no such file
    unreadable,  // there, but it cannot be opened or is a folder: its content is unknown
    damaged,     // read, but too large or not well-formed XML
    parsed       // read and parsed
};

/**
    Parses an XML file of the data folder from its text (no external entities are ever fetched).
    Null unless the state is parsed. stamp, when given, receives the stamp of exactly the bytes
    that were read (also when they did not parse); state, when given, what was found.
*/
std::unique_ptr<juce::XmlElement> readConfigXmlFile (const juce::File& file, ConfigFileStamp* stamp = nullptr,
                                                     ConfigFileState* state = nullptr);

/** The root tag of every file the framework writes. */
extern const juce::String configRootTag;

/** Tag comparison ignoring case, as the files have always been read. */
bool tagMatches (const juce::XmlElement& element, const juce::String& tag);

/** The first child element whose tag matches (ignoring case); null when there is none. */
juce::XmlElement* findFirstChild (const juce::XmlElement& parent, const juce::String& tag);

/** Moves the file aside to "<name>.bad" ("<name> (2).bad" and so on when that exists: an earlier
    damaged file is never replaced). True when the file is out of the way (or was not there). */
bool keepFileAside (const juce::File& file);

/**
    Writes xml to file with configTextFormat, through a temporary file that then replaces the
    target. A file that exists but does not parse, or holds a document with another root tag, is
    the user's data: it is first kept aside (keepFileAside), and nothing is written when that
    fails. A file that cannot be read, or that is read-only, is never written over. The temporary
    file is read back before it replaces the target, so a disk that fills up part-way never puts a
    shortened file in place. Returns true only when the new file is in place; on failure the old
    file stays. Temporary files of this target over a minute old (left by a writer that was
    stopped part-way) are removed from its folder first.
    stamp, when given and the write succeeded, receives the stamp of the bytes written.
*/
bool writeConfigXml (const juce::File& file, const juce::XmlElement& xml, ConfigFileStamp* stamp = nullptr);

/**
    Loads the configuration file fileName into sharedConfigXml; outFile receives its full path.
    Caller holds configXmlLock (and this takes configFileLock).
    - Folder missing and not creatable: false, nothing changed.
    - File missing: an empty "VantrelLabs" tree when there is none yet, true. A tree already in
      memory is kept (a vanished or unwritable file never wipes settings held in memory).
    - File parses: it replaces the tree; true only for the root "VantrelLabs" (ignoring case).
    - File does not parse (or cannot be read): false; a tree already in memory is kept, otherwise
      an empty "VantrelLabs" tree stands in, so settings still work for this session; the first
      write keeps the damaged file aside before it saves (writeConfigXml).
    loadedStamp, when given, receives the stamp of the bytes parsed (default stamp otherwise).
*/
bool loadConfigXml (const juce::String& fileName, juce::File& outFile, ConfigFileStamp* loadedStamp = nullptr);

/** In root's first child whose tag matches section (ignoring case), the attribute key, else the
    attribute fallbackKey (names match exactly; an empty name never matches). True and out set
    when one was found; out unchanged otherwise. A null root finds nothing. */
bool getConfigAttributeWithFallback (const juce::XmlElement* root, const juce::String& section,
                                     const juce::String& key, const juce::String& fallbackKey,
                                     juce::String& out);

bool getConfigAttribute (const juce::XmlElement* root, const juce::String& section,
                         const juce::String& key, juce::String& out);

/** Sets key in the first child matching section, appending the section as root's last child
    when there is none. An existing attribute keeps its place. */
void setConfigAttribute (juce::XmlElement& root, const juce::String& section,
                         const juce::String& key, const juce::String& value);

/** Under configXmlLock: deletes the tree. The next use loads the file again. */
void freeConfigXml();

// Process-wide state of one loaded module, shared by every instance in it.
extern std::unique_ptr<juce::XmlElement> sharedConfigXml;  // guarded by configXmlLock
extern ConfigFileStamp configFileStamp;                    // what the last successful load read; under the locks
extern std::atomic<juce::int32> configChangeCounter;      // raised after every load and every write of the tree
extern OrderedLock configXmlLock;                          // the tree
extern OrderedLock configFileLock;                         // loading the file, and the preset code's direct file access
