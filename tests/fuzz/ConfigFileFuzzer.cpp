// The configuration file "VNL Kavor XQ.conf" as a plug-in instance finds it when it is created:
// the constructor reads the settings, the user presets and the snap lists from it and writes the
// entries it misses, moving a damaged file aside first; prepareToPlay reads it again.
//
// Input: the file's bytes.
// The instance is usable (parameters in range, finite audio), the bytes of a file that does not
// parse survive (in the file or in a ".bad" copy) and the file is ours afterwards, a file that
// parsed still parses (a document with another root is taken as it is, by design), and nothing
// is written outside the data folder.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const auto placed = fuzzsupport::startWithDataFile (VantrelLabsAudioProcessor::configFileName, data, size);

    {
        auto processor = fuzzsupport::makeProcessor();
        processor->prepareToPlay (fuzzsupport::sampleRate, fuzzsupport::blockSize);
        fuzzsupport::checkParameters (*processor);
        fuzzsupport::checkAudio (*processor, 2);
        fuzzsupport::checkParameters (*processor);
    }

    placed.checkKept (false);
    fuzzsupport::checkNothingOutsideDataFolder();
    return 0;
}
