// The corpus replay: every fuzz target built without libFuzzer into one executable, which feeds
// one target every file of the corpus folders on its command line, so that every seed and every
// finding kept there runs on each build. A broken invariant aborts the process and fails the test.
//
//   kavor_fuzz_replay <target> corpus-folder...

#include "FuzzTargetList.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

// Each target's LLVMFuzzerTestOneInput, compiled under the name kavorFuzzTarget_<target>.
#define KAVOR_FUZZ_TARGET(name) extern "C" int kavorFuzzTarget_##name (const std::uint8_t* data, size_t size);
KAVOR_FUZZ_TARGETS
#undef KAVOR_FUZZ_TARGET

namespace
{
    struct Target
    {
        const char* name;
        int (*testOneInput) (const std::uint8_t* data, size_t size);
    };

#define KAVOR_FUZZ_TARGET(name) Target { #name, kavorFuzzTarget_##name },
    const Target targets[] = { KAVOR_FUZZ_TARGETS };
#undef KAVOR_FUZZ_TARGET
}

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: %s target corpus-folder...\n", argv[0]);
        return 2;
    }

    const auto target = std::find_if (std::begin (targets), std::end (targets),
                                      [&] (const Target& t) { return std::strcmp (t.name, argv[1]) == 0; });

    if (target == std::end (targets))
    {
        std::fprintf (stderr, "no fuzz target named %s\n", argv[1]);
        return 2;
    }

    std::vector<juce::File> inputs;

    for (int i = 2; i < argc; ++i)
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
        target->testOneInput (input.data(), input.size());
    }

    std::printf ("replayed %d inputs\n", (int) inputs.size());
    return 0;
}
