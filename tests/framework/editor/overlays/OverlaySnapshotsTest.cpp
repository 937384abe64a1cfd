// Renders a dialog (window with title bar and content), a dialog overlay alone and a banner at the
// three UI scales into PNG files in the build folder, for a person to look at.

#include "DialogTestSupport.h"

#include "framework/editor/lookandfeel/LookTestSupport.h"
#include "framework/editor/overlays/InfoBanner.h"
#include "framework/editor/overlays/VNLDialog.h"

namespace
{
    const juce::File snapshotFolder { VNL_DIALOG_SNAPSHOT_DIR };
}

TEST (OverlaySnapshots, DialogOverlayAndBannerAtTheThreeScales)
{
    // The editor makes the overlay look its default, so windows draw their frame with it.
    LookAndFeelOverlay editorLook;
    juce::LookAndFeel::setDefaultLookAndFeel (&editorLook);

    for (auto scale : dlgtest::scales)
    {
        const auto suffix = "_" + LookTestSupport::scaleName (scale);
        editorLook.scale = scale;

        {
            auto* overlay = new dlgtest::TestDialogOverlay();
            overlay->nameField.setText ("Bright drums", false);
            VNLDialog dialog ("CREATE USER PRESET", overlay, scale);
            const auto image = dialog.createComponentSnapshot (dialog.getLocalBounds(), true, 1.0f);
            LookTestSupport::checkSnapshot (image, (int) (360.5f * scale) + 2,
                                            (int) (140.5f * scale) + (int) (30.5f * scale) + 2,
                                            snapshotFolder, "dialog" + suffix);

            const auto content = overlay->createComponentSnapshot (overlay->getLocalBounds(), true, 1.0f);
            LookTestSupport::checkSnapshot (content, overlay->getWidth(), overlay->getHeight(), snapshotFolder,
                                            "overlay" + suffix);
        }

        {
            InfoBanner banner (0xff9acd32u, "Latency changed: the host must restart playback to compensate it",
                               juce::String(), 0);
            const auto height = (int) std::floor (28.0f * scale + 0.5f);
            banner.setBounds (0, 0, (int) std::floor (600.0f * scale + 0.5f), height);
            banner.setScale (scale);
            const auto image = banner.createComponentSnapshot (banner.getLocalBounds(), true, 1.0f);
            LookTestSupport::checkSnapshot (image, banner.getWidth(), height, snapshotFolder, "banner" + suffix);
            EXPECT_EQ (image.getPixelAt (2, height / 2).getARGB(), 0xffddeebau) << "banner background at " << scale;
        }
    }

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
