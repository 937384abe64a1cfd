// Renders each preset dialog in its window at the three UI scales into PNG files in the build
// folder, for a person to look at, and checks that no body text runs past the right margin.

#include "DialogTestSupport.h"

#include "framework/editor/lookandfeel/LookTestSupport.h"
#include "framework/editor/overlays/AddUserPresetOverlay.h"
#include "framework/editor/overlays/CannotCreatePresetOverlay.h"
#include "framework/editor/overlays/DeleteUserPresetOverlay.h"
#include "framework/editor/overlays/OverwriteDefaultPresetOverlay.h"
#include "framework/editor/overlays/OverwriteUserPresetOverlay.h"
#include "framework/editor/overlays/RevertDefaultPresetOverlay.h"
#include "framework/editor/overlays/VNLDialog.h"
#include "framework/processor/ConfigTestProfile.h"

namespace
{
    const juce::File snapshotFolder { VNL_DIALOG_SNAPSHOT_DIR };

    /** The rightmost column with a dark (text) pixel in rows [top, bottom) of the image, or -1. */
    int rightmostDarkColumn (const juce::Image& image, int top, int bottom)
    {
        for (int x = image.getWidth(); --x >= 0;)
            for (int y = top; y < bottom; ++y)
                if (image.getPixelAt (x, y).getBrightness() < 0.35f)
                    return x;

        return -1;
    }

    /** The top of the highest control: body texts live above it. */
    int topOfControls (const juce::Component& overlay)
    {
        int top = overlay.getHeight();

        for (auto* child : overlay.getChildren())
            top = juce::jmin (top, child->getY());

        return top;
    }
}

TEST (PresetDialogSnapshots, EveryDialogAtTheThreeScales)
{
    ConfigTestProfile profile;
    edtest::EditorTestProcessor processor;
    auto* hub = &processor.getHub();

    LookAndFeelOverlay editorLook;
    juce::LookAndFeel::setDefaultLookAndFeel (&editorLook);

    // The longest name a user can type, so the delete text wraps as far as it ever does.
    const juce::String longName = "Drum Bus (Parallel, Slow Release)";

    using Factory = std::function<WindowOverlay*()>;
    const std::pair<const char*, Factory> dialogs[] = {
        { "preset_add", [&] {
              auto* d = new AddUserPresetOverlay ("CREATE USER PRESET", hub);
              d->nameEditor.setText ("Bright drums", true);
              return (WindowOverlay*) d; } },
        { "preset_overwrite", [&] {
              auto* d = new OverwriteUserPresetOverlay ("OVERWRITE USER PRESET", hub);
              d->setPreset (proctest::firstUserSlot, "Vocal Leveler");
              return (WindowOverlay*) d; } },
        { "preset_delete", [&] {
              auto* d = new DeleteUserPresetOverlay ("DELETE USER PRESET");
              d->setPreset (proctest::firstUserSlot, longName.substring (0, AddUserPresetOverlay::maxNameLength));
              return (WindowOverlay*) d; } },
        { "preset_overwrite_default", [] { return (WindowOverlay*) new OverwriteDefaultPresetOverlay ("OVERWRITE DEFAULT PRESET"); } },
        { "preset_revert_default", [] { return (WindowOverlay*) new RevertDefaultPresetOverlay ("REVERT DEFAULT PRESET"); } },
        { "preset_cannot_create", [] { return (WindowOverlay*) new CannotCreatePresetOverlay ("ALL USER PRESET SLOTS IN USE"); } },
    };

    for (auto scale : dlgtest::scales)
    {
        const auto suffix = "_" + LookTestSupport::scaleName (scale);
        editorLook.scale = scale;

        for (auto& [name, make] : dialogs)
        {
            auto* overlay = make();
            VNLDialog dialog (overlay->getTitle(), overlay, scale);
            dlgtest::runMessageLoop (30);

            const auto titleBar = (int) (30.5f * scale);
            const auto image = dialog.createComponentSnapshot (dialog.getLocalBounds(), true, 1.0f);
            LookTestSupport::checkSnapshot (image, overlay->getWidth() + 2, overlay->getHeight() + titleBar + 2,
                                            snapshotFolder, name + suffix);

            const auto content = overlay->createComponentSnapshot (overlay->getLocalBounds(), true, 1.0f);
            const auto right = rightmostDarkColumn (content, 6, topOfControls (*overlay));
            EXPECT_GT (right, overlay->getWidth() / 3) << name << suffix << ": the body text is drawn";
            EXPECT_LT (right, overlay->getWidth() - overlay->margin / 2) << name << suffix << ": text runs past the margin";
        }
    }

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
