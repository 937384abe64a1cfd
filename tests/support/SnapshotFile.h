#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{
    /** Writes the image as folder/name.png, replacing an older one, for a person to look at. */
    inline void writeSnapshot (const juce::Image& image, const juce::File& folder, const juce::String& name)
    {
        folder.createDirectory();
        const auto file = folder.getChildFile (name + ".png");
        file.deleteFile();

        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk()) << file.getFullPathName();
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
    }
}
