// The corpus replay: the fuzz target built without libFuzzer, fed every file of the corpus
// folders on its command line, so that every seed and every finding kept there runs on each
// build. A broken invariant aborts the process and fails the test.

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size);

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s corpus-folder...\n", argv[0]);
        return 2;
    }

    std::vector<juce::File> inputs;

    for (int i = 1; i < argc; ++i)
        for (const auto& entry : juce::RangedDirectoryIterator (juce::File (argv[i]), false, "*", juce::File::findFiles))
            inputs.push_back (entry.getFile());

    if (inputs.empty())
    {
        std::fprintf (stderr, "no corpus files found\n");
        return 1;
    }

    std::sort (inputs.begin(), inputs.end());

    for (const auto& file : inputs)
    {
        juce::MemoryBlock bytes;

        if (! file.loadFileAsData (bytes))
        {
            std::fprintf (stderr, "cannot read %s\n", file.getFullPathName().toRawUTF8());
            return 1;
        }

        // An exact-size copy: the target sees the same kind of buffer as under libFuzzer.
        std::vector<std::uint8_t> input (static_cast<const std::uint8_t*> (bytes.getData()),
                                         static_cast<const std::uint8_t*> (bytes.getData()) + bytes.getSize());
        std::printf ("%s\n", file.getFileName().toRawUTF8());
        LLVMFuzzerTestOneInput (input.data(), input.size());
    }

    std::printf ("replayed %d inputs\n", (int) inputs.size());
    return 0;
}
