#pragma once

// The product's editor opened on a real processor, as a host opens it, in a fresh user profile.

#include "framework/params/ParamHub.h"
#include "framework/processor/ConfigTestProfile.h"
#include "product/editor/VnlKavorXqAudioProcessorEditor.h"
#include "product/processor/VnlKavorXqAudioProcessor.h"
#include "support/HostEditor.h"

#include <memory>

#include <gtest/gtest.h>

class EditorWindowTest : public ::testing::Test
{
protected:
    ConfigTestProfile profile;
    std::unique_ptr<VnlKavorXqAudioProcessor> processor = std::make_unique<VnlKavorXqAudioProcessor>();
    std::unique_ptr<HostEditor> host;

    VnlKavorXqAudioProcessorEditor& open (const char* scale = "1.0")
    {
        processor->getHub().setConfigValue ("ui_scale", "scale", scale);
        host = std::make_unique<HostEditor> (*processor);
        return dynamic_cast<VnlKavorXqAudioProcessorEditor&> (**host);
    }

    void TearDown() override
    {
        host.reset();
        processor.reset();
    }

    ParamHub& hub()   { return processor->getHub(); }

    /** Writes a picture of c to name in the window snapshots' folder, for a person to look at. */
    static void writeSnapshot (juce::Component& c, const juce::String& name)
    {
        const auto folder = juce::File (KAVOR_WINDOW_SNAPSHOT_DIR);
        folder.createDirectory();
        const auto image = c.createComponentSnapshot (c.getLocalBounds());
        const auto file = folder.getChildFile (name);
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }
};
