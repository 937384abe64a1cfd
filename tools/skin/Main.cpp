// kavor-skin: draws the editor's pictures and outlines and writes them into the resources folder.
//
//   kavor-skin RESOURCES_FOLDER
//   kavor-skin --preview FOLDER     mock-ups of the window at each scale, keys up and down
//
// Files whose bytes did not change are left alone, so a run without edits touches nothing.

#include "SkinCatalogue.h"
#include "SkinPreview.h"

#include <iostream>

#ifndef VNL_SKIN_FONT_FILE
 #error "VNL_SKIN_FONT_FILE names the typeface of the logo lettering"
#endif

namespace
{
    // A FileOutputStream opened on an existing file starts at its end, so the position is reset
    // and the file truncated first; otherwise the new PNG would be appended to the old bytes.
    void writePng (const juce::File& file, const juce::Image& image)
    {
        juce::FileOutputStream out (file);
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
}

int main (int argc, char* argv[])
{
    // Sets up the framework's GUI side for the whole run, which the image, font and drawing calls
    // below rely on.
    juce::ScopedJuceInitialiser_GUI juce;

    if (argc < 2)
    {
        std::cerr << "usage: kavor-skin RESOURCES_FOLDER | --preview FOLDER" << std::endl;
        return 1;
    }

    if (juce::String (argv[1]) == "--preview" && argc > 2)
    {
        const auto previewFolder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);
        previewFolder.createDirectory();
        juce::Path logo;
        juce::Array<juce::Path> outlines;

        for (const auto& entry : SkinCatalogue::entries (juce::File (VNL_SKIN_FONT_FILE)))
        {
            // Each entry that can make an outline adds it to the parts sheet, the logo included.
            if (entry.makeOutline != nullptr)
                outlines.add (entry.makeOutline());

            // The logo is picked out by its path and passed to every window mock-up.
            if (entry.relativePath.contains ("kavor_logo"))
                logo = entry.makeOutline();
        }

        // For each scale and each key state, both the normal and the Sum Diff window are written:
        // four PNGs per scale, named by its percentage.
        for (int index = 0; index < SkinScale::count; ++index)
        {
            for (const auto down : { false, true })
            {
                const SkinScale scale { index };
                const auto name = "window_" + juce::String (scale.percent()) + (down ? "_down" : "_up");
                writePng (previewFolder.getChildFile (name + ".png"), SkinPreview::renderWindow (scale, down, false, logo));
                writePng (previewFolder.getChildFile (name + "_sumdiff.png"), SkinPreview::renderWindow (scale, down, true, logo));
            }
        }

        writePng (previewFolder.getChildFile ("parts.png"), SkinPreview::renderPartsSheet (outlines));
        return 0;
    }

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    // The typeface path is fixed at build time by VNL_SKIN_FONT_FILE.
    const juce::File fontFile (VNL_SKIN_FONT_FILE);

    if (! fontFile.existsAsFile())
    {
        std::cerr << "kavor-skin: " << fontFile.getFullPathName() << " is missing" << std::endl;
        return 1;
    }

    int written = 0;

    for (const auto& entry : SkinCatalogue::entries (fontFile))
    {
        const auto file = folder.getChildFile (entry.relativePath);
        // Each entry is encoded in full before comparing, so an unchanged file costs an encode but
        // no write.
        const auto bytes = SkinCatalogue::encode (entry);
        juce::MemoryBlock existing;

        // A file that cannot be read counts as changed and is rewritten.
        if (file.loadFileAsData (existing) && existing == bytes)
            continue;

        // The first failure ends the run with status 1; files already written stay as they are.
        if (! file.getParentDirectory().createDirectory() || ! file.replaceWithData (bytes.getData(), bytes.getSize()))
        {
            std::cerr << "kavor-skin: cannot write " << file.getFullPathName() << std::endl;
            return 1;
        }

        std::cout << "wrote " << entry.relativePath << " (" << bytes.getSize() << " bytes)" << std::endl;
        ++written;
    }

    // Counts only files whose bytes differed, so 0 means the folder already matched.
    std::cout << written << " file(s) changed" << std::endl;
    return 0;
}
