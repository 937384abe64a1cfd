#pragma once

#include "framework/editor/VantrelLabsEditor.h"
#include "product/editor/AlphaSigma.h"
#include "product/editor/Background.h"
#include "product/editor/ControlLabel.h"
#include "product/editor/KavorLogo.h"
#include "product/editor/VUBackground.h"
#include "product/editor/controls/BetterSlider.h"
#include "product/editor/controls/ComboSlider.h"
#include "product/editor/controls/RotaryVUSlider.h"
#include "product/editor/lookandfeel/LookAndFeelBigButton.h"
#include "product/editor/lookandfeel/LookAndFeelBrightButton.h"
#include "product/editor/lookandfeel/LookAndFeelChickenHead.h"
#include "product/editor/lookandfeel/LookAndFeelCustom.h"
#include "product/editor/lookandfeel/LookAndFeelGreyButton.h"
#include "product/editor/lookandfeel/LookAndFeelNakedButton.h"
#include "product/editor/lookandfeel/LookAndFeelRedLabel.h"
#include "product/editor/lookandfeel/LookAndFeelSmallSlider.h"
#include "product/editor/meters/GRMeterBackground.h"
#include "product/editor/meters/GRMeterScaleVU.h"
#include "product/editor/meters/GRMeterVU.h"

class VnlKavorXqAudioProcessor;

/**
    The compressor's editor window: the knobs, bars, buttons and combo boxes of every parameter,
    the VU gain-reduction meter with its scale and read-outs, and the captions, drawn for the UI
    scales 1.0, 1.25 and 1.5 (850 x 463 below the toolbar at 1.0).

    Controls show their parameters: the per-frame update copies every parameter that changed into
    its control without notification, so nothing travels back. Only user gestures write
    parameters (through the editor base's listener callbacks).

    While StereoMode is Sum Diff the window takes a second layout: the two width knobs appear and
    four small knobs become bars.
*/
class VnlKavorXqAudioProcessorEditor : public VantrelLabsEditor,
                                       public MeterBackground::Listener,
                                       public GRMeter::Listener
{
public:
    static constexpr int designWidth = 850;
    static constexpr int designHeight = 463;
    static constexpr int sumDiffStereoMode = 5;

    explicit VnlKavorXqAudioProcessorEditor (VnlKavorXqAudioProcessor& processor);
    ~VnlKavorXqAudioProcessorEditor() override;

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;

    void updateFrame() override;
    void showContextMenu (const juce::MouseEvent& event, juce::PopupMenu& menu) override;
    void applyUiScale() override;
    void convertPastedStateText (juce::String& text) override;
    void updateControlStates() override;

    /** The product's toggle buttons and combo boxes write their parameters (after the base's
        own buttons). */
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* comboBox) override;
    void handleMenuResult (int menuItemId) override;
    /** The toolbar's regions, then one per control, keyed by the control's help id. */
    void registerHelpRegions (DynamicHelpOverlay& help) override;

    void meterRangeChanged (MeterBackground* background) override;
    void meterModeChanged (MeterBackground* background) override;
    void showMeterMenu (MeterBackground* background, const juce::MouseEvent& event) override;
    void meterRangeExceeded (GRMeter* meter) override;

    /** A double click on the logo draws a new random seed for the mid EQ. */
    void mouseDoubleClick (const juce::MouseEvent& event) override;

    /** The meter menu (mode, source, range, speed), ticked as the meter shows now. */
    juce::PopupMenu createMeterMenu() const;

    /** Menu ids of the meter menu: range i is firstMeterRangeMenuId + i, speed i firstMeterSpeedMenuId + i. */
    static constexpr int meterRangeMenuIdBase = 1000;
    static constexpr int firstMeterRangeMenuId = 1001;
    static constexpr int meterModeRelativeMenuId = 2000;
    static constexpr int meterModeAbsoluteMenuId = 2001;
    static constexpr int meterSourceInternalMenuId = 3000;
    static constexpr int meterSourceEffectiveMenuId = 3001;
    static constexpr int firstMeterSpeedMenuId = 4000;

    //==============================================================================
    /** 0 English, 1 Russian: writes every caption, button text and meter text. */
    void setLanguage (int newLanguage);
    int getLanguage() const noexcept   { return language; }
    juce::String getCaptionLanguage() const override   { return language == 1 ? "ru" : "en"; }

    /** Menu ids of the language items. */
    static constexpr int englishMenuId = 9000;
    static constexpr int russianMenuId = 9001;

    /** Whether the window is laid out for Sum Diff (set by the per-frame update). */
    bool isSumDiffLayout() const noexcept   { return sumDiffLayout; }

    /** x linearly within the parameter's real range: 0 below, 1 above. */
    float normalisedForParameter (double x, int index) const;

    /** A child by its member name (the help id), or nullptr; for tests and help regions. */
    juce::Component* findChildByMemberName (const juce::String& name);

    /** The parameter a control shows (its member name), -1 for none. */
    static int parameterForMemberName (const juce::String& name);

    /** The member names of every control that shows a parameter, in table order. */
    static juce::StringArray getControlMemberNames();

    const juce::OwnedArray<ControlLabel>& getControlLabels() const noexcept   { return controlLabels; }

private:
    /** What a control is: which operations create, bind, update and lay it out. */
    enum class Kind
    {
        knob,       // rotary BetterSlider or RotaryVUSlider
        bar,        // BetterSlider as a vertical bar
        combo,      // ComboSlider, items from the parameter's values
        toggle,     // toggle button showing an on/off parameter
        momentary,  // button that writes once per click and shows nothing
        rotator,    // three-state button of the sidechain rotator
        display     // a child that shows no parameter (placed only)
    };

    /** The editor's own looks in declaration order, then the base's toolbar look. */
    enum class Look { custom, smallSlider, bigButton, nakedButton, chickenHead, brightButton, redLabel, greyButton, toolbar, none };

    enum class TextBox { none, below, above };

    /** The level ring of a RotaryVUSlider: inset < 0 keeps the slider's own. */
    struct Ring { bool shown; float inset; bool knobOverRing; bool unitRange; };

    /** The ruler of a rotary knob: ticks 0 for none; the chicken-head knobs have an inset of 3. */
    struct Ruler { int ticks; int shading; bool inset; bool marker; };

    struct Box { int x, y, width, height; };

    /** Where a control's help region goes in the registration order (1-based, 0 none; a second
        order registers it once more), whether it reaches up over the caption, its bubble side
        and, when it is not the member name, the help id. */
    struct Help { int order, repeatOrder; bool withCaption; int placement; const char* id; };

    /** One child of the window: everything creation, binding, the per-frame update, the layout
        and the help registration need. Bounds per scale (1.0, 1.25, 1.5); an empty box means the
        child is not placed in that layout (the width knobs exist only in the Sum Diff one), and
        an empty Sum Diff box keeps the normal bounds there. */
    struct ControlRow
    {
        juce::Component& (*member) (VnlKavorXqAudioProcessorEditor&);
        const char* name;
        Kind kind;
        int parameter;
        Look look;
        Ring ring;
        Ruler ruler;
        bool barInSumDiff;
        TextBox textBox, sumDiffTextBox;
        Box bounds[3], sumDiffBounds[3];
        Help help;
    };

    template <auto member>
    static juce::Component& child (VnlKavorXqAudioProcessorEditor& e) noexcept   { return e.*member; }

    static const ControlRow controlTable[];

    // Looks first: they outlive every component that draws with them.
    LookAndFeelCustom customLookAndFeel;
    LookAndFeelSmallSlider smallSliderLookAndFeel;
    LookAndFeelBigButton bigButtonLookAndFeel;
    LookAndFeelNakedButton nakedButtonLookAndFeel;
    LookAndFeelChickenHead chickenHeadLookAndFeel;
    LookAndFeelBrightButton brightButtonLookAndFeel;
    LookAndFeelRedLabel redLabelLookAndFeel;
    LookAndFeelGreyButton greyButtonLookAndFeel;

    Background background;
    KavorLogo logo;
    AlphaSigma alphaSigma;
    GRMeterBackground vuMeterBackground;
    GRMeterScaleVU vuScale;
    GRMeterVU vuMeter;
    VUBackground vuPanel;
    juce::Label thdLabel, limiterLabel;

    RotaryVUSlider thresholdSlider, widthThresholdSlider, makeupSlider, widthMakeupSlider;
    BetterSlider kneeSlider { {} }, ratioSlider { {} };
    RotaryVUSlider attackSlider, releaseSlider;
    BetterSlider dryMixSlider { {} }, scHPSlider { {} }, outputSlider { {} };
    RotaryVUSlider limiterSlider;
    BetterSlider driveSlider { {} };
    RotaryVUSlider satDriveSlider;
    BetterSlider secAttackSlider { {} }, secAttackMixSlider { {} }, secReleaseSlider { {} };
    RotaryVUSlider scoopSlider;
    BetterSlider alphaSigmaSlider { {} }, stereoLinkCrossFeedSlider { {} };

    ComboSlider stereoTypeCombo, qualityCombo, scCombo;

    juce::ToggleButton bypassButton, deltaButton, scHPButton, trimButton, scRotateButton, scoopButton,
                       scoopDynamicButton, dualStageButton, saturateButton, saturateDynamicButton,
                       feedbackButton, relaxedButton, lofiButton, limiterButton, specialButton,
                       stereoLinkButton, stereoCrossfeedButton;

    int language = 0;
    juce::String thdPrefix { "THD" }, hilbertCaption, rotatorCaption;

    juce::Colour meterColour, scaleTextColour, levelRingColour, tickLightColour, tickShadowColour;

    juce::OwnedArray<ControlLabel> controlLabels;

    bool sumDiffLayout = false;

    // Per-frame copies of the value channel, taken out of the cache once per frame.
    struct FrameValues
    {
        double value[14] {};
        bool fresh[14] {};
        double envelope[2] {};
        bool envelopeFresh = false;
    };

    VnlKavorXqAudioProcessor& kavorProcessor;

    void createControls();
    void createSlider (const ControlRow& row);
    void createCombo (const ControlRow& row);
    void createButton (const ControlRow& row);
    void createMeterGroup();
    void createCaptions();

    juce::LookAndFeel* lookFor (Look look);
    juce::ScalableLookAndFeel* productLooks (int i);

    void readFrameValues (FrameValues& values);
    void updateControlsFromParameters (bool& gainChanged);
    void applyStereoLayout (bool sumDiff);
    void updateMeterSettings (bool gainChanged);
    void updateLevelRings (const FrameValues& values);
    void updateReadouts (const FrameValues& values);
    void updateDualStageRings (const FrameValues& values, bool dualChanged);
    void updateDefaultMarkers();
    void requestValues();

    void handleMeterMenuResult (int menuItemId);
    /** Writes a meter setting's integer value through the editor's parameter path. */
    void writeMeterParameter (int index, int value);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VnlKavorXqAudioProcessorEditor)
};
