#pragma once

#include "framework/processor/VantrelLabsAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>
#include <cstdint>

/*
    What every fuzz target shares. A target is one LLVMFuzzerTestOneInput calling the entry the
    plug-in uses for one outside input, then checking what must hold afterwards. The same source
    builds twice: under libFuzzer with the sanitizers, and with the project's compiler into a
    replay test that runs every file of the target's corpus through it.

    A broken invariant aborts: libFuzzer keeps the input as a finding, the replay test fails.
*/
namespace fuzzsupport
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    /** Reports what broke and aborts. */
    [[noreturn]] void fail (const juce::String& what);

    inline void check (bool holds, const char* what)
    {
        if (! holds)
            fail (what);
    }

    /** Once per process: HOME and the working folder become a fresh temporary folder (so that
        anything the plug-in writes lands where it is seen and removed), and JUCE comes up as in
        a host. Later calls do nothing. Everything is torn down at exit. */
    void initialise();

    juce::File getHome();
    /** The maker's data folder under the temporary HOME. */
    juce::File getDataFolder();
    juce::File getDataFile (const juce::String& name);

    /** Empties the data folder and forgets the process-wide configuration tree, so that every
        input starts from the same files. */
    void resetDataFolder();

    void writeDataFile (const juce::String& name, const void* data, size_t size);

    /** A data file an input starts from: what was written and how the reader took it. */
    struct PlacedFile
    {
        juce::String name;
        juce::File file;
        juce::MemoryBlock original;
        bool wasParsed = false;   // a document of any kind
        bool wasOurs = false;     // a document with the root "VantrelLabs"

        /** A file the reader could not parse survives the input byte for byte (in the file or a
            ".bad" copy) and the file is ours afterwards; a parsed one still parses. With
            foreignRootsKeptAside, a document with another root counts as damaged too. */
        void checkKept (bool foreignRootsKeptAside) const;
    };

    /** Initialises, empties the data folder and writes the bytes into the named data file. */
    PlacedFile startWithDataFile (const juce::String& name, const void* data, size_t size);

    /** Every file under HOME lies inside the data folder. */
    void checkNothingOutsideDataFolder();

    /** The user's bytes survive: either the file still holds them or one of the damaged copies
        "<name>*.bad" next to it does. */
    bool areBytesKept (const juce::String& name, const juce::MemoryBlock& original);

    /** Whether the file reads as a document of the maker's format (root "VantrelLabs"). */
    bool readsAsOurDocument (const juce::File& file);

    /** A process-wide product processor, prepared at sampleRate and blockSize, built on first use. */
    VantrelLabsAudioProcessor& getProcessor();

    /** A fresh product processor (the constructor reads the data folder). */
    std::unique_ptr<VantrelLabsAudioProcessor> makeProcessor();

    /** Every parameter's value is finite and inside its range, its normalised value inside 0..1. */
    void checkParameters (const ParamHub& hub);

    /** The hub's check, and every host adapter's value inside 0..1. */
    void checkParameters (VantrelLabsAudioProcessor& processor);

    /** Runs blocks of a test signal (main and sidechain) through the processor, the first through
        the float entry, the rest through the double entry: every output sample must be finite. */
    void checkAudio (VantrelLabsAudioProcessor& processor, int blocks);

    /** The bytes as text the way JUCE reads a file (UTF-8 when valid, else a one-byte code page),
        so a string never holds malformed UTF-8: texts from files, editors and VST3 hosts
        reach the product as valid strings. */
    juce::String toText (const std::uint8_t* data, size_t size);
}
