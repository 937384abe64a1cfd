#include "framework/editor/VantrelLabsEditor.h"

#include "framework/editor/EditorRegistry.h"
#include "framework/editor/ParamManagerComponent.h"
#include "framework/editor/SliderBehaviour.h"
#include "framework/params/ParamHub.h"
#include "framework/params/Parameter.h"
#include "framework/processor/VantrelLabsAudioProcessor.h"

namespace
{
    const juce::String versionSection ("current_version");
    const juce::String lastCheckSection ("last_update_check");
    const juce::String versionKey ("version");
    const juce::String scaleSection ("ui_scale");
    const juce::String scaleKey ("scale");
    const juce::String frameRateSection ("refreshRate");
    const juce::String frameRateKey ("fps");
    const juce::String sliderIncrementSection ("sliderIncrement");
    const juce::String sliderIncrementKey ("mode");

    constexpr float smallestUiScale = 1.0f;
    constexpr float largestUiScale = 1.5f;

    constexpr juce::uint32 helpButtonOnColour = 0xffffa500;

    int roundedScaled (float length, float scale) noexcept
    {
        return (int) std::floor (length * scale + 0.5f);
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
      newestVersion (processorToEdit.getVersion()),
      hub (&processorToEdit.getHub())
{
    readVersionBookkeeping();

    reapplySliderMode = true;
    setOpaque (true);
    setPaintingIsUnclipped (false);
    bannerKind = false;

    toolbarHeight = roundedScaled ((float) designToolbarHeight, uiScale);
    readUiScaleAtOpening();

    // Dialogs, overlays and alert boxes draw with the overlay look; setting it tells every open
    // window that its look changed.
    juce::Desktop::getInstance().setDefaultLookAndFeel (&overlayLookAndFeel);

    tooltipWindow.setLookAndFeel (&toolbarLookAndFeel);
    tooltipWindow.setOpaque (false);

    setUpToolbarButtons();

    // The curtain goes on top of everything the constructor added, product controls included.
    curtain.setAlwaysOnTop (true);
    addAndMakeVisible (curtain);

    addKeyListener (this);
    hub->addChangeBitsToAll (ChangeBits::editor);   // the first frame refreshes every control
    frameCount = 0;
    updatePhase = 0;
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
    frameClock.stopThread (clockStopTimeoutMs);

    // A frame of this editor may still be running: wait for it, unless it runs on this very
    // thread (the editor is being closed from inside its own update), which would never end.
    while (busyCount.load() > framesRunningOnThisThread())
        juce::Thread::sleep (10);

    EditorRegistry::getInstance().remove (this);
    vnlProcessor.setLatencyEditorAttached (false);

    // No asynchronous menu result may reach a dying editor.
    juce::PopupMenu::dismissAllActiveMenus();

    removeKeyListener (this);

    // The framework's own look takes over again unless a newer editor's look is the default.
    auto& desktop = juce::Desktop::getInstance();

    if (&desktop.getDefaultLookAndFeel() == &overlayLookAndFeel)
        desktop.setDefaultLookAndFeel (nullptr);
}

//==============================================================================
void VantrelLabsEditor::readVersionBookkeeping()
{
    const auto& version = vnlProcessor.getVersion();

    // The newest version fetched by the update check; reading it loads the configuration.
    juce::String lastFetched;
    hub->getConfigValue (lastCheckSection, versionKey, lastFetched);

    // After an update of the product an older stored reply must not announce an "update".
    juce::String stored;

    if (! hub->getConfigValue (versionSection, versionKey, stored) || stored != version)
    {
        hub->setConfigValue (versionSection, versionKey, version);
        hub->setConfigValue (lastCheckSection, versionKey, version);
        lastFetched = version;
    }

    newestVersion = lastFetched;
}

void VantrelLabsEditor::readUiScaleAtOpening()
{
    juce::String text;

    if (! hub->getConfigValue (scaleSection, scaleKey, text) || text.isEmpty())
    {
        hub->setConfigValue (scaleSection, scaleKey, "1.0");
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

    if (! hub->getConfigValue (frameRateSection, frameRateKey, text))
        hub->setConfigValue (frameRateSection, frameRateKey, juce::String (defaultFrameRate));
    else
        rate = (juce::uint32) text.getIntValue();   // "-5" arrives as a huge rate, which clamps to 100

    setFrameRate (rate);
}

void VantrelLabsEditor::setUpToolbarButtons()
{
    struct ButtonSetup
    {
        juce::ToggleButton& button;
        juce::LookAndFeel& look;
        juce::String text;
        juce::String tooltip;
    };

    const auto glyph = [] (int codePoint) { return juce::String::charToString ((juce::juce_wchar) codePoint); };

    // In the order they are added; the undo and redo tooltips follow the history every frame.
    const ButtonSetup buttons[] = {
        { undoButton,           symbolLookAndFeel,  glyph (undoGlyph),           {} },
        { redoButton,           symbolLookAndFeel,  glyph (redoGlyph),           {} },
        { helpButton,           symbolLookAndFeel,  glyph (helpGlyph),           {} },
        { settingsButton,       symbolLookAndFeel,  glyph (settingsGlyph),       {} },
        { productPageButton,    symbolLookAndFeel,  glyph (productPageGlyph),    {} },
        { stateAButton,         stateALookAndFeel,  {},                          "State A" },
        { stateBButton,         stateBLookAndFeel,  {},                          "State B" },
        { copyAToBButton,       toolbarLookAndFeel, "A > B",                     "Copy A to B" },
        { copyBToAButton,       toolbarLookAndFeel, "A < B",                     "Copy B to A" },
        // The preset box sits between these and the preset arrows.
        { previousPresetButton, symbolLookAndFeel,  glyph (previousPresetGlyph), {} },
        { nextPresetButton,     symbolLookAndFeel,  glyph (nextPresetGlyph),     {} },
    };

    for (const auto& setup : buttons)
    {
        setup.button.setLookAndFeel (&setup.look);
        setup.button.setButtonText (setup.text);
        setup.button.setTooltip (setup.tooltip);
        setup.button.addListener (this);
        addAndMakeVisible (setup.button);
    }

    helpButton.setRepaintsOnMouseActivity (true);
    helpButton.setColour (juce::TextButton::textColourOnId, juce::Colour (helpButtonOnColour));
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
    }

    takeSliderModeChange();
    updateControlStates();
    takeLatencyChange();

    // The meter values the product editor asked for during this frame.
    vnlProcessor.sendValueRequests();
}

void VantrelLabsEditor::takeLatencyChange()
{
    if (! vnlProcessor.takeLatencyChangePending (true))
        return;

    const int requested = vnlProcessor.getRequestedLatency();

    // The notice banner ("The plugin latency has been changed to ...") comes with the banner.
    if (requested == vnlProcessor.getLatencySamples())
        return;

    // VST2 and VST3 hosts take a new latency while they play; the other wrappers get it from the
    // processor when playback is prepared again.
    const auto wrapper = vnlProcessor.wrapperType;

    if (wrapper == juce::AudioProcessor::wrapperType_VST || wrapper == juce::AudioProcessor::wrapperType_VST3)
    {
        vnlProcessor.reportLatencySamples (requested);
        vnlProcessor.flushParameterChanges();
    }
}

void VantrelLabsEditor::showContextMenu (const juce::MouseEvent&, juce::PopupMenu&)
{
    // The shared menu items come with the toolbar actions.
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
    hub->setConfigValue (scaleSection, scaleKey, snapped.configText);
    repaint();
}

void VantrelLabsEditor::applyUiScale()
{
    juce::ScalableLookAndFeel* const looks[] = { &toolbarLookAndFeel, &stateALookAndFeel, &stateBLookAndFeel,
                                                 &symbolLookAndFeel, &overlayLookAndFeel, &contextMenuLookAndFeel };

    for (auto* look : looks)
        look->scale = uiScale;

    for (auto* slider : registeredSliders)
        if (slider->getUiScale() != uiScale)
            slider->setUiScale (uiScale);
}

void VantrelLabsEditor::copyStateToClipboard()   {}
void VantrelLabsEditor::convertPastedStateText (juce::String&)   {}
void VantrelLabsEditor::pasteStateFromClipboard()   {}
void VantrelLabsEditor::updateControlStates()   {}
void VantrelLabsEditor::applySliderMode (int sliderMode, int sensitivity, int incrementMode)
{
    const auto settings = SliderBehaviour::makeDragSettings (sliderMode, sensitivity, incrementMode);

    for (auto* slider : registeredSliders)
        SliderBehaviour::applySliderMode (*slider, settings);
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
    hub->getConfigValue (sliderIncrementSection, sliderIncrementKey, increment);
    applySliderMode ((int) mode->getValue(), (int) sensitivity->getValue(), increment.getIntValue() == 1 ? 1 : 0);
}
void VantrelLabsEditor::handleMenuResult (int)   {}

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
    // The toolbar's layout comes with its actions; the curtain always covers everything.
    curtain.setBounds (getLocalBounds());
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
void VantrelLabsEditor::buttonClicked (juce::Button*)   {}
void VantrelLabsEditor::comboBoxChanged (juce::ComboBox*)   {}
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
