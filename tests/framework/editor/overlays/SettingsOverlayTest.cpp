// The settings dialog as the editor opens it: every control's action and what the editor writes
// for it, setValues, the pages, the layout, the settings folder's write test, and the Updates,
// Help and About pages with their links.

#include "DialogTestSupport.h"

#include "framework/editor/ScopedFullDisk.h"
#include "framework/editor/UrlLauncher.h"
#include "framework/editor/overlays/SettingsFolderAccess.h"
#include "framework/editor/overlays/LocalDataPage.h"
#include "framework/editor/overlays/SettingsOverlay.h"
#include "framework/params/GlobalParamList.h"
#include "framework/processor/ConfigTestProfile.h"

#include <functional>

using dlgtest::runMessageLoop;
using dlgtest::runMessageLoopUntil;

namespace
{
    // Public: the table of control cases below works the fixture through its helpers.
    class SettingsDialogTest : public ::testing::Test
    {
    public:
        SettingsDialogTest()
        {
            editor.setFrameRate (5);

            // The Updates page's button starts the editor's update check: it goes to a local port
            // that takes the connection and never answers, so no test reaches the network and a
            // check stays under way ("Searching...") until the editor cancels it as it closes.
            silentVersionServer.createListener (0, "127.0.0.1");
            // Port 0 lets the system pick a free port; getBoundPort reports the one it picked, so
            // the host written here points the editor's update check at this listener and not at
            // any real server.
            processor.getHub().setConfigValue ("version_server", "host",
                                               "127.0.0.1:" + juce::String (silentVersionServer.getBoundPort()));
        }

        // Members are destroyed in reverse declaration order, so the log goes first, then the
        // editor, then the processor and the listening socket. Closing the dialog here runs its
        // teardown, including the cancelled update check, while all of them still exist.
        ~SettingsDialogTest() override
        {
            // The dialog is closed before any member is destroyed, so its teardown never reaches
            // members that are already gone.
            editor.closeDialog();
        }

        /** Opens the dialog through the editor and listens to what it sends. */
        SettingsOverlay& open()
        {
            // Opens the dialog the way the editor's own button path does, so the editor's filling
            // of the controls is part of what every test sees.
            editor.openSettings();
            // The cast yields null if the editor's overlay is any other kind of dialog.
            auto* settings = dynamic_cast<SettingsOverlay*> (editor.getDialogOverlay());
            EXPECT_NE (settings, nullptr);
            // Clearing before listening means the log holds only what this dialog sends from now
            // on, not events from an earlier dialog or an earlier open.
            log.events.clear();
            log.listenTo (*settings);
            return *settings;
        }

        /** A click as the user makes it: the button's own click path, then the messages it sent. */
        void click (juce::Button& button)
        {
            // The event count is taken before the click so the wait below can tell when at least
            // one new message has arrived.
            const auto before = log.events.size();
            button.triggerClick();
            // Waits until the first new message arrives or the 300 limit runs out. A click that
            // sends nothing, such as a page button or a link, always waits the full limit.
            runMessageLoopUntil ([&] { return log.events.size() > before; }, 300);
            // A further short run of the loop lets a second, late message land as well, so a
            // control that sends its action twice shows two events in the log.
            runMessageLoop (10);
        }

        // Same waiting pattern as click, for a slider move.
        void dragTo (juce::Slider& slider, double value)
        {
            const auto before = log.events.size();
            // A synchronous notification calls the slider's listeners before setValue returns, as
            // a user drag would, rather than queuing them.
            slider.setValue (value, juce::sendNotificationSync);
            runMessageLoopUntil ([&] { return log.events.size() > before; }, 300);
            runMessageLoop (10);
        }

        // Reads a key from the hub's config. The String starts empty, and the tests expect an
        // unset key such as sliderIncrement/mode to read as an empty string.
        juce::String config (const juce::String& section, const juce::String& key)
        {
            juce::String value;
            processor.getHub().getConfigValue (section, key, value);
            return value;
        }

        /** A preference as the shared preferences file holds it now. */
        juce::String preferenceInFile (const juce::String& id)
        {
            // Reads the shared preferences file from disk rather than from memory, so a value that
            // changed only in memory does not pass.
            const auto xml = juce::parseXML (profile.getFile ("global.conf"));

            // parseXML gives null when the file is missing or unreadable. Both marker strings can
            // never equal a stored value, so a failure shows which of the two cases happened.
            if (xml == nullptr)
                return "<no file>";

            auto* element = findFirstChild (*xml, id);
            return element != nullptr ? element->getAllSubText() : "<missing>";
        }

        // The live value of one shared preference, looked up by its GlobalParamList index; cases
        // compare it with the file text to catch writes that reach only one of the two.
        double preference (int index)   { return processor.getPreferences().getParam (index)->getValue(); }

        // Declared first, so it outlives every other member; the files and settings folder the
        // tests inspect come from it.
        ConfigTestProfile profile;
        juce::StringArray warnings;
        // Replaces the settings folder's warning box. Each warning is recorded as its message, a
        // "|", then the folder path, which is the exact form the unwritable-folder test matches.
        SettingsFolderAccess::ScopedWarnerForTests warner { [this] (const juce::MessageBoxOptions& options,
                                                                    const juce::File& folder)
                                                            {
                                                                warnings.add (options.getMessage() + "|"
                                                                              + folder.getFullPathName());
                                                            } };
        // Every address the dialog hands to the URL launcher, in the order it was opened.
        juce::StringArray opened;
        // Stands in for the URL launcher. Returning true reports the link as opened, so no browser
        // or mail program starts during the tests.
        UrlLauncher::ScopedOpenerForTests opener { [this] (const juce::URL& url)
                                                   {
                                                       // toString(true) keeps the query parameters, so a
                                                       // mail link's subject is part of what is recorded
                                                       // and compared.
                                                       opened.add (url.toString (true));
                                                       return true;
                                                   } };
        // Declared before the processor and editor, so the port stays open until the editor, and
        // any check it still has under way, is gone.
        juce::StreamingSocket silentVersionServer;
        // Declared before the editor, which takes it by reference and so must be destroyed first.
        edtest::EditorTestProcessor processor;
        edtest::TestEditor editor { processor };
        dlgtest::MessageLog log;
    };

    // One row of a table of control cases: a name for the failure trace, how to operate the
    // control, the action name the dialog must send, and the checks on what the editor then wrote.
    // The full-disk test uses only the first two fields.
    struct ControlCase
    {
        const char* control;
        std::function<void (SettingsDialogTest&, SettingsOverlay&)> operate;
        const char* action;
        std::function<void (SettingsDialogTest&)> verify;
    };
}

TEST_F (SettingsDialogTest, EveryControlSendsItsActionOnceAndTheEditorWritesTheSetting)
{
    // One dialog serves every case, so each case starts from the state the case before it left.
    auto& settings = open();

    // In order: each case changes what the one before left.
    const ControlCase cases[] = {
        { "Linear", [] (auto& f, auto& d) { f.click (d.linearToggle); }, "changeSettings_sliderMode",
          [] (auto& f) { EXPECT_EQ (f.preference (GlobalParamList::sliderMode), 1.0);
                         // Each mode case checks both the live preference and the file text, so a
                         // write that reaches only one of them fails.
                         EXPECT_EQ (f.preferenceInFile ("sliderMode"), "linear"); } },
        { "Velocity", [] (auto& f, auto& d) { f.click (d.velocityToggle); }, "changeSettings_sliderMode",
          [] (auto& f) { EXPECT_EQ (f.preference (GlobalParamList::sliderMode), 0.0);
                         // Clicking Velocity turns Linear off again; the stored mode goes back to
                         // 0 and "velocity".
                         EXPECT_EQ (f.preferenceInFile ("sliderMode"), "velocity"); } },
        { "mouse picture", [] (auto& f, auto& d) { f.click (d.mousePicture); }, "changeSettings_sliderIncrementMode",
          [] (auto& f) { EXPECT_EQ (f.config ("sliderIncrement", "mode"), "1"); } },
        { "invert buttons", [] (auto& f, auto& d) { f.click (d.invertButtonsToggle); }, "changeSettings_sliderIncrementMode",
          [] (auto& f) { EXPECT_EQ (f.config ("sliderIncrement", "mode"), "0"); } },
        { "sensitivity", [] (auto& f, auto& d) { f.dragTo (d.sensitivityBar, 150.0); }, "changeSettings_mouseSensitivity",
          [] (auto& f) { EXPECT_EQ (f.preference (GlobalParamList::mouseSensitivity), 150.0);
                         // 150 is inside the bar's range of 1 to 200, so it is stored as given,
                         // and the file holds it as a whole number.
                         EXPECT_EQ (f.preferenceInFile ("mouseSensitivity"), "150"); } },
        { "125%", [] (auto& f, auto& d) { f.click (d.scale125Toggle); }, "changeSettings_scale",
          [] (auto& f) { EXPECT_EQ (f.editor.getUiScale(), 1.25f);
                         EXPECT_EQ (f.config ("ui_scale", "scale"), "1.25");
                         // The width follows the dialog size rule at this scale: int (460.5 ×
                         // 1.25) = int (575.625) = 575.
                         EXPECT_EQ (f.editor.getDialogOverlay()->getWidth(), 575) << "the dialog follows"; } },
        { "150%", [] (auto& f, auto& d) { f.click (d.scale150Toggle); }, "changeSettings_scale",
          [] (auto& f) { EXPECT_EQ (f.editor.getUiScale(), 1.5f);
                         // The config stores the scale with two decimals: 1.5 becomes "1.50", as
                         // 1.0 becomes "1.00" in the next case.
                         EXPECT_EQ (f.config ("ui_scale", "scale"), "1.50"); } },
        { "100%", [] (auto& f, auto& d) { f.click (d.scale100Toggle); }, "changeSettings_scale",
          [] (auto& f) { EXPECT_EQ (f.editor.getUiScale(), 1.0f);
                         EXPECT_EQ (f.config ("ui_scale", "scale"), "1.00"); } },
        // The dialog writes the rate itself; the editor's clock takes it, at least 5 frames a second.
        { "frame rate", [] (auto& f, auto& d) { f.dragTo (d.frameRateBar, 3.0); }, "changeSettings_framerate",
          [] (auto& f) { EXPECT_EQ (f.config ("refreshRate", "fps"), "3");
                         // The fixture set the clock to 5 as well, so this reading shows the floor
                         // but not on its own that the clock took the value.
                         EXPECT_EQ (f.editor.getFrameRate(), 5u); } },
        { "frame rate 60", [] (auto& f, auto& d) { f.dragTo (d.frameRateBar, 60.0); }, "changeSettings_framerate",
          [] (auto& f) { EXPECT_EQ (f.config ("refreshRate", "fps"), "60");
                         // 60 is above the floor, so the clock takes the dragged value itself,
                         // which shows the bar's value does reach the editor.
                         EXPECT_EQ (f.editor.getFrameRate(), 60u); } },
        { "highest quality on", [] (auto& f, auto& d) { f.click (d.highestQualityToggle); },
          "changeSettings_useHighestQualityRendering",
          [] (auto& f) { EXPECT_TRUE (f.processor.isAlwaysHighestQuality());
                         // The same toggle is clicked in this case and the next: the first click
                         // turns highest quality on, the second turns it off again.
                         EXPECT_EQ (f.config ("rendering", "always_highest_quality"), "yes"); } },
        { "highest quality off", [] (auto& f, auto& d) { f.click (d.highestQualityToggle); },
          "changeSettings_useHighestQualityRendering",
          [] (auto& f) { EXPECT_FALSE (f.processor.isAlwaysHighestQuality());
                         EXPECT_EQ (f.config ("rendering", "always_highest_quality"), "no"); } },
        { "daily check on", [] (auto& f, auto& d) { f.click (d.dailyCheckToggle); }, "changeSettings_checkForUpdate",
          [] (auto& f) { EXPECT_EQ (f.preferenceInFile ("checkForUpdate"), "yes");
                         // The daily check writes two entries to the shared file, and both follow
                         // the toggle.
                         EXPECT_EQ (f.preferenceInFile ("showUpdateNotifications"), "yes");
                         EXPECT_EQ (f.preference (GlobalParamList::checkForUpdate), 1.0); } },
        { "daily check off", [] (auto& f, auto& d) { f.click (d.dailyCheckToggle); }, "changeSettings_checkForUpdate",
          [] (auto& f) { EXPECT_EQ (f.preferenceInFile ("checkForUpdate"), "no");
                         // The second click turns both entries back to "no".
                         EXPECT_EQ (f.preferenceInFile ("showUpdateNotifications"), "no"); } },
    };

    for (const auto& c : cases)
    {
        // Names the case in every failure message, since all cases share one loop.
        SCOPED_TRACE (c.control);
        // Cleared per case, so the comparison below sees only this case's messages.
        log.events.clear();
        c.operate (*this, settings);
        // Joining the whole log and comparing it with one "action:" string fails on a missing
        // message, on a wrong one, and on a second copy of the right one.
        EXPECT_EQ (log.events.joinIntoString (", "), juce::String ("action:") + c.action);
        c.verify (*this);
        // ASSERT stops the loop at once if the editor replaced the dialog, since the later cases
        // would otherwise operate on a reference to a destroyed dialog.
        ASSERT_EQ (editor.getDialogOverlay(), &settings) << "the dialog stays open";
    }

    // The mouse picture and the invert toggle always show opposite states.
    EXPECT_NE (settings.mousePicture.getToggleState(), settings.invertButtonsToggle.getToggleState());
}

TEST_F (SettingsDialogTest, ASettingThatCannotBeSavedTellsTheUserAndLeavesTheFilesAsTheyWere)
{
    // Two ways of failing a save are tried below: a full disk, then directories sitting where the
    // two settings files should be.
    auto& settings = open();
    // One file holds this product's settings and the other the shared preferences; both must exist
    // first, or comparing their text before and after would prove nothing.
    const auto conf = profile.getFile ("VNL Kavor XQ.conf");
    const auto global = profile.getFile ("global.conf");
    ASSERT_TRUE (conf.existsAsFile() && global.existsAsFile());

    // Every control that saves a setting, in the product's file or the shared preferences; each
    // case changes what the one before left.
    const ControlCase fullDiskCases[] = {
        { "Linear",           [] (auto& f, auto& d) { f.click (d.linearToggle); }, "", nullptr },
        { "mouse picture",    [] (auto& f, auto& d) { f.click (d.mousePicture); }, "", nullptr },
        { "sensitivity",      [] (auto& f, auto& d) { f.dragTo (d.sensitivityBar, 150.0); }, "", nullptr },
        { "125%",             [] (auto& f, auto& d) { f.click (d.scale125Toggle); }, "", nullptr },
        { "frame rate",       [] (auto& f, auto& d) { f.dragTo (d.frameRateBar, 30.0); }, "", nullptr },
        { "highest quality",  [] (auto& f, auto& d) { f.click (d.highestQualityToggle); }, "", nullptr },
        { "daily check",      [] (auto& f, auto& d) { f.click (d.dailyCheckToggle); }, "", nullptr },
    };
    // The second pass uses the opposite toggle or a different value for each control, so every
    // operation changes something even after the first pass; the toggles clicked in both passes
    // flip again.
    const ControlCase folderCases[] = {
        { "Velocity",         [] (auto& f, auto& d) { f.click (d.velocityToggle); }, "", nullptr },
        { "invert buttons",   [] (auto& f, auto& d) { f.click (d.invertButtonsToggle); }, "", nullptr },
        { "sensitivity",      [] (auto& f, auto& d) { f.dragTo (d.sensitivityBar, 60.0); }, "", nullptr },
        { "150%",             [] (auto& f, auto& d) { f.click (d.scale150Toggle); }, "", nullptr },
        { "frame rate",       [] (auto& f, auto& d) { f.dragTo (d.frameRateBar, 50.0); }, "", nullptr },
        { "highest quality",  [] (auto& f, auto& d) { f.click (d.highestQualityToggle); }, "", nullptr },
        { "daily check",      [] (auto& f, auto& d) { f.click (d.dailyCheckToggle); }, "", nullptr },
    };

    // The same banner text is expected for every control and for both kinds of failure.
    const auto expected = "The setting could not be saved. Settings folder: " + profile.getDataFolder().getFullPathName();
    // Snapshots taken before any failed save; every later comparison is against these.
    const auto confText = conf.loadFileAsString();
    const auto globalText = global.loadFileAsString();

    for (const auto& c : fullDiskCases)
    {
        SCOPED_TRACE (juce::String (c.control) + ", full disk");
        // Hiding the banner first means a banner left by an earlier case cannot pass this case's
        // check.
        editor.hideInfoBanner();
        {
            // The full disk lasts only for this inner block, so the files can be read again for
            // the checks after it.
            const edtest::ScopedFullDisk fullDisk;
            // If the full disk could not be set up, the case would prove nothing, so the test
            // stops here.
            ASSERT_TRUE (fullDisk.isActive());
            c.operate (*this, settings);
        }

        ASSERT_NE (editor.getInfoBanner(), nullptr) << "the user was not told";
        EXPECT_EQ (editor.getInfoBanner()->getText(), expected);
        // Both files must match their snapshots byte for byte: a failed save may not leave a
        // partial or empty file behind.
        EXPECT_EQ (conf.loadFileAsString(), confText);
        EXPECT_EQ (global.loadFileAsString(), globalText);
    }

    // Folders took the files' paths.
    for (const auto& file : { conf, global })
    {
        // Moves each file aside and puts a directory at its path, so a later save fails because a
        // folder is in the way, with no full disk involved.
        ASSERT_TRUE (file.moveFileTo (file.getSiblingFile (file.getFileName() + ".moved")));
        // createDirectory reports through a Result, so wasOk is checked rather than a bool.
        ASSERT_TRUE (file.createDirectory().wasOk());
    }

    for (const auto& c : folderCases)
    {
        SCOPED_TRACE (juce::String (c.control) + ", folder in place");
        // Hidden again per case, for the same reason as in the full-disk pass.
        editor.hideInfoBanner();
        c.operate (*this, settings);
        ASSERT_NE (editor.getInfoBanner(), nullptr) << "the user was not told";
        EXPECT_EQ (editor.getInfoBanner()->getText(), expected);
    }

    // The directories are still in place after every save attempt.
    EXPECT_TRUE (conf.isDirectory() && global.isDirectory());
    // The moved-aside files still hold their original text.
    EXPECT_EQ (conf.getSiblingFile ("VNL Kavor XQ.conf.moved").loadFileAsString(), confText);
    EXPECT_EQ (global.getSiblingFile ("global.conf.moved").loadFileAsString(), globalText);
}

TEST_F (SettingsDialogTest, SettingsActionsFromAnythingButTheSettingsDialogChangeNothing)
{
    // A dialog that is not the settings dialog; a null source is tried as well below.
    dlgtest::TestDialogOverlay other;
    // Settings actions are accepted only from the settings dialog, so these three calls must
    // change nothing.
    editor.handleOverlayAction (OverlayActions::Action::changeHighestQualityRendering, &other);
    editor.handleOverlayAction (OverlayActions::Action::changeScale, nullptr);
    editor.handleOverlayAction (OverlayActions::Action::changeSliderIncrementMode, &other);

    // Each value is still at its default; the slider increment mode still reads empty, so it was
    // never written.
    EXPECT_FALSE (processor.isAlwaysHighestQuality());
    EXPECT_EQ (config ("rendering", "always_highest_quality"), "no");
    EXPECT_EQ (editor.getUiScale(), 1.0f);
    EXPECT_EQ (config ("sliderIncrement", "mode"), "");
}

TEST_F (SettingsDialogTest, TheEditorAppliesTheValueTheDialogHandedOverNotTheControlsState)
{
    auto& settings = open();
    // The click hands 125% to the editor, which stores it as the value of the dialog's last
    // change.
    click (settings.scale125Toggle);
    ASSERT_EQ (editor.getUiScale(), 1.25f);

    // The control changes behind the dialog's back: a later report still carries the value the
    // dialog handed over with its last change.
    settings.scale150Toggle.setToggleState (true, juce::dontSendNotification);
    // The report comes from the real dialog this time, so the sender is accepted and only the
    // toggle's new state is ignored.
    editor.handleOverlayAction (OverlayActions::Action::changeScale, &settings);
    EXPECT_EQ (editor.getUiScale(), 1.25f);
}

TEST_F (SettingsDialogTest, TheEditorFillsTheDialogFromTheCurrentPreferences)
{
    auto& preferences = processor.getPreferences();
    // Each setting is changed before the dialog opens, so every control must be filled from these
    // values rather than from its defaults.
    preferences.getParam (GlobalParamList::sliderMode)->setValue (1.0, true);
    preferences.getParam (GlobalParamList::mouseSensitivity)->setValue (37.0, true);
    preferences.getParam (GlobalParamList::checkForUpdate)->setValue (1.0, true);
    // Mode "1" is shown as the invert toggle on and the mouse picture off.
    processor.getHub().setConfigValue ("sliderIncrement", "mode", "1");
    processor.setHighestQualityRendering (true);
    editor.setUiScale (1.25f);
    // The latency and the sample rate from prepareToPlay are what the Processing page's text
    // reports.
    processor.setLatencySamples (512);
    processor.prepareToPlay (48000.0, 256);

    auto& settings = open();

    EXPECT_EQ (settings.getTitle(), "SETTINGS");
    EXPECT_TRUE (settings.linearToggle.getToggleState());
    EXPECT_FALSE (settings.velocityToggle.getToggleState());
    // 37 is shown as given, inside the bar's 1 to 200 range.
    EXPECT_EQ (settings.getSensitivitySliderValue(), 37);
    EXPECT_FALSE (settings.mousePicture.getToggleState());
    EXPECT_TRUE (settings.invertButtonsToggle.getToggleState());
    EXPECT_TRUE (settings.isDailyCheckOn());
    EXPECT_TRUE (settings.isHighestQualityOn());
    EXPECT_EQ (settings.getSelectedScale(), 1.25f);
    // The selected scale toggle and the dialog's own scale both start from the editor's 1.25.
    EXPECT_EQ (settings.getScale(), 1.25f) << "the dialog opens at the editor's scale";
    // 512 / 48000 s = 10.6667 ms
    EXPECT_EQ (settings.processingInfo.getText(), "Plugin Latency: 512 samples (10.667 ms)\n\nI/O Sample-Rate: 48000 Hz");
    // Filling the controls must not send actions back to the editor, or opening the dialog would
    // write settings.
    EXPECT_TRUE (log.events.isEmpty()) << "filling the dialog sends nothing";

    // Pairs with the prepareToPlay call above.
    processor.releaseResources();
}

TEST_F (SettingsDialogTest, SetValuesFillsTheControlsAndLeavesThemForValuesItDoesNotKnow)
{
    // Calls setValues directly on an open dialog, without going through the editor's filling.
    auto& settings = open();

    // The linear and velocity fields are also passed as setValues' daily-check and highest-quality
    // arguments, so the last two checks reuse them.
    struct Case
    {
        int sliderMode; float scale; int invert;
        bool linear, velocity, s100, s125, s150, picture;
    };

    // Each row starts from what the one before left: unknown values change nothing.
    const Case cases[] = {
        { 1, 1.5f,  0,  true,  false, false, false, true,  true },
        { 0, 1.0f,  3,  false, true,  true,  false, false, false },
        { 2, 1.1f,  0,  false, true,  false, false, false, true },
        { 1, 1.25f, 1,  true,  false, false, true,  false, false },
        { -1, 2.0f, 0,  true,  false, false, false, false, true },
    };

    // Row by row: slider mode 2 or -1 leaves the previous Linear/Velocity pair as it was; scale
    // 1.1 or 2.0 leaves none of the three scale toggles on; invert 0 turns the picture on, while 3
    // and 1 both turn it off.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.sliderMode) + " " + juce::String (c.scale) + " " + juce::String (c.invert));
        // The sensitivity stays 120 in every row, so the bar must read 120 each time.
        settings.setValues (c.sliderMode, 120, c.invert, c.linear, c.scale, 0, 44100.0, c.velocity);
        EXPECT_EQ (settings.linearToggle.getToggleState(), c.linear);
        EXPECT_EQ (settings.velocityToggle.getToggleState(), c.velocity);
        EXPECT_EQ (settings.scale100Toggle.getToggleState(), c.s100);
        EXPECT_EQ (settings.scale125Toggle.getToggleState(), c.s125);
        EXPECT_EQ (settings.scale150Toggle.getToggleState(), c.s150);
        EXPECT_EQ (settings.mousePicture.getToggleState(), c.picture);
        // The invert toggle always shows the opposite of the mouse picture.
        EXPECT_EQ (settings.invertButtonsToggle.getToggleState(), ! c.picture);
        EXPECT_EQ (settings.getSensitivitySliderValue(), 120);
        EXPECT_EQ (settings.isDailyCheckOn(), c.linear);
        EXPECT_EQ (settings.isHighestQualityOn(), c.velocity);
    }

    // Runs the message loop so any queued message from setValues would reach the log before the
    // check.
    runMessageLoop (30);
    EXPECT_TRUE (log.events.isEmpty()) << log.events.joinIntoString (", ");
}

TEST_F (SettingsDialogTest, PagesSwitchAndTheNextDialogOpensOnTheLastPage)
{
    // Names in page order, one per page button.
    const char* names[] = { "Sliders", "Graphics", "Processing", "Local Data", "Updates", "Help", "About" };

    {
        auto& settings = open();

        // With no gap between buttons, each one sits 23 below the one before and is 22 high.
        for (int i = 0; i < SettingsOverlay::numPages; ++i)
        {
            auto& button = settings.getPageButton (i);
            EXPECT_EQ (button.getButtonText(), names[i]);
            // Stacked without a gap: 15, 38, 61 ... at scale 1.
            EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (15, 15 + 23 * i, 100, 22)) << names[i];
        }

        // Visits every page once in a mixed order, so each switch starts from a different page.
        for (int page : { 4, 1, 6, 3, 0, 5, 2 })
        {
            click (settings.getPageButton (page));
            EXPECT_EQ (settings.getShownPage(), page);
            // Exactly one child: the page shown before has been taken out of the page area, not
            // just hidden behind the new one.
            ASSERT_EQ (settings.getPageArea().getNumChildComponents(), 1);
            EXPECT_EQ (settings.getPageArea().getChildComponent (0), &settings.getPage (page));

            // Only the button of the shown page is toggled on.
            for (int i = 0; i < SettingsOverlay::numPages; ++i)
                EXPECT_EQ (settings.getPageButton (i).getToggleState(), i == page) << "page " << page << " button " << i;
        }

        EXPECT_TRUE (log.events.isEmpty()) << "page buttons send no action";
        // Leaves the dialog on the Updates page, which closing should record.
        click (settings.getPageButton (SettingsOverlay::updatesPage));
    }

    editor.closeDialog();
    // The last page is a static value shared by every dialog in the process, not state of one
    // editor.
    EXPECT_EQ (SettingsOverlay::getLastSettingsPage(), (int) SettingsOverlay::updatesPage);

    // A dialog of another instance in the process opens there as well.
    edtest::EditorTestProcessor otherProcessor;
    edtest::TestEditor otherEditor (otherProcessor);
    otherEditor.openSettings();
    auto* other = dynamic_cast<SettingsOverlay*> (otherEditor.getDialogOverlay());
    ASSERT_NE (other, nullptr);
    EXPECT_EQ (other->getShownPage(), (int) SettingsOverlay::updatesPage);
    EXPECT_TRUE (other->getPageButton (SettingsOverlay::updatesPage).getToggleState());
    EXPECT_FALSE (other->getPageButton (0).getToggleState());
    // Switches back to the first page before closing, so later tests in the same process do not
    // start on the Updates page.
    other->showPage (0);
    otherEditor.closeDialog();
}

// Every figure in the rows follows the rule in the comment below; for example at 1.25 the marker's
// y is int (19.375) = 19, plus 4 × int (29.375) = 116, plus int (8.125) = 8, which gives 143, and
// its side is int (10.5 × 1.25) = 13.
TEST_F (SettingsDialogTest, SizeAndPageAreaFollowTheScale)
{
    struct Case { float scale; int width, height; juce::Rectangle<int> pageArea, marker; };

    // int (460.5 s) by int (360.5 s); page area (i(120.5), i(15.5), w - i(135.5), h - i(20.5));
    // the marker at (i(66.5), y + i(6.5)) where y = i(15.5) + 4 i(23.5) is the Updates button's.
    const Case cases[] = {
        { 1.0f,  460, 360, { 120, 15, 325, 340 }, { 66, 113, 10, 10 } },
        { 1.25f, 575, 450, { 150, 19, 406, 425 }, { 83, 143, 13, 13 } },
        { 1.5f,  690, 540, { 180, 23, 487, 510 }, { 99, 172, 15, 15 } },
    };

    // One dialog is rescaled through every row, so each layout is worked out again from the new
    // scale.
    auto& settings = open();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        // At 1.5 the page area's width is 690 − int (203.25) = 487 and its height 540 − int
        // (30.75) = 510.
        settings.setScale (c.scale);
        EXPECT_EQ (settings.getWidth(), c.width);
        EXPECT_EQ (settings.getHeight(), c.height);
        EXPECT_EQ (settings.getPageArea().getBounds(), c.pageArea);
        EXPECT_EQ (settings.getUpdateMarker().getBounds(), c.marker);

        // Each page fills the page area exactly, whichever page is shown.
        for (int i = 0; i < SettingsOverlay::numPages; ++i)
            EXPECT_EQ (settings.getPage (i).getBounds(), settings.getPageArea().getLocalBounds());
    }
}

TEST_F (SettingsDialogTest, PageLayoutAtScaleOne)
{
    auto& settings = open();
    using R = juce::Rectangle<int>;
    // The page area's size at scale 1, from the size test: 325 by 340.
    const int W = 325, H = 340;

    // Each page lays out in its own coordinates, so controls on different pages share y values
    // such as 34. The mouse picture is 325 / 2 + 30 = 192 wide, and the About text is 340 − 34 + 5
    // = 311 high.
    const std::pair<juce::Component*, R> expected[] = {
        { &settings.dragModeHeading, { 0, 0, W, 22 } },
        { &settings.velocityToggle, { 0, 34, 110, 22 } },
        { &settings.linearToggle, { 110, 34, 64, 22 } },
        { &settings.sensitivityHeading, { 0, 68, W, 22 } },
        { &settings.sensitivityBar, { 0, 102, 60, 18 } },
        { &settings.mouseHeading, { 0, 136, W, 22 } },
        { &settings.invertButtonsToggle, { 0, 170, W, 22 } },
        { &settings.mousePicture, { 0, 204, W / 2 + 30, 56 } },
        { &settings.scale100Toggle, { 0, 34, W, 22 } },
        { &settings.scale125Toggle, { 0, 62, W, 22 } },
        { &settings.scale150Toggle, { 0, 90, W, 22 } },
        { &settings.frameRateHeading, { 0, 134, W, 22 } },
        { &settings.frameRateBar, { 0, 168, 60, 22 } },
        { &settings.processingInfo, { 0, 34, W, 45 } },
        { &settings.highestQualityToggle, { 0, 89, W, 22 } },
        { &settings.updateStatusText, { 0, 34, W, 35 } },
        { &settings.checkUpdatesButton, { 0, 79, W, 22 } },
        { &settings.downloadButton, { 0, 103, W, 22 } },
        { &settings.lookupsHeading, { 0, 137, W, 22 } },
        { &settings.dailyCheckToggle, { 0, 161, W, 22 } },
        { &settings.manualButton, { 0, 34, W, 22 } },
        { &settings.tutorialButton, { 0, 58, W, 22 } },
        { &settings.bugReportButton, { 0, 92, W, 22 } },
        { &settings.supportButton, { 0, 116, W, 22 } },
        { &settings.logoButton, { 0, 0, 26, 25 } },
        { &settings.aboutTitle, { 32, 1, W - 84, 22 } },
        { &settings.websiteButton, { W - 84, 0, 26, 22 } },
        { &settings.facebookButton, { W - 56, 0, 26, 22 } },
        { &settings.twitterButton, { W - 28, 0, 26, 22 } },
        { &settings.aboutText, { 0, 34, W, H - 34 + 5 } },
    };

    // The message names the control and its parent, so a failure shows which page the bounds
    // belong to.
    for (const auto& [component, bounds] : expected)
        EXPECT_EQ (component->getBounds(), bounds) << component->getName() << " on page of "
                                                   << component->getParentComponent();
}

TEST_F (SettingsDialogTest, MousePictureCaptionsFollowItsState)
{
    auto& settings = open();
    // dontSendNotification sets the state without a click, showing that the captions follow the
    // state itself.
    settings.mousePicture.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (settings.mousePicture.getLeftCaption(), "Continuous");
    EXPECT_EQ (settings.mousePicture.getRightCaption(), "Stepped");
    settings.mousePicture.setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (settings.mousePicture.getLeftCaption(), "Stepped");
    EXPECT_EQ (settings.mousePicture.getRightCaption(), "Continuous");
}

TEST_F (SettingsDialogTest, ValueBarsResetOnDoubleClickValues)
{
    auto& settings = open();
    // A double click resets the sensitivity bar to 100 and the frame-rate bar to 25.
    EXPECT_EQ (settings.sensitivityBar.getDoubleClickReturnValue(), 100.0);
    EXPECT_EQ (settings.frameRateBar.getDoubleClickReturnValue(), 25.0);
    EXPECT_TRUE (settings.sensitivityBar.isDoubleClickReturnEnabled());
    EXPECT_EQ (settings.sensitivityBar.getMinimum(), 1.0);
    EXPECT_EQ (settings.sensitivityBar.getMaximum(), 200.0);
    EXPECT_EQ (settings.frameRateBar.getMaximum(), 100.0);
    // The bars show their values as text with units: "150%" for sensitivity and "25 FPS" for the
    // frame rate.
    EXPECT_EQ (settings.sensitivityBar.getTextFromValue (150.0), "150%");
    EXPECT_EQ (settings.frameRateBar.getTextFromValue (25.0), "25 FPS");
}

TEST_F (SettingsDialogTest, FrameRateBarStartsFromTheStoredRate)
{
    struct Case { const char* stored; double shown; };
    // A stored 250 is shown as the maximum 100; 0, -5 and "x" are all shown as 1; text after the
    // digits is ignored, so "12fps" is shown as 12.
    const Case cases[] = { { "40", 40.0 }, { "250", 100.0 }, { "0", 1.0 }, { "-5", 1.0 }, { "12fps", 12.0 }, { "x", 1.0 } };

    for (const auto& c : cases)
    {
        // The stored rate is changed before each dialog is built, so the bar must read it at
        // construction.
        processor.getHub().setConfigValue ("refreshRate", "fps", c.stored);
        // A dialog built directly and destroyed at the end of this statement, so each case reads
        // the rate anew.
        EXPECT_EQ (SettingsOverlay ("SETTINGS", {}, &processor.getHub(), &editor).frameRateBar.getValue(), c.shown)
            << c.stored;
    }
}

TEST_F (SettingsDialogTest, AWritableSettingsFolderShowsNoWarningAndKeepsNoProbe)
{
    // The folder must exist, or there would be no folder for the write test to check.
    profile.getDataFolder().createDirectory();
    // A probe file left behind as if an earlier write test had been cut short.
    const auto probe = profile.getFile (".tmp");
    ASSERT_TRUE (probe.replaceWithText ("left by a crash"));

    // Opening the dialog runs the folder's write test, which must remove the leftover probe and
    // raise no warning.
    open();
    EXPECT_TRUE (warnings.isEmpty()) << warnings.joinIntoString ("\n");
    EXPECT_FALSE (probe.exists());
}

TEST_F (SettingsDialogTest, AnUnwritableSettingsFolderWarnsOnceAndTheDialogStillWorks)
{
    // Makes the settings folder unwritable before the dialog opens, so its write test fails.
    profile.blockDataFolder();

    auto& settings = open();
    // One failing write test gives exactly one warning, not one per page or control.
    ASSERT_EQ (warnings.size(), 1);
    EXPECT_EQ (warnings[0], "Can't get write access to config directory: " + profile.getDataFolder().getFullPathName()
                                + "\nPlease verify the access rights for your computer user.|"
                                + profile.getDataFolder().getFullPathName());

    // The warning does not disable the dialog; a control still sends its action and the editor
    // still applies it.
    click (settings.highestQualityToggle);
    EXPECT_EQ (log.events, juce::StringArray ("action:changeSettings_useHighestQualityRendering"));
    EXPECT_TRUE (processor.isAlwaysHighestQuality());
}

TEST_F (SettingsDialogTest, UpdatesPageCheckButtonAndStatus)
{
    auto& hub = processor.getHub();
    hub.setConfigValue ("last_update_check", "version", "1.0.4");
    // Last checked 90 minutes ago; 1.5 hours is shown as "1 hour(s)", so only whole hours count.
    hub.setConfigValue ("last_update_check", "time", juce::String (juce::Time::currentTimeMillis() - 90 * 60 * 1000));

    auto& settings = open();
    EXPECT_EQ (settings.updateStatusText.getText(), "Product is up to date.\nSearched for updates 1 hour(s) ago.");
    EXPECT_TRUE (settings.checkUpdatesButton.isEnabled());
    EXPECT_FALSE (settings.downloadButton.isEnabled());
    EXPECT_FALSE (settings.getUpdateMarker().isVisible());

    // The listener takes the connection and never answers, so the status stays at "Searching...".
    click (settings.checkUpdatesButton);
    EXPECT_EQ (settings.updateStatusText.getText(), "Searching...");
    EXPECT_EQ (log.events, juce::StringArray ("action:infoOverlay_checkForUpdate"));

    // An error text is shown after a fixed prefix, and the download button is offered once the
    // check has failed.
    settings.setUpdateStatus ("http error status: 503");
    EXPECT_EQ (settings.updateStatusText.getText(), "Can't check update, http error status: 503\n");
    EXPECT_TRUE (settings.downloadButton.isEnabled());

    // An update the editor knows of: the marker beside "Updates" and the download offered.
    hub.setConfigValue ("last_update_check", "version", "2.0.0");
    // Replaces the dialog's own test for an update, so the marker and status below show a known
    // update without any network check.
    settings.updateAvailabilityQuery = [] { return true; };
    // The marker is worked out again only when asked; changing the query alone does not show it.
    settings.refreshUpdateMarker();
    // An empty status asks for the standard text, which names the version stored under
    // last_update_check.
    settings.setUpdateStatus ({});
    EXPECT_TRUE (settings.getUpdateMarker().isVisible());
    EXPECT_EQ (settings.updateStatusText.getText(), "A product update is available!\nPlease download version 2.0.0");
    EXPECT_TRUE (settings.downloadButton.isEnabled());
}

TEST_F (SettingsDialogTest, LinksOpenThroughTheLauncherAndTheTutorialOpensNothing)
{
    auto& settings = open();

    // Each link button with the address it must hand to the launcher; the download and website
    // buttons lead to the same page.
    const std::pair<juce::Button*, juce::String> links[] = {
        { &settings.downloadButton, VantrelLabsEditor::getProductPageUrl().toString (true) },
        { &settings.websiteButton, VantrelLabsEditor::getProductPageUrl().toString (true) },
        { &settings.manualButton, SettingsOverlay::getManualUrl().toString (true) },
        { &settings.bugReportButton, SettingsOverlay::getBugReportUrl().toString (true) },
        { &settings.supportButton, SettingsOverlay::getSupportMailUrl().toString (true) },
        { &settings.facebookButton, SettingsOverlay::getFacebookUrl().toString (true) },
        { &settings.twitterButton, SettingsOverlay::getTwitterUrl().toString (true) },
    };

    for (const auto& [button, address] : links)
    {
        // Cleared per button, so each comparison sees only the one address this click opened.
        opened.clear();
        // The download button starts disabled when no update is known, so it is enabled before
        // every click.
        settings.downloadButton.setEnabled (true);
        click (*button);
        // Exactly one address per click: a second open, or none, fails.
        EXPECT_EQ (opened, juce::StringArray (address)) << button->getButtonText();
        EXPECT_TRUE (UrlLauncher::isSafeAddress (address)) << address;
    }

    EXPECT_TRUE (SettingsOverlay::getManualUrl().toString (true).endsWith ("/kavor-xq-manual/"));
    EXPECT_TRUE (SettingsOverlay::getBugReportUrl().toString (true).endsWith ("/fill-a-bug-report/"));
    EXPECT_TRUE (VantrelLabsEditor::getProductPageUrl().toString (true).endsWith ("/vnl-kavor-xq/"));

    opened.clear();
    // The tutorial and logo buttons open no address; each click waits the full limit because
    // nothing arrives in the log.
    click (settings.tutorialButton);
    click (settings.logoButton);
    EXPECT_TRUE (opened.isEmpty()) << opened.joinIntoString (", ");
    // Link buttons send no action to the editor, only an address to the launcher.
    EXPECT_TRUE (log.events.isEmpty()) << "links send no action";
}

TEST_F (SettingsDialogTest, SupportMailSubjectIsEscapedAndDecodesToTheProductName)
{
    // toString(true) keeps the query, so the subject parameter is part of the checked text.
    const auto address = SettingsOverlay::getSupportMailUrl().toString (true);
    EXPECT_TRUE (address.startsWith ("mailto:")) << address;
    // Spaces in the subject are escaped as %20.
    EXPECT_TRUE (address.contains ("?subject=Technical%20support%20for%20VNL%20Kavor%20XQ")) << address;
    // Removing the escapes from everything after "subject=" gives back the plain subject line.
    EXPECT_EQ (juce::URL::removeEscapeChars (address.fromFirstOccurrenceOf ("subject=", false, false)),
               "Technical support for VNL Kavor XQ");
}

TEST_F (SettingsDialogTest, AboutPageNamesTheProductVersionAndFormat)
{
    // The wrapper type is taken when the processor is built, so it is set just before this one and
    // reset just after, leaving processors built later in the process unaffected.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    edtest::EditorTestProcessor vst3;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    edtest::TestEditor vst3Editor (vst3);
    vst3Editor.openSettings();
    auto* settings = dynamic_cast<SettingsOverlay*> (vst3Editor.getDialogOverlay());
    ASSERT_NE (settings, nullptr);

    EXPECT_EQ (settings->aboutTitle.getText(), "VNL Kavor XQ");
    // The About text is split into lines: the first holds the version and the third the format.
    const auto lines = juce::StringArray::fromLines (settings->aboutText.getText());
    EXPECT_EQ (lines[0], "Version: " + juce::String (JucePlugin_VersionString));
    EXPECT_EQ (lines[2], "Format:  VST3 64bit");
    // Closes this editor's dialog here, since the fixture's destructor closes only its own
    // editor's dialog.
    vst3Editor.closeDialog();
}

TEST_F (SettingsDialogTest, TheSettingsButtonOpensTheDialogInPlaceOfAnyOther)
{
    // Another dialog is already open when the button is clicked.
    editor.showOverlay (std::make_unique<dlgtest::TestDialogOverlay>());
    click (editor.getSettingsButton());
    // Waits until the editor's overlay is the settings dialog, since the settings button does not
    // log an event for click to wait on.
    runMessageLoopUntil ([this] { return dynamic_cast<SettingsOverlay*> (editor.getDialogOverlay()) != nullptr; }, 300);

    auto* settings = dynamic_cast<SettingsOverlay*> (editor.getDialogOverlay());
    ASSERT_NE (settings, nullptr);
    EXPECT_EQ (settings->getTitle(), "SETTINGS");
    // The dialog is wired to this processor's hub and to this editor.
    EXPECT_EQ (settings->getHub(), &processor.getHub());
    EXPECT_EQ (settings->getEditor(), &editor);

    // The Local Data page comes with its content, at the dialog's scale.
    auto* localData = dynamic_cast<LocalDataPage*> (settings->getLocalDataPageContent());
    ASSERT_NE (localData, nullptr);
    EXPECT_FALSE (localData->getBounds().isEmpty());
}

TEST_F (SettingsDialogTest, DoubleClickOnAValueBarResetsItAndWritesTheReset)
{
    auto& settings = open();
    // Both bars are first moved away from their reset values, so a double click is a real change.
    dragTo (settings.sensitivityBar, 150.0);
    dragTo (settings.frameRateBar, 60.0);
    log.events.clear();

    // mouseDoubleClick is called directly with a synthetic event five units inside each bar.
    for (auto* bar : { &settings.sensitivityBar, &settings.frameRateBar })
        bar->mouseDoubleClick (dlgtest::mouseAt (*bar, 5.0f, 5.0f));

    // Waits until both resets have reported, since each bar sends its own action.
    runMessageLoopUntil ([this] { return log.events.size() >= 2; }, 300);
    // The actions arrive in the order the bars were double-clicked.
    EXPECT_EQ (log.events, juce::StringArray ({ "action:changeSettings_mouseSensitivity", "action:changeSettings_framerate" }));
    EXPECT_EQ (preference (GlobalParamList::mouseSensitivity), 100.0);
    EXPECT_EQ (config ("refreshRate", "fps"), "25");
    // The reset value 25 is above the clock's floor of 5, so the clock takes it unchanged.
    EXPECT_EQ (editor.getFrameRate(), 25u);
}
