#include "framework/editor/VantrelLabsEditor.h"

#include "framework/editor/EditorConfigKeys.h"
#include "framework/editor/EditorRegistry.h"
#include "framework/editor/ParamManagerComponent.h"
#include "framework/editor/SliderBehaviour.h"
#include "framework/editor/overlays/EditInstanceNameOverlay.h"
#include "framework/editor/overlays/SettingsOverlay.h"
#include "framework/editor/UrlLauncher.h"
#include "framework/params/ParamHub.h"
#include "framework/params/ParamManager.h"
#include "framework/params/UndoHistory.h"
#include "framework/params/Parameter.h"
#include "framework/processor/VantrelLabsAudioProcessor.h"

namespace
{
    namespace keys = EditorConfigKeys;


    constexpr float smallestUiScale = 1.0f;
    constexpr float largestUiScale = 1.5f;

    // The latency notice: yellow-green at half saturation; shorter where the host takes the new
    // latency at once.
    constexpr juce::uint32 latencyBannerColour = 0xffcdff80;
    constexpr int latencyBannerMs = 2000;
    constexpr int latencyRestartBannerMs = 6000;

    // The notice that another instance changed the preset list: pale amber, a few seconds.
    constexpr juce::uint32 presetListBannerColour = 0xffffd480;
    constexpr int presetListBannerMs = 5000;

    // A preset or setting that could not be saved: pale red, long enough to read the folder.
    constexpr juce::uint32 notSavedBannerColour = 0xffff8080;
    constexpr int notSavedBannerMs = 10000;

    bool takesLatencyWhilePlaying (juce::AudioProcessor::WrapperType wrapper) noexcept
    {
        return wrapper == juce::AudioProcessor::wrapperType_VST || wrapper == juce::AudioProcessor::wrapperType_VST3;
    }

    int roundedScaled (float length, float scale) noexcept
    {
        return (int) std::floor (length * scale + 0.5f);
    }

    /** A parameter whose default changed at run time (a preset model update) binds its slider
        again, which takes over the new range, interval, default and value. */
    void rebindSlidersWithChangedDefaults (const juce::Array<RegisteredSlider*>& sliders)
    {
        for (auto* registered : sliders)
        {
            auto* bound = dynamic_cast<ParamManagerComponent*> (registered);

            if (bound == nullptr || ! bound->isBoundToParameter())
                continue;

            auto* parameter = bound->getAttachedParameter();

            if (parameter == nullptr || ! parameter->testAndClearChangeBits (ChangeBits::defaultChanged))
                continue;

            bound->attachParameter (parameter, bound->getAttachedParameterIndex());
            auto& slider = registered->getSlider();
            slider.updateText();
            slider.repaint();
        }
    }
}

//==============================================================================
VantrelLabsEditor::Curtain::Curtain()
{
    setAlwaysOnTop (true);
    setOpaque (true);
    setPaintingIsUnclipped (true);
}

void VantrelLabsEditor::Curtain::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

//==============================================================================
VantrelLabsEditor::VantrelLabsEditor (VantrelLabsAudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit),
      vnlProcessor (processorToEdit),
      updateChecker (processorToEdit.getHub(), processorToEdit.getVersion(), VantrelLabsAudioProcessor::productName),
      clipboard (processorToEdit.getHub(), VantrelLabsAudioProcessor::stateRootTag),
      presetActions (processorToEdit.getHub(), processorToEdit,
                     [this] (std::unique_ptr<WindowOverlay> overlay) { showOverlay (std::move (overlay)); },
                     [this] { tellHostAndDsp(); },
                     [this] { showPresetListChangedNotice(); },
                     [this] { showNotSavedNotice (true); }),
      hub (&processorToEdit.getHub())
{
    reapplySliderMode = true;
    setOpaque (true);
    setPaintingIsUnclipped (false);
    bannerKind = false;

    // An open settings dialog shows the update check's outcome on its Updates page.
    updateChecker.onStatus = [this] (const juce::String& status)
    {
        if (auto* settings = dynamic_cast<SettingsOverlay*> (getDialogOverlay()))
            settings->setUpdateStatus (status);
    };

    toolbarHeight = roundedScaled ((float) designToolbarHeight, uiScale);
    readUiScaleAtOpening();

    // Dialogs, overlays and alert boxes draw with the overlay look; setting it tells every open
    // window that its look changed.
    juce::Desktop::getInstance().setDefaultLookAndFeel (&overlayLookAndFeel);

    tooltipWindow.setLookAndFeel (&toolbar.getToolbarLookAndFeel());
    tooltipWindow.setOpaque (false);

    toolbar.addButtons (*this, *this);
    toolbar.addPresetBox (*this, *hub, *this, [this] (int id) { handleMenuResult (id); });

    // The curtain goes on top of everything the constructor added, product controls included.
    curtain.setAlwaysOnTop (true);
    addAndMakeVisible (curtain);

    overlayHost.onAction = [this] (const OverlayActions::Entry& entry, WindowOverlay* openDialogOverlay)
    {
        handleOverlayAction (entry.action, openDialogOverlay);
    };

    // Help may close itself; tooltips come back with it gone.
    overlayHost.onComponentOverlayHidden = [this] { tooltipWindow.setEnabled (true); };

    addKeyListener (this);
    hub->addChangeBitsToAll (ChangeBits::editor);   // the first frame refreshes every control
    frameCount = 0;
    busyCount = 0;

    EditorRegistry::getInstance().add (this);
    vnlProcessor.setLatencyEditorAttached (true);   // our frames take pending latency changes

    setOpaque (true);

    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        focused->giveAwayKeyboardFocus();

    readFrameRateAtOpening();
}

VantrelLabsEditor::~VantrelLabsEditor()
{
    // A running update check ends without reporting; the fetcher waits for its thread when it
    // goes, and the cancel makes that short.
    updateChecker.cancel();
    frameClock.stopThread (clockStopTimeoutMs);

    // A frame of this editor may still be running: wait for it, unless it runs on this very
    // thread (the editor is being closed from inside its own update), which would never end.
    while (busyCount.load() > framesRunningOnThisThread())
        juce::Thread::sleep (10);

    EditorRegistry::getInstance().remove (this);
    vnlProcessor.setLatencyEditorAttached (false);

    // Dialogs are windows of their own: they go with the editor.
    overlayHost.onComponentOverlayHidden = nullptr;
    overlayHost.closeDialog();
    overlayHost.hideBanner();
    overlayHost.hideComponentOverlay();

    // No asynchronous menu result may reach a dying editor.
    juce::PopupMenu::dismissAllActiveMenus();

    removeKeyListener (this);

    // The framework's own look takes over again unless a newer editor's look is the default.
    auto& desktop = juce::Desktop::getInstance();

    if (&desktop.getDefaultLookAndFeel() == &overlayLookAndFeel)
        desktop.setDefaultLookAndFeel (nullptr);
}

//==============================================================================
void VantrelLabsEditor::readUiScaleAtOpening()
{
    juce::String text;

    if (! hub->getConfigValue (keys::uiScaleSection, keys::uiScaleKey, text) || text.isEmpty())
    {
        hub->setConfigValue (keys::uiScaleSection, keys::uiScaleKey, "1.0");
        return;
    }

    // Written by hand in some locales with a decimal comma; text without a number reads as 0.
    const auto value = (float) text.replace (",", ".").getDoubleValue();
    uiScale = juce::jlimit (smallestUiScale, largestUiScale, value);
}

void VantrelLabsEditor::readFrameRateAtOpening()
{
    juce::String text;
    juce::uint32 rate = defaultFrameRate;

    if (! hub->getConfigValue (keys::frameRateSection, keys::frameRateKey, text))
        hub->setConfigValue (keys::frameRateSection, keys::frameRateKey, juce::String (defaultFrameRate));
    else
        rate = (juce::uint32) text.getIntValue();   // "-5" arrives as a huge rate, which clamps to 100

    setFrameRate (rate);
}

//==============================================================================
void VantrelLabsEditor::updateFrame()
{
    if (frameCount < frameCountLimit)
    {
        ++frameCount;

        // The product editor settles behind black for its first frames.
        if (frameCount == 3)
            curtain.setAlpha (0.5f);
        else if (frameCount == 4)
            removeChildComponent (&curtain);
        else if (frameCount == 30)
            checkForUpdateAtOpening();
    }

    takeConfigurationChange();
    offerPendingDspChanges();

    // Other instances and products write the shared preferences file: at most one look a second,
    // and a reload when it changed (which marks the preferences for the slider-mode step below).
    vnlProcessor.getPreferences().reloadIfChanged();

    takeSliderModeChange();
    toolbar.updateStates (*hub);
    updateControlStates();
    takePlaybackRestart();
    takeLatencyChange();
    showUpdateBannerWhenDue();
    refreshHelpRegions();
    rebindSlidersWithChangedDefaults (registeredSliders);

    // The meter values the product editor asked for during this frame.
    vnlProcessor.sendValueRequests();
}

void VantrelLabsEditor::takePlaybackRestart()
{
    if (! vnlProcessor.isPreparedWithEditorOpen())
        return;

    vnlProcessor.clearPreparedWithEditorOpen();

    if (bannerKind)
        hideInfoBanner();
}

void VantrelLabsEditor::takeLatencyChange()
{
    if (! vnlProcessor.takeLatencyChangePending (true))
        return;

    const int requested = vnlProcessor.getRequestedLatency();

    if (requested == vnlProcessor.getLatencySamples())
    {
        hideInfoBanner();
        return;
    }

    // VST2 and VST3 hosts take a new latency while they play; the other wrappers get it from the
    // processor when playback is prepared again, so their users are told to restart playback.
    const bool atOnce = takesLatencyWhilePlaying (vnlProcessor.wrapperType);
    auto text = juce::String::formatted ("The plugin latency has been changed to %d samples.", requested);

    if (! atOnce)
        text << " Please restart playback to refresh DAW latency compensation.";

    showInfoBanner (latencyBannerColour, text, {}, atOnce ? latencyBannerMs : latencyRestartBannerMs, ! atOnce);

    if (atOnce)
    {
        vnlProcessor.reportLatencySamples (requested);
        vnlProcessor.flushParameterChanges();
    }
}

void VantrelLabsEditor::addSharedMenuItems (juce::PopupMenu& menu) const
{
    menu.addSectionHeader ("User Interface Scale");
    menu.addItem (scale100MenuId, "100%", true, uiScale == 1.0f);
    menu.addItem (scale125MenuId, "125%", true, uiScale == 1.25f);
    menu.addItem (scale150MenuId, "150%", true, uiScale == 1.5f);
    menu.addSeparator();
    menu.addItem (instanceNameMenuId, "Instance: " + vnlProcessor.getInstanceName());
    menu.addSeparator();
    menu.addItem (copyStateMenuId, "Copy State (Ctrl+C)");
    menu.addItem (pasteStateMenuId, "Paste State (Ctrl+V)");
    menu.addItem (shareStateMenuId, "Share State...");
}

void VantrelLabsEditor::showContextMenu (const juce::MouseEvent& event, juce::PopupMenu& menu)
{
    menu.setLookAndFeel (&contextMenuLookAndFeel);
    addSharedMenuItems (menu);

    // Asynchronous, and tied to this editor: a result for an editor that has closed is dropped.
    const auto at = event.getScreenPosition();
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ at.x, at.y, 0, 0 }),
                        juce::ModalCallbackFunction::forComponent (menuCallback, this));
}

void VantrelLabsEditor::menuCallback (int result, VantrelLabsEditor* editor)
{
    if (editor != nullptr && result != 0)
        editor->handleMenuResult (result);
}

void VantrelLabsEditor::setUiScale (float scale)
{
    const auto snapped = SliderBehaviour::snapUiScale (scale);
    uiScale = snapped.scale;
    toolbarHeight = snapped.toolbarHeight;

    applyUiScale();

    const auto size = SliderBehaviour::getWindowSize (baseWidth, baseHeight, snapped);
    setSize (size.x, size.y);

    // Other open editors follow on their next frame (the configuration change counter rises).
    uiScaleSaved = hub->setConfigValue (keys::uiScaleSection, keys::uiScaleKey, snapped.configText);
    repaint();
}

void VantrelLabsEditor::applyUiScale()
{
    toolbar.setScale (uiScale);
    overlayLookAndFeel.scale = uiScale;
    contextMenuLookAndFeel.scale = uiScale;

    for (auto* slider : registeredSliders)
        if (slider->getUiScale() != uiScale)
            slider->setUiScale (uiScale);
}

void VantrelLabsEditor::updateControlStates()   {}
void VantrelLabsEditor::applySliderMode (int sliderMode, int sensitivity, int incrementMode)
{
    const auto settings = SliderBehaviour::makeDragSettings (sliderMode, sensitivity, incrementMode);

    for (auto* slider : registeredSliders)
        SliderBehaviour::applySliderMode (*slider, settings);
}

void VantrelLabsEditor::takeConfigurationChange()
{
    // Another editor (of any instance in the process) changed the shared settings: follow its scale.
    if (! hub->hasConfigChanged())
        return;

    juce::String text;
    float scale = 1.0f;

    if (hub->getConfigValue (keys::uiScaleSection, keys::uiScaleKey, text))
        scale = juce::jlimit (1.0f, 2.0f, text.replaceCharacter (',', '.').getFloatValue());

    if (scale != uiScale)
        setUiScale (scale);
}

void VantrelLabsEditor::offerPendingDspChanges()
{
    // One try per frame, and only when some change waits: a busy audio thread is never waited for.
    for (int i = 0; i < hub->getParameterCount(); ++i)
    {
        if (hub->getParameter (i)->hasChangeBits (ChangeBits::dsp))
        {
            const juce::ScopedTryLock tryLock (vnlProcessor.getCallbackLock());

            if (tryLock.isLocked())
                vnlProcessor.applyPendingParameterChanges();

            return;
        }
    }
}

void VantrelLabsEditor::takeSliderModeChange()
{
    auto& preferences = vnlProcessor.getPreferences();
    auto* mode = preferences.getParam (0);
    auto* sensitivity = preferences.getParam (1);

    // Both bits are taken every frame, so a change of either is seen once.
    const bool modeChanged = mode->testAndClearChangeBits (ChangeBits::editor);
    const bool sensitivityChanged = sensitivity->testAndClearChangeBits (ChangeBits::editor);

    if (! (modeChanged || sensitivityChanged || reapplySliderMode))
        return;

    reapplySliderMode = false;
    juce::String increment;
    hub->getConfigValue (keys::sliderIncrementSection, keys::sliderIncrementKey, increment);
    applySliderMode ((int) mode->getValue(), (int) sensitivity->getValue(), increment.getIntValue() == 1 ? 1 : 0);
}
void VantrelLabsEditor::handleMenuResult (int menuItemId)
{
    switch (menuItemId)
    {
        case scale100MenuId:   setUiScale (1.0f); break;
        case scale125MenuId:   setUiScale (1.25f); break;
        case scale150MenuId:   setUiScale (1.5f); break;
        case copyStateMenuId:  copyStateToClipboard(); break;
        case pasteStateMenuId: pasteStateFromClipboard(); break;
        case shareStateMenuId: showShareDialog(); break;
        case instanceNameMenuId:
            showOverlay (std::make_unique<EditInstanceNameOverlay> ("RENAME INSTANCE", vnlProcessor));
            break;

        case PresetComboBox::resetItem:
        case PresetComboBox::saveAsNewItem:
        case PresetComboBox::overwriteItem:
        case PresetComboBox::deleteItem:
        case PresetComboBox::saveAsDefaultItem:
        case PresetComboBox::revertDefaultItem:   presetActions.handleMenuResult (menuItemId); break;

        default:               break;   // others belong to the product, or do nothing
    }
}

void VantrelLabsEditor::handleOverlayAction (OverlayActions::Action action, WindowOverlay* openDialogOverlay)
{
    switch (action)
    {
        case OverlayActions::Action::changeScale:
        case OverlayActions::Action::changeFrameRate:
        case OverlayActions::Action::changeSliderMode:
        case OverlayActions::Action::changeSliderIncrementMode:
        case OverlayActions::Action::changeMouseSensitivity:
        case OverlayActions::Action::changeCheckForUpdate:
        case OverlayActions::Action::changeHighestQualityRendering:
            handleSettingsAction (action, openDialogOverlay);
            break;

        case OverlayActions::Action::addUserPreset:
        case OverlayActions::Action::overwriteUserPreset:
        case OverlayActions::Action::deleteUserPreset:
        case OverlayActions::Action::revertDefaultPreset:
        case OverlayActions::Action::overwriteDefaultPreset:   presetActions.handleAction (action, openDialogOverlay); break;

        case OverlayActions::Action::checkForUpdate:   checkForUpdate(); break;
        case OverlayActions::Action::downloadUpdate:   UrlLauncher::open (getProductPageUrl()); break;
        default:   break;
    }
}

//==============================================================================
void VantrelLabsEditor::showOverlay (std::unique_ptr<WindowOverlay> overlay)
{
    if (overlay != nullptr)
        overlayHost.showDialog (std::move (overlay), uiScale);
}

void VantrelLabsEditor::showInfoBanner (juce::uint32 argb, const juce::String& text, const juce::String& action,
                                        int timeoutMs, bool restartAdvice)
{
    overlayHost.showBanner (std::make_unique<InfoBanner> (argb, text, action, timeoutMs), toolbarHeight, uiScale);
    bannerKind = restartAdvice;
}

juce::String VantrelLabsEditor::getCaptionLanguage() const
{
    juce::String language;
    hub->getConfigValue (keys::languageSection, keys::languageKey, language);
    return language == "ru" ? language : juce::String ("en");
}

void VantrelLabsEditor::showPresetListChangedNotice()
{
    const auto text = getCaptionLanguage() == "ru"
        ? juce::String::fromUTF8 ("\xd0\xa1\xd0\xbf\xd0\xb8\xd1\x81\xd0\xbe\xd0\xba \xd0\xbf\xd1\x80\xd0\xb5\xd1\x81\xd0\xb5\xd1\x82\xd0\xbe\xd0\xb2 "
                                  "\xd0\xb8\xd0\xb7\xd0\xbc\xd0\xb5\xd0\xbd\xd1\x91\xd0\xbd \xd0\xb2 \xd0\xb4\xd1\x80\xd1\x83\xd0\xb3\xd0\xbe\xd0\xbc "
                                  "\xd1\x8d\xd0\xba\xd0\xb7\xd0\xb5\xd0\xbc\xd0\xbf\xd0\xbb\xd1\x8f\xd1\x80\xd0\xb5. "
                                  "\xd0\xa1\xd0\xbf\xd0\xb8\xd1\x81\xd0\xbe\xd0\xba \xd0\xbe\xd0\xb1\xd0\xbd\xd0\xbe\xd0\xb2\xd0\xbb\xd1\x91\xd0\xbd.")
        : juce::String ("The preset list was changed in another instance. The list has been updated.");

    showInfoBanner (presetListBannerColour, text, {}, presetListBannerMs, false);
}

void VantrelLabsEditor::showNotSavedNotice (bool preset)
{
    // By kind (setting, preset), in English and in Russian (UTF-8), each followed by the folder.
    static const char* const english[] = { "The setting could not be saved. Settings folder: ",
                                           "The preset could not be saved. Settings folder: " };
    static const char* const russian[] = { "\xd0\x9d\xd0\xb5 \xd1\x83\xd0\xb4\xd0\xb0\xd0\xbb\xd0\xbe\xd1\x81\xd1\x8c \xd1\x81\xd0\xbe\xd1\x85\xd1\x80\xd0\xb0\xd0\xbd\xd0\xb8\xd1\x82\xd1\x8c "
                                           "\xd0\xbd\xd0\xb0\xd1\x81\xd1\x82\xd1\x80\xd0\xbe\xd0\xb9\xd0\xba\xd1\x83. "
                                           "\xd0\x9f\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0 \xd0\xbd\xd0\xb0\xd1\x81\xd1\x82\xd1\x80\xd0\xbe\xd0\xb5\xd0\xba: ",
                                           "\xd0\x9d\xd0\xb5 \xd1\x83\xd0\xb4\xd0\xb0\xd0\xbb\xd0\xbe\xd1\x81\xd1\x8c \xd1\x81\xd0\xbe\xd1\x85\xd1\x80\xd0\xb0\xd0\xbd\xd0\xb8\xd1\x82\xd1\x8c "
                                           "\xd0\xbf\xd1\x80\xd0\xb5\xd1\x81\xd0\xb5\xd1\x82. "
                                           "\xd0\x9f\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0 \xd0\xbd\xd0\xb0\xd1\x81\xd1\x82\xd1\x80\xd0\xbe\xd0\xb5\xd0\xba: " };
    const auto kind = preset ? 1 : 0;
    const auto text = getCaptionLanguage() == "ru" ? juce::String::fromUTF8 (russian[kind]) : juce::String (english[kind]);
    showInfoBanner (notSavedBannerColour, text + getConfigFilePath ({}), {}, notSavedBannerMs, false);
}

void VantrelLabsEditor::reportSettingSaved (bool saved)
{
    if (! saved)
        showNotSavedNotice (false);
}

void VantrelLabsEditor::hideInfoBanner()
{
    overlayHost.hideBanner();
}

void VantrelLabsEditor::showComponentOverlay (std::unique_ptr<AbstractOverlay> overlay)
{
    if (overlay == nullptr)
        return;

    overlayHost.showComponentOverlay (std::move (overlay), uiScale);
    tooltipWindow.setEnabled (false);
}

void VantrelLabsEditor::hideComponentOverlay()
{
    overlayHost.hideComponentOverlay();
    tooltipWindow.setEnabled (true);
}

juce::URL VantrelLabsEditor::getProductPageUrl()
{
    // The product's path is its name in lower case with dashes for blanks.
    const auto path = juce::String (VantrelLabsAudioProcessor::productName).toLowerCase().replaceCharacter (' ', '-');
    return juce::URL (juce::String (makerSiteAddress) + "/" + path + "/");
}

//==============================================================================
void VantrelLabsEditor::mouseDown (const juce::MouseEvent& event)
{
    if (! isEnabled() || ! event.mods.isRightButtonDown())
        return;

    juce::PopupMenu menu;
    showContextMenu (event, menu);
}

void VantrelLabsEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void VantrelLabsEditor::resized()
{
    curtain.setBounds (getLocalBounds());

    toolbar.layout (getWidth(), uiScale);

    // Help covers the window, the banner the toolbar.
    overlayHost.setScale (uiScale, toolbarHeight);

    if (auto* overlay = getComponentOverlay())
        overlay->repaint();
}

void VantrelLabsEditor::tellHostAndDsp()
{
    vnlProcessor.sendChangedParametersToHost();
    vnlProcessor.flushParameterChanges();
}

int VantrelLabsEditor::boundParameterIndex (juce::Slider* slider)
{
    if (auto* bound = dynamic_cast<ParamManagerComponent*> (slider))
        return bound->getAttachedParameterIndex();

    return -1;
}

// A bound slider's gesture goes to the host as a change gesture around its values, and to the
// hub as one undo step for the whole drag (none when it ends where it began).

void VantrelLabsEditor::sliderValueChanged (juce::Slider* slider)
{
    const int index = boundParameterIndex (slider);

    if (index >= 0)
        vnlProcessor.setParameterFromEditor (index, (float) slider->getValue());
}

void VantrelLabsEditor::sliderDragStarted (juce::Slider* slider)
{
    const int index = boundParameterIndex (slider);

    if (index < 0)
        return;

    vnlProcessor.beginParameterGesture (hub->getHostPosition (index));
    hub->beginGesture (index);
}

void VantrelLabsEditor::sliderDragEnded (juce::Slider* slider)
{
    const int index = boundParameterIndex (slider);

    if (index < 0)
        return;

    hub->endGesture (index);
    vnlProcessor.endParameterGesture (hub->getHostPosition (index));
}

int VantrelLabsEditor::getControlParameterIndex (juce::Component& component)
{
    if (auto* bound = dynamic_cast<ParamManagerComponent*> (&component))
        return bound->getAttachedParameterIndex();

    for (const auto& entry : controlParameterTable)
        if (entry.component == &component && component.isShowing())
            return entry.parameterIndex;

    return -1;
}
void VantrelLabsEditor::buttonClicked (juce::Button* button)
{
    if (button == &toolbar.undoButton || button == &toolbar.redoButton)
    {
        if (button == &toolbar.undoButton ? hub->undo() : hub->redo())
            tellHostAndDsp();
    }
    else if (button == &toolbar.previousPresetButton || button == &toolbar.nextPresetButton)
    {
        if (button == &toolbar.previousPresetButton ? hub->selectPreviousPreset() : hub->selectNextPreset())
            tellHostAndDsp();
    }
    else if (button == &toolbar.stateAButton || button == &toolbar.stateBButton)
    {
        // The visible button is the active state's: a click switches to the other one.
        if (button == &toolbar.stateAButton)
            hub->selectB();
        else
            hub->selectA();

        vnlProcessor.sendChangedParametersToHost();
    }
    else if (button == &toolbar.copyAToBButton || button == &toolbar.copyBToAButton)
    {
        if (button == &toolbar.copyAToBButton)
            hub->copyAToB();
        else
            hub->copyBToA();

        vnlProcessor.sendChangedParametersToHost();
    }
    else if (button == &toolbar.helpButton)
    {
        toggleHelp();
    }
    else if (button == &toolbar.productPageButton)
    {
        UrlLauncher::open (getProductPageUrl());   // a browser that does not start is not reported
    }
    else if (button == &toolbar.settingsButton)
    {
        openSettings();
    }
}

void VantrelLabsEditor::comboBoxChanged (juce::ComboBox* comboBox)
{
    auto& presetBox = toolbar.presetBox;

    if (comboBox != &presetBox || presetBox.getSelectedId() == 0)
        return;

    hub->selectPreset (presetBox.getSelectedId() - 1);
    tellHostAndDsp();
}
void VantrelLabsEditor::changeListenerCallback (juce::ChangeBroadcaster*)   {}
void VantrelLabsEditor::actionListenerCallback (const juce::String&)   {}

bool VantrelLabsEditor::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (! key.getModifiers().isCtrlDown())
        return false;

    const auto code = key.getKeyCode();

    if (code == 'C' || code == 'c')
    {
        copyStateToClipboard();
        return true;
    }

    if (code == 'V' || code == 'v')
    {
        pasteStateFromClipboard();
        return true;
    }

    return false;
}
