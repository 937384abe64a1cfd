// The settings dialog's local data page: what each button asks, does and tells (through recording
// prompts, so nothing blocks), its layout at the three scales, and snapshots of it in a dialog.

#include "DialogTestSupport.h"

#include "framework/editor/lookandfeel/LookTestSupport.h"
#include "framework/editor/overlays/LocalDataTestSupport.h"
#include "framework/editor/lookandfeel/IconFont.h"
#include "framework/editor/overlays/LocalDataPage.h"
#include "framework/editor/overlays/SettingsFolderAccess.h"
#include "framework/editor/overlays/SettingsOverlay.h"
#include "framework/editor/overlays/VNLDialog.h"
#include "framework/processor/ConfigTestProfile.h"

#include <deque>

using Notice = LocalDataPage::Notice;

namespace
{
    // Reference images for both snapshot tests are looked up in this folder, which is fixed at
    // build time by VNL_DIALOG_SNAPSHOT_DIR.
    const juce::File snapshotFolder { VNL_DIALOG_SNAPSHOT_DIR };

    /** What the page asked and told; file choices and answers given as the test set them up.
        A question without a prepared answer waits in pendingAnswer. */
    struct PromptLog
    {
        // Every chooser request is kept in order, so a test can count how often a chooser opened.
        // A cancelled import still adds one.
        std::vector<LocalDataPage::FileRequest> requests;
        std::vector<LocalDataPage::Question> questions;
        std::vector<Notice> notices;
        // This runs parallel to notices: the same index holds the component the notice was shown
        // over, or nullptr when the page passed none.
        std::vector<juce::Component*> noticeOwners;
        // Every chooseFile callback is handed this file. A default-constructed juce::File plays
        // the part of a cancelled chooser.
        juce::File fileToChoose;
        // Answers are used front to back, one per question, which is why a deque with pop_front is
        // used.
        std::deque<bool> answers;
        std::function<void (bool)> pendingAnswer;
    };

    // Answers the page at once from the shared log instead of opening windows, so a click runs to
    // its end inside the message loop without waiting for a user.
    class RecordingPrompts : public LocalDataPage::Prompts
    {
    public:
        // The log is shared with the test, so the test can still read and refill it while the page
        // owns these prompts, and after the page is gone.
        explicit RecordingPrompts (std::shared_ptr<PromptLog> logToUse) : log (std::move (logToUse)) {}

        // The request is recorded and the callback runs straight away with the prepared file, so
        // the page carries on within the same call.
        void chooseFile (const LocalDataPage::FileRequest& request, juce::Component*,
                         std::function<void (const juce::File&)> onChosen) override
        {
            log->requests.push_back (request);
            onChosen (log->fileToChoose);
        }

        void ask (const LocalDataPage::Question& question, juce::Component*, std::function<void (bool)> onAnswer) override
        {
            log->questions.push_back (question);

            // With no prepared answer the callback is parked and the operation stops there until
            // the test calls pendingAnswer itself.
            if (log->answers.empty())
            {
                log->pendingAnswer = std::move (onAnswer);
                return;
            }

            // For example, with answers {true, false} the first question gets true and the second
            // gets false.
            const auto answer = log->answers.front();
            log->answers.pop_front();
            onAnswer (answer);
        }

        // A notice needs no reply, so telling only records it and the component it was shown over.
        void tell (const Notice& notice, juce::Component* overComponent) override
        {
            log->notices.push_back (notice);
            log->noticeOwners.push_back (overComponent);
        }

    private:
        std::shared_ptr<PromptLog> log;
    };

    /** The settings dialog's frame around the page: its size and page area at the scale. */
    class PageHost : public WindowOverlay
    {
    public:
        // The page is added as a child, and the host starts at scale 1, so size and layout exist
        // before any test sets a scale.
        explicit PageHost (std::unique_ptr<LocalDataManager> manager)
            : WindowOverlay ("SETTINGS"), page (std::move (manager))
        {
            addAndMakeVisible (page);
            setScale (1.0f);
        }

        void setScale (float s) override
        {
            WindowOverlay::setScale (s);
            page.setScale (s);
            // The sizes are truncated after scaling. At 1.0 this gives 460×360, and at 1.5 it
            // gives 690×540 (690.75 and 540.75 cut down).
            setSize ((int) (460.5f * s), (int) (360.5f * s));
        }

        void resized() override
        {
            WindowOverlay::resized();
            // The page sits 120 in from the left and 15 from the top, and is 135 narrower and 20
            // shorter than the host. At scale 1 the layout test expects a page width of 325.
            page.setBounds (scaled (120), scaled (15), getWidth() - scaled (135), getHeight() - scaled (20));
        }

        LocalDataPage page;
    };

    // Each test gets a fresh temporary root with the page's data under "appdata", and recording
    // prompts installed on the page.
    class LocalDataPageTest : public ::testing::Test
    {
    protected:
        LocalDataPageTest()
        {
            // Packages and export targets go here, apart from the data folder the page imports
            // into, exports from or deletes.
            outside.createDirectory();
            host.page.setPrompts (std::make_unique<RecordingPrompts> (log));
        }

        // The click is delivered through the message queue, so the loop must run before the test
        // checks for prompts or file changes.
        void click (juce::Button& button)
        {
            button.triggerClick();
            dlgtest::runMessageLoop (30);
        }

        // The test asks the manager for the live folder instead of assuming its path under
        // appdata.
        juce::File live() const   { return host.page.getManager().getLiveFolder(); }

        // Members initialise in declaration order: root must exist before outside and host use
        // root.folder, and page binds to host.page after host is built.
        ldtest::TemporaryRoot root;
        juce::File outside = root.folder.getChildFile ("outside");
        std::shared_ptr<PromptLog> log = std::make_shared<PromptLog>();
        PageHost host { std::make_unique<LocalDataManager> (root.folder.getChildFile ("appdata")) };
        LocalDataPage& page = host.page;
    };

    // Comparing the whole list of titles makes a failed assertion show any extra or missing
    // notice, not just the first.
    std::vector<juce::String> titlesOf (const std::vector<Notice>& notices)
    {
        std::vector<juce::String> titles;

        for (const auto& notice : notices)
            titles.push_back (notice.title);

        return titles;
    }
}

TEST_F (LocalDataPageTest, ImportAsksForAPackageAndTellsTheOutcomeOverTheDialog)
{
    // Existing data is written first so the import has something to replace. The check at the end
    // shows the package content won.
    ldtest::writeLiveData (live(), "previous");
    log->fileToChoose = ldtest::writeFile (outside.getChildFile ("package.zip"),
                                           ldtest::makePackage ({ { "global.conf", "imported" } }));

    click (page.importButton);

    ASSERT_EQ (log->requests.size(), 1u);
    EXPECT_EQ (log->requests[0].title, "Select local data package to be imported");
    EXPECT_FALSE (log->requests[0].forSaving);
    ASSERT_EQ (titlesOf (log->notices), std::vector<juce::String> { "Local data import complete" });
    EXPECT_EQ (log->notices[0].buttonText, "Ok");
    // The notice is shown over the host that frames the page, not over the page itself.
    EXPECT_EQ (log->noticeOwners[0], &host);
    EXPECT_EQ (live().getChildFile ("global.conf").loadFileAsString(), "imported");

    // Cancelling the chooser ends the operation without a word.
    log->fileToChoose = juce::File();
    click (page.importButton);
    EXPECT_EQ (log->requests.size(), 2u);
    EXPECT_EQ (log->notices.size(), 1u);
}

TEST_F (LocalDataPageTest, ExportNeedsLocalDataThenAsksWhereToSave)
{
    // With no live data the export stops before any chooser opens and only tells why.
    click (page.exportButton);

    EXPECT_TRUE (log->requests.empty());
    ASSERT_EQ (titlesOf (log->notices), std::vector<juce::String> { "Can't find local data" });
    EXPECT_EQ (log->notices[0].text, "Error: Invalid local data structure.");

    ldtest::writeLiveData (live(), "mine");
    log->fileToChoose = outside.getChildFile ("export.zip");
    click (page.exportButton);

    ASSERT_EQ (log->requests.size(), 1u);
    EXPECT_EQ (log->requests[0].title, "File to be exported");
    EXPECT_TRUE (log->requests[0].forSaving);
    EXPECT_EQ (log->notices.back().title, "Local data export complete");
    EXPECT_EQ (log->notices.back().text, "The local data package has been exported.");
    // Three entries: the marker, the configuration and the preset that writeLiveData writes.
    EXPECT_EQ (juce::ZipFile (log->fileToChoose).getNumEntries(), 3);
}

TEST_F (LocalDataPageTest, FailuresAreNeverToldAsComplete)
{
    ldtest::writeLiveData (live(), "mine");

    // Holding the button by reference lets one loop drive both import and export cases.
    struct Case
    {
        const char* what;
        juce::Button& button;
        juce::File file;
        const char* title;
    };

    // The cases cover a zip without the marker file, a zip with an entry that climbs out through
    // "../", and an export into a folder that does not exist.
    const std::vector<Case> cases {
        { "no marker", page.importButton,
          ldtest::writeFile (outside.getChildFile ("foreign.zip"), ldtest::makePackage ({ { "x.conf", "x" } })),
          "Invalid local data package" },
        { "an entry climbing out", page.importButton,
          ldtest::writeFile (outside.getChildFile ("hostile.zip"),
                             ldtest::makePackage ({ { "global.conf", "x" }, { "../escaped.conf", "x" } })),
          "Invalid local data package" },
        { "an export into a missing folder", page.exportButton, outside.getChildFile ("missing/export.zip"),
          "Local data export failed" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Notices are cleared each round so the assertion sees only this case's single notice.
        log->notices.clear();
        log->fileToChoose = c.file;

        click (c.button);

        ASSERT_EQ (titlesOf (log->notices), std::vector<juce::String> { c.title });
    }

    // The texts are checked on describe directly. The loop then checks that none of the six
    // failure results has a title containing "complete" in any letter case, and prints the failing
    // value as an int.
    EXPECT_EQ (LocalDataPage::describe (LocalDataManager::ImportResult::invalidPackage).text,
               "The file doesn't appear to be a valid local data package. Only packages created via the export "
               "function can be imported.");
    EXPECT_EQ (LocalDataPage::describe (LocalDataManager::ImportResult::unzipFailed).title, "Opening file failed");
    EXPECT_EQ (LocalDataPage::describe (LocalDataManager::ImportResult::unzipFailed).text, "Failed to unzip the provided file.");

    for (auto failure : { LocalDataManager::ImportResult::invalidPackage, LocalDataManager::ImportResult::unzipFailed,
                          LocalDataManager::ImportResult::unsafeEntry, LocalDataManager::ImportResult::tooLarge,
                          LocalDataManager::ImportResult::backupFailed, LocalDataManager::ImportResult::replaceFailed })
        EXPECT_FALSE (LocalDataPage::describe (failure).title.containsIgnoreCase ("complete")) << (int) failure;

    EXPECT_EQ (LocalDataPage::describeDeletion (false).title, "Local data not deleted");
}

TEST_F (LocalDataPageTest, DeletionNeedsTwoConfirmations)
{
    struct Case
    {
        std::deque<bool> answers;
        size_t questionsAsked;
        bool deleted;
    };

    // Declining at once asks one question; confirming then declining asks two; only two
    // confirmations delete the folder and give a notice.
    for (const auto& c : { Case { { false }, 1, false }, Case { { true, false }, 2, false }, Case { { true, true }, 2, true } })
    {
        // The trace label is the answer count × 10 plus deleted, so the three cases show as 10, 20
        // and 21.
        SCOPED_TRACE (c.answers.size() * 10 + (size_t) c.deleted);
        // Data is rewritten each round because the last case removes it, and every case needs a
        // folder to delete.
        ldtest::writeLiveData (live(), "mine");
        log->questions.clear();
        log->notices.clear();
        log->answers = c.answers;

        click (page.deleteDataButton);

        EXPECT_EQ (log->questions.size(), c.questionsAsked);
        EXPECT_EQ (live().exists(), ! c.deleted);
        EXPECT_EQ (log->notices.size(), c.deleted ? 1u : 0u);
    }

    // Questions and notices are cleared each round, so what remains here comes only from the last
    // case, which asked both questions and deleted.
    ASSERT_EQ (log->notices.size(), 1u);
    EXPECT_EQ (log->notices[0].title, "Local data deleted");
    EXPECT_EQ (log->notices[0].text, "Local data has been deleted.");
    // The deletion notice has no button text and no owner component, unlike the import notice.
    EXPECT_TRUE (log->notices[0].buttonText.isEmpty());
    EXPECT_EQ (log->noticeOwners[0], nullptr);

    const auto& first = log->questions[0];
    EXPECT_EQ (first.title, "Deletion of local data");
    // The first question names the current logon name in quotes before asking to proceed.
    EXPECT_TRUE (first.text.endsWith ("\"" + juce::SystemStats::getLogonName() + "\".\n\nDo you really want to proceed?"));
    EXPECT_EQ (first.confirmText, "Yes");
    EXPECT_EQ (first.cancelText, "Cancel");

    const auto& second = log->questions[1];
    EXPECT_EQ (second.title, "Confirm deletion of local data");
    EXPECT_EQ (second.text, "You are absolutely sure?");
    EXPECT_EQ (second.confirmText, "Yes, totally!");
    EXPECT_EQ (second.cancelText, "Cancel");
}

TEST_F (LocalDataPageTest, AnAnswerArrivingAfterThePageIsGoneIsDropped)
{
    ldtest::writeLiveData (live(), "mine");
    // A second page over the same appdata folder, so destroying it leaves the fixture's page
    // intact.
    auto other = std::make_unique<LocalDataPage> (std::make_unique<LocalDataManager> (root.folder.getChildFile ("appdata")));
    other->setPrompts (std::make_unique<RecordingPrompts> (log));

    other->deleteDataButton.triggerClick();
    dlgtest::runMessageLoop (30);
    ASSERT_NE (log->pendingAnswer, nullptr);
    other.reset();

    // Were the callback still live, it would ask the second question, which the queued true would
    // answer at once, and deletion would follow. One question and a surviving folder show the late
    // answer did nothing.
    log->answers = { true };
    log->pendingAnswer (true);

    EXPECT_EQ (log->questions.size(), 1u);
    EXPECT_TRUE (live().exists());
}

TEST_F (LocalDataPageTest, TheFolderButtonOpensTheFolderOnlyWhenItExists)
{
    juce::Array<juce::File> opened;
    // The injected opener records each folder instead of opening it, and returns true.
    page.setFolderOpener ([&opened] (const juce::File& folder) { opened.add (folder); return true; });

    // Clicking before the live folder exists must open nothing.
    click (page.viewFolderButton);
    EXPECT_TRUE (opened.isEmpty());

    live().createDirectory();
    click (page.viewFolderButton);
    EXPECT_EQ (opened, juce::Array<juce::File> { live() });
}

TEST_F (LocalDataPageTest, ControlsTextsAndOrder)
{
    // getChildComponent follows the order children were added, so this list fixes both the set of
    // children and their order.
    const std::vector<juce::Component*> order { &page.managementHeading, &page.description, &page.importHeading,
                                                &page.importText, &page.exportHeading, &page.exportText,
                                                &page.importButton, &page.exportButton, &page.deleteDataButton,
                                                &page.viewFolderButton };
    // An exact count means no child beyond these ten.
    ASSERT_EQ (page.getNumChildComponents(), (int) order.size());

    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ (page.getChildComponent ((int) i), order[i]) << i;

    EXPECT_EQ (page.managementHeading.getText(), "Local Data Management");
    EXPECT_EQ (page.importHeading.getText(), "Local Data Import");
    EXPECT_EQ (page.exportHeading.getText(), "Local Data Export");
    EXPECT_TRUE (page.description.getText().endsWith ("\n\nImportant: These operations affect *all* VNL plugins, not just VNL Kavor XQ"));
    EXPECT_EQ (page.importText.getText(),
               "Imports a zipped local data package. This operation overwrites any previously present local data.");
    EXPECT_EQ (page.importButton.getButtonText(), "Import Zip");
    EXPECT_EQ (page.exportButton.getButtonText(), "Export Zip");
    // The delete and folder buttons carry one character each at these code points, not words;
    // their tooltips carry the text.
    EXPECT_EQ (page.deleteDataButton.getButtonText(), juce::String::charToString ((juce::juce_wchar) 0xf1f8));
    EXPECT_EQ (page.viewFolderButton.getButtonText(), juce::String::charToString ((juce::juce_wchar) 0xf07c));
    EXPECT_EQ (page.viewFolderButton.getTooltip(), "View the local data directory in Finder/Explorer.");
    EXPECT_TRUE (page.deleteDataButton.getTooltip().isNotEmpty());

    // All three text blocks must be read-only, multi-line and without a caret.
    for (auto* text : { &page.description, &page.importText, &page.exportText })
    {
        EXPECT_TRUE (text->isReadOnly());
        EXPECT_TRUE (text->isMultiLine());
        EXPECT_FALSE (text->isCaretVisible());
    }
}

TEST_F (LocalDataPageTest, LayoutFollowsTheScale)
{
    for (auto s : dlgtest::scales)
    {
        SCOPED_TRACE (s);
        host.setScale (s);

        // i floors k × s. For example, at 1.5: w = 690 − 203 = 487. At 1.0: f = 34, yE = 34 + 98 =
        // 132, yX = 132 + 24 + 35 = 191, and yI = 191 + 34 = 225.
        const auto i = [s] (double k) { return (int) std::floor (k * (double) s); };
        const auto w = (int) std::floor (460.5 * s) - i (135.5);
        const auto f = i (34.5);
        const auto yE = f + i (98.5);
        const auto yX = yE + i (24.5) + i (35.5);
        const auto yI = yX + f;
        ASSERT_EQ (page.getWidth(), w);

        // The export section sits above the import section. The delete and folder buttons share
        // the top heading row at its right end.
        const std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> expected {
            { &page.managementHeading, { 0, 0, w, i (22.5) } },
            { &page.deleteDataButton, { w - i (56.5), 0, i (26.5), i (22.5) } },
            { &page.viewFolderButton, { w - i (28.5), 0, i (26.5), i (22.5) } },
            { &page.description, { 0, f, w, i (85.5) } },
            { &page.exportHeading, { 0, yE, i (240.5), i (22.5) } },
            { &page.exportText, { 0, yE + i (24.5), w, i (30.5) } },
            { &page.exportButton, { 0, yX, w - i (100.5), i (22.5) } },
            { &page.importHeading, { 0, yI, w, i (22.5) } },
            { &page.importText, { 0, yI + i (24.5), w, i (30.5) } },
            { &page.importButton, { 0, yI + i (24.5) + i (35.5), w, i (22.5) } },
        };

        // On a mismatch the message shows the component's name and its actual bounds.
        for (const auto& [component, bounds] : expected)
            EXPECT_EQ (component->getBounds(), bounds) << component->getName() << " " << component->getBounds().toString();

        EXPECT_FLOAT_EQ (page.description.getFont().getHeight(), 14.0f * s);
        // At every scale the import button, the lowest control, must end within the page height.
        EXPECT_LE (page.importButton.getBottom(), page.getHeight()) << "the last row fits the page";
    }

    // The values at scale 1.0, as written down for the page.
    host.setScale (1.0f);
    // These fixed numbers repeat the formula's results at 1.0, so an error made the same way in
    // the formula and in the layout still fails.
    EXPECT_EQ (page.getWidth(), 325);
    EXPECT_EQ (page.description.getY(), 34);
    EXPECT_EQ (page.exportHeading.getY(), 132);
    EXPECT_EQ (page.exportText.getY(), 156);
    EXPECT_EQ (page.exportButton.getY(), 191);
    EXPECT_EQ (page.importHeading.getY(), 225);
    EXPECT_EQ (page.importText.getY(), 249);
    EXPECT_EQ (page.importButton.getY(), 284);
}

TEST_F (LocalDataPageTest, SnapshotsAtTheThreeScales)
{
    for (auto s : dlgtest::scales)
    {
        host.setScale (s);
        // The snapshot is clipped to the host's bounds at scale factor 1, so its pixel size equals
        // the host's size at the current scale.
        const auto image = host.createComponentSnapshot (host.getLocalBounds(), true, 1.0f);
        LookTestSupport::checkSnapshot (image, host.getWidth(), host.getHeight(), snapshotFolder,
                                        "local_data_page_" + LookTestSupport::scaleName (s));

        // Every text fits its box: none needs more lines than its height holds.
        for (auto* text : { &page.description, &page.importText, &page.exportText })
            EXPECT_LE (text->getTextHeight(), text->getHeight()) << text->getText() << " at " << s;
    }
}

TEST (LocalDataPageInSettings, FillsThePageFollowsTheScaleAndTellsOverTheDialog)
{
    ConfigTestProfile profile;
    // A handler that does nothing stands in for the settings-folder warning while this test runs.
    SettingsFolderAccess::ScopedWarnerForTests noWarning ([] (const juce::MessageBoxOptions&, const juce::File&) {});
    edtest::EditorTestProcessor processor;
    ldtest::TemporaryRoot root;
    auto log = std::make_shared<PromptLog>();

    // Overlays draw with this look and feel, and its scale field is set each round. It is reset to
    // nullptr at the end, before editorLook is destroyed.
    LookAndFeelOverlay editorLook;
    juce::LookAndFeel::setDefaultLookAndFeel (&editorLook);

    for (auto scale : dlgtest::scales)
    {
        SCOPED_TRACE (scale);
        editorLook.scale = scale;

        auto* settings = new SettingsOverlay ("SETTINGS", juce::AudioProcessor::wrapperType_VST3, &processor.getHub(), nullptr);
        // The page's data folder is the empty root, so no live data exists and the export below
        // can only fail.
        auto page = std::make_unique<LocalDataPage> (std::make_unique<LocalDataManager> (root.folder));
        // A raw pointer is kept before the page is moved into the settings overlay, so the test
        // can still reach it.
        auto* shown = page.get();
        shown->setPrompts (std::make_unique<RecordingPrompts> (log));
        settings->setLocalDataPage (std::move (page));
        settings->setValues (1, 100, 0, true, scale, 512, 44100.0, false);
        settings->showPage (SettingsOverlay::localDataPage);

        VNLDialog dialog ("SETTINGS", settings, scale);
        settings->setScale (scale);
        dialog.setScale (scale);

        // The page must fill exactly the area the settings overlay gives its local data page.
        EXPECT_EQ (shown->getBounds(), settings->getPage (SettingsOverlay::localDataPage).getLocalBounds());
        EXPECT_EQ (shown->getScale(), scale);
        // This is the same width as in the fixture, with float truncation. At 1.5 it is 690 − 203
        // = 487.
        EXPECT_EQ (shown->getWidth(), (int) (460.5f * scale) - (int) (135.5f * scale));
        EXPECT_LE (shown->importButton.getBottom(), shown->getHeight());

        const auto image = dialog.createComponentSnapshot (dialog.getLocalBounds(), true, 1.0f);
        LookTestSupport::checkSnapshot (image, dialog.getWidth(), dialog.getHeight(), snapshotFolder,
                                        "settings_localdata_page_" + LookTestSupport::scaleName (scale));

        // Without local data an export only tells so, over the settings dialog.
        log->noticeOwners.clear();
        shown->exportButton.triggerClick();
        dlgtest::runMessageLoop (30);
        ASSERT_EQ (log->noticeOwners.size(), 1u);
        // Inside the settings dialog, the notice is shown over the settings overlay.
        EXPECT_EQ (log->noticeOwners[0], settings);
    }

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
