#pragma once

#include "framework/editor/lookandfeel/LfTextEditor.h"
#include "framework/editor/lookandfeel/LookAndFeelOverlayCheckbox.h"
#include "framework/editor/lookandfeel/LookAndFeelOverlaySymbol.h"
#include "framework/editor/overlays/MenuMarker.h"
#include "framework/editor/overlays/MouseToggleButton.h"
#include "framework/editor/overlays/OverlayActions.h"
#include "framework/editor/overlays/SettingsModel.h"
#include "framework/editor/overlays/WindowOverlay.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

class ParamHub;
class VantrelLabsEditor;

/**
    The preferences dialog: seven page buttons on the left, one page at a time on the right.

    Most controls change nothing themselves: the dialog writes their values into the model it was
    given (setModel), then sends an action string saying which one changed, and the editor applies
    that value from the model. The frame rate is the exception: the dialog writes it into the
    configuration itself, then tells the editor.

    The dialog shows the preferences as they were when it opened (setValues); only the update
    status follows the editor's update check while it is open (setUpdateStatus).

    The Local Data page's content is its own component, handed over with setLocalDataPage.
*/
class SettingsOverlay : public WindowOverlay,
                        public juce::Slider::Listener
{
    // First, so that they outlive every control that draws with them.
    LfTextEditor textLook;
    LookAndFeelOverlayCheckbox checkboxLook;
    LookAndFeelOverlaySymbol iconLook;

public:
    enum Page
    {
        slidersPage = 0,
        graphicsPage,
        processingPage,
        localDataPage,
        updatesPage,
        helpPage,
        aboutPage,
        numPages
    };

    /** Builds every page, reads the frame rate from the configuration, opens on the page shown
        last in this process and checks that the settings folder can be written (a warning box
        when it cannot; the dialog stays usable). */
    SettingsOverlay (const juce::String& title, juce::AudioProcessor::WrapperType wrapperType, ParamHub* hub,
                     VantrelLabsEditor* editor);
    ~SettingsOverlay() override;

    /** Fills the controls from the current preferences, without sending any action. A slider
        mode other than 0 and 1, or a scale other than 1.0, 1.25 and 1.5, leaves the affected
        toggles as they were. invertButtons is the slider increment mode (0: the mouse picture
        on). */
    void setValues (int sliderMode, int sensitivity, int invertButtons, bool checkForUpdates, float uiScale,
                    int latencySamples, double sampleRate, bool highestQuality);

    /** How the dialog learns whether the editor knows of an update (the editor recomputes it
        from the stored newest version before answering). Without one, no update is known. */
    std::function<bool()> updateAvailabilityQuery;

    /** Shows the marker beside "Updates" exactly when an update is known. */
    void refreshUpdateMarker();

    /** Shows page index (0..6; others are ignored) and remembers it for the next dialog. */
    void showPage (int index);
    int getShownPage() const noexcept   { return shownPage; }

    /** The page the next settings dialog of this process opens on. */
    static int getLastSettingsPage() noexcept;

    /** The Updates page after an update check: error empty for a reply with a version (or when
        the dialog opens), else the editor's error text such as "http error status: 404". */
    void setUpdateStatus (const juce::String& error);

    /** The About text and the processing line, from the wrapper type and setValues' numbers. */
    void buildAboutText();

    /** Puts the Local Data page's content in place, filling the page: any component with
        setScale (float), which is called now and with every later scale. */
    template <typename PageContent>
    void setLocalDataPage (std::unique_ptr<PageContent> content)
    {
        auto* raw = content.get();
        setLocalDataPageContent (std::move (content), [raw] (float s) { raw->setScale (s); });
    }

    void setLocalDataPageContent (std::unique_ptr<juce::Component> content, std::function<void (float)> applyScale);
    juce::Component* getLocalDataPageContent() const noexcept   { return localDataContent.get(); }

    /** The model the dialog writes its values into before it reports a change (none: the
        dialog only reports). Must outlive the dialog. */
    void setModel (SettingsModel* modelToEdit) noexcept   { model = modelToEdit; }

    //==============================================================================
    // The controls' values (what the dialog writes into the model)

    /** 1.25 when "125%" is on, else 1.5 when "150%" is on, else 1.0. */
    float getSelectedScale() const;
    int getSensitivitySliderValue() const;
    /** The mouse picture's state. */
    bool getIncrementToggle() const;
    bool isLinearMode() const;
    int getFrameRateValue() const;
    bool isHighestQualityOn() const;
    bool isDailyCheckOn() const;

    //==============================================================================
    void setScale (float s) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;

    ParamHub* getHub() const noexcept                 { return hub; }
    VantrelLabsEditor* getEditor() const noexcept     { return editor; }

    //==============================================================================
    // The controls, by page (public for the editor's tests and for layout checks)

    juce::Component& getPage (int index)                    { return pages[(size_t) index]; }
    juce::Component& getPageArea()                          { return pageArea; }
    juce::ToggleButton& getPageButton (int index)           { return pageButtons[(size_t) index]; }
    MenuMarker& getUpdateMarker()                           { return updateMarker; }

    // Sliders
    juce::Label mouseHeading, dragModeHeading, sensitivityHeading;
    juce::ToggleButton invertButtonsToggle;
    MouseToggleButton mousePicture;
    juce::ToggleButton linearToggle, velocityToggle;
    juce::Slider sensitivityBar;

    // Graphics
    juce::Label scaleHeading, frameRateHeading;
    juce::ToggleButton scale100Toggle, scale125Toggle, scale150Toggle;
    juce::Slider frameRateBar;

    // Processing
    juce::TextEditor processingInfo;
    juce::Label processingHeading;
    juce::ToggleButton highestQualityToggle;

    // Updates
    juce::Label updatesHeading, lookupsHeading;
    juce::TextEditor updateStatusText;
    juce::TextButton downloadButton, checkUpdatesButton;
    juce::ToggleButton dailyCheckToggle;

    // Help
    juce::Label helpHeading;
    juce::TextButton manualButton, tutorialButton, bugReportButton, supportButton;

    // About
    juce::Label aboutTitle;
    juce::ShapeButton logoButton;
    juce::TextButton websiteButton, facebookButton, twitterButton;
    juce::TextEditor aboutText;

    /** Where each link of the dialog leads. */
    static juce::URL getManualUrl();
    static juce::URL getBugReportUrl();
    static juce::URL getSupportMailUrl();
    static juce::URL getFacebookUrl();
    static juce::URL getTwitterUrl();

private:
    VantrelLabsEditor* editor = nullptr;
    juce::AudioProcessor::WrapperType wrapperType = juce::AudioProcessor::wrapperType_Undefined;
    ParamHub* hub = nullptr;
    SettingsModel* model = nullptr;
    int latencySamples = 0;
    double sampleRate = 0.0;

    juce::Component pageArea;
    std::array<juce::Component, numPages> pages;
    std::array<juce::ToggleButton, numPages> pageButtons;
    MenuMarker updateMarker;
    int shownPage = -1;

    std::unique_ptr<juce::Component> localDataContent;
    std::function<void (float)> applyLocalDataScale;

    void setUpControls();
    void setUpHeading (juce::Label& label, const juce::String& text);
    void setUpText (juce::TextEditor& text, bool scrollBars);
    void setUpValueBar (juce::Slider& bar, double minimum, double maximum, double resetValue,
                        const juce::String& suffix);
    void readFrameRate();
    /** Copies every control's value into the model, before an action reports one of them. */
    void writeModel();
    void sendAction (OverlayActions::Action action);
    void checkSettingsFolder();
    bool isUpdateAvailable() const;
    void layOutPages();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsOverlay)
};
