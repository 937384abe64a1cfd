// The product's window with what its preset dialogs lead to. Dialogs are desktop windows of their
// own, so these tests run apart from other tests' windows.

#include "EditorWindowFixture.h"

#include "framework/editor/ScopedFullDisk.h"
#include "framework/editor/ScopedXErrorsIgnored.h"
#include "framework/editor/overlays/DeleteUserPresetOverlay.h"
#include "framework/editor/overlays/InfoBanner.h"
#include "framework/editor/overlays/PresetDialogOverlay.h"
#include "framework/editor/overlays/SettingsOverlay.h"

#include <functional>

// Puts "X" in the first user slot, has a second processor replace it with "Y", then deletes the
// preset from this editor, which still lists "X". The test expects the notice about the changed
// list in English and Russian at three scales, and saves a picture of each.
TEST_F (EditorWindowTest, ThePresetListNoticeShowsInEitherLanguageAtEachScale)
{
    // The notice a preset operation gives when another instance replaced the preset it was
    // opened for: this window shows "X", another instance deleted it and saved "Y" in its slot.
    edtest::ScopedXErrorsIgnored xErrors;
    // The first user slot is read once, and every iteration stores and replaces the preset there.
    const int firstUser = hub().getParamManager().getFirstUserSlot();
    const char* const noticeStart[] = { "The preset list was changed in another instance.",
                                        "\xd0\xa1\xd0\xbf\xd0\xb8\xd1\x81\xd0\xbe\xd0\xba" };   // "Список"

    for (const char* scale : { "1.0", "1.25", "1.5" })
        for (int language : { 0, 1 })
        {
            SCOPED_TRACE (juce::String (scale) + (language == 0 ? " en" : " ru"));
            // The settings file left by the previous iteration is deleted, and the preset list is
            // read again before "X" is stored.
            profile.getFile ("VNL Kavor XQ.conf").deleteFile();
            hub().refreshUserPresets();
            ASSERT_EQ (hub().storePreset (firstUser, "X"), ParamHub::PresetFileResult::done);

            {
                // The second processor lives only inside this scope, so it is gone before the
                // editor opens.
                auto other = std::make_unique<VnlKavorXqAudioProcessor>();
                other->getHub().selectPreset (firstUser);
                ASSERT_EQ (other->getHub().deleteCurrentUserPreset(), ParamHub::PresetFileResult::done);
                ASSERT_EQ (other->getHub().storePreset (firstUser, "Y"), ParamHub::PresetFileResult::done);
            }

            // The editor opens only after both instances have written, and its list still says "X"
            // at the first user slot.
            auto& e = open (scale);
            e.setLanguage (language);

            for (int i = 0; i < 5; ++i)
                e.updateFrame();

            // The delete item of the preset box's menu, confirmed.
            e.getPresetBox().onMenuResult (4);
            // The menu result must open the delete dialog, and that dialog must name the preset
            // this window shows.
            auto* dialog = dynamic_cast<DeleteUserPresetOverlay*> (e.getDialogOverlay());
            ASSERT_NE (dialog, nullptr);
            ASSERT_EQ (dialog->getPresetName(), "X");
            dialog->confirmButton.triggerClick();
            // A 100 ms dispatch loop lets the deletion's queued messages run, so the banner exists
            // before it is checked.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

            auto* banner = e.getInfoBanner();
            ASSERT_NE (banner, nullptr);
            EXPECT_TRUE (banner->getText().startsWith (juce::String::fromUTF8 (noticeStart[language]))) << banner->getText();
            // The delete refused to touch the other instance's preset, so "Y" stays in the slot.
            EXPECT_EQ (hub().getPresetName (firstUser), "Y");

            // The scale text becomes a percentage for the file name, for example "1.25" gives 125.
            const auto percent = juce::String (juce::roundToInt (std::atof (scale) * 100.0));
            writeSnapshot (e, "editor-" + percent + (language == 0 ? "-en" : "-ru") + "-preset-notice.png");
            // The dialog is closed before the host goes, so the next iteration opens a fresh
            // editor on the same processor.
            e.closeDialog();
            host.reset();
        }
}

// Runs every write that fails on a full disk across both kinds, three scales and two languages.
// Each banner must start with the kind's message in the chosen language and end with the settings
// folder's full path.
TEST_F (EditorWindowTest, TheNotSavedNoticeShowsInEitherLanguageAtEachScale)
{
    // The settings file cannot be written (the disk is full) when the user saves the default
    // preset from its dialog, or changes a setting in the settings dialog.
    edtest::ScopedXErrorsIgnored xErrors;
    // The path the banner must end with.
    const auto folder = profile.getDataFolder().getFullPathName();

    struct Kind
    {
        const char* name;
        const char* english;
        const char* russian;   // its first words, "Не удалось сохранить пресет" / "настройку"
        std::function<void (VnlKavorXqAudioProcessorEditor&)> act;
    };

    // Each kind pairs its message beginnings with the action that writes the settings file.
    const Kind kinds[] = {
        { "preset", "The preset could not be saved. Settings folder: ",
          "\xd0\x9d\xd0\xb5 \xd1\x83\xd0\xb4\xd0\xb0\xd0\xbb\xd0\xbe\xd1\x81\xd1\x8c \xd1\x81\xd0\xbe\xd1\x85\xd1\x80\xd0\xb0\xd0\xbd\xd0\xb8\xd1\x82\xd1\x8c \xd0\xbf\xd1\x80\xd0\xb5\xd1\x81\xd0\xb5\xd1\x82.",
          [] (VnlKavorXqAudioProcessorEditor& e)
          {
              // This menu result must open a PresetDialogOverlay, and clicking confirm starts the
              // write. A failed ASSERT in this lambda returns from the lambda only, and the banner
              // check below then fails.
              e.getPresetBox().onMenuResult (8);
              auto* dialog = dynamic_cast<PresetDialogOverlay*> (e.getDialogOverlay());
              ASSERT_NE (dialog, nullptr);
              dialog->confirmButton.triggerClick();
          } },
        { "setting", "The setting could not be saved. Settings folder: ",
          "\xd0\x9d\xd0\xb5 \xd1\x83\xd0\xb4\xd0\xb0\xd0\xbb\xd0\xbe\xd1\x81\xd1\x8c \xd1\x81\xd0\xbe\xd1\x85\xd1\x80\xd0\xb0\xd0\xbd\xd0\xb8\xd1\x82\xd1\x8c \xd0\xbd\xd0\xb0\xd1\x81\xd1\x82\xd1\x80\xd0\xbe\xd0\xb9\xd0\xba\xd1\x83.",
          [] (VnlKavorXqAudioProcessorEditor& e)
          {
              // Clicking the toggle changes a setting, and that change writes the settings file.
              e.openSettings();
              auto* settings = dynamic_cast<SettingsOverlay*> (e.getDialogOverlay());
              ASSERT_NE (settings, nullptr);
              settings->highestQualityToggle.triggerClick();
          } },
    };

    for (const auto& kind : kinds)
        for (const char* scale : { "1.0", "1.25", "1.5" })
            for (int language : { 0, 1 })
            {
                SCOPED_TRACE (juce::String (kind.name) + " " + scale + (language == 0 ? " en" : " ru"));
                auto& e = open (scale);
                e.setLanguage (language);

                for (int i = 0; i < 5; ++i)
                    e.updateFrame();

                {
                    // While fullDisk lives, file writes fail. The dispatch loop runs inside this
                    // scope, so queued writes fail too.
                    const edtest::ScopedFullDisk fullDisk;
                    ASSERT_TRUE (fullDisk.isActive());
                    kind.act (e);
                    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
                }

                auto* banner = e.getInfoBanner();
                ASSERT_NE (banner, nullptr);
                const auto start = language == 0 ? juce::String (kind.english) : juce::String::fromUTF8 (kind.russian);
                EXPECT_TRUE (banner->getText().startsWith (start)) << banner->getText();
                // Both kinds name the same settings folder at the end of the message.
                EXPECT_TRUE (banner->getText().endsWith (folder)) << banner->getText();

                const auto percent = juce::String (juce::roundToInt (std::atof (scale) * 100.0));
                writeSnapshot (e, "editor-" + percent + (language == 0 ? "-en-" : "-ru-") + kind.name + "-not-saved.png");
                e.closeDialog();
                // The host is released each time, so every case opens its own editor.
                host.reset();
            }
}
