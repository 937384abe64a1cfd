#include "product/editor/VnlKavorXqAudioProcessorEditor.h"

#include "framework/editor/ParamManagerComponent.h"
#include "framework/editor/lookandfeel/SharedFonts.h"
#include "framework/params/ParamHub.h"
#include "framework/params/Parameter.h"
#include "framework/processor/EmbeddedResources.h"
#include "product/dsp/Decibels.h"
#include "product/dsp/DspFunctions.h"
#include "product/editor/EffectiveTimes.h"
#include "product/editor/LegacyStateText.h"
#include "product/processor/KavorParameters.h"
#include "product/processor/VnlKavorXqAudioProcessor.h"

namespace
{
    using P = KavorParameters::Index;
    using V = VnlKavorXqAudioProcessor::ValueId;

    const juce::Colour labelTextColour = juce::Colours::white.withMultipliedBrightness (0.9f);

    int scaleIndex (float scale) noexcept
    {
        return scale == 1.5f ? 2 : (scale == 1.25f ? 1 : 0);
    }

    /** floor (v x scale + 0.5) in single precision, as every scaled length of the layout. */
    int scaled (float v, float scale) noexcept
    {
        return (int) std::floor (v * scale + 0.5f);
    }

    /** The fading read-outs lose 30 % of their alpha per frame and vanish below 0.01. */
    float fadedAlpha (float alpha) noexcept
    {
        const auto next = alpha * 0.7f;
        return next < 0.01f ? 0.0f : next;
    }

    // The notice that the logo's double click drew a new mid-EQ seed: pink, three seconds.
    constexpr juce::uint32 seedBannerColour = 0xffff69b4;
    constexpr int seedBannerTimeoutMs = 3000;

    void setAlphaIfDifferent (juce::Component& c, float alpha)
    {
        if (c.getAlpha() != alpha)
            c.setAlpha (alpha);
    }
}

//==============================================================================
// The parameter each control shows; the member names are also the help ids.
struct ControlBinding { const char* name; int parameter; };

static const ControlBinding controlBindings[] =
{
    { "thresholdSlider", P::Threshold },             { "widthThresholdSlider", P::WidthThreshold },
    { "limiterSlider", P::Limiter },                 { "makeupSlider", P::Makeup },
    { "widthMakeupSlider", P::WidthMakeup },         { "driveSlider", P::InputGain },
    { "satDriveSlider", P::SatDrive },               { "outputSlider", P::Output },
    { "kneeSlider", P::Knee },                       { "ratioSlider", P::Ratio },
    { "attackSlider", P::Attack },                   { "releaseSlider", P::Release },
    { "secAttackSlider", P::SecondaryAttack },       { "secAttackMixSlider", P::SecondaryAttackMix },
    { "secReleaseSlider", P::SecondaryRelease },     { "scoopSlider", P::MidEQ },
    { "dryMixSlider", P::DryMix },                   { "alphaSigmaSlider", P::AttackMode },
    { "scHPSlider", P::SideHP },                     { "stereoLinkCrossFeedSlider", P::StereoLinkCrossover },
    { "stereoTypeCombo", P::StereoMode },            { "qualityCombo", P::Quality },
    { "scCombo", P::SidechainMode },                 { "bypassButton", P::Bypass },
    { "deltaButton", P::DeltaMode },                 { "scHPButton", P::SideHPOn },
    { "trimButton", P::Output },                     { "scRotateButton", P::SideRotatorOn },
    { "scoopButton", P::MidEQOn },                   { "scoopDynamicButton", P::MidEQMode },
    { "limiterButton", P::LimOn },                   { "saturateButton", P::SatOn },
    { "saturateDynamicButton", P::SatMode },         { "dualStageButton", P::DualStage },
    { "feedbackButton", P::FeedbackMode },           { "relaxedButton", P::ReleaseRelax },
    { "lofiButton", P::LoFi },                       { "specialButton", P::RatioSpecial },
    { "stereoLinkButton", P::StereoLink },           { "stereoCrossfeedButton", P::StereoLinkType },
};

int VnlKavorXqAudioProcessorEditor::parameterForMemberName (const juce::String& name)
{
    for (const auto& b : controlBindings)
        if (name == b.name)
            return b.parameter;

    return -1;
}

juce::StringArray VnlKavorXqAudioProcessorEditor::getControlMemberNames()
{
    juce::StringArray names;

    for (const auto& b : controlBindings)
        names.add (b.name);

    return names;
}

const VnlKavorXqAudioProcessorEditor::LayoutRow VnlKavorXqAudioProcessorEditor::normalLayout[] =
{
    { "background", { { 0, 28, 850, 491 }, { 0, 35, 1063, 614 }, { 0, 42, 1275, 737 } } },
    { "logo", { { 744, 36, 84, 115 }, { 930, 45, 105, 144 }, { 1116, 54, 126, 173 } } },
    { "driveSlider", { { 20, 79, 88, 102 }, { 25, 98, 110, 128 }, { 30, 119, 132, 154 } } },
    { "ratioSlider", { { 27, 231, 70, 80 }, { 34, 289, 88, 98 }, { 41, 347, 106, 118 } } },
    { "scHPSlider", { { 130, 81, 70, 80 }, { 163, 101, 88, 98 }, { 195, 122, 106, 118 } } },
    { "scoopSlider", { { 527, 81, 70, 80 }, { 659, 101, 88, 98 }, { 791, 122, 106, 118 } } },
    { "scoopDynamicButton", { { 527, 161, 71, 29 }, { 659, 199, 89, 36 }, { 791, 240, 107, 44 } } },
    { "thresholdSlider", { { 110, 231, 108, 122 }, { 138, 289, 136, 154 }, { 165, 347, 162, 184 } } },
    { "makeupSlider", { { 509, 231, 108, 122 }, { 636, 289, 136, 154 }, { 764, 347, 162, 184 } } },
    { "kneeSlider", { { 130, 393, 70, 80 }, { 163, 491, 88, 98 }, { 195, 590, 106, 118 } } },
    { "dryMixSlider", { { 527, 393, 70, 80 }, { 659, 491, 88, 98 }, { 791, 590, 106, 118 } } },
    { "limiterSlider", { { 620, 78, 88, 102 }, { 775, 97, 110, 128 }, { 930, 117, 132, 154 } } },
    { "satDriveSlider", { { 627, 232, 70, 80 }, { 784, 290, 88, 98 }, { 941, 349, 106, 118 } } },
    { "outputSlider", { { 746, 395, 80, 23 }, { 933, 494, 100, 29 }, { 1119, 593, 120, 35 } } },
    { "attackSlider", { { 231, 276, 88, 102 }, { 289, 345, 110, 128 }, { 347, 414, 132, 154 } } },
    { "alphaSigmaSlider", { { 327, 298, 70, 80 }, { 409, 375, 88, 98 }, { 491, 450, 106, 118 } } },
    { "alphaSigma", { { 344, 270, 38, 20 }, { 430, 340, 48, 25 }, { 517, 408, 57, 30 } } },
    { "releaseSlider", { { 407, 276, 88, 102 }, { 509, 345, 110, 128 }, { 611, 414, 132, 154 } } },
    { "secAttackSlider", { { 243, 412, 64, 23 }, { 304, 515, 80, 29 }, { 365, 618, 96, 35 } } },
    { "secAttackMixSlider", { { 330, 412, 64, 23 }, { 413, 515, 80, 29 }, { 496, 618, 96, 35 } } },
    { "secReleaseSlider", { { 419, 412, 64, 23 }, { 524, 515, 80, 29 }, { 629, 618, 96, 35 } } },
    { "qualityCombo", { { 656, 3, 65, 22 }, { 820, 4, 81, 28 }, { 984, 5, 98, 33 } } },
    { "scCombo", { { 590, 3, 65, 22 }, { 737, 4, 81, 28 }, { 885, 5, 98, 33 } } },
    { "stereoTypeCombo", { { 524, 3, 65, 22 }, { 654, 4, 81, 28 }, { 786, 5, 98, 33 } } },
    { "limiterButton", { { 627, 49, 71, 29 }, { 784, 61, 89, 36 }, { 941, 74, 107, 44 } } },
    { "scHPButton", { { 130, 49, 71, 29 }, { 163, 61, 89, 36 }, { 195, 74, 107, 44 } } },
    { "scRotateButton", { { 130, 161, 71, 29 }, { 163, 199, 89, 36 }, { 195, 240, 107, 44 } } },
    { "scoopButton", { { 527, 49, 71, 29 }, { 659, 61, 89, 36 }, { 791, 74, 107, 44 } } },
    { "specialButton", { { 27, 312, 71, 29 }, { 34, 388, 89, 36 }, { 41, 467, 107, 44 } } },
    { "saturateButton", { { 627, 202, 71, 29 }, { 784, 252, 89, 36 }, { 941, 304, 107, 44 } } },
    { "saturateDynamicButton", { { 627, 312, 71, 29 }, { 784, 388, 89, 36 }, { 941, 467, 107, 44 } } },
    { "dualStageButton", { { 241, 445, 244, 29 }, { 301, 556, 305, 36 }, { 362, 668, 366, 44 } } },
    { "feedbackButton", { { 627, 393, 71, 29 }, { 784, 491, 89, 36 }, { 941, 590, 107, 44 } } },
    { "relaxedButton", { { 627, 419, 71, 29 }, { 784, 523, 89, 36 }, { 941, 629, 107, 44 } } },
    { "lofiButton", { { 627, 445, 71, 29 }, { 784, 555, 89, 36 }, { 941, 668, 107, 44 } } },
    { "stereoLinkButton", { { 27, 393, 71, 29 }, { 34, 491, 89, 36 }, { 41, 590, 107, 44 } } },
    { "stereoCrossfeedButton", { { 27, 419, 71, 29 }, { 34, 523, 89, 36 }, { 41, 629, 107, 44 } } },
    { "stereoLinkCrossFeedSlider", { { 29, 449, 67, 23 }, { 36, 560, 84, 29 }, { 44, 674, 101, 35 } } },
    { "bypassButton", { { 744, 269, 84, 54 }, { 930, 336, 105, 68 }, { 1116, 404, 126, 81 } } },
    { "deltaButton", { { 744, 322, 84, 29 }, { 930, 403, 105, 36 }, { 1116, 483, 126, 44 } } },
    { "trimButton", { { 744, 420, 84, 54 }, { 930, 526, 105, 68 }, { 1116, 631, 126, 81 } } },
    { "vuPanel", { { 220, 47, 288, 198 }, { 275, 59, 360, 248 }, { 330, 71, 432, 297 } } },
    { "vuScale", { { 233, 57, 262, 176 }, { 291, 71, 328, 220 }, { 350, 86, 393, 264 } } },
    { "vuMeter", { { 233, 57, 262, 176 }, { 291, 71, 328, 220 }, { 350, 86, 393, 264 } } },
    { "vuMeterBackground", { { 233, 57, 262, 176 }, { 291, 71, 328, 220 }, { 350, 86, 393, 264 } } },
    { "thdLabel", { { 324, 203, 80, 20 }, { 405, 253, 100, 25 }, { 486, 305, 120, 30 } } },
    { "limiterLabel", { { 324, 187, 80, 20 }, { 405, 233, 100, 25 }, { 486, 281, 120, 30 } } },
    { nullptr, {} }
};

const VnlKavorXqAudioProcessorEditor::LayoutRow VnlKavorXqAudioProcessorEditor::sumDiffLayoutRows[] =
{
    { "scHPSlider", { { 133, 81, 65, 23 }, { 166, 101, 81, 29 }, { 200, 122, 97, 35 } } },
    { "scoopSlider", { { 530, 81, 65, 23 }, { 663, 101, 81, 29 }, { 795, 122, 97, 35 } } },
    { "thresholdSlider", { { 110, 176, 108, 122 }, { 138, 220, 136, 154 }, { 165, 264, 162, 184 } } },
    { "widthThresholdSlider", { { 130, 330, 70, 80 }, { 163, 414, 88, 98 }, { 195, 496, 106, 118 } } },
    { "makeupSlider", { { 509, 176, 108, 122 }, { 636, 220, 136, 154 }, { 764, 264, 162, 184 } } },
    { "widthMakeupSlider", { { 527, 330, 70, 80 }, { 659, 414, 88, 98 }, { 791, 496, 106, 118 } } },
    { "kneeSlider", { { 133, 449, 64, 24 }, { 166, 561, 80, 28 }, { 200, 674, 96, 34 } } },
    { "dryMixSlider", { { 530, 449, 64, 24 }, { 663, 561, 80, 28 }, { 795, 674, 96, 34 } } },
    { "scoopDynamicButton", { { 527, 104, 71, 29 }, { 659, 130, 89, 36 }, { 791, 157, 107, 44 } } },
    { "scRotateButton", { { 130, 104, 71, 29 }, { 163, 130, 89, 36 }, { 195, 157, 107, 44 } } },
    { nullptr, {} }
};

//==============================================================================
VnlKavorXqAudioProcessorEditor::VnlKavorXqAudioProcessorEditor (VnlKavorXqAudioProcessor& processorToEdit)
    : VantrelLabsEditor (processorToEdit),
      kavorProcessor (processorToEdit)
{
    background.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (background);

    meterColour = juce::Colour (0xffff0000).brighter (0.2f).withAlpha (0.9f);
    scaleTextColour = juce::Colour (0xffff0000).darker (0.15f).withAlpha (0.95f);
    levelRingColour = juce::Colours::white.withMultipliedAlpha (0.3f);
    tickLightColour = juce::Colour (0xffd0d7d0).darker (0.2f);
    tickShadowColour = juce::Colour (0x66000000);

    createSliders();
    createCombos();
    createButtons();

    logo.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (logo);
    // The attack-mode picture keeps its clicks, so a click on it does nothing.
    addAndMakeVisible (alphaSigma);

    createMeterGroup();

    juce::String stored;
    getHub()->getConfigValue ("language", "lang", stored);
    setLanguage (stored == "ru" ? 1 : 0);

    createCaptions();

    baseWidth = designWidth;
    baseHeight = designHeight;
    setUiScale (getUiScale());
}

VnlKavorXqAudioProcessorEditor::~VnlKavorXqAudioProcessorEditor()
{
    // The captions point at the controls: they go first.
    for (auto* label : controlLabels)
        removeChildComponent (label);

    controlLabels.clear();

    // No component may keep a pointer to a look that is about to go.
    for (auto* child : getChildren())
        child->setLookAndFeel (nullptr);

    thdLabel.setLookAndFeel (nullptr);
    limiterLabel.setLookAndFeel (nullptr);
}

void VnlKavorXqAudioProcessorEditor::createSliders()
{
    struct Ring { float inset; bool knobOverRing; };
    struct SliderSetup
    {
        BetterSlider* slider;
        int parameter;
        juce::ScalableLookAndFeel* look;
        bool bar;
        bool ring;
        Ring ringSettings;
        int ticks, shading;
        bool chickenHead, marker;
    };

    const SliderSetup setups[] =
    {
        { &thresholdSlider, P::Threshold, &chickenHeadLookAndFeel, false, true, { 12.7f, true }, 48, 1, true, true },
        { &widthThresholdSlider, P::WidthThreshold, &smallSliderLookAndFeel, false, true, { -1.0f, false }, 32, 0, false, true },
        { &limiterSlider, P::Limiter, &chickenHeadLookAndFeel, false, true, { 10.7f, true }, 40, 1, true, true },
        { &makeupSlider, P::Makeup, &chickenHeadLookAndFeel, false, true, { 12.7f, true }, 48, 0, true, true },
        { &widthMakeupSlider, P::WidthMakeup, &smallSliderLookAndFeel, false, true, { -1.0f, false }, 32, 0, false, true },
        { &driveSlider, P::InputGain, &chickenHeadLookAndFeel, false, false, {}, 40, 0, true, true },
        { &satDriveSlider, P::SatDrive, &smallSliderLookAndFeel, false, true, { -1.0f, false }, 32, 0, false, true },
        { &outputSlider, P::Output, &customLookAndFeel, true, false, {}, 0, 0, false, false },
        { &kneeSlider, P::Knee, &smallSliderLookAndFeel, false, false, {}, 32, 1, false, true },
        { &ratioSlider, P::Ratio, &smallSliderLookAndFeel, false, false, {}, 32, 0, false, true },
        { &attackSlider, P::Attack, &chickenHeadLookAndFeel, false, true, { 10.7f, true }, 40, 0, true, true },
        { &releaseSlider, P::Release, &chickenHeadLookAndFeel, false, true, { 10.7f, true }, 40, 0, true, true },
        { &secAttackSlider, P::SecondaryAttack, &customLookAndFeel, true, false, {}, 0, 0, false, false },
        { &secAttackMixSlider, P::SecondaryAttackMix, &customLookAndFeel, true, false, {}, 0, 0, false, false },
        { &secReleaseSlider, P::SecondaryRelease, &customLookAndFeel, true, false, {}, 0, 0, false, false },
        { &scoopSlider, P::MidEQ, &smallSliderLookAndFeel, false, true, { -1.0f, false }, 32, 0, false, true },
        { &dryMixSlider, P::DryMix, &smallSliderLookAndFeel, false, false, {}, 32, 0, false, true },
        { &alphaSigmaSlider, P::AttackMode, &smallSliderLookAndFeel, false, false, {}, 32, 0, false, false },
        { &scHPSlider, P::SideHP, &smallSliderLookAndFeel, false, false, {}, 32, 0, false, true },
        { &stereoLinkCrossFeedSlider, P::StereoLinkCrossover, &customLookAndFeel, true, false, {}, 0, 0, false, false },
    };

    auto& hub = *getHub();

    for (const auto& s : setups)
    {
        auto& slider = *s.slider;
        slider.setLookAndFeel (s.look);
        slider.setSliderStyle (s.bar ? juce::Slider::LinearBarVertical : juce::Slider::RotaryVerticalDrag);

        if (s.ring)
        {
            auto& vu = static_cast<RotaryVUSlider&> (slider);
            vu.setRingColour (levelRingColour);
            vu.setRingThickness (0.58f);

            if (s.ringSettings.inset >= 0.0f)
                vu.setRingInset (s.ringSettings.inset);

            if (s.ringSettings.knobOverRing)
                vu.setKnobRingFlag();
        }

        slider.addListener (this);
        bindControlToParameter (slider, hub, s.parameter);

        if (! s.bar)
        {
            slider.showRulerIfRotary();
            auto& ruler = slider.getRuler();
            ruler.setTickColours (tickLightColour, tickShadowColour);
            ruler.setShadingMode (s.shading);

            if (s.chickenHead)
                ruler.setInset (3.0f);

            ruler.setTickCount (s.ticks);

            if (s.marker)
                ruler.setDefaultPosition (hub.getNormalisedDefault (s.parameter));
        }

        addAndMakeVisible (slider);
        getRegisteredSliders().add (&slider);
    }

    satDriveSlider.setVuRange (0.0f, 1.0f);
}

void VnlKavorXqAudioProcessorEditor::createCombos()
{
    stereoTypeCombo.setName ("CHANNELS");

    const std::pair<ComboSlider*, int> combos[] = {
        { &stereoTypeCombo, P::StereoMode }, { &qualityCombo, P::Quality }, { &scCombo, P::SidechainMode }
    };

    auto& hub = *getHub();

    for (const auto& [combo, parameter] : combos)
    {
        combo->setLookAndFeel (&getToolbarLookAndFeel());
        combo->setMouseClickGrabsKeyboardFocus (false);
        combo->setWantsKeyboardFocus (false);
        combo->setJustificationType (juce::Justification::centred);

        for (int v = hub.getParameterMinimumInt (parameter); v <= hub.getParameterMaximumInt (parameter); ++v)
            combo->addItem (hub.getParameterText (parameter, v), v + 1);

        combo->setSelectedId (1, juce::dontSendNotification);
        combo->addListener (this);
        addAndMakeVisible (*combo);
        getControlParameterTable().add ({ combo, parameter });
    }
}

void VnlKavorXqAudioProcessorEditor::createButtons()
{
    const std::pair<juce::ToggleButton*, juce::LookAndFeel*> buttons[] = {
        { &bypassButton, &bigButtonLookAndFeel },      { &deltaButton, &greyButtonLookAndFeel },
        { &scHPButton, &brightButtonLookAndFeel },     { &trimButton, &bigButtonLookAndFeel },
        { &scRotateButton, &brightButtonLookAndFeel }, { &scoopButton, &customLookAndFeel },
        { &scoopDynamicButton, &customLookAndFeel },   { &limiterButton, &customLookAndFeel },
        { &saturateButton, &customLookAndFeel },       { &saturateDynamicButton, &customLookAndFeel },
        { &dualStageButton, &customLookAndFeel },      { &feedbackButton, &customLookAndFeel },
        { &relaxedButton, &customLookAndFeel },        { &lofiButton, &customLookAndFeel },
        { &specialButton, &customLookAndFeel },        { &stereoLinkButton, &customLookAndFeel },
        { &stereoCrossfeedButton, &customLookAndFeel },
    };

    for (const auto& [button, look] : buttons)
    {
        button->setLookAndFeel (look);
        button->setWantsKeyboardFocus (false);
        // The trim button is momentary: it trims once per click and never stays pressed.
        button->setClickingTogglesState (button != &trimButton);
        button->addListener (this);
        addAndMakeVisible (*button);
    }

    // Hosts that highlight the edited parameter find the buttons through this table.
    for (auto& member : members())
        if (auto* button = dynamic_cast<juce::Button*> (member.component))
            getControlParameterTable().add ({ button, parameterForMemberName (member.name) });
}

void VnlKavorXqAudioProcessorEditor::createMeterGroup()
{
    vuScale.setTextColour (scaleTextColour);
    vuScale.setMirrored (true);
    vuScale.setRange (-6.0f, 0.0f);
    vuScale.setSweepAngle (120.0f);
    vuScale.setInterceptsMouseClicks (false, false);

    for (auto* label : { &thdLabel, &limiterLabel })
    {
        label->setLookAndFeel (&redLabelLookAndFeel);
        label->setFont (SharedFonts::getInstance()->getSemiBoldFont (18.0f));
        label->setJustificationType (juce::Justification::centred);
        label->setEditable (false, false, false);
        label->setColour (juce::Label::textColourId, levelRingColour);
        label->setColour (juce::Label::outlineColourId, juce::Colour (0x00000000));
        label->setAlpha (0.0f);
    }

    vuMeter.addListener (this);
    vuMeter.setBarColour (meterColour);
    vuMeter.setMirrored (true);
    vuMeter.setRange (-6.0f, 0.0f);
    vuMeter.setChannelValue (0, 0.0f);
    vuMeter.setSweepAngle (120.0f);
    vuMeter.setInterceptsMouseClicks (false, false);

    vuPanel.setChildren (&vuScale, &vuMeter, &thdLabel, &limiterLabel);

    vuMeterBackground.addListener (this);
    auto& hub = *getHub();

    for (int v = hub.getParameterMinimumInt (P::MeterRange); v <= hub.getParameterMaximumInt (P::MeterRange); ++v)
        vuMeterBackground.addRangeName (hub.getParameterText (P::MeterRange, v));

    for (juce::Component* c : { (juce::Component*) &vuPanel, (juce::Component*) &vuScale, (juce::Component*) &vuMeter,
                                (juce::Component*) &thdLabel, (juce::Component*) &limiterLabel,
                                (juce::Component*) &vuMeterBackground })
        addAndMakeVisible (c);
}

void VnlKavorXqAudioProcessorEditor::createCaptions()
{
    for (auto* child : getChildren())
    {
        if (child->getName().isEmpty() || dynamic_cast<ControlLabel*> (child) != nullptr)
            continue;

        auto* label = controlLabels.add (new ControlLabel (*child));
        label->setBufferedToImage (true);
        label->setInterceptsMouseClicks (false, false);
        label->setJustificationType (juce::Justification::centred);
        label->setLookAndFeel (&nakedButtonLookAndFeel);
        label->setColour (juce::Label::textColourId, labelTextColour);
    }

    // Added after the walk over the children, which must not see them.
    for (auto* label : controlLabels)
        addAndMakeVisible (label);
}

std::vector<VnlKavorXqAudioProcessorEditor::Member> VnlKavorXqAudioProcessorEditor::members()
{
    return {
        { "background", &background }, { "logo", &logo }, { "alphaSigma", &alphaSigma },
        { "vuMeterBackground", &vuMeterBackground }, { "vuScale", &vuScale }, { "vuMeter", &vuMeter },
        { "vuPanel", &vuPanel }, { "thdLabel", &thdLabel }, { "limiterLabel", &limiterLabel },
        { "thresholdSlider", &thresholdSlider }, { "widthThresholdSlider", &widthThresholdSlider },
        { "makeupSlider", &makeupSlider }, { "widthMakeupSlider", &widthMakeupSlider },
        { "kneeSlider", &kneeSlider }, { "ratioSlider", &ratioSlider }, { "attackSlider", &attackSlider },
        { "releaseSlider", &releaseSlider }, { "dryMixSlider", &dryMixSlider }, { "scHPSlider", &scHPSlider },
        { "outputSlider", &outputSlider }, { "limiterSlider", &limiterSlider }, { "driveSlider", &driveSlider },
        { "satDriveSlider", &satDriveSlider }, { "secAttackSlider", &secAttackSlider },
        { "secAttackMixSlider", &secAttackMixSlider }, { "secReleaseSlider", &secReleaseSlider },
        { "scoopSlider", &scoopSlider }, { "alphaSigmaSlider", &alphaSigmaSlider },
        { "stereoLinkCrossFeedSlider", &stereoLinkCrossFeedSlider },
        { "stereoTypeCombo", &stereoTypeCombo }, { "qualityCombo", &qualityCombo }, { "scCombo", &scCombo },
        { "bypassButton", &bypassButton }, { "deltaButton", &deltaButton }, { "scHPButton", &scHPButton },
        { "trimButton", &trimButton }, { "scRotateButton", &scRotateButton }, { "scoopButton", &scoopButton },
        { "scoopDynamicButton", &scoopDynamicButton }, { "dualStageButton", &dualStageButton },
        { "saturateButton", &saturateButton }, { "saturateDynamicButton", &saturateDynamicButton },
        { "feedbackButton", &feedbackButton }, { "relaxedButton", &relaxedButton }, { "lofiButton", &lofiButton },
        { "limiterButton", &limiterButton }, { "specialButton", &specialButton },
        { "stereoLinkButton", &stereoLinkButton }, { "stereoCrossfeedButton", &stereoCrossfeedButton },
    };
}

juce::Component* VnlKavorXqAudioProcessorEditor::findChildByMemberName (const juce::String& name)
{
    for (auto& member : members())
        if (name == member.name)
            return member.component;

    return nullptr;
}

juce::ScalableLookAndFeel* VnlKavorXqAudioProcessorEditor::productLooks (int i)
{
    juce::ScalableLookAndFeel* const looks[] = { &customLookAndFeel, &smallSliderLookAndFeel, &bigButtonLookAndFeel,
                                                 &nakedButtonLookAndFeel, &chickenHeadLookAndFeel,
                                                 &brightButtonLookAndFeel, &redLabelLookAndFeel, &greyButtonLookAndFeel };
    return i >= 0 && i < 8 ? looks[i] : nullptr;
}

//==============================================================================
void VnlKavorXqAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

void VnlKavorXqAudioProcessorEditor::applyUiScale()
{
    VantrelLabsEditor::applyUiScale();

    const auto scale = getUiScale();

    for (int i = 0; auto* look = productLooks (i); ++i)
        look->scale = scale;

    for (ScalableComp* c : { (ScalableComp*) &background, (ScalableComp*) &vuPanel, (ScalableComp*) &vuMeter,
                             (ScalableComp*) &vuScale, (ScalableComp*) &alphaSigma })
        c->setScale (scale);

    repaint();
}

void VnlKavorXqAudioProcessorEditor::resized()
{
    VantrelLabsEditor::resized();

    const auto scale = getUiScale();
    const auto column = scaleIndex (scale);

    auto place = [this, column] (const LayoutRow* rows)
    {
        for (auto* row = rows; row->name != nullptr; ++row)
            if (auto* child = findChildByMemberName (row->name))
            {
                const auto* b = row->bounds[column];
                child->setBounds (b[0], b[1], b[2], b[3]);
            }
    };

    place (normalLayout);

    if (sumDiffLayout)
        place (sumDiffLayoutRows);

    // The meter's dial: the scale's square hangs past the panel's sides; the needles sit inside it.
    const auto r11 = (float) scaled (11.0f, scale);
    const auto r22 = (float) scaled (22.0f, scale);
    const auto w = (float) vuScale.getWidth();
    const juce::Rectangle<float> scaleDial (-r11, (float) scaled (38.0f, scale), w + 2.0f * r11, w + 2.0f * r11);
    const auto meterDial = juce::Rectangle<float> (scaleDial.getX() + r22, scaleDial.getY() + r22,
                                                   juce::jmax (0.0f, scaleDial.getWidth() - 2.0f * r22),
                                                   juce::jmax (0.0f, scaleDial.getHeight() - 2.0f * r22));
    vuScale.setArcBounds (scaleDial);
    vuMeter.setArcBounds (meterDial);
    vuScale.resized();
    vuMeter.resized();

    const auto boxWidth = scaled (64.0f, scale);
    const auto boxHeight = 2 * scaled (11.5f, scale);

    for (auto* s : { &driveSlider, (BetterSlider*) &satDriveSlider, (BetterSlider*) &thresholdSlider,
                     (BetterSlider*) &widthThresholdSlider, &ratioSlider, (BetterSlider*) &limiterSlider,
                     (BetterSlider*) &attackSlider, &alphaSigmaSlider, (BetterSlider*) &releaseSlider,
                     (BetterSlider*) &makeupSlider, (BetterSlider*) &widthMakeupSlider, &kneeSlider,
                     (BetterSlider*) &scoopSlider, &scHPSlider })
        s->setTextBoxStyle (juce::Slider::TextBoxBelow, false, boxWidth, boxHeight);

    for (auto* s : { &outputSlider, &secAttackSlider, &secAttackMixSlider, &secReleaseSlider, &stereoLinkCrossFeedSlider })
        s->setTextBoxStyle (juce::Slider::TextBoxAbove, false, boxWidth, boxHeight);

    dryMixSlider.setTextBoxStyle (sumDiffLayout ? juce::Slider::TextBoxAbove : juce::Slider::TextBoxBelow,
                                  false, boxWidth, boxHeight);

    for (auto* label : controlLabels)
    {
        label->setScale (scale);
        label->repaint();
        label->placeAtControl();
    }
}

//==============================================================================
float VnlKavorXqAudioProcessorEditor::normalisedForParameter (double x, int index) const
{
    const auto* hub = getHub();
    const auto low = hub->getMinimum (index);
    const auto high = hub->getMaximum (index);

    if (! (x >= low))
        return 0.0f;

    if (x > high)
        return 1.0f;

    return high > low ? (float) ((x - low) / (high - low)) : 0.0f;
}

void VnlKavorXqAudioProcessorEditor::readFrameValues (FrameValues& values)
{
    // The cache belongs to the message thread: reading it takes no lock the audio thread waits on.
    for (int id = 0; id < V::valueCount; ++id)
    {
        const auto& v = kavorProcessor.getCachedValue (id);
        values.fresh[id] = kavorProcessor.hasChanged (id);

        if (id != V::envelopeValue)
            values.value[id] = v.isVoid() || v.isArray() ? 0.0 : (double) v;
    }

    values.envelopeFresh = false;

    if (kavorProcessor.hasChanged (V::envelopeValue))
        if (const auto* pair = kavorProcessor.getCachedValue (V::envelopeValue).getArray())
            if (pair->size() >= 2)
            {
                values.envelope[0] = (double) pair->getReference (0);
                values.envelope[1] = (double) pair->getReference (1);
                values.envelopeFresh = true;
            }
}

void VnlKavorXqAudioProcessorEditor::updateFrame()
{
    // The only contact with the processor: the poll copies the requested values under the
    // callback lock; everything below works on the message thread's own copies.
    kavorProcessor.pollValues();

    auto& hub = *getHub();
    const bool dualChanged = hub.getParameter (P::Attack)->hasChangeBits (ChangeBits::editor)
                          || hub.getParameter (P::DualStage)->hasChangeBits (ChangeBits::editor)
                          || hub.getParameter (P::SecondaryAttack)->hasChangeBits (ChangeBits::editor)
                          || hub.getParameter (P::SecondaryAttackMix)->hasChangeBits (ChangeBits::editor);

    bool gainChanged = false;
    updateControlsFromParameters (gainChanged);
    updateMeterSettings (gainChanged);

    FrameValues values;
    readFrameValues (values);
    updateLevelRings (values);
    updateReadouts (values);
    updateDualStageRings (values, dualChanged);
    updateDefaultMarkers();
    requestValues();

    VantrelLabsEditor::updateFrame();
}

void VnlKavorXqAudioProcessorEditor::updateControlsFromParameters (bool& gainChanged)
{
    auto& hub = *getHub();

    auto slider = [&hub] (BetterSlider& s, int index)
    {
        if (hub.testAndClearChangeBits (index, ChangeBits::editor))
        {
            s.setValueSnapped (hub.getParameter (index)->getNormalisedValue(), juce::dontSendNotification);
            return true;
        }

        return false;
    };

    auto button = [&hub] (juce::Button& b, int index)
    {
        if (hub.testAndClearChangeBits (index, ChangeBits::editor))
            b.setToggleState (hub.getParameter (index)->isOn(), juce::dontSendNotification);
    };

    auto combo = [&hub] (juce::ComboBox& c, int index)
    {
        if (! hub.testAndClearChangeBits (index, ChangeBits::editor))
            return false;

        const auto item = (int) hub.getDspIntValue (index);
        // An index the combo has no item for leaves nothing selected.
        c.setSelectedItemIndex (item, juce::dontSendNotification);

        if (item < 0 || item >= c.getNumItems())
            c.setSelectedId (0, juce::dontSendNotification);

        return true;
    };

    slider (satDriveSlider, P::SatDrive);
    slider (thresholdSlider, P::Threshold);
    slider (kneeSlider, P::Knee);
    slider (ratioSlider, P::Ratio);
    slider (scoopSlider, P::MidEQ);
    slider (limiterSlider, P::Limiter);
    slider (attackSlider, P::Attack);

    if (slider (alphaSigmaSlider, P::AttackMode))
    {
        const auto mode = (double) hub.getParameter (P::AttackMode)->getNormalisedValue();

        if (mode != alphaSigma.getAttackModeValue())
        {
            alphaSigma.setAttackModeValue (mode);
            alphaSigma.repaint();
        }
    }

    slider (releaseSlider, P::Release);
    slider (secAttackSlider, P::SecondaryAttack);
    slider (secAttackMixSlider, P::SecondaryAttackMix);
    slider (secReleaseSlider, P::SecondaryRelease);
    gainChanged = slider (makeupSlider, P::Makeup) || gainChanged;
    gainChanged = slider (dryMixSlider, P::DryMix) || gainChanged;
    slider (scHPSlider, P::SideHP);
    gainChanged = slider (outputSlider, P::Output) || gainChanged;
    slider (widthThresholdSlider, P::WidthThreshold);
    slider (widthMakeupSlider, P::WidthMakeup);
    gainChanged = slider (driveSlider, P::InputGain) || gainChanged;
    button (stereoLinkButton, P::StereoLink);
    button (stereoCrossfeedButton, P::StereoLinkType);
    slider (stereoLinkCrossFeedSlider, P::StereoLinkCrossover);
    button (bypassButton, P::Bypass);
    button (scHPButton, P::SideHPOn);
    button (scoopButton, P::MidEQOn);
    button (scoopDynamicButton, P::MidEQMode);
    button (limiterButton, P::LimOn);
    button (saturateButton, P::SatOn);
    button (saturateDynamicButton, P::SatMode);
    button (feedbackButton, P::FeedbackMode);
    button (relaxedButton, P::ReleaseRelax);
    button (lofiButton, P::LoFi);
    button (specialButton, P::RatioSpecial);

    if (hub.testAndClearChangeBits (P::SideRotatorOn, ChangeBits::editor))
    {
        const auto v = hub.getDspIntValue (P::SideRotatorOn);
        scRotateButton.setToggleState (v != 0, juce::dontSendNotification);
        scRotateButton.setButtonText (v == 2 ? hilbertCaption : rotatorCaption);
    }

    button (dualStageButton, P::DualStage);

    if (combo (stereoTypeCombo, P::StereoMode))
        applyStereoLayout (hub.getDspIntValue (P::StereoMode) == sumDiffStereoMode);

    combo (qualityCombo, P::Quality);
    combo (scCombo, P::SidechainMode);
    button (deltaButton, P::DeltaMode);
}

void VnlKavorXqAudioProcessorEditor::applyStereoLayout (bool sumDiff)
{
    vuMeter.setChannelOn (1, sumDiff);
    vuMeter.updateDisplay();
    widthMakeupSlider.setVisible (sumDiff);
    widthThresholdSlider.setVisible (sumDiff);

    for (auto* s : { (BetterSlider*) &scoopSlider, &scHPSlider, &kneeSlider, &dryMixSlider })
    {
        s->setLookAndFeel (sumDiff ? static_cast<juce::LookAndFeel*> (&customLookAndFeel) : &smallSliderLookAndFeel);
        s->setSliderStyle (sumDiff ? juce::Slider::LinearBarVertical : juce::Slider::RotaryVerticalDrag);
        s->showRulerIfRotary();
        s->resized();
    }

    sumDiffLayout = sumDiff;
    resized();
}

void VnlKavorXqAudioProcessorEditor::updateMeterSettings (bool gainChanged)
{
    auto& hub = *getHub();

    if (gainChanged)
    {
        const auto target = hub.getValue (P::Makeup) + hub.getValue (P::InputGain) + hub.getValue (P::Output);

        if (target != vuScale.getTargetOffset())
        {
            vuScale.setTargetOffset (target);

            if (target != vuScale.getShownOffset())
                vuScale.startGlide();
        }
    }

    if (hub.testAndClearChangeBits (P::MeterRange, ChangeBits::editor))
    {
        // The background keeps the index within its ranges, so the span is never 0 dB.
        vuMeterBackground.setRangeIndex (juce::jmax (0, (int) hub.getDspIntValue (P::MeterRange)));
        const auto r = (float) MeterBackground::meterRangeDecibels (vuMeterBackground.getRangeIndex());
        vuMeter.setRange (-r, 0.0f);
        vuScale.setRange (-r, 0.0f);
        vuScale.repaint();
    }

    if (hub.testAndClearChangeBits (P::MeterSource, ChangeBits::editor))
        vuMeterBackground.setSource (hub.getDspIntValue (P::MeterSource));

    if (hub.testAndClearChangeBits (P::MeterMode, ChangeBits::editor))
    {
        const auto v = (int) hub.getDspIntValue (P::MeterMode);

        if (vuMeter.getMode() != v)
        {
            vuMeter.setMode (v);
            vuMeter.repaint();
        }

        if (vuScale.getScaleMode() != v)
        {
            vuScale.setScaleMode (v);
            vuScale.startGlide();
        }

        vuMeterBackground.setMode (v);
    }
}

void VnlKavorXqAudioProcessorEditor::updateLevelRings (const FrameValues& values)
{
    auto& hub = *getHub();
    const bool sumDiff = sumDiffLayout;
    const auto dry = hub.getParameter (P::DryMix)->getDspValue() / 100.0;
    const bool effective = vuMeterBackground.getSource() == 1;

    thresholdSlider.setVuRange (0.0f, normalisedForParameter (values.value[V::detectorValue] + 3.01, P::Threshold));

    if (sumDiff)
        widthThresholdSlider.setVuRange (0.0f, normalisedForParameter ((values.value[V::secondChannelDetectorValue] + 3.01)
                                                                         - (values.value[V::firstChannelDetectorValue] + 3.01),
                                                                       P::WidthThreshold));

    limiterSlider.setVuRange (0.0f, hub.getParameter (P::LimOn)->isOn()
                                        ? normalisedForParameter (values.value[V::limiterLevelValue] + 3.01, P::Limiter)
                                        : 0.0f);

    if (! values.fresh[V::gainValue])
        return;

    auto toDecibels = [dry, effective] (double g)
    {
        if (effective)
            g = (1.0 - dry) * g + dry;

        // The floor keeps silence at -120 dB instead of minus infinity.
        return kavor::gainToDecibels (juce::jmax (1.0e-6, g));
    };

    const auto db3 = toDecibels (values.value[V::gainValue]);

    if (sumDiff)
    {
        if (values.fresh[V::firstChannelGainValue] && values.fresh[V::secondChannelGainValue])
        {
            const auto db10 = toDecibels (values.value[V::firstChannelGainValue]);
            const auto db11 = toDecibels (values.value[V::secondChannelGainValue]);
            vuMeter.setChannelValue (0, (float) juce::jmin (0.01, db10));
            vuMeter.setChannelValue (1, (float) juce::jmin (0.01, db11));

            const auto a = hub.getValue (P::Makeup) + hub.getValue (P::InputGain);
            const auto b = juce::jlimit (hub.getMinimum (P::Makeup), hub.getMaximum (P::Makeup), a + db3);
            makeupSlider.setVuRange (hub.getNormalisedForValue (P::Makeup, b), hub.getNormalisedForValue (P::Makeup, a));

            const auto w = hub.getValue (P::WidthMakeup);
            const auto k = juce::jlimit (hub.getMinimum (P::WidthMakeup), hub.getMaximum (P::WidthMakeup), w - (db10 - db11));
            widthMakeupSlider.setVuRange (hub.getNormalisedForValue (P::WidthMakeup, k),
                                          hub.getNormalisedForValue (P::WidthMakeup, w));
        }
    }
    else
    {
        vuMeter.setChannelValue (0, (float) juce::jmin (0.01, db3));
        auto* makeup = hub.getParameter (P::Makeup);
        const auto m = hub.getValue (P::Makeup);
        const auto b = juce::jlimit (hub.getMinimum (P::Makeup), hub.getMaximum (P::Makeup), m + db3);
        makeupSlider.setVuRange (makeup->convertTo0to1 (b), makeup->convertTo0to1 (m));
    }

    if (hub.getParameter (P::MidEQOn)->isOn() && hub.getDspIntValue (P::MidEQMode) == 1)
    {
        const auto t = kavor::padeTanh (db3 / -6.0);
        const auto e = hub.getParameter (P::MidEQ)->getDspValue();
        const auto g = e >= 1.0 ? (e - 1.0) * t + 1.0 : 1.0 / ((1.0 / e - 1.0) * t + 1.0);
        const auto x = normalisedForParameter (kavor::gainToDecibels (juce::jmax (1.0e-6, g)), P::MidEQ);
        scoopSlider.setVuRange (juce::jmin (x, 0.5f), juce::jmax (x, 0.5f));
    }
    else
    {
        scoopSlider.setVuRange (0.5f, 0.5f);
    }
}

void VnlKavorXqAudioProcessorEditor::updateReadouts (const FrameValues& values)
{
    auto& hub = *getHub();
    const auto limiterGain = values.value[V::limiterGainValue];

    if (hub.getParameter (P::LimOn)->isOn() && limiterGain < -0.1)
        setAlphaIfDifferent (limiterLabel, 0.5f + 0.5f * (float) juce::jmin (1.0, limiterGain / -3.0));
    else
        setAlphaIfDifferent (limiterLabel, fadedAlpha (limiterLabel.getAlpha()));

    double g = 0.0;
    const auto saturation = values.value[V::saturationLevelValue];

    if (saturation > 0.0 && hub.getParameter (P::SatOn)->isOn())
    {
        const auto u = juce::jlimit (-40.0, 30.0, kavor::gainToDecibels (saturation) + 16.167);
        const auto y = 0.814 * u - 16.173 - 0.00274 * u * u - 0.000206 * u * u * u;
        g = juce::jlimit (0.01, 1.0, kavor::decibelsToGain (y));
        satDriveSlider.setVuRange (0.0f, (float) juce::jlimit (0.0, 1.0, (g - 0.01) / 0.09));
    }
    else
    {
        satDriveSlider.setVuRange (0.0f, 0.0f);
        setAlphaIfDifferent (thdLabel, 0.0f);
    }

    if (g > 0.03)
    {
        setAlphaIfDifferent (thdLabel, 0.5f + 0.5f * (float) juce::jlimit (0.0, 1.0, (g - 0.03) / 0.17));
        thdLabel.setText (thdPrefix + " " + juce::String ((int) (g * 100.0)) + "%", juce::dontSendNotification);
    }
    else
    {
        setAlphaIfDifferent (thdLabel, fadedAlpha (thdLabel.getAlpha()));
    }

    vuMeter.updatePeaks();
}

void VnlKavorXqAudioProcessorEditor::updateDualStageRings (const FrameValues& values, bool dualChanged)
{
    auto& hub = *getHub();

    if (! hub.getParameter (P::DualStage)->isOn())
    {
        releaseSlider.setVuRange (0.0f, 0.0f);
        attackSlider.setVuRange (0.0f, 0.0f);
        return;
    }

    // The effective times are always finite; the ring end is kept inside the knob's range too.
    auto ringEnd = [&hub] (int index, double seconds)
    {
        auto* p = hub.getParameter (index);
        const auto ms = juce::jlimit (p->getMinimum(), p->getMaximum(), seconds * 1000.0);
        return juce::jlimit (0.0f, 1.0f, p->convertTo0to1 (ms));
    };

    if (values.envelopeFresh)
    {
        const auto a = values.envelope[0];
        const auto b = values.envelope[1];

        if (a + b >= 0.011)
        {
            const auto t = EffectiveTimes::effectiveReleaseTime (a, b, hub.getParameter (P::Release)->getDspValue() / 1000.0,
                                                                 hub.getParameter (P::SecondaryRelease)->getDspValue() / 1000.0);
            releaseSlider.setVuRange (hub.getParameter (P::Release)->getNormalisedValue(), ringEnd (P::Release, t));
        }
    }

    if (dualChanged)
    {
        const auto m = 1.0 - hub.getParameter (P::SecondaryAttackMix)->getDspValue() / 100.0;
        const auto t = EffectiveTimes::effectiveAttackTime (m, hub.getParameter (P::Attack)->getDspValue() / 1000.0,
                                                            hub.getParameter (P::SecondaryAttack)->getDspValue() / 1000.0);
        attackSlider.setVuRange (hub.getParameter (P::Attack)->getNormalisedValue(), ringEnd (P::Attack, t));
    }
}

void VnlKavorXqAudioProcessorEditor::updateDefaultMarkers()
{
    for (auto* s : { (BetterSlider*) &thresholdSlider, (BetterSlider*) &widthThresholdSlider, (BetterSlider*) &limiterSlider,
                     (BetterSlider*) &makeupSlider, (BetterSlider*) &widthMakeupSlider, &driveSlider,
                     (BetterSlider*) &satDriveSlider, &kneeSlider, &ratioSlider, (BetterSlider*) &attackSlider,
                     (BetterSlider*) &releaseSlider, (BetterSlider*) &scoopSlider, &dryMixSlider, &scHPSlider })
    {
        const auto index = s->getAttachedParameterIndex();

        if (auto* p = s->getAttachedParameter(); p != nullptr && p->hasChangeBits (ChangeBits::defaultChanged))
        {
            s->getRuler().setDefaultPosition (getHub()->getNormalisedDefault (index));
            s->getRuler().repaint();
        }
    }
}

void VnlKavorXqAudioProcessorEditor::requestValues()
{
    const int last = sumDiffLayout ? V::secondChannelDetectorValue : V::loudnessMatchValue;

    for (int id = 0; id <= last; ++id)
        kavorProcessor.consumeAndRequest (id);
}

//==============================================================================
void VnlKavorXqAudioProcessorEditor::updateControlStates()
{
    auto& hub = *getHub();
    const auto cached = [this] (int id)
    {
        const auto& v = kavorProcessor.getCachedValue (id);
        return ! v.isVoid() && ! v.isArray() && (bool) v;
    };

    const bool bypassed = bypassButton.getToggleState() || cached (V::hostBypassValue);
    const bool monoInput = cached (V::monoInputValue);
    const auto stereoMode = hub.getDspIntValue (P::StereoMode);
    const bool stereoInactive = monoInput || stereoMode < sumDiffStereoMode;
    const bool delta = hub.getParameter (P::DeltaMode)->isOn();

    if (vuPanel.isDimmed() != bypassed)
    {
        vuPanel.setDimmed (bypassed);
        vuPanel.startFade();
    }

    auto state = [] (bool active) { return active ? 1.0f : 0.3f; };

    for (juce::Component* c : { (juce::Component*) &thresholdSlider, (juce::Component*) &ratioSlider,
                                (juce::Component*) &kneeSlider, (juce::Component*) &attackSlider,
                                (juce::Component*) &releaseSlider, (juce::Component*) &dryMixSlider,
                                (juce::Component*) &deltaButton, (juce::Component*) &alphaSigmaSlider,
                                (juce::Component*) &alphaSigma, (juce::Component*) &driveSlider,
                                (juce::Component*) &dualStageButton, (juce::Component*) &feedbackButton,
                                (juce::Component*) &relaxedButton, (juce::Component*) &lofiButton,
                                (juce::Component*) &specialButton, (juce::Component*) &scHPButton,
                                (juce::Component*) &scRotateButton, (juce::Component*) &widthThresholdSlider })
        setAlphaIfDifferent (*c, state (! bypassed));

    setAlphaIfDifferent (stereoTypeCombo, state (! (bypassed || monoInput)));

    for (juce::Component* c : { (juce::Component*) &makeupSlider, (juce::Component*) &outputSlider,
                                (juce::Component*) &widthMakeupSlider, (juce::Component*) &scoopButton,
                                (juce::Component*) &limiterButton, (juce::Component*) &trimButton })
        setAlphaIfDifferent (*c, state (! (bypassed || delta)));

    setAlphaIfDifferent (scCombo, state (cached (V::sidechainActiveValue)));
    setAlphaIfDifferent (scHPSlider, state (! bypassed && (scHPButton.getToggleState()
                                                           || hub.getDspIntValue (P::SideRotatorOn) == 1)));

    const bool scoopActive = scoopButton.getToggleState() && ! bypassed && ! delta;
    setAlphaIfDifferent (scoopSlider, state (scoopActive));
    setAlphaIfDifferent (scoopDynamicButton, state (scoopActive));
    setAlphaIfDifferent (limiterSlider, state (limiterButton.getToggleState() && ! bypassed && ! delta));

    const bool lofiBlock = hub.getDspIntValue (P::Quality) == KavorParameters::live
                        && kavorProcessor.getSampleRate() < 88200.0
                        && ! hub.getParameter (P::LoFi)->isOn();
    const bool saturateActive = ! (bypassed || delta || lofiBlock);
    setAlphaIfDifferent (saturateButton, state (saturateActive));
    setAlphaIfDifferent (satDriveSlider, state (saturateActive && saturateButton.getToggleState()));
    setAlphaIfDifferent (saturateDynamicButton, state (saturateActive && saturateButton.getToggleState()));

    for (auto* s : { &secAttackSlider, &secAttackMixSlider, &secReleaseSlider })
        setAlphaIfDifferent (*s, state (dualStageButton.getToggleState() && ! bypassed));

    const bool linkActive = ! stereoInactive && ! bypassed && stereoMode != sumDiffStereoMode;
    setAlphaIfDifferent (stereoLinkButton, state (linkActive));
    setAlphaIfDifferent (stereoCrossfeedButton, state (linkActive && stereoLinkButton.getToggleState()));
    setAlphaIfDifferent (stereoLinkCrossFeedSlider, state (linkActive && stereoLinkButton.getToggleState()
                                                           && stereoCrossfeedButton.getToggleState()));

    for (auto* label : controlLabels)
        label->syncWithControl();
}

//==============================================================================
void VnlKavorXqAudioProcessorEditor::setLanguage (int newLanguage)
{
    language = newLanguage;

    static const char* const english[] = {
        "THRESHOLD", "W THRESH", "MAKEUP", "W MAKEUP", "INPUT", "OUT GAIN", "KNEE", "RATIO", "ATTACK", "RELEASE",
        "SEC ATTACK", "ATTACK MIX", "SEC RELEASE", "DRY MIX", "EQUAL\nLOUDNESS\nBYPASS", "EQUAL\nLOUDNESS\nTRIM",
        "DELTA", "SC HP", "SC \xcf\x86", "MID EQ", "DYNAMIC", "LIMITER", "SATURATE", "DYNAMIC", "DUAL STAGE",
        "COMP STYLE", "FEEDBACK", "RELAXED", "LOFI", "INVERSE", "STEREO LINK", "ON", "CROSSFEED", "LIM", "THD",
        "dB", "GAIN REDUCTION", "TOTAL GAIN", "SC HILBERT"
    };
    constexpr int captionCount = (int) (sizeof (english) / sizeof (english[0]));

    juce::StringArray texts;

    if (newLanguage == 1)
    {
        int size = 0;
        const auto* data = EmbeddedResources::getNamedResource ("ru_labels_utf8_txt", size);
        const auto resource = data != nullptr ? juce::String::fromUTF8 (data, size) : juce::String();
        texts = juce::StringArray::fromLines (resource);

        // Rows past the end of a short resource stay empty.
        while (texts.size() < captionCount)
            texts.add ({});

        for (int row : { 14, 15 })
            texts.set (row, texts[row].replaceCharacter ('|', '\n'));
    }
    else
    {
        for (auto* text : english)
            texts.add (juce::String::fromUTF8 (text));
    }

    juce::Component* const names[] = { &thresholdSlider, &widthThresholdSlider, &makeupSlider, &widthMakeupSlider,
                                        &driveSlider, &outputSlider, &kneeSlider, &ratioSlider, &attackSlider,
                                        &releaseSlider, &secAttackSlider, &secAttackMixSlider, &secReleaseSlider,
                                        &dryMixSlider };

    for (int row = 0; row < 14; ++row)
        names[row]->setName (texts[row]);

    bypassButton.setButtonText (texts[14]);
    trimButton.setButtonText (texts[15]);
    deltaButton.setButtonText (texts[16]);
    scHPButton.setButtonText (texts[17]);
    scRotateButton.setButtonText (texts[18]);
    scoopButton.setButtonText (texts[19]);
    scoopDynamicButton.setButtonText (texts[20]);
    limiterButton.setButtonText (texts[21]);
    saturateButton.setButtonText (texts[22]);
    saturateDynamicButton.setButtonText (texts[23]);
    dualStageButton.setButtonText (texts[24]);
    feedbackButton.setName (texts[25]);
    feedbackButton.setButtonText (texts[26]);
    relaxedButton.setButtonText (texts[27]);
    lofiButton.setButtonText (texts[28]);
    specialButton.setButtonText (texts[29]);
    stereoLinkButton.setName (texts[30]);
    stereoLinkButton.setButtonText (texts[31]);
    stereoCrossfeedButton.setButtonText (texts[32]);
    limiterLabel.setText (texts[33], juce::dontSendNotification);
    thdPrefix = texts[34];
    vuScale.setCaptions (texts[36], texts[37], texts[35]);
    vuScale.repaint();
    hilbertCaption = texts[38];

    rotatorCaption = scRotateButton.getButtonText();
    vuMeterBackground.repaint();

    for (auto* label : controlLabels)
        label->syncWithControl();
}

void VnlKavorXqAudioProcessorEditor::showContextMenu (const juce::MouseEvent& event, juce::PopupMenu& menu)
{
    menu.addSectionHeader ("User Interface");

    juce::PopupMenu languages;
    languages.addItem (englishMenuId, "English", true, language == 0);
    languages.addItem (russianMenuId, "Russian", true, language == 1);
    menu.addSubMenu ("Language", languages);
    menu.addSeparator();

    VantrelLabsEditor::showContextMenu (event, menu);
}

void VnlKavorXqAudioProcessorEditor::handleMenuResult (int menuItemId)
{
    VantrelLabsEditor::handleMenuResult (menuItemId);

    if (menuItemId == englishMenuId || menuItemId == russianMenuId)
    {
        const bool russian = menuItemId == russianMenuId;
        setLanguage (russian ? 1 : 0);
        getHub()->setConfigValue ("language", "lang", russian ? "ru" : "en");
    }

    handleMeterMenuResult (menuItemId);
}

void VnlKavorXqAudioProcessorEditor::convertPastedStateText (juce::String& text)
{
    LegacyStateText::convert (text);
}


juce::AudioProcessorEditor* VnlKavorXqAudioProcessor::createEditor()
{
    return new VnlKavorXqAudioProcessorEditor (*this);
}

//==============================================================================
// User actions on the product's buttons and combo boxes become parameter changes through the
// processor (undo, DSP, host); the next frame sets the controls back from the parameters, so a
// click a parameter does not take leaves its control as it was.

void VnlKavorXqAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    VantrelLabsEditor::buttonClicked (button);

    using P = KavorParameters::Index;
    auto& processor = getProcessor();
    auto* hub = getHub();

    const std::pair<juce::Button*, int> toggles[] = {
        { &deltaButton, P::DeltaMode }, { &bypassButton, P::Bypass }, { &scHPButton, P::SideHPOn },
        { &scoopButton, P::MidEQOn }, { &scoopDynamicButton, P::MidEQMode }, { &saturateButton, P::SatOn },
        { &saturateDynamicButton, P::SatMode }, { &limiterButton, P::LimOn }, { &dualStageButton, P::DualStage },
        { &feedbackButton, P::FeedbackMode }, { &relaxedButton, P::ReleaseRelax }, { &lofiButton, P::LoFi },
        { &specialButton, P::RatioSpecial }, { &stereoLinkButton, P::StereoLink },
        { &stereoCrossfeedButton, P::StereoLinkType },
    };

    for (const auto& [toggle, index] : toggles)
    {
        if (button == toggle)
        {
            // The state the click has just set.
            processor.setParameterFromEditor (index, button->getToggleState() ? 1.0f : 0.0f);
            return;
        }
    }

    if (button == &scRotateButton)
    {
        // A plain click toggles Off and On; Alt goes to Hilbert; any click leaves Hilbert for Off.
        const int v = hub->getDspIntValue (P::SideRotatorOn);
        const bool alt = juce::ModifierKeys::getCurrentModifiers().isAltDown();
        const int next = v == 0 ? (alt ? 2 : 1)
                       : v == 1 ? (alt ? 2 : 0)
                       : v == 2 ? 0 : v;
        processor.setParameterFromEditor (P::SideRotatorOn, hub->getParameter (P::SideRotatorOn)->convertTo0to1 ((double) next));
        return;
    }

    if (button == &trimButton)
    {
        // Momentary: Output cancels the loudness match the processor measures right now.
        const auto& match = kavorProcessor.getCachedValue (V::loudnessMatchValue);
        const double gain = match.isVoid() ? 0.0 : (double) match;
        processor.setParameterFromEditor (P::Output, hub->getParameter (P::Output)->convertTo0to1 (-gain));
    }
}

void VnlKavorXqAudioProcessorEditor::comboBoxChanged (juce::ComboBox* comboBox)
{
    using P = KavorParameters::Index;
    int index = -1;

    // The toolbar's preset box is the base's.
    if (comboBox == &getPresetBox())
    {
        VantrelLabsEditor::comboBoxChanged (comboBox);
        return;
    }

    if (comboBox == &stereoTypeCombo)
        index = P::StereoMode;
    else if (comboBox == &qualityCombo)
        index = P::Quality;
    else if (comboBox == &scCombo)
        index = P::SidechainMode;

    // The items were added in value order: the item index is the parameter's value.
    if (index >= 0 && comboBox->getSelectedItemIndex() >= 0)
        getProcessor().setParameterFromEditor (index, getHub()->getParameter (index)->convertTo0to1 ((double) comboBox->getSelectedItemIndex()));
}

//==============================================================================
// The meter: its own clicks and wheel (through the background), its menu and the automatic range.
// The background is set at once for immediate feedback; the next frame sets it again from the
// parameters.

void VnlKavorXqAudioProcessorEditor::meterRangeChanged (MeterBackground* meterBackground)
{
    if (meterBackground == &vuMeterBackground)
        writeMeterParameter (P::MeterRange, vuMeterBackground.getRangeIndex());
}

void VnlKavorXqAudioProcessorEditor::meterModeChanged (MeterBackground* meterBackground)
{
    writeMeterParameter (P::MeterMode, meterBackground->getMode());
}

void VnlKavorXqAudioProcessorEditor::meterRangeExceeded (GRMeter* meter)
{
    if (meter != &vuMeter)
        return;

    // One step per call: the meter calls again every 26th frame while the reduction stays past
    // the range, so the range climbs until the reduction fits or the largest range is reached.
    auto& hub = *getHub();
    const auto range = (int) hub.getDspIntValue (P::MeterRange);

    if (range < hub.getParameterMaximumInt (P::MeterRange))
        writeMeterParameter (P::MeterRange, range + 1);
}

juce::PopupMenu VnlKavorXqAudioProcessorEditor::createMeterMenu() const
{
    const auto& meterBackground = vuMeterBackground;
    juce::PopupMenu menu;
    menu.addSectionHeader ("Meter");

    juce::PopupMenu mode;
    mode.addItem (meterModeRelativeMenuId, "Relative (Gain Reduction)", true, meterBackground.getMode() == 0);
    mode.addItem (meterModeAbsoluteMenuId, "Absolute (Total Gain)", true, meterBackground.getMode() == 1);
    menu.addSubMenu ("Mode", mode);

    juce::PopupMenu source;
    source.addItem (meterSourceInternalMenuId, "Internal Gain", true, meterBackground.getSource() == 0);
    source.addItem (meterSourceEffectiveMenuId, "Effective Gain (incl. dry/wet)", true, meterBackground.getSource() == 1);
    menu.addSubMenu ("Source", source);

    juce::PopupMenu range;
    const auto& names = meterBackground.getRangeNames();

    for (int i = 0; i < names.size(); ++i)
        range.addItem (firstMeterRangeMenuId + i, names[i], true, i == meterBackground.getRangeIndex());

    menu.addSubMenu ("Range", range);

    juce::PopupMenu speed;
    const auto* hub = getHub();
    const auto* meterSpeed = hub->getParameter (P::MeterSpeed);
    const auto currentSpeed = meterSpeed->getDspValue();

    for (int i = 0; i <= hub->getParameterMaximumInt (P::MeterSpeed); ++i)
        speed.addItem (firstMeterSpeedMenuId + i, meterSpeed->getText ((double) i), true, currentSpeed == (double) i);

    menu.addSubMenu ("Speed", speed);
    menu.addSeparator();
    return menu;
}

void VnlKavorXqAudioProcessorEditor::showMeterMenu (MeterBackground*, const juce::MouseEvent& event)
{
    // The language items and the shared ones follow; the menu shows asynchronously.
    auto menu = createMeterMenu();
    showContextMenu (event, menu);
}

void VnlKavorXqAudioProcessorEditor::handleMeterMenuResult (int menuItemId)
{
    if (menuItemId >= meterRangeMenuIdBase && menuItemId < meterRangeMenuIdBase + 1000)
    {
        // Ids start one above the base: the base itself (never offered) means the first range.
        const auto last = juce::jmax (0, vuMeterBackground.getNumRanges() - 1);
        const auto index = juce::jlimit (0, last, menuItemId - firstMeterRangeMenuId);
        vuMeterBackground.setRangeIndex (index);
        writeMeterParameter (P::MeterRange, index);
        return;
    }

    switch (menuItemId)
    {
        case meterModeRelativeMenuId:
        case meterModeAbsoluteMenuId:
        {
            // setMode repaints only a change; choosing the mode shown already still writes it.
            vuMeterBackground.setMode (menuItemId == meterModeAbsoluteMenuId ? 1 : 0);
            meterModeChanged (&vuMeterBackground);
            return;
        }

        case meterSourceInternalMenuId:
        case meterSourceEffectiveMenuId:
        {
            const auto source = menuItemId - meterSourceInternalMenuId;
            vuMeterBackground.setSource (source);
            writeMeterParameter (P::MeterSource, source);
            return;
        }

        default:
            break;
    }

    const auto speed = menuItemId - firstMeterSpeedMenuId;

    if (speed >= 0 && speed <= getHub()->getParameterMaximumInt (P::MeterSpeed))
        writeMeterParameter (P::MeterSpeed, speed);
}

void VnlKavorXqAudioProcessorEditor::writeMeterParameter (int index, int value)
{
    getProcessor().setParameterFromEditor (index, getHub()->getParameter (index)->convertTo0to1 ((double) value));
}

//==============================================================================
void VnlKavorXqAudioProcessorEditor::mouseDoubleClick (const juce::MouseEvent& event)
{
    // Only the logo renews the mid EQ's seed; it lets its clicks through to the editor.
    const auto position = event.getEventRelativeTo (this).getPosition();

    if (! logo.getBounds().contains (position))
        return;

    kavorProcessor.sendControlValue (juce::var());
    showInfoBanner (seedBannerColour, "MID EQ random seed updated", {}, seedBannerTimeoutMs, false);
}
