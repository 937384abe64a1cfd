/*
 * Connects the settings dialog's local-data page to LocalDataManager. The constructor builds and
 * styles the headings, read-only texts and four buttons, and resized lays them out from the scale.
 * A click starts an import, export, deletion or folder view. Each goes through Prompts, a file
 * chooser or questions answered later in callbacks, so every callback holds a SafePointer and
 * gives up once the page is gone. The manager's results are turned into Notice texts by the static
 * describe functions and shown through Prompts::tell. AsyncPrompts is the default Prompts, built
 * on JUCE's asynchronous FileChooser and AlertWindow.
 */
#include "framework/editor/overlays/LocalDataPage.h"

#include "framework/editor/lookandfeel/IconFont.h"
#include "framework/editor/lookandfeel/SharedFonts.h"
#include "framework/editor/overlays/WindowOverlay.h"
#include "framework/processor/VantrelLabsAudioProcessor.h"

// Passed in the FileRequest of startImport and startExport; public so the titles can be matched
// from outside the page.
const juce::String LocalDataPage::importChooserTitle ("Select local data package to be imported");
const juce::String LocalDataPage::exportChooserTitle ("File to be exported");

namespace
{
    using ImportResult = LocalDataManager::ImportResult;
    using ExportResult = LocalDataManager::ExportResult;

    // Button text of every import and export notice; deletion notices leave it empty, so tell
    // falls back to TRANS ("OK").
    const juce::String okButton ("Ok");

    // Holds only the latest file chooser; message boxes are handed over to showAsync with just a
    // callback.
    class AsyncPrompts : public LocalDataPage::Prompts
    {
    public:
        // overComponent is not used here, so the chooser is not placed over the dialog.
        void chooseFile (const LocalDataPage::FileRequest& request, juce::Component*,
                         std::function<void (const juce::File&)> onChosen) override
        {
            // The chooser must live until it answers; a newer one replaces (and closes) it.
            chooser = std::make_unique<juce::FileChooser> (request.title,
                                                           juce::File::getSpecialLocation (juce::File::userDesktopDirectory),
                                                           "*.zip");
            // A save chooser adds warnAboutOverwriting, so the user confirms replacing an existing
            // zip before exportPackage replaces it.
            const auto flags = request.forSaving
                                   ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                         | juce::FileBrowserComponent::warnAboutOverwriting
                                   : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;

            // A cancelled chooser yields a default File, which chooseFileAndRun treats as "do
            // nothing"; onChosen is captured by value, so the callback does not depend on request.
            chooser->launchAsync (flags, [onChosen] (const juce::FileChooser& done) { onChosen (done.getResult()); });
        }

        void ask (const LocalDataPage::Question& question, juce::Component* overComponent,
                  std::function<void (bool)> onAnswer) override
        {
            // withAssociatedComponent places the box over overComponent; a null one leaves it
            // free.
            juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                              .withIconType (juce::MessageBoxIconType::QuestionIcon)
                                              .withTitle (question.title)
                                              .withMessage (question.text)
                                              .withButton (question.confirmText)
                                              .withButton (question.cancelText)
                                              .withAssociatedComponent (overComponent),
                                          // Two buttons: the first answers 1, the second 0.
                                          [onAnswer] (int button) { onAnswer (button == 1); });
        }

        // No callback: nothing waits for the notice to be closed. Placement comes only from
        // overComponent, which callers pass as the dialog or null.
        void tell (const LocalDataPage::Notice& notice, juce::Component* overComponent) override
        {
            juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                              .withIconType (juce::MessageBoxIconType::NoIcon)
                                              .withTitle (notice.title)
                                              .withMessage (notice.text)
                                              .withButton (notice.buttonText.isNotEmpty() ? notice.buttonText : TRANS ("OK"))
                                              .withAssociatedComponent (overComponent),
                                          nullptr);
        }

    private:
        std::unique_ptr<juce::FileChooser> chooser;
    };

    // A zero border keeps the heading's text at x = 0, in line with the texts below it.
    void setUpHeading (juce::Label& heading, const juce::String& text, juce::LookAndFeel& look)
    {
        heading.setLookAndFeel (&look);
        heading.setBorderSize (juce::BorderSize<int> (0));
        heading.setText (text, juce::dontSendNotification);
    }

    // A multi-line, word-wrapping, read-only editor with no caret, border, indents or scrollbars
    // serves as a wrapping label. Its font is set later, in resized, because it depends on the
    // scale.
    void setUpText (juce::TextEditor& editor, const juce::String& text, juce::LookAndFeel& look)
    {
        editor.setLookAndFeel (&look);
        editor.setMultiLine (true, true);
        editor.setReadOnly (true);
        editor.setSelectAllWhenFocused (false);
        editor.setBorder (juce::BorderSize<int> (0));
        editor.setCaretVisible (false);
        editor.setIndents (0, 0);
        editor.setScrollbarsShown (false);
        editor.setText (text, false);
    }
}

// The constructor installs this; setPrompts can replace it.
std::unique_ptr<LocalDataPage::Prompts> LocalDataPage::makeAsyncPrompts()
{
    return std::make_unique<AsyncPrompts>();
}

// prompts must stay non-null, as every operation dereferences it. The description ends with the
// product name from the processor.
LocalDataPage::LocalDataPage (std::unique_ptr<LocalDataManager> managerToUse)
    : manager (std::move (managerToUse)), prompts (makeAsyncPrompts())
{
    setUpHeading (managementHeading, "Local Data Management", headingLook);
    setUpText (description,
               "Your preferences and presets are stored on this computer as configuration files. "
               "Browse, export or import them here.\n\n"
               "Important: These operations affect *all* VNL plugins, not just "
                   + juce::String (VantrelLabsAudioProcessor::productName),
               textLook);
    setUpHeading (importHeading, "Local Data Import", headingLook);
    setUpText (importText,
               "Imports a zipped local data package. This operation overwrites any previously present local data.",
               textLook);
    setUpHeading (exportHeading, "Local Data Export", headingLook);
    setUpText (exportText, "Creates a zip file with the local data of all VNL plugins, preferences and presets included.",
               textLook);

    for (auto* button : { &importButton, &exportButton })
        button->setLookAndFeel (&textButtonLook);

    // The icon glyph is an IconFont code point made into a one-character string, drawn through
    // iconLook.
    deleteDataButton.setButtonText (juce::String::charToString ((juce::juce_wchar) IconFont::trash));
    deleteDataButton.setTooltip ("Deletes the local data of all VNL plugins, preferences and user presets included.");
    viewFolderButton.setButtonText (juce::String::charToString ((juce::juce_wchar) IconFont::folderOpen));
    viewFolderButton.setTooltip ("View the local data directory in Finder/Explorer.");

    // Only the two icon buttons get iconLook here; the import and export buttons already have
    // textButtonLook. All four report to this page's buttonClicked.
    for (auto* button : { &importButton, &exportButton, &deleteDataButton, &viewFolderButton })
    {
        if (button == &deleteDataButton || button == &viewFolderButton)
            button->setLookAndFeel (&iconLook);

        button->addListener (this);
    }

    for (auto* child : std::initializer_list<juce::Component*> { &managementHeading, &description, &importHeading,
                                                                  &importText, &exportHeading, &exportText,
                                                                  &importButton, &exportButton, &deleteDataButton,
                                                                  &viewFolderButton })
        addAndMakeVisible (child);
}

LocalDataPage::~LocalDataPage() = default;

// textLook is not scaled; the texts follow the scale through the font that resized sets.
void LocalDataPage::setScale (float s)
{
    scale = s;

    for (auto* look : std::initializer_list<juce::ScalableLookAndFeel*> { &headingLook, &textButtonLook, &iconLook })
        look->scale = s;

    resized();
    repaint();
}

// i truncates each scaled size. At scale 1: f = 34, exportY = 34 + 98 = 132, exportButtonY = 132 +
// 24 + 35 = 191, importY = 191 + 34 = 225 and the import button sits at 225 + 59 = 284. The export
// section lies above the import section. The two icon buttons share the heading row's right end:
// delete spans width-56 to width-30, view width-28 to width-2.
void LocalDataPage::resized()
{
    const auto s = scale;
    const auto i = [s] (float k) { return (int) (k * s); };
    const auto f = i (34.5f);
    const auto width = getWidth();
    const auto rowHeight = i (22.5f);

    managementHeading.setBounds (0, 0, width, rowHeight);
    deleteDataButton.setBounds (width - i (56.5f), 0, i (26.5f), rowHeight);
    viewFolderButton.setBounds (width - i (28.5f), 0, i (26.5f), rowHeight);
    description.setBounds (0, f, width, i (85.5f));

    const auto exportY = f + i (98.5f);
    exportHeading.setBounds (0, exportY, i (240.5f), rowHeight);
    exportText.setBounds (0, exportY + i (24.5f), width, i (30.5f));
    const auto exportButtonY = exportY + i (24.5f) + i (35.5f);
    exportButton.setBounds (0, exportButtonY, width - i (100.5f), rowHeight);

    const auto importY = exportButtonY + f;
    importHeading.setBounds (0, importY, width, rowHeight);
    importText.setBounds (0, importY + i (24.5f), width, i (30.5f));
    importButton.setBounds (0, importY + i (24.5f) + i (35.5f), width, rowHeight);

    // setFont alone affects only text added later, so applyFontToAllText restyles the text already
    // there.
    const auto font = SharedFonts::getInstance()->getRegularFont (14.0f * s);

    for (auto* text : { &description, &importText, &exportText })
    {
        text->setFont (font);
        text->applyFontToAllText (font);
    }
}

// Must not be null: every operation calls through prompts. Replacing AsyncPrompts drops its
// chooser.
void LocalDataPage::setPrompts (std::unique_ptr<Prompts> newPrompts)
{
    prompts = std::move (newPrompts);
}

void LocalDataPage::setFolderOpener (LocalDataManager::FolderOpener opener)
{
    folderOpener = std::move (opener);
}

// The nearest WindowOverlay ancestor; a page not inside one centres windows over itself.
juce::Component* LocalDataPage::getDialog()
{
    if (auto* dialog = findParentComponentOfClass<WindowOverlay>())
        return dialog;

    return this;
}

// The result of showLocalData is not shown to the user.
void LocalDataPage::buttonClicked (juce::Button* button)
{
    if (button == &importButton)
        startImport();
    else if (button == &exportButton)
        startExport();
    else if (button == &deleteDataButton)
        startDeletion();
    else if (button == &viewFolderButton)
        manager->showLocalData (folderOpener);  // a missing folder opens nothing
}

// The operation runs in the chooser's callback on the message thread, and its Notice is told over
// the dialog. The manager and prompts are read through page when the callback runs, so prompts set
// in the meantime are the ones used.
void LocalDataPage::chooseFileAndRun (const FileRequest& request,
                                      std::function<Notice (const LocalDataManager&, const juce::File&)> operation)
{
    juce::Component::SafePointer<LocalDataPage> page (this);

    prompts->chooseFile (request, getDialog(), [page, operation] (const juce::File& file)
    {
        if (page == nullptr || file == juce::File())
            return;

        page->prompts->tell (operation (*page->manager, file), page->getDialog());
    });
}

// forSaving false gives an open chooser for an existing package.
void LocalDataPage::startImport()
{
    chooseFileAndRun ({ importChooserTitle, false }, [] (const LocalDataManager& data, const juce::File& package)
    {
        return describe (data.importPackage (package));
    });
}

// Checked before the chooser, so no target is asked for when there is nothing to export;
// exportPackage checks again, as the folder may change while the chooser is open.
void LocalDataPage::startExport()
{
    if (! manager->hasLocalData())
    {
        prompts->tell (describe (ExportResult::noLocalData), getDialog());
        return;
    }

    chooseFileAndRun ({ exportChooserTitle, true }, [] (const LocalDataManager& data, const juce::File& target)
    {
        return describe (data.exportPackage (target));
    });
}

// Two questions nested: the second is asked only after a confirming first answer, and each
// callback rechecks the page. The final notice gets a null component, so it is not tied to the
// dialog.
void LocalDataPage::startDeletion()
{
    juce::Component::SafePointer<LocalDataPage> page (this);

    prompts->ask (firstDeletionQuestion(), getDialog(), [page] (bool proceed)
    {
        if (page == nullptr || ! proceed)
            return;

        page->prompts->ask (secondDeletionQuestion(), page->getDialog(), [page] (bool sure)
        {
            if (page == nullptr || ! sure)
                return;

            page->prompts->tell (describeDeletion (page->manager->deleteLocalData()), nullptr);
        });
    });
}

// The logon name comes from juce::SystemStats at the moment the question is built.
LocalDataPage::Question LocalDataPage::firstDeletionQuestion()
{
    return { "Deletion of local data",
             "This deletes all settings and presets of the VNL plugins stored for the user \""
                 + juce::SystemStats::getLogonName() + "\".\n\nDo you really want to proceed?",
             "Yes", "Cancel" };
}

LocalDataPage::Question LocalDataPage::secondDeletionQuestion()
{
    return { "Confirm deletion of local data", "You are absolutely sure?", "Yes, totally!", "Cancel" };
}

// backup is the backup folder's name in double quotes, the live folder's name followed by ".old".
// The default case covers unzipFailed and any value outside the enum.
LocalDataPage::Notice LocalDataPage::describe (ImportResult result)
{
    const auto backup = "\"" + LocalDataManager::getBackupFolderName() + "\"";

    switch (result)
    {
        case ImportResult::imported:
            return { "Local data import complete",
                     "The local data package has been imported. Your previous local data, if there was any, "
                     "has been kept in the folder " + backup + ".",
                     okButton };
        case ImportResult::invalidPackage:
            return { "Invalid local data package",
                     "The file doesn't appear to be a valid local data package. Only packages created via the "
                     "export function can be imported.",
                     okButton };
        case ImportResult::unsafeEntry:
            return { "Invalid local data package",
                     "The file holds entries that cannot be unpacked safely (paths leading outside the local "
                     "data folder, links or unusable names). It has not been imported; your local data is unchanged.",
                     okButton };
        case ImportResult::tooLarge:
            return { "Invalid local data package",
                     "The file unpacks to far more than local data ever holds. It has not been imported; your "
                     "local data is unchanged.",
                     okButton };
        case ImportResult::backupFailed:
            return { "Local data import failed",
                     "Your current local data could not be copied to the folder " + backup + ", so it has been "
                     "left as it was and nothing has been imported.",
                     okButton };
        case ImportResult::replaceFailed:
            return { "Local data import failed",
                     "The local data could not be replaced completely. Your previous local data has been kept "
                     "in the folder " + backup + ".",
                     okButton };
        case ImportResult::unzipFailed:
        default:
            return { "Opening file failed", "Failed to unzip the provided file.", okButton };
    }
}

// noLocalData comes from startExport's early check or from exportPackage when the marker is gone.
LocalDataPage::Notice LocalDataPage::describe (ExportResult result)
{
    switch (result)
    {
        case ExportResult::exported:
            return { "Local data export complete", "The local data package has been exported.", okButton };
        case ExportResult::noLocalData:
            return { "Can't find local data", "Error: Invalid local data structure.", okButton };
        case ExportResult::writeFailed:
        default:
            return { "Local data export failed",
                     "The local data package could not be written. Please check the access rights and the free "
                     "space of the chosen folder.",
                     okButton };
    }
}

// Empty button text, so tell uses TRANS ("OK"); overDialog is false, matching the null component
// startDeletion passes.
LocalDataPage::Notice LocalDataPage::describeDeletion (bool deleted)
{
    if (deleted)
        return { "Local data deleted", "Local data has been deleted.", {}, false };

    return { "Local data not deleted",
             "The local data could not be deleted completely. Please check the access rights of the folder.",
             {}, false };
}
