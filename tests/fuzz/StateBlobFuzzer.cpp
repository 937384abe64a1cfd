// The host's state blob through setStateInformation, as a DAW restores a project or a preset.
//
// Input: the first byte chooses the form of the rest.
//   even: the rest is the blob exactly as a host hands it over (envelope and all);
//   odd:  the rest is the XML text, put into the envelope JUCE's copyXmlToBinary writes ("VC2!",
//         the text's length with its terminator, the text, a zero byte), so that mutations of
//         the text are not lost to a length that no longer fits.
// Afterwards the processor must be usable: every parameter inside its range, blocks of audio
// finite, and the state it then reports must restore to itself.

#include "FuzzSupport.h"

#include <cstring>

namespace
{
    juce::MemoryBlock makeBlob (const std::uint8_t* data, size_t size)
    {
        juce::MemoryBlock blob;

        if (size == 0)
            return blob;

        if ((data[0] & 1) == 0)
        {
            blob.append (data + 1, size - 1);
            return blob;
        }

        const auto length = (juce::uint32) (size - 1);
        const juce::uint32 header[] = { juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x21324356),
                                        juce::ByteOrder::swapIfBigEndian (length + 1) };
        blob.append (header, sizeof (header));
        blob.append (data + 1, size - 1);
        blob.append ("", 1);
        return blob;
    }

    juce::MemoryBlock& getDefaultState()
    {
        static juce::MemoryBlock state;

        if (state.isEmpty())
            fuzzsupport::getProcessor().getStateInformation (state);

        return state;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto& processor = fuzzsupport::getProcessor();

    // Every input starts from the same processor: the default state and a fresh engine, so that a
    // finding reproduces on its own.
    const auto& defaults = getDefaultState();
    processor.setStateInformation (defaults.getData(), (int) defaults.getSize());
    processor.prepareToPlay (fuzzsupport::sampleRate, fuzzsupport::blockSize);

    // The blob gets a heap block of exactly its size, so that any read past it is seen.
    const auto blob = makeBlob (data, size);
    std::unique_ptr<char[]> bytes (new char[juce::jmax ((size_t) 1, blob.getSize())]);

    if (! blob.isEmpty())
        std::memcpy (bytes.get(), blob.getData(), blob.getSize());

    processor.setStateInformation (bytes.get(), (int) blob.getSize());

    fuzzsupport::checkParameters (processor);
    fuzzsupport::checkAudio (processor, 3);
    fuzzsupport::checkParameters (processor);

    // The state written now is one the processor restores to exactly the same state.
    juce::MemoryBlock first, second;
    processor.getStateInformation (first);
    processor.setStateInformation (first.getData(), (int) first.getSize());
    processor.getStateInformation (second);
    fuzzsupport::check (first == second, "the reported state does not restore to itself");

    fuzzsupport::checkNothingOutsideDataFolder();
    return 0;
}
