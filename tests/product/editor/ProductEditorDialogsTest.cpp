// The product's window with what its preset dialogs lead to. Dialogs are desktop windows of their
// own, so these tests run apart from other tests' windows.

#include "EditorWindowFixture.h"

#include "framework/editor/ScopedXErrorsIgnored.h"
#include "framework/editor/overlays/DeleteUserPresetOverlay.h"
#include "framework/editor/overlays/InfoBanner.h"

TEST_F (EditorWindowTest, ThePresetListNoticeShowsInEitherLanguageAtEachScale)
{
    // The notice a preset operation gives when another instance replaced the preset it was
    // opened for: this window shows "X", another instance deleted it and saved "Y" in its slot.
    edtest::ScopedXErrorsIgnored xErrors;
    const int firstUser = hub().getParamManager().getFirstUserSlot();
    const char* const noticeStart[] = { "The preset list was changed in another instance.",
                                        "\xd0\xa1\xd0\xbf\xd0\xb8\xd1\x81\xd0\xbe\xd0\xba" };   // "Список"

    for (const char* scale : { "1.0", "1.25", "1.5" })
        for (int language : { 0, 1 })
        {
            SCOPED_TRACE (juce::String (scale) + (language == 0 ? " en" : " ru"));
            profile.getFile ("VNL Kavor XQ.conf").deleteFile();
            hub().refreshUserPresets();
            ASSERT_EQ (hub().storePreset (firstUser, "X"), ParamHub::PresetFileResult::done);

            {
                auto other = std::make_unique<VnlKavorXqAudioProcessor>();
                other->getHub().selectPreset (firstUser);
                ASSERT_EQ (other->getHub().deleteCurrentUserPreset(), ParamHub::PresetFileResult::done);
                ASSERT_EQ (other->getHub().storePreset (firstUser, "Y"), ParamHub::PresetFileResult::done);
            }

            auto& e = open (scale);
            e.setLanguage (language);

            for (int i = 0; i < 5; ++i)
                e.updateFrame();

            // The delete item of the preset box's menu, confirmed.
            e.getPresetBox().onMenuResult (4);
            auto* dialog = dynamic_cast<DeleteUserPresetOverlay*> (e.getDialogOverlay());
            ASSERT_NE (dialog, nullptr);
            ASSERT_EQ (dialog->getPresetName(), "X");
            dialog->confirmButton.triggerClick();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

            auto* banner = e.getInfoBanner();
            ASSERT_NE (banner, nullptr);
            EXPECT_TRUE (banner->getText().startsWith (juce::String::fromUTF8 (noticeStart[language]))) << banner->getText();
            EXPECT_EQ (hub().getPresetName (firstUser), "Y");

            const auto percent = juce::String (juce::roundToInt (std::atof (scale) * 100.0));
            writeSnapshot (e, "editor-" + percent + (language == 0 ? "-en" : "-ru") + "-preset-notice.png");
            e.closeDialog();
            host.reset();
        }
}
