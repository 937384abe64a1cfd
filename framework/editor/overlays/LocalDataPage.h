#pragma once

#include "framework/editor/lookandfeel/LfTextEditor.h"
#include "framework/editor/lookandfeel/LookAndFeelOverlayButton.h"
#include "framework/editor/lookandfeel/LookAndFeelOverlayCheckbox.h"
#include "framework/editor/lookandfeel/LookAndFeelOverlaySymbol.h"
#include "framework/editor/overlays/LocalDataManager.h"

#include <functional>
#include <memory>

/**
    The settings dialog's "Local Data" page: headings, texts and the four buttons that export,
    import, delete and show the maker's data folder (LocalDataManager does the work). The page is
    the listener of its own buttons and keeps no state between operations.

    Every question, file chooser and message goes through Prompts, asynchronously: the default
    shows JUCE's asynchronous message boxes and file choosers; tests put in their own. Answers
    that arrive after the page is gone are dropped.
*/
class LocalDataPage : public juce::Component,
                      private juce::Button::Listener
{
public:
    struct FileRequest
    {
        juce::String title;
        bool forSaving = false;  // a save chooser warns before an existing file is replaced
    };

    struct Question
    {
        juce::String title, text, confirmText, cancelText;
    };

    struct Notice
    {
        juce::String title, text, buttonText;  // an empty button text: the framework's own
        bool overDialog = true;                // centred over the dialog, else free
    };

    /** How the page talks to the user. overComponent is what a window is centred over (null: anywhere). */
    class Prompts
    {
    public:
        virtual ~Prompts() = default;

        /** A chooser for one ".zip" file, starting in the desktop folder; onChosen gets the file,
            or a default File when the user cancelled. */
        virtual void chooseFile (const FileRequest&, juce::Component* overComponent,
                                 std::function<void (const juce::File&)> onChosen) = 0;

        /** onAnswer gets true for the confirming button, false for cancel. */
        virtual void ask (const Question&, juce::Component* overComponent, std::function<void (bool)> onAnswer) = 0;

        virtual void tell (const Notice&, juce::Component* overComponent) = 0;
    };

    /** JUCE's asynchronous message boxes and file choosers. */
    static std::unique_ptr<Prompts> makeAsyncPrompts();

    /** On the user's data folder (a manager on another folder for tests). */
    explicit LocalDataPage (std::unique_ptr<LocalDataManager> manager = std::make_unique<LocalDataManager>());
    ~LocalDataPage() override;

    /** The scale of the headings' and buttons' looks (the texts' look stays at 1.0; their font
        follows on layout), then a new layout. */
    void setScale (float s);
    float getScale() const noexcept   { return scale; }

    void resized() override;

    void setPrompts (std::unique_ptr<Prompts>);
    /** How the folder is opened (the file manager by default). */
    void setFolderOpener (LocalDataManager::FolderOpener);

    const LocalDataManager& getManager() const noexcept   { return *manager; }

    /** The message each outcome ends with. */
    static Notice describe (LocalDataManager::ImportResult);
    static Notice describe (LocalDataManager::ExportResult);
    static Notice describeDeletion (bool deleted);

    /** The two deletion questions; the first names the user logged in. */
    static Question firstDeletionQuestion();
    static Question secondDeletionQuestion();

    static const juce::String importChooserTitle;
    static const juce::String exportChooserTitle;

private:
    // Before the controls that use them, so that they outlive them.
    LookAndFeelOverlayButton headingLook;
    LfTextEditor textLook;
    LookAndFeelOverlayCheckbox textButtonLook;
    LookAndFeelOverlaySymbol iconLook;

public:
    // Children in the page's order.
    juce::Label managementHeading;
    juce::TextEditor description;
    juce::Label importHeading;
    juce::TextEditor importText;
    juce::Label exportHeading;
    juce::TextEditor exportText;
    juce::TextButton importButton { "Import Zip" };
    juce::TextButton exportButton { "Export Zip" };
    juce::TextButton deleteDataButton;
    juce::TextButton viewFolderButton;

private:
    void buttonClicked (juce::Button*) override;

    /** Asks for a file; once chosen, runs the operation on it and tells its outcome. */
    void chooseFileAndRun (const FileRequest&, std::function<Notice (const LocalDataManager&, const juce::File&)> operation);
    void startImport();
    void startExport();
    void startDeletion();

    /** The dialog the page sits in (what "over the dialog" means), else the page itself. */
    juce::Component* getDialog();

    std::unique_ptr<LocalDataManager> manager;
    std::unique_ptr<Prompts> prompts;
    LocalDataManager::FolderOpener folderOpener = LocalDataManager::openInFileManager;
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LocalDataPage)
};
