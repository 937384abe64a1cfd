#pragma once

#include "framework/editor/EditorToolbar.h"
#include "framework/editor/PresetActions.h"
#include "framework/editor/RegisteredSlider.h"
#include "framework/editor/StateClipboard.h"
#include "framework/editor/UpdateChecker.h"
#include "framework/editor/lookandfeel/LookAndFeelContextMenu.h"
#include "framework/editor/lookandfeel/LookAndFeelOverlay.h"
#include "framework/editor/overlays/AsyncUrl.h"
#include "framework/editor/overlays/DynamicHelpOverlay.h"
#include "framework/editor/overlays/OverlayHost.h"
#include "framework/editor/overlays/SettingsModel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

class ParamHub;
class VantrelLabsAudioProcessor;

/**
    The base of every product editor: the toolbar along the top, the frame clock that drives the
    per-frame update, the configuration bookkeeping done when an editor opens, and the hosting of
    one dialog, one help overlay and one banner at a time.

    Everything here runs on the message thread. The frame clock's own thread only posts one
    message per frame and waits for it; the message calls updateFrame on the message thread, and
    only while the editor is still in the EditorRegistry.

    Dialogs, the banner and the full-window overlay are hosted by an OverlayHost: each new one
    replaces the previous one of its kind, and a close request closes only what sent it. Action
    strings from them are checked against OverlayActions before handleOverlayAction sees them.

    The editor's parts are objects it owns and wires: the toolbar (EditorToolbar), the update
    check (UpdateChecker), the state clipboard (StateClipboard), the preset actions
    (PresetActions) and the settings the settings dialog edits (SettingsModel).
*/
class VantrelLabsEditor : public juce::AudioProcessorEditor,
                          public juce::Slider::Listener,
                          public juce::Button::Listener,
                          public juce::TextEditor::Listener,
                          public juce::ComboBox::Listener,
                          public juce::ChangeListener,
                          public juce::KeyListener,
                          public juce::ActionListener
{
public:
    explicit VantrelLabsEditor (VantrelLabsAudioProcessor& processor);
    ~VantrelLabsEditor() override;

    //==============================================================================
    // Our own operations, in the order derived editors override them

    /** Once per frame, on the message thread. Derived editors bring their own controls up to date
        first and call this last. */
    virtual void updateFrame();

    /** Adds the shared items (the UI scale) after whatever a product added, and shows the menu
        asynchronously; its result goes to handleMenuResult. */
    virtual void showContextMenu (const juce::MouseEvent& event, juce::PopupMenu& menu);

    /** The context menu's shared items. */
    void addSharedMenuItems (juce::PopupMenu& menu) const;

    /** Menu ids of the shared items (one id space with the preset box's menu and the product's). */
    static constexpr int copyStateMenuId = 5;
    static constexpr int pasteStateMenuId = 6;
    static constexpr int shareStateMenuId = 7;
    static constexpr int scale100MenuId = 20;
    static constexpr int scale125MenuId = 21;
    static constexpr int scale150MenuId = 22;
    static constexpr int instanceNameMenuId = 99;

    /** Snaps to 1.0, 1.25 or 1.5, resizes the window (baseWidth x baseHeight below the toolbar,
        scaled) and stores the scale in the configuration. */
    virtual void setUiScale (float scale);

    /** Pushes uiScale into everything that draws scaled. */
    virtual void applyUiScale();

    virtual void copyStateToClipboard();
    /** Lets a product turn pasted text of an older format into its state text. */
    virtual void convertPastedStateText (juce::String& text);
    virtual void pasteStateFromClipboard();
    /** Per-control states, once per frame; nothing in the base. */
    virtual void updateControlStates();
    virtual void applySliderMode (int sliderMode, int sensitivity, int incrementMode);
    virtual void handleMenuResult (int menuItemId);
    /** The language the window shows its captions in, "en" or "ru": the editor's own notices
        follow it. By default the one the configuration names. */
    virtual juce::String getCaptionLanguage() const;
    /** A known action from one of our overlays; openDialogOverlay is the open dialog's content
        (nullptr when none), for actions that may only come from a dialog of one class. */
    virtual void handleOverlayAction (OverlayActions::Action action, WindowOverlay* openDialogOverlay);
    /** Clears help's regions and registers the toolbar's; products add their controls after
        calling this. While help is open it runs every frame, so the regions follow the layout. */
    virtual void registerHelpRegions (DynamicHelpOverlay& help);

    //==============================================================================
    // Dialogs, the banner and the full-window overlay (at most one of each)

    /** Closes the open dialog and shows overlay in a new one, centred on the editor. */
    void showOverlay (std::unique_ptr<WindowOverlay> overlay);
    WindowOverlay* getDialogOverlay() const noexcept      { return overlayHost.getDialogOverlay(); }
    VNLDialog* getDialog() const noexcept                 { return overlayHost.getDialog(); }
    void closeDialog()                                    { overlayHost.closeDialog(); }

    /** A banner across the toolbar. action is sent when it is clicked (empty for none); a
        timeout of 0 or less keeps it until it is closed. restartAdvice marks a banner that asks
        for a restart of playback: the next prepare while the editor is open takes it away. */
    void showInfoBanner (juce::uint32 argb, const juce::String& text, const juce::String& action,
                         int timeoutMs, bool restartAdvice);
    void hideInfoBanner();
    InfoBanner* getInfoBanner() const noexcept            { return overlayHost.getBanner(); }

    /** The full-window overlay (inline help): tooltips are off while it is shown. */
    void showComponentOverlay (std::unique_ptr<AbstractOverlay> overlay);
    void hideComponentOverlay();
    AbstractOverlay* getComponentOverlay() const noexcept { return overlayHost.getComponentOverlay(); }
    /** The inline help while it is open, else nullptr. */
    DynamicHelpOverlay* getHelpOverlay() const noexcept;
    /** Whether control tooltips may show (not while inline help covers the window). */
    bool areTooltipsEnabled() const noexcept              { return tooltipWindow.isEnabled(); }

    /** The settings dialog (the toolbar's settings button): filled from the current preferences
        and shown in place of any open dialog. */
    void openSettings();

    //==============================================================================
    // User and default presets (VantrelLabsEditorPresets.cpp)

    /** The first user slot that no preset of the configuration file uses, or -1. */
    static int findFreeUserPresetSlot (ParamHub& hub)   { return PresetActions::findFreeUserPresetSlot (hub); }
    /** The number of user slots of the bank. */
    static int getUserPresetCount (ParamHub& hub)       { return PresetActions::getUserPresetCount (hub); }

    /** The product's page on the maker's web site. */
    static juce::URL getProductPageUrl();
    /** The maker's web site (the product pages are below it). */
    static constexpr const char* makerSiteAddress = "https://www.vantrellabs.com";

    //==============================================================================
    // State clipboard and update check (StateClipboard, UpdateChecker)

    /** The current state as clipboard text: one line of XML, the state tag, no declaration. */
    juce::String getStateText() const                      { return clipboard.getStateText(); }

    /** Applies pasted state text (after convertPastedStateText) as one undoable step; a share
        code's preset name becomes a user preset when a slot is free. False, with nothing
        changed, for text that is not a state of ours. */
    bool loadPastedState (const juce::String& text);

    /** Starts a fetch of the newest version unless one is running. */
    void checkForUpdate()                                  { updateChecker.check(); }
    /** Recomputes the update flag and the newest version from the configuration. */
    void refreshUpdateAvailable()                          { updateChecker.refresh(); }
    bool isUpdateAvailable() const noexcept                { return updateChecker.isUpdateAvailable(); }
    /** The version server: the configuration's host when it is a plain host name, else ours. */
    juce::String getVersionServerHost() const              { return updateChecker.getServerHost(); }
    /** The last check's outcome for the settings dialog's Updates page (which an open dialog
        is given at once): empty, or the last fetch's failure. */
    const juce::String& getUpdateStatus() const noexcept   { return updateChecker.getStatus(); }
    bool isCheckingForUpdate() const                       { return updateChecker.isChecking(); }

    /** The update fetch's reports (the update check receives them from its fetcher). */
    void urlTextLoaded (AsyncUrl& fetcher)                 { updateChecker.textLoaded (fetcher); }
    void urlFailed (AsyncUrl& fetcher, const juce::String&)   { updateChecker.failed (fetcher); }

    //==============================================================================
    // juce::Component, juce::AudioProcessorEditor and the listeners

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The parameter a control edits, for hosts that highlight it: a bound control's index, else
        the first showing entry of the control table; -1 for anything else. */
    int getControlParameterIndex (juce::Component& component) override;

    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* comboBox) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void actionListenerCallback (const juce::String& message) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    using juce::Component::keyPressed;

    // The text field callbacks are deliberately empty: dialogs handle their own fields.
    void textEditorTextChanged (juce::TextEditor&) override {}
    void textEditorReturnKeyPressed (juce::TextEditor&) override {}
    void textEditorEscapeKeyPressed (juce::TextEditor&) override {}
    void textEditorFocusLost (juce::TextEditor&) override {}

    //==============================================================================
    // Frame clock

    static constexpr juce::uint32 minimumFrameRate = 5;
    static constexpr juce::uint32 maximumFrameRate = 100;
    static constexpr juce::uint32 defaultFrameRate = 25;
    /** A message not handled within this many steps of 10 ms no longer holds the clock up. */
    static constexpr int frameWaitSteps = 50;
    static constexpr int frameWaitStepMs = 10;
    static constexpr int clockStopTimeoutMs = 5000;

    /** The rate the clock runs at for a requested one: 5..100 (a negative number passed in
        arrives as a large unsigned one and so gives 100). */
    static juce::uint32 clampFrameRate (juce::uint32 framesPerSecond) noexcept;
    /** Milliseconds between frames: 1000 / rate after clamping (25 gives 40, 5 gives 200). */
    static int frameIntervalMs (juce::uint32 framesPerSecond) noexcept;
    /** Whether a clock about to post at nowMs waits 2 ms more: another editor's frame ended in
        this or the previous millisecond, so the two updates are spread apart. */
    static bool shouldStaggerFrame (juce::uint32 nowMs, juce::uint32 lastTickMs) noexcept;

    /** Stores the clamped rate and restarts the clock with its interval. */
    void setFrameRate (juce::uint32 framesPerSecond);
    juce::uint32 getFrameRate() const noexcept      { return framesPerSecond; }
    int getFrameInterval() const noexcept;

    /** Frame messages posted and not yet deleted, over all editors of the process (a message
        outlives its editor until the queue lets go of it). For leak checks in tests. */
    static int getLiveFrameMessageCount() noexcept;

    //==============================================================================
    // What derived editors and other parts of the editor read

    ParamHub* getHub() const noexcept                     { return hub; }
    VantrelLabsAudioProcessor& getProcessor() const noexcept   { return vnlProcessor; }
    float getUiScale() const noexcept                     { return uiScale; }
    int getToolbarHeight() const noexcept                 { return toolbarHeight; }
    int getFrameCount() const noexcept                    { return frameCount; }
    const juce::String& getNewestVersion() const noexcept { return updateChecker.getNewestVersion(); }

    /** The product editor registers its bound sliders here: they take the UI scale and the mouse
        preferences from the editor. Not owned. */
    juce::Array<RegisteredSlider*>& getRegisteredSliders() noexcept   { return registeredSliders; }

    /** Components that edit a parameter without being bound controls (a product may fill it). */
    struct ControlParameter { juce::Component* component; int parameterIndex; };
    juce::Array<ControlParameter>& getControlParameterTable() noexcept   { return controlParameterTable; }

    PresetComboBox& getPresetBox() noexcept   { return toolbar.presetBox; }

    /** The toolbar's controls, by what they do (for layout checks and product code). */
    juce::Button& getUndoButton() noexcept             { return toolbar.undoButton; }
    juce::Button& getRedoButton() noexcept             { return toolbar.redoButton; }
    juce::Button& getStateAButton() noexcept           { return toolbar.stateAButton; }
    juce::Button& getStateBButton() noexcept           { return toolbar.stateBButton; }
    juce::Button& getCopyAToBButton() noexcept         { return toolbar.copyAToBButton; }
    juce::Button& getCopyBToAButton() noexcept         { return toolbar.copyBToAButton; }
    juce::Button& getPreviousPresetButton() noexcept   { return toolbar.previousPresetButton; }
    juce::Button& getNextPresetButton() noexcept       { return toolbar.nextPresetButton; }
    juce::Button& getHelpButton() noexcept             { return toolbar.helpButton; }
    juce::Button& getSettingsButton() noexcept         { return toolbar.settingsButton; }
    juce::Button& getProductPageButton() noexcept      { return toolbar.productPageButton; }
    juce::Component& getCurtain() noexcept                { return curtain; }
    juce::ScalableLookAndFeel& getContextMenuLookAndFeel() noexcept   { return contextMenuLookAndFeel; }
    /** The toolbar's look, which product combo boxes in the toolbar strip share. */
    juce::ScalableLookAndFeel& getToolbarLookAndFeel() noexcept       { return toolbar.getToolbarLookAndFeel(); }
    /** Made the desktop's default look while this editor is the newest one open. */
    juce::ScalableLookAndFeel& getOverlayLookAndFeel() noexcept       { return overlayLookAndFeel; }

    /** The unscaled toolbar height. */
    static constexpr int designToolbarHeight = 28;
    /** frameCount stops rising here. */
    static constexpr int frameCountLimit = 50;

    class TimerThreadMessage;

    /** Posts one frame message to the message thread per interval and waits until it has been
        handled (at most 500 ms), so a slow update lowers the frame rate instead of queueing
        frames. A message that outlasts the wait is waited for again before a new one is posted:
        never more than one message of an editor is in the queue. */
    class TimerThread : public juce::Thread
    {
    public:
        TimerThread();
        ~TimerThread() override;

        void run() override;

        VantrelLabsEditor* editor = nullptr;
        int interval = 1000 / (int) defaultFrameRate;

    private:
        // The message in flight; kept across give-ups and restarts, so a restart cannot add a
        // second message while the first still waits in the queue. Touched only by the clock
        // thread, or by setFrameRate while the thread is stopped.
        juce::ReferenceCountedObjectPtr<TimerThreadMessage> outstanding;

        bool waitUntilHandled (TimerThreadMessage& message);

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimerThread)
    };

    /** The black cover of the editor's first frames, while a product editor settles. */
    class Curtain : public juce::Component
    {
    public:
        Curtain();
        void paint (juce::Graphics& g) override;
    };

protected:
    // Set by the product editor before it sizes itself: the unscaled area below the toolbar.
    int baseWidth = 400;
    int baseHeight = 300;

private:
    friend class TimerThreadMessage;

    VantrelLabsAudioProcessor& vnlProcessor;

    // First, so that they outlive every component that draws with them (the tooltip window and
    // product controls draw with the toolbar's look; the toolbar holds its looks ahead of its
    // controls).
    EditorToolbar toolbar;
    LookAndFeelOverlay overlayLookAndFeel;
    LookAndFeelContextMenu contextMenuLookAndFeel;
    UpdateChecker updateChecker;
    TimerThread frameClock;
    int toolbarHeight = 0;
    float uiScale = 1.0f;
    /** Whether setUiScale's last write of the scale reached the settings file. */
    bool uiScaleSaved = true;
    juce::Array<RegisteredSlider*> registeredSliders;
    bool reapplySliderMode = true;
    juce::TooltipWindow tooltipWindow;
    Curtain curtain;

    // helpOverlay, dialog, dialogOverlay and infoBanner come with the overlay wiring.
    juce::Array<ControlParameter> controlParameterTable;
    bool bannerKind = false;
    StateClipboard clipboard;
    PresetActions presetActions;
    /** What the settings dialog hands over; it outlives any dialog (the host goes first). */
    SettingsModel settingsModel;
    // After the controls: what it shows goes before the toolbar does.
    OverlayHost overlayHost { *this };

    ParamHub* hub = nullptr;
    int frameCount = 0;
    juce::uint32 framesPerSecond = defaultFrameRate;
    std::atomic<int> busyCount { 0 };

    void readUiScaleAtOpening();
    void readFrameRateAtOpening();
    static void menuCallback (int result, VantrelLabsEditor* editor);
    /** After a preset, A/B or undo operation: the host hears of every changed value, and the DSP
        gets the changes under a try-lock. */
    void tellHostAndDsp();
    /** The per-frame parts that follow the shared configuration, the DSP and the hub. */
    void takeConfigurationChange();
    void offerPendingDspChanges();
    /** A latency change the processor left pending while the host plays: a notice, and
        reported to VST2 and VST3 hosts from the frame. */
    void takeLatencyChange();
    /** A banner that advised a restart of playback goes when the host prepares again. */
    void takePlaybackRestart();
    /** A settings action, only when the open dialog is the settings dialog: applies the value
        the dialog handed over in settingsModel (VantrelLabsEditorSettings.cpp). */
    void handleSettingsAction (OverlayActions::Action action, WindowOverlay* openDialogOverlay);
    /** The help button is a toggle: on opens inline help (tooltips off), off closes it. */
    void toggleHelp();
    /** While help is open its regions are registered again every frame. */
    void refreshHelpRegions();
    /** The mouse preferences reach the sliders on the first frame and whenever one changes. */
    void takeSliderModeChange();
    void checkForUpdateAtOpening();
    /** Announces a known newer version, at most once a day over all instances. */
    void showUpdateBannerWhenDue();
    void showShareDialog();
    /** A preset operation was refused because another instance changed that preset. */
    void showPresetListChangedNotice();
    /** The settings file could not be written: a preset (or, with preset false, a setting) was
        not saved. The notice names the settings folder, where the user can look for the cause. */
    void showNotSavedNotice (bool preset);
    /** A setting the settings dialog changed: the notice when it could not be saved. */
    void reportSettingSaved (bool saved);

    /** The parameter a bound slider edits, or -1 (an unbound slider, or none of ours). */
    static int boundParameterIndex (juce::Slider* slider);

    /** Frames of this editor running on the calling thread right now (a destructor called from
        inside updateFrame is one). */
    int framesRunningOnThisThread() const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VantrelLabsEditor)
};
