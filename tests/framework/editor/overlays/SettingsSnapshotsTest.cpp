// Renders every page of the settings dialog, in its window, at the three UI scales into PNG files
// in the build folder, for a person to look at.

#include "DialogTestSupport.h"

#include "framework/editor/lookandfeel/LookTestSupport.h"
#include "framework/editor/overlays/SettingsFolderAccess.h"
#include "framework/editor/overlays/SettingsOverlay.h"
#include "framework/editor/overlays/VNLDialog.h"
#include "framework/processor/ConfigTestProfile.h"

namespace
{
    // The folder name comes from the VNL_DIALOG_SNAPSHOT_DIR macro; every snapshot of this test is
    // checked and written under it by name.
    const juce::File snapshotFolder { VNL_DIALOG_SNAPSHOT_DIR };
    // Indexed by page number in the loop below, so the order must follow SettingsOverlay's page
    // indices and there must be at least numPages names; index 3 is "localdata", the page whose
    // bounds the test compares with the Local Data content.
    const char* const pageFileNames[] = { "sliders", "graphics", "processing", "localdata", "updates", "help", "about" };

    /** A small stand-in for the Local Data page's content, to see that it fills the page. */
    class PageContentStandIn : public juce::Component
    {
    public:
        // The overlay is expected to pass its scale on through this call; the test reads the
        // stored value back after the dialog is built.
        void setScale (float s)   { scale = s; }

        // The fill is inset by 2 pixels so that its edges show in the snapshot exactly where the
        // content ends inside the page.
        void paint (juce::Graphics& g) override
        {
            g.setColour (juce::Colour (0xffd8e4f0u));
            g.fillRect (getLocalBounds().reduced (2));
            g.setColour (juce::Colours::black);
            // The font follows the stored scale, e.g. 14 at 1.0 and 21 at 1.5.
            g.setFont (14.0f * scale);
            g.drawText ("Local Data page", getLocalBounds(), juce::Justification::centred);
        }

        // Starts at 1.0, so at the larger scales a scale that never reached the content shows up
        // as a mismatch in the last check.
        float scale = 1.0f;
    };
}

TEST (SettingsSnapshots, EveryPageAtTheThreeScales)
{
    ConfigTestProfile profile;
    // The warner is swapped for a lambda that does nothing, so no message box about the settings
    // folder opens while pages are built.
    SettingsFolderAccess::ScopedWarnerForTests noWarning ([] (const juce::MessageBoxOptions&, const juce::File&) {});
    edtest::EditorTestProcessor processor;
    auto& hub = processor.getHub();
    // These values give the pages something to show: a rate, a newest version and a check time
    // three hours back (3 × 3600 × 1000 ms).
    hub.setConfigValue ("refreshRate", "fps", "25");
    hub.setConfigValue ("last_update_check", "version", "1.2.0");
    hub.setConfigValue ("last_update_check", "time", juce::String (juce::Time::currentTimeMillis() - 3 * 3600 * 1000));

    // The editor makes the overlay look its default, so windows draw their frame with it.
    LookAndFeelOverlay editorLook;
    // Set before any dialog is made and reset at the end, because editorLook must not stay the
    // default after it goes out of scope.
    juce::LookAndFeel::setDefaultLookAndFeel (&editorLook);

    for (auto scale : dlgtest::scales)
    {
        // The frame drawn with the default look follows this scale, so it matches the content at
        // each step.
        editorLook.scale = scale;

        for (int page = 0; page < SettingsOverlay::numPages; ++page)
        {
            // Created with new because the VNLDialog it is handed to takes ownership and deletes
            // it with the window at the end of each pass.
            auto* settings = new SettingsOverlay ("SETTINGS", juce::AudioProcessor::wrapperType_VST3, &hub, nullptr);
            // Answers true, so the overlay is told an update is available.
            settings->updateAvailabilityQuery = [] { return true; };
            settings->setLocalDataPage (std::make_unique<PageContentStandIn>());
            settings->setValues (1, 100, 0, true, scale, 512, 44100.0, false);
            // The page is chosen before the window is built around the overlay.
            settings->showPage (page);

            VNLDialog dialog ("SETTINGS", settings, scale);
            settings->setScale (scale);
            dialog.setScale (scale);
            // Rendered at image scale 1.0, so the image has the dialog's size in pixels, which is
            // what checkSnapshot is given.
            const auto image = dialog.createComponentSnapshot (dialog.getLocalBounds(), true, 1.0f);
            const auto name = juce::String ("settings_") + pageFileNames[page] + "_" + LookTestSupport::scaleName (scale);
            LookTestSupport::checkSnapshot (image, dialog.getWidth(), dialog.getHeight(), snapshotFolder, name);

            // The width truncates 460.5 × scale: 460 at 1.0, 575 at 1.25 (575.6), 690 at 1.5
            // (690.75).
            EXPECT_EQ (settings->getWidth(), (int) (460.5f * scale)) << name;
            ASSERT_NE (settings->getLocalDataPageContent(), nullptr);
            // The content set on the overlay must fill page 3 exactly.
            EXPECT_EQ (settings->getLocalDataPageContent()->getBounds(), settings->getPage (3).getLocalBounds()) << name;
            // The cast holds because the content installed on this overlay is the
            // PageContentStandIn made above.
            EXPECT_EQ (static_cast<PageContentStandIn*> (settings->getLocalDataPageContent())->scale, scale) << name;
        }
    }

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
