// kavor-host --editor-snapshot on the built VST3 and VST2 deliverables: the plug-in's own editor,
// opened through the host API at each UI scale, read back from the (virtual) display as a PNG, or
// from kavor-host's own Xvfb when no display is set. The PNGs stay in the build folder's
// snapshots folder for people to look at.

#include "PluginHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{
    struct SnapshotCase
    {
        const char* label;
        const char* plugin;
        const char* scale;
        int width, areaHeight, toolbar;   // 850 x 463 below the toolbar, each side scaled and rounded
        bool withoutDisplay;
    };

    void PrintTo (const SnapshotCase& c, std::ostream* os)
    {
        *os << c.label << " at " << c.scale << (c.withoutDisplay ? " without a display" : "");
    }

    const SnapshotCase snapshotCases[] = {
        { "VST3", KAVOR_VST3_FILE, "1", 850, 463, 28, false },
        { "VST3", KAVOR_VST3_FILE, "1.5", 1275, 695, 42, false },
        { "VST2", KAVOR_VST2_FILE, "1.25", 1063, 579, 35, false },
        { "VST2", KAVOR_VST2_FILE, "1", 850, 463, 28, true },
    };

    /** Runs the command; its exit code, with what it printed in output. */
    int runProcess (const juce::StringArray& command, juce::String& output)
    {
        juce::ChildProcess process;

        if (! process.start (command))
            return -1;

        output = process.readAllProcessOutput();
        process.waitForProcessToFinish (60000);
        return (int) process.getExitCode();
    }

    class EditorSnapshotTest : public ::testing::TestWithParam<SnapshotCase>
    {
    };
}

TEST_P (EditorSnapshotTest, WritesAPngOfThePluginsOwnEditor)
{
    const auto& c = GetParam();
    const auto folder = juce::File (KAVOR_SNAPSHOT_DIR);
    folder.createDirectory();
    const auto png = folder.getChildFile (juce::String ("host-") + c.label + "-" + c.scale
                                          + (c.withoutDisplay ? "-private-display" : "") + ".png");
    png.deleteFile();

    juce::StringArray command;

    if (c.withoutDisplay)
        command.addArray ({ "env", "-u", "DISPLAY" });

    command.addArray ({ KAVOR_HOST_FILE, c.plugin, "--program", "3", "--editor-snapshot", png.getFullPathName(),
                        "--scale", c.scale });

    juce::String output;
    ASSERT_EQ (runProcess (command, output), 0) << output;

    const auto image = juce::ImageFileFormat::loadFrom (png);
    ASSERT_TRUE (image.isValid()) << output;
    EXPECT_EQ (image.getWidth(), c.width);
    EXPECT_EQ (image.getHeight(), c.areaHeight + c.toolbar);

    // The toolbar's black ground over the product's area, which the generic parameter list fills
    // for now: the window shows what the plug-in drew, past its curtain.
    EXPECT_EQ (image.getPixelAt (c.width / 2, c.toolbar / 2).getBrightness(), 0.0f);
    EXPECT_GT (image.getPixelAt (c.width / 2, c.toolbar + 4).getBrightness(), 0.1f);
}

INSTANTIATE_TEST_SUITE_P (Deliverables, EditorSnapshotTest, ::testing::ValuesIn (snapshotCases));

TEST (EditorSnapshotHost, RefusesOtherScales)
{
    juce::String output;
    EXPECT_EQ (runProcess ({ KAVOR_HOST_FILE, KAVOR_VST3_FILE, "--editor-snapshot", "/dev/null", "--scale", "2" },
                           output), 1);
    EXPECT_TRUE (output.contains ("--scale takes 1, 1.25 or 1.5")) << output;

    EXPECT_EQ (runProcess ({ KAVOR_HOST_FILE, KAVOR_VST3_FILE, "--scale", "1.5" }, output), 1);
    EXPECT_TRUE (output.contains ("--scale goes with --editor-snapshot")) << output;
}

TEST (EditorSnapshotHost, RendersBesideASnapshotWithoutADisplayKeepOffItsPrivateServer)
{
    // With DISPLAY unset, X clients fall back to display :0. The snapshot's private server must not
    // sit there, or a render started beside it would find it and die with it when the snapshot
    // ends. Renders run back to back while one snapshot runs, so one of them is running when the
    // snapshot's server stops; every one of them must finish.
    juce::TemporaryFile input (".wav");
    juce::AudioBuffer<double> noise (2, 96000);
    juce::Random random (7);

    for (int channel = 0; channel < noise.getNumChannels(); ++channel)
        for (int i = 0; i < noise.getNumSamples(); ++i)
            noise.setSample (channel, i, 0.5 * (random.nextDouble() - 0.5));

    juce::String error;
    ASSERT_TRUE (kavorhost::writeAudioFile (input.getFile(), noise, 48000.0, error)) << error;

    juce::TemporaryFile output (".wav");
    juce::TemporaryFile png (".png");

    juce::ChildProcess snapshot;
    ASSERT_TRUE (snapshot.start ({ "env", "-u", "DISPLAY", KAVOR_HOST_FILE, KAVOR_VST3_FILE,
                                   "--editor-snapshot", png.getFile().getFullPathName() }));

    int renders = 0;

    while (snapshot.isRunning() && renders < 200)
    {
        juce::String printed;
        EXPECT_EQ (runProcess ({ "env", "-u", "DISPLAY", KAVOR_HOST_FILE, KAVOR_VST2_FILE,
                                 "--in", input.getFile().getFullPathName(), "--out", output.getFile().getFullPathName(),
                                 "--param", "Quality=Insane" }, printed), 0) << "render " << renders << ": " << printed;
        ++renders;
    }

    const auto printed = snapshot.readAllProcessOutput();
    ASSERT_TRUE (snapshot.waitForProcessToFinish (60000));
    EXPECT_EQ (snapshot.getExitCode(), 0u) << printed;
    EXPECT_GE (renders, 1);
    EXPECT_TRUE (juce::ImageFileFormat::loadFrom (png.getFile()).isValid()) << printed;
}
