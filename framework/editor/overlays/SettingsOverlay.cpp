/*
 * Builds and runs the settings dialog: seven pages of controls, each page a component in pages,
 * with only the chosen page placed in pageArea at a time. The constructor creates the controls,
 * reads the stored frame rate, reopens the page shown last by any dialog of the process and checks
 * that the settings folder can be written. The editor pushes its current values in through
 * setValues without notifications. A user change then copies every control into the SettingsModel
 * and sends the matching action string, while link buttons open their addresses directly. setScale
 * resizes the dialog, and resized with layOutPages places everything for the current scale.
 */
#include "framework/editor/overlays/SettingsOverlay.h"

#include "framework/editor/EditorConfigKeys.h"
#include "framework/editor/UrlLauncher.h"
#include "framework/editor/VantrelLabsEditor.h"
#include "framework/editor/lookandfeel/IconFont.h"
#include "framework/editor/lookandfeel/SharedFonts.h"
#include "framework/editor/overlays/OverlayActions.h"
#include "framework/editor/overlays/OverlayShapes.h"
#include "framework/editor/overlays/SettingsFolderAccess.h"
#include "framework/editor/overlays/SettingsTexts.h"
#include "framework/params/ConfigFile.h"
#include "framework/params/ParamHub.h"
#include "framework/processor/VantrelLabsAudioProcessor.h"

namespace
{
    namespace keys = EditorConfigKeys;

    // The page shown last by any settings dialog of the process: the next one opens there.
    std::atomic<int> lastSettingsPage { 0 };

    // The page buttons' labels in page order; a name's index is the page index used by pages,
    // showPage and lastSettingsPage.
    const char* const pageNames[] = { "Sliders", "Graphics", "Processing", "Local Data", "Updates", "Help", "About" };


    // Toggles sharing a radio group id turn each other off, so drag mode and UI scale each keep
    // one choice.
    constexpr int slidersRadioGroup = 1;
    constexpr int scaleRadioGroup = 22;
    constexpr juce::uint32 valueBarOutline = 0xff444444;

    // Addresses of the maker's pages beside the product page.
    const char* const documentationSiteAddress = "https://docs.vantrellabs.com";
    const char* const supportMailAddress = "support@vantrellabs.com";
    const char* const facebookAddress = "https://www.facebook.com/vantrellabs";
    const char* const twitterAddress = "https://twitter.com/vantrellabs";

    // Code points shown as single characters through the icon look on the about page's link
    // buttons.
    enum AboutGlyph
    {
        globeGlyph = 0xf0ac,
        facebookGlyph = 0xf09a,
        twitterGlyph = 0xf099
    };
}

//==============================================================================
SettingsOverlay::SettingsOverlay (const juce::String& titleText, juce::AudioProcessor::WrapperType wrapper,
                                  ParamHub* hubToUse, VantrelLabsEditor* owningEditor)
    : WindowOverlay (titleText),
      logoButton (juce::String(), juce::Colours::black, juce::Colours::black, juce::Colours::black)
{
    // setUpControls reads neither hub nor editor, so it can run before they are stored.
    setUpControls();

    wrapperType = wrapper;
    hub = hubToUse;
    editor = owningEditor;

    // Must follow the hub assignment, since it reads the config through hub.
    readFrameRate();

    // Each page button reports to buttonClicked, which checks page buttons before anything else.
    for (int i = 0; i < numPages; ++i)
    {
        auto& button = pageButtons[(size_t) i];
        button.setButtonText (pageNames[i]);
        button.setLookAndFeel (&buttonLook);
        button.setRepaintsOnMouseActivity (true);
        button.addListener (this);
        addAndMakeVisible (button);
    }

    // The first button starts on; showPage below moves the highlight to the page shown last.
    pageButtons[0].setToggleState (true, juce::dontSendNotification);

    // Added hidden; refreshUpdateMarker shows it only while the update query reports an update.
    addChildComponent (updateMarker);
    refreshUpdateMarker();
    addAndMakeVisible (pageArea);

    // At scale 1 the dialog is 460 by 360; setScale later sizes it from 460.5 and 360.5.
    setSize (scaled (460), scaled (360));
    showPage (lastSettingsPage.load());
    // A folder that stays unwritable after the repair raises the warning while the dialog opens.
    checkSettingsFolder();
}

SettingsOverlay::~SettingsOverlay()
{
    // The page content is owned here but may draw with our looks: it goes first.
    localDataContent.reset();
}

void SettingsOverlay::setUpHeading (juce::Label& label, const juce::String& text)
{
    label.setLookAndFeel (&buttonLook);
    label.setBorderSize (juce::BorderSize<int> (0));
    label.setText (text, juce::dontSendNotification);
}

void SettingsOverlay::setUpText (juce::TextEditor& text, bool scrollBars)
{
    text.setLookAndFeel (&textLook);
    text.setMultiLine (true, true);
    text.setReadOnly (true);
    text.setSelectAllWhenFocused (false);
    text.setBorder (juce::BorderSize<int> (0));
    text.setCaretVisible (false);
    text.setIndents (0, 0);
    text.setScrollbarsShown (scrollBars);
}

// Values step by 1 within minimum..maximum. A double-click, or a click with alt held, sets
// resetValue. The text box accepts typed values, and every change reaches sliderValueChanged.
void SettingsOverlay::setUpValueBar (juce::Slider& bar, double minimum, double maximum, double resetValue,
                                     const juce::String& suffix)
{
    bar.setLookAndFeel (&overlayLook);
    bar.setSliderStyle (juce::Slider::LinearBarVertical);
    bar.setColour (juce::Label::outlineColourId, juce::Colour (valueBarOutline));
    bar.setRange (minimum, maximum, 1.0);
    bar.setDoubleClickReturnValue (true, resetValue, juce::ModifierKeys::altModifier);
    bar.setTextValueSuffix (suffix);
    bar.setTextBoxIsEditable (true);
    bar.addListener (this);
}

void SettingsOverlay::setUpControls()
{
    // The helpers differ only in look and, for radios, the group: check toggles and text buttons
    // share checkboxLook, radios use overlayLook and icon buttons iconLook.
    const auto checkToggle = [this] (juce::ToggleButton& button, const juce::String& text)
    {
        button.setLookAndFeel (&checkboxLook);
        button.setButtonText (text);
    };

    const auto radioToggle = [this] (juce::ToggleButton& button, const juce::String& text, int group)
    {
        button.setLookAndFeel (&overlayLook);
        button.setButtonText (text);
        button.setRadioGroupId (group, juce::dontSendNotification);
    };

    const auto textButton = [this] (juce::TextButton& button, const juce::String& text)
    {
        button.setLookAndFeel (&checkboxLook);
        button.setButtonText (text);
    };

    const auto iconButton = [this] (juce::TextButton& button, int codePoint, const juce::String& tooltip)
    {
        button.setLookAndFeel (&iconLook);
        // The button's text is the single character at codePoint, drawn by the icon look.
        button.setButtonText (juce::String::charToString ((juce::juce_wchar) codePoint));
        button.setTooltip (tooltip);
    };

    // Sliders
    setUpHeading (mouseHeading, "Mouse Configuration");
    checkToggle (invertButtonsToggle, "Invert Left/Right Buttons");
    mousePicture.setLookAndFeel (&overlayLook);
    setUpHeading (dragModeHeading, "Continuous Drag");
    radioToggle (linearToggle, "Linear", slidersRadioGroup);
    linearToggle.setTooltip ("Linear: Control movement proportional to mouse movement.");
    radioToggle (velocityToggle, "Velocity", slidersRadioGroup);
    velocityToggle.setTooltip ("Velocity: Control movement depends on mouse speed.");
    setUpHeading (sensitivityHeading, "Drag Sensitivity");
    // Sensitivity runs from 1 to 200 percent and resets to 100.
    setUpValueBar (sensitivityBar, 1.0, 200.0, 100.0, "%");
    sensitivityBar.setTooltip ("Linear mode mouse sensivity.");

    // Graphics
    setUpHeading (scaleHeading, "User Interface Scale");
    radioToggle (scale100Toggle, "100%", scaleRadioGroup);
    radioToggle (scale125Toggle, "125%", scaleRadioGroup);
    radioToggle (scale150Toggle, "150%", scaleRadioGroup);
    setUpHeading (frameRateHeading, "Framerate");
    // Frame rate runs from 1 to 100 and resets to the editor's default.
    setUpValueBar (frameRateBar, 1.0, 100.0, (double) VantrelLabsEditor::defaultFrameRate, " FPS");

    // Processing
    setUpText (processingInfo, true);
    setUpHeading (processingHeading, "Processing");
    checkToggle (highestQualityToggle, "Highest quality rendering");

    // Updates
    setUpHeading (updatesHeading, "Product Updates");
    setUpText (updateStatusText, false);
    setUpHeading (lookupsHeading, "Automatic Lookups");
    textButton (downloadButton, "Download latest version");
    textButton (checkUpdatesButton, "Check for updates");
    checkToggle (dailyCheckToggle, "Check for updates (once per day)");

    // Help
    setUpHeading (helpHeading, "Documentation and Support");
    textButton (manualButton, "User manual");
    textButton (tutorialButton, "Official video tutorial");
    textButton (bugReportButton, "Report a bug");
    textButton (supportButton, "Support");

    // About
    aboutTitle.setLookAndFeel (&labelLook);
    aboutTitle.setBorderSize (juce::BorderSize<int> (0));
    aboutTitle.setText (VantrelLabsAudioProcessor::productName, juce::dontSendNotification);
    logoButton.setShape (OverlayShapes::makeMakerLogo(), true, true, false);
    iconButton (websiteButton, globeGlyph, "Vantrel Labs website");
    iconButton (facebookButton, facebookGlyph, "Vantrel Labs Facebook page");
    iconButton (twitterButton, twitterGlyph, "Vantrel Labs @ Twitter");
    setUpText (aboutText, false);

    // The controls of each page, in pageNames order. The Local Data entry is empty because its
    // content is handed in later through setLocalDataPageContent.
    const std::initializer_list<juce::Component*> pageContents[numPages] = {
        { &mouseHeading, &invertButtonsToggle, &mousePicture, &dragModeHeading, &linearToggle, &velocityToggle,
          &sensitivityHeading, &sensitivityBar },
        { &scaleHeading, &scale100Toggle, &scale125Toggle, &scale150Toggle, &frameRateHeading, &frameRateBar },
        { &processingInfo, &processingHeading, &highestQualityToggle },
        {},
        { &updatesHeading, &updateStatusText, &lookupsHeading, &downloadButton, &checkUpdatesButton,
          &dailyCheckToggle },
        { &helpHeading, &manualButton, &tutorialButton, &bugReportButton, &supportButton },
        { &aboutTitle, &logoButton, &websiteButton, &facebookButton, &twitterButton, &aboutText }
    };

    for (size_t page = 0; page < (size_t) numPages; ++page)
    {
        // Sliders got their listener in setUpValueBar; labels and text fields need none.
        for (auto* control : pageContents[page])
        {
            // The logo is a picture: it has no listener, so a click on it does nothing.
            if (auto* button = dynamic_cast<juce::Button*> (control); button != nullptr && control != &logoButton)
                button->addListener (this);

            // Controls are children of their page, not of the dialog, so swapping the page in
            // pageArea shows or hides them all together.
            pages[page].addAndMakeVisible (control);
        }
    }
}

void SettingsOverlay::readFrameRate()
{
    // Whatever number readLeadingDigits yields is clamped to 1..100, so 0 gives 1 and 250 gives
    // 100. The bar is set without notification, so building the dialog sends no action.
    juce::String text;

    // Without an entry the bar keeps its lowest value; the editor writes one when it opens.
    if (hub != nullptr && hub->getConfigValue (keys::frameRateSection, keys::frameRateKey, text))
        frameRateBar.setValue (juce::jlimit (1, 100, SettingsTexts::readLeadingDigits (text)), juce::dontSendNotification);
}

void SettingsOverlay::checkSettingsFolder()
{
    // The path getConfigFilePath gives for an empty name is taken as the settings folder.
    const juce::File folder (getConfigFilePath ({}));

    // ensureWritable has already tried one permission repair; the warning comes only when that
    // fails too.
    if (! SettingsFolderAccess::ensureWritable (folder))
        SettingsFolderAccess::warnNotWritable (folder);
}

//==============================================================================
void SettingsOverlay::setValues (int sliderMode, int sensitivity, int invertButtons, bool checkForUpdates,
                                 float uiScale, int latency, double rate, bool highestQuality)
{
    // Every control is set without notification, so pushing the editor's values sends no action
    // back.
    const auto quietly = juce::dontSendNotification;

    // A mode other than 0 (velocity) or 1 (linear) leaves both drag toggles as they are.
    if (sliderMode == 0 || sliderMode == 1)
    {
        velocityToggle.setToggleState (sliderMode == 0, quietly);
        linearToggle.setToggleState (sliderMode == 1, quietly);
    }

    // Only an exact 1.0, 1.25 or 1.5 turns a toggle on. Any other value leaves all three off, and
    // getSelectedScale then reports 1.0.
    scale100Toggle.setToggleState (uiScale == 1.0f, quietly);
    scale125Toggle.setToggleState (uiScale == 1.25f, quietly);
    scale150Toggle.setToggleState (uiScale == 1.5f, quietly);

    // invertButtons 0 turns the mouse picture on and the invert toggle off; any nonzero value does
    // the opposite.
    mousePicture.setToggleState (invertButtons == 0, quietly);
    invertButtonsToggle.setToggleState (invertButtons != 0, quietly);

    // The bar clamps the value to its 1..200 range.
    sensitivityBar.setValue (sensitivity, quietly);
    dailyCheckToggle.setToggleState (checkForUpdates, quietly);
    highestQualityToggle.setToggleState (highestQuality, quietly);

    // Kept for buildAboutText, which writes them into the processing text.
    latencySamples = latency;
    sampleRate = rate;

    // The texts, update status and marker are rebuilt last, from the values just stored and the
    // current config.
    buildAboutText();
    setUpdateStatus ({});
    refreshUpdateMarker();
}

bool SettingsOverlay::isUpdateAvailable() const
{
    // False while no query is set.
    return updateAvailabilityQuery != nullptr && updateAvailabilityQuery();
}

void SettingsOverlay::refreshUpdateMarker()
{
    updateMarker.setVisible (isUpdateAvailable());
}

void SettingsOverlay::buildAboutText()
{
    aboutText.setText (SettingsTexts::makeAboutText (VantrelLabsAudioProcessor::productVersion,
                                                     SettingsTexts::getBuildDate(), wrapperType),
                       true);
    // The processing text is rebuilt together with the about text, from latencySamples and
    // sampleRate.
    processingInfo.setText (SettingsTexts::makeProcessingInfo (latencySamples, sampleRate), false);
}

void SettingsOverlay::setUpdateStatus (const juce::String& error)
{
    // Missing config entries leave newest and checkTime empty; an empty error means no failed
    // check is being reported.
    juce::String newest, checkTime;

    if (hub != nullptr)
    {
        hub->getConfigValue (keys::lastUpdateCheckSection, keys::versionKey, newest);
        hub->getConfigValue (keys::lastUpdateCheckSection, keys::timeKey, checkTime);
    }

    const auto status = SettingsTexts::makeUpdateStatus (error, newest, checkTime, isUpdateAvailable(),
                                                         juce::Time::currentTimeMillis());
    using Buttons = SettingsTexts::UpdateStatus::Buttons;

    // keep leaves both buttons' enabled states as they were. Otherwise checking is always enabled,
    // and download only with bothEnabled.
    if (status.buttons != Buttons::keep)
    {
        checkUpdatesButton.setEnabled (true);
        downloadButton.setEnabled (status.buttons == Buttons::bothEnabled);
    }

    updateStatusText.setText (status.text, false);
}

//==============================================================================
void SettingsOverlay::showPage (int index)
{
    // An out-of-range index is ignored, leaving the page and the highlight unchanged.
    if (index < 0 || index >= numPages)
        return;

    // Set without notification, so buttonClicked is not entered again.
    for (int i = 0; i < numPages; ++i)
        pageButtons[(size_t) i].setToggleState (i == index, juce::dontSendNotification);

    // pageArea holds one page at a time; the removed page stays owned by pages.
    pageArea.removeAllChildren();
    pageArea.addAndMakeVisible (pages[(size_t) index]);
    shownPage = index;
    // Stored for the whole process, so the next settings dialog opens on this page.
    lastSettingsPage.store (index);
}

int SettingsOverlay::getLastSettingsPage() noexcept
{
    return lastSettingsPage.load();
}

void SettingsOverlay::setLocalDataPageContent (std::unique_ptr<juce::Component> content,
                                               std::function<void (float)> applyScale)
{
    // Any previous content is destroyed here. The scale callback is stored even when the content
    // is null, and setScale keeps calling it.
    localDataContent = std::move (content);
    applyLocalDataScale = std::move (applyScale);

    if (localDataContent == nullptr)
        return;

    pages[localDataPage].addAndMakeVisible (*localDataContent);

    // The content gets the current scale before its first bounds, so it lays out once at the right
    // size.
    if (applyLocalDataScale != nullptr)
        applyLocalDataScale (scale);

    localDataContent->setBounds (pages[localDataPage].getLocalBounds());
}

//==============================================================================
float SettingsOverlay::getSelectedScale() const
{
    // The 125 toggle is checked before the 150 toggle. With neither on the result is 1.0, also
    // when the 100 toggle is off.
    if (scale125Toggle.getToggleState())
        return 1.25f;

    return scale150Toggle.getToggleState() ? 1.5f : 1.0f;
}

int SettingsOverlay::getSensitivitySliderValue() const   { return (int) sensitivityBar.getValue(); }
bool SettingsOverlay::getIncrementToggle() const         { return mousePicture.getToggleState(); }
bool SettingsOverlay::isLinearMode() const               { return linearToggle.getToggleState(); }
int SettingsOverlay::getFrameRateValue() const           { return (int) frameRateBar.getValue(); }
bool SettingsOverlay::isHighestQualityOn() const         { return highestQualityToggle.getToggleState(); }
bool SettingsOverlay::isDailyCheckOn() const             { return dailyCheckToggle.getToggleState(); }

// Copies every control, not just the one that changed; without a model nothing is written.
void SettingsOverlay::writeModel()
{
    if (model == nullptr)
        return;

    model->linearMode = isLinearMode();
    model->mouseSensitivity = getSensitivitySliderValue();
    model->incrementPicture = getIncrementToggle();
    model->uiScale = getSelectedScale();
    model->frameRate = getFrameRateValue();
    model->highestQuality = isHighestQualityOn();
    model->dailyCheck = isDailyCheckOn();
}

void SettingsOverlay::sendAction (OverlayActions::Action action)
{
    // The model is written before the message goes out, so the editor finds the new values when it
    // handles the action.
    writeModel();
    sendActionMessage (OverlayActions::toString (action));
}

juce::URL SettingsOverlay::getManualUrl()
{
    // The manual address is the documentation site, then manualPath, each followed by a slash.
    return juce::URL (juce::String (documentationSiteAddress) + "/" + VantrelLabsAudioProcessor::manualPath + "/");
}

juce::URL SettingsOverlay::getBugReportUrl()
{
    return juce::URL (juce::String (VantrelLabsEditor::makerSiteAddress) + "/fill-a-bug-report/");
}

juce::URL SettingsOverlay::getSupportMailUrl()
{
    // The subject is a parameter: the framework percent-escapes it (every blank becomes %20).
    return juce::URL ("mailto:" + juce::String (supportMailAddress))
        .withParameter ("subject", "Technical support for " + juce::String (VantrelLabsAudioProcessor::productName));
}

juce::URL SettingsOverlay::getFacebookUrl()   { return juce::URL (facebookAddress); }
juce::URL SettingsOverlay::getTwitterUrl()    { return juce::URL (twitterAddress); }

//==============================================================================
void SettingsOverlay::buttonClicked (juce::Button* button)
{
    // Page buttons only switch pages and end the click there.
    for (int i = 0; i < numPages; ++i)
    {
        if (button == &pageButtons[(size_t) i])
        {
            showPage (i);
            return;
        }
    }

    const auto send = [this] (OverlayActions::Action action) { sendAction (action); };

    // A click on a radio toggle also reports the one it turned off: only the one turned on counts,
    // so that each choice sends its action once.
    const bool radioTurnedOff = button->getRadioGroupId() != 0 && ! button->getToggleState();

    if (radioTurnedOff)
        return;

    if (button == &linearToggle || button == &velocityToggle)
    {
        send (OverlayActions::Action::changeSliderMode);
        repaint();
    }
    else if (button == &mousePicture || button == &invertButtonsToggle)
    {
        // The two always show opposite states; the editor stores the mouse picture's.
        if (button == &mousePicture)
            invertButtonsToggle.setToggleState (! mousePicture.getToggleState(), juce::dontSendNotification);
        else
            mousePicture.setToggleState (! invertButtonsToggle.getToggleState(), juce::dontSendNotification);

        send (OverlayActions::Action::changeSliderIncrementMode);
        repaint();
    }
    else if (button == &scale100Toggle || button == &scale125Toggle || button == &scale150Toggle)
    {
        // Only the toggle turned on gets here, so each scale choice sends changeScale once.
        send (OverlayActions::Action::changeScale);
    }
    else if (button == &highestQualityToggle)
    {
        send (OverlayActions::Action::changeHighestQualityRendering);
    }
    else if (button == &checkUpdatesButton)
    {
        // The status reads Searching... until setUpdateStatus writes the result.
        updateStatusText.setText ("Searching...", false);
        send (OverlayActions::Action::checkForUpdate);
    }
    else if (button == &dailyCheckToggle)
    {
        send (OverlayActions::Action::changeCheckForUpdate);
        repaint();
    }
    else if (button == &downloadButton || button == &websiteButton)
    {
        // Both buttons open the product page.
        UrlLauncher::open (VantrelLabsEditor::getProductPageUrl());
    }
    else if (button == &manualButton)
    {
        UrlLauncher::open (getManualUrl());
    }
    else if (button == &bugReportButton)
    {
        UrlLauncher::open (getBugReportUrl());
    }
    else if (button == &supportButton)
    {
        UrlLauncher::open (getSupportMailUrl());
    }
    else if (button == &facebookButton)
    {
        UrlLauncher::open (getFacebookUrl());
    }
    else if (button == &twitterButton)
    {
        UrlLauncher::open (getTwitterUrl());
    }
    // The tutorial has no address yet: a click opens nothing.
}

void SettingsOverlay::sliderValueChanged (juce::Slider* slider)
{
    // Each value change sends its action at once, including every step of a drag and each typed
    // value.
    if (slider == &sensitivityBar)
    {
        sendAction (OverlayActions::Action::changeMouseSensitivity);
    }
    else if (slider == &frameRateBar)
    {
        // The editor saves the rate with the other settings, and tells the user when it cannot.
        sendAction (OverlayActions::Action::changeFrameRate);
    }
}

//==============================================================================
void SettingsOverlay::setScale (float s)
{
    // WindowOverlay::setScale sets scale first; every look and the local data content then take
    // it.
    WindowOverlay::setScale (s);

    for (auto* look : { (juce::ScalableLookAndFeel*) &overlayLook, (juce::ScalableLookAndFeel*) &labelLook,
                        (juce::ScalableLookAndFeel*) &checkboxLook, (juce::ScalableLookAndFeel*) &iconLook })
        look->scale = scale;

    if (applyLocalDataScale != nullptr)
        applyLocalDataScale (scale);

    // The size is truncated: 575 by 450 at scale 1.25, and 690 by 540 at 1.5. When the size
    // changes, resized lays the dialog out again.
    setSize ((int) (460.5f * scale), (int) (360.5f * scale));
}

void SettingsOverlay::resized()
{
    WindowOverlay::resized();

    const auto s = scale;
    // i truncates a design length at the current scale; at 1.25, i (15.5f) is 19.
    const auto i = [s] (float k) { return (int) (k * s); };

    sensitivityBar.setTextBoxStyle (juce::Slider::TextBoxBelow, false, i (50.5f), i (18.5f));

    int y = i (15.5f);

    for (int index = 0; index < numPages; ++index)
    {
        // At scale 1 the seven buttons are 22 high, one every 23 pixels from y 15: 15, 38, 61 and
        // so on up to 153.
        pageButtons[(size_t) index].setBounds (i (15.5f), y, i (100.5f), i (22.5f));

        // The update marker sits inside the updates button's row.
        if (index == updatesPage)
            updateMarker.setBounds (i (66.5f), y + i (6.5f), i (10.5f), i (10.5f));

        y += i (23.5f);
    }

    // At scale 1, in a 460 by 360 dialog, the page area is 325 by 340 at (120, 15).
    pageArea.setBounds (i (120.5f), i (15.5f), getWidth() - i (135.5f), getHeight() - i (20.5f));

    // Every page fills the page area, so layOutPages uses coordinates local to the page.
    for (auto& page : pages)
        page.setBounds (pageArea.getLocalBounds());

    layOutPages();
    // overlayLook takes the scale again after the layout.
    overlayLook.scale = s;
}

void SettingsOverlay::layOutPages()
{
    const auto s = scale;
    const auto i = [s] (float k) { return (int) (k * s); };
    // f is the row pitch (34 at scale 1); row is a control's height (22).
    const int f = i (34.5f);
    const int W = pageArea.getWidth();
    const int H = pageArea.getHeight();
    const int row = i (22.5f);

    // Sliders
    dragModeHeading.setBounds (0, 0, W, row);
    // At scale 1 the Sliders page runs: drag mode heading at 0, toggles at 34, sensitivity heading
    // at 68, bar at 102, mouse heading at 136, invert toggle at 170, picture at 204.
    velocityToggle.setBounds (0, f, i (110.5f), row);
    // The linear toggle starts where the velocity toggle ends.
    linearToggle.setBounds (velocityToggle.getRight(), f, i (64.5f), row);
    sensitivityHeading.setBounds (0, 2 * f, W, row);
    sensitivityBar.setBounds (0, 3 * f, i (60.5f), i (18.5f));
    mouseHeading.setBounds (0, 4 * f, W, row);
    invertButtonsToggle.setBounds (0, 5 * f, W, row);
    mousePicture.setBounds (0, 6 * f, W / 2 + i (30.5f), i (56.5f));

    // Graphics
    scaleHeading.setBounds (0, 0, W, row);
    scale100Toggle.setBounds (0, f, W, row);
    // The toggles are 28 apart at scale 1 (34, 62, 90). The frame rate heading follows at 90 + 34
    // + 10 = 134, and its bar at 168.
    scale125Toggle.setBounds (0, f + i (28.5f), W, row);
    scale150Toggle.setBounds (0, f + 2 * i (28.5f), W, row);
    frameRateHeading.setBounds (0, scale150Toggle.getY() + f + i (10.5f), W, row);
    frameRateBar.setBounds (0, frameRateHeading.getY() + f, i (60.5f), row);

    // Processing
    processingHeading.setBounds (0, 0, W, row);
    processingInfo.setBounds (0, f, W, i (45.5f));
    highestQualityToggle.setBounds (0, f + i (55.5f), W, row);

    // Local Data
    if (localDataContent != nullptr)
        localDataContent->setBounds (0, 0, W, H);

    // Updates
    const int step = i (24.5f);
    // At scale 1: step is 24, y1 = 34 + 45 = 79, just below the status text, and y2 = 79 + 24 + 34
    // = 137.
    const int y1 = f + i (45.5f);
    const int y2 = y1 + step + f;
    updatesHeading.setBounds (0, 0, W, row);
    updateStatusText.setBounds (0, f, W, i (35.5f));
    checkUpdatesButton.setBounds (0, y1, W, row);
    downloadButton.setBounds (0, y1 + step, W, row);
    lookupsHeading.setBounds (0, y2, W, row);
    dailyCheckToggle.setBounds (0, y2 + step, W, row);

    // Help
    helpHeading.setBounds (0, 0, W, row);
    manualButton.setBounds (0, f, W, row);
    // At scale 1 the Help buttons sit at 34, 58, 92 and 116.
    tutorialButton.setBounds (0, f + step, W, row);
    bugReportButton.setBounds (0, 2 * f + step, W, row);
    supportButton.setBounds (0, 2 * f + 2 * step, W, row);

    // About: the 1 pixel of the title and the 5 of the text are not scaled.
    logoButton.setBounds (0, 0, i (26.5f), i (25.5f));
    aboutTitle.setBounds (i (32.5f), 1, W - i (84.5f), row);
    // The three icon buttons are 26 wide, 28 apart and right-aligned against W.
    websiteButton.setBounds (W - i (84.5f), 0, i (26.5f), row);
    facebookButton.setBounds (W - i (56.5f), 0, i (26.5f), row);
    twitterButton.setBounds (W - i (28.5f), 0, i (26.5f), row);
    // At scale 1 the text starts at 34, and its bottom lies 5 pixels below the page's bottom.
    const int aboutY = step + i (10.5f);
    aboutText.setScrollBarThickness (i (8.5f));
    aboutText.setBounds (0, aboutY, W, H - aboutY + 5);

    // One regular font of 14 x scale for the three text fields. setFont covers text added later,
    // and applyFontToAllText covers the text already there.
    const auto font = SharedFonts::getInstance()->getRegularFont (14.0f * s);

    for (auto* text : { &processingInfo, &updateStatusText, &aboutText })
    {
        text->setFont (font);
        text->applyFontToAllText (font);
    }
}
