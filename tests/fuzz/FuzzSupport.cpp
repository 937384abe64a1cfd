/*
 * Shared helpers for the fuzz targets. initialise builds a Session that is never destroyed,
 * holding the temporary profile, JUCE and an optional shared processor, and it moves the working
 * folder into the temporary HOME. Every helper that reads session needs initialise first.
 * startWithDataFile resets the data folder, writes the input and records whether its bytes parsed
 * and whether the root was ours. A target then runs its processor and calls checkKept and
 * checkNothingOutsideDataFolder. Every broken invariant goes through fail, which aborts.
 */
#include "FuzzSupport.h"

#include "framework/params/Parameter.h"
#include "framework/params/ConfigFile.h"
#include "framework/processor/HostParameterAdapter.h"
#include "framework/processor/ConfigTestProfile.h"
#include "product/processor/VnlKavorXqAudioProcessor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fuzzsupport
{
namespace
{
    // Built in initialise and never destroyed: function-local statics of JUCE and of the
    // framework (the processor registry among them) come to life after it and are gone before
    // any exit handler could destroy a processor in order. At exit only the temporary HOME goes.
    struct Session
    {
        // Members are built in declaration order, so the profile and its home exist before JUCE
        // comes up.
        ConfigTestProfile profile;
        juce::ScopedJuceInitialiser_GUI juce;
        // Stays null until getProcessor first builds it.
        std::unique_ptr<VantrelLabsAudioProcessor> processor;
    };

    // getHome and the other folder getters dereference this, so they only work after initialise.
    Session* session = nullptr;
    // A plain copy for removeHome, which runs at exit and touches only this string and
    // std::filesystem.
    std::string homePath;

    void removeHome()
    {
        // The error_code overload reports failure here instead of throwing while the process
        // exits.
        std::error_code ignored;
        std::filesystem::remove_all (homePath, ignored);
    }

    /** Each input gets the same test signal: a loud sine on the main input, a louder one of
        another pitch on the sidechain. */
    template <typename Sample>
    void fillSignal (juce::AudioBuffer<Sample>& buffer, int start)
    {
        // Channels 0 and 1 get 997 Hz at 0.5, every later channel 140 Hz at 0.9. start is the
        // absolute sample index, so a block starting at 512 continues the sine where a 512-sample
        // block at 0 ended.
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            const double frequency = channel < 2 ? 997.0 : 140.0;
            const double level = channel < 2 ? 0.5 : 0.9;
            auto* samples = buffer.getWritePointer (channel);

            for (int i = 0; i < buffer.getNumSamples(); ++i)
                samples[i] = (Sample) (level * std::sin (2.0 * juce::MathConstants<double>::pi * frequency
                                                         * (double) (start + i) / sampleRate));
        }
    }

    template <typename Sample>
    void checkFinite (const juce::AudioBuffer<Sample>& buffer, int channels)
    {
        // Only the first channels channels are checked; callers pass the output count, so
        // input-only channels are skipped.
        for (int channel = 0; channel < channels; ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite ((double) buffer.getSample (channel, i)))
                    fail ("output sample " + juce::String (i) + " of channel " + juce::String (channel)
                          + " is not finite");
    }
}

void fail (const juce::String& what)
{
    std::fprintf (stderr, "\n*** fuzz invariant broken: %s\n", what.toRawUTF8());
    // abort does not flush stdio, so the message is flushed first to reach the log.
    std::fflush (stderr);
    std::abort();
}

void initialise()
{
    // Later calls return here, so one session serves every input of the process.
    if (session != nullptr)
        return;

    // Deliberately never deleted; see the Session comment.
    session = new Session();
    homePath = getHome().getFullPathName().toStdString();
    std::atexit (removeHome);

    // A relative path anywhere in the plug-in would land in the working folder: make that the
    // temporary HOME too, where the checks see it.
    if (chdir (getHome().getFullPathName().toRawUTF8()) != 0)
        fail ("cannot enter the temporary HOME");
}

juce::File getHome()                              { return session->profile.home; }
juce::File getDataFolder()                        { return session->profile.getDataFolder(); }
juce::File getDataFile (const juce::String& name) { return session->profile.getFile (name); }

// The folder is deleted and made again empty, then the process-wide configuration state is reset,
// so no earlier input's tree survives.
void resetDataFolder()
{
    getDataFolder().deleteRecursively();
    getDataFolder().createDirectory();
    ConfigTestProfile::resetProcessState();
}

void writeDataFile (const juce::String& name, const void* data, size_t size)
{
    // The folder may be missing, and file writes need it to exist.
    getDataFolder().createDirectory();
    const auto file = getDataFile (name);

    // replaceWithData deletes the file for no bytes; an empty file is an input of its own.
    const bool written = size > 0 ? file.replaceWithData (data, size)
                                  : (file.deleteFile() && file.create().wasOk());

    if (! written)
        fail ("cannot write " + name);
}

// The bytes are read back through readConfigXmlFile before any processor exists, so wasParsed and
// wasOurs describe the input itself.
PlacedFile startWithDataFile (const juce::String& name, const void* data, size_t size)
{
    initialise();
    resetDataFolder();
    writeDataFile (name, data, size);

    PlacedFile placed;
    placed.name = name;
    placed.file = getDataFile (name);
    // Kept byte for byte for areBytesKept after the target ran.
    placed.original.append (data, size);

    const auto xml = readConfigXmlFile (placed.file);
    placed.wasParsed = xml != nullptr;
    placed.wasOurs = xml != nullptr && tagMatches (*xml, configRootTag);
    return placed;
}

void PlacedFile::checkKept (bool foreignRootsKeptAside) const
{
    // With foreignRootsKeptAside false, a well-formed file with another root counts as not
    // damaged, so it only has to parse afterwards.
    const bool damaged = foreignRootsKeptAside ? ! wasOurs : ! wasParsed;

    if (damaged)
    {
        check (areBytesKept (name, original), "the user's damaged file is lost");
        check (readsAsOurDocument (file), "the file is not ours afterwards");
    }
    else
    {
        check (readConfigXmlFile (file) != nullptr, "a file that parsed no longer parses");
    }
}

void checkNothingOutsideDataFolder()
{
    const auto folder = getDataFolder();

    // Hidden files included: the data folder itself lives under ".config".
    for (const auto& entry : juce::RangedDirectoryIterator (getHome(), true, "*", juce::File::findFilesAndDirectories))
    {
        const auto& file = entry.getFile();

        // Skips the data folder, its parent and anything inside it, since the recursive walk lists
        // those directories on the way down.
        if (file == folder || file == folder.getParentDirectory() || file.isAChildOf (folder))
            continue;

        fail ("file written outside the data folder: " + file.getFullPathName());
    }
}

bool areBytesKept (const juce::String& name, const juce::MemoryBlock& original)
{
    // The wildcard also matches other names that share the prefix; the test below keeps only the
    // file itself and ".bad" copies.
    for (const auto& entry : juce::RangedDirectoryIterator (getDataFolder(), false, name + "*"))
    {
        const auto& file = entry.getFile();

        // For example, "VNL Kavor XQ.conf.bad" has the extension ".bad" and is compared, while
        // "VNL Kavor XQ.conf.tmp" is skipped.
        if (file.getFileName() != name && file.getFileExtension() != ".bad")
            continue;

        juce::MemoryBlock content;

        // Compared by hand: JUCE's operator== passes a null pointer to memcmp for empty blocks.
        if (file.loadFileAsData (content) && content.getSize() == original.getSize()
            && (original.isEmpty() || std::memcmp (content.getData(), original.getData(), original.getSize()) == 0))
            return true;
    }

    return false;
}

bool readsAsOurDocument (const juce::File& file)
{
    const auto xml = readConfigXmlFile (file);
    return xml != nullptr && tagMatches (*xml, configRootTag);
}

VantrelLabsAudioProcessor& getProcessor()
{
    initialise();

    // Built and prepared once, then reused, so state carries over between inputs unless the target
    // resets it.
    if (session->processor == nullptr)
    {
        session->processor = makeProcessor();
        session->processor->prepareToPlay (sampleRate, blockSize);
    }

    return *session->processor;
}

std::unique_ptr<VantrelLabsAudioProcessor> makeProcessor()
{
    initialise();
    // The product processor, returned through its base type; its constructor reads the data
    // folder.
    return std::make_unique<VnlKavorXqAudioProcessor>();
}

void checkParameters (const ParamHub& hub)
{
    // The product's parameter count is fixed at 44.
    check (hub.getParameterCount() == 44, "the product has 44 parameters");

    for (int index = 0; index < hub.getParameterCount(); ++index)
    {
        const auto* parameter = hub.getParameter (index);
        const auto value = parameter->getValue();
        // min and max give a valid interval even when a parameter's minimum is above its maximum.
        const auto low = std::min (parameter->getMinimum(), parameter->getMaximum());
        const auto high = std::max (parameter->getMinimum(), parameter->getMaximum());
        const auto normalised = parameter->getNormalisedValue();
        // 17 decimal places, so a value just past a bound shows the difference in the message.
        const auto name = parameter->getId() + " = " + juce::String (value, 17);

        if (! std::isfinite (value) || value < low || value > high)
            fail ("parameter value outside its range: " + name);

        if (! std::isfinite (normalised) || normalised < 0.0f || normalised > 1.0f)
            fail ("normalised value outside 0..1: " + name + ", " + juce::String (normalised));
    }
}

void checkParameters (VantrelLabsAudioProcessor& processor)
{
    const auto& hub = processor.getHub();
    checkParameters (hub);

    // One host adapter per hub parameter, indexed by host position.
    for (int position = 0; position < hub.getParameterCount(); ++position)
    {
        const auto* adapter = processor.getAdapter (position);
        check (adapter != nullptr, "a host position has no adapter");
        const auto hostValue = adapter->getValue();

        if (! std::isfinite (hostValue) || hostValue < 0.0f || hostValue > 1.0f)
            fail ("host value outside 0..1 at position " + juce::String (position) + ": " + juce::String (hostValue));
    }
}

void checkAudio (VantrelLabsAudioProcessor& processor, int blocks)
{
    // JUCE processes in place with one buffer for inputs and outputs, so the buffer gets the
    // larger channel count.
    const int channels = juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    const int outputs = processor.getTotalNumOutputChannels();
    juce::MidiBuffer midi;

    for (int block = 0; block < blocks; ++block)
    {
        // Block 0 takes the float entry and later blocks the double entry; block * blockSize keeps
        // the signal continuous across them.
        if (block == 0)
        {
            juce::AudioBuffer<float> buffer (channels, blockSize);
            fillSignal (buffer, 0);
            processor.processBlock (buffer, midi);
            checkFinite (buffer, outputs);
        }
        else
        {
            juce::AudioBuffer<double> buffer (channels, blockSize);
            fillSignal (buffer, block * blockSize);
            processor.processBlock (buffer, midi);
            checkFinite (buffer, outputs);
        }
    }
}

juce::String toText (const std::uint8_t* data, size_t size)
{
    // From an aligned copy, as a file's bytes would be: JUCE reads UTF-16 text in place.
    const juce::MemoryBlock bytes (data, size);
    return juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize());
}
}
