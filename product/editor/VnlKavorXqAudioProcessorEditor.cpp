/*
 * Builds and drives the editor from one table of rows. The constructor walks controlTable to
 * create, style and bind each slider, combo and button, and gives every named child a caption.
 * resized places each row for the current scale and stereo layout. Each frame, updateFrame polls
 * the processor, copies parameter changes into the controls, feeds the meter and the level rings
 * from the polled values, and then asks for the next values. Clicks, combo choices and meter menu
 * picks travel back as parameter changes through the processor, and a later frame sets the
 * controls from the parameters.
 */
#include "product/editor/VnlKavorXqAudioProcessorEditor.h"

#include "framework/editor/EditorConfigKeys.h"
#include "framework/editor/ParamManagerComponent.h"
#include "framework/editor/lookandfeel/SharedFonts.h"
#include "framework/editor/overlays/HelpRegion.h"
#include "framework/params/ParamHub.h"
#include "framework/params/Parameter.h"
#include "framework/processor/EmbeddedResources.h"
#include "product/dsp/Decibels.h"
#include "product/dsp/DspFunctions.h"
#include "product/editor/EffectiveTimes.h"
#include "product/editor/LegacyStateText.h"
#include "product/processor/KavorParameters.h"
#include "product/processor/VnlKavorXqAudioProcessor.h"

#include <array>

namespace
{
    using P = KavorParameters::Index;
    using V = VnlKavorXqAudioProcessor::ValueId;

    // Sides of a help bubble, as the control table gives them.
    constexpr int L = HelpRegion::left, R = HelpRegion::right, A = HelpRegion::above, B = HelpRegion::below;

    // The caption text colour, white at nine tenths of its brightness.
    const juce::Colour labelTextColour = juce::Colours::white.withMultipliedBrightness (0.9f);

    int scaleIndex (float scale) noexcept
    {
        // Picks the bounds column by exact comparison: 1.5 gives 2, 1.25 gives 1, and any other
        // scale gives column 0, the layout for scale 1.
        return scale == 1.5f ? 2 : (scale == 1.25f ? 1 : 0);
    }

    /** floor (v x scale + 0.5) in single precision, as every scaled length of the layout. */
    int scaled (float v, float scale) noexcept
    {
        // Rounds half up: at scale 1.25, v = 11 gives floor (13.75 + 0.5) = 14.
        return (int) std::floor (v * scale + 0.5f);
    }

    /** The fading read-outs lose 30 % of their alpha per frame and vanish below 0.01. */
    float fadedAlpha (float alpha) noexcept
    {
        // From alpha 1 a read-out needs 13 frames to vanish: 0.7^12 is about 0.014, and 0.7^13 is
        // about 0.0097, which drops to 0.
        const auto next = alpha * 0.7f;
        return next < 0.01f ? 0.0f : next;
    }

    // The notice that the logo's double click drew a new mid-EQ seed: pink, three seconds.
    constexpr juce::uint32 seedBannerColour = 0xffff69b4;
    constexpr int seedBannerTimeoutMs = 3000;

    /** The control's bounds widened upwards over its caption: R(16) + R(12) higher, 2 R(12) taller. */
    juce::Rectangle<int> withCaptionArea (juce::Rectangle<int> control, float scale)
    {
        const auto r = [scale] (float v) { return (int) std::floor (v * scale + 0.5f); };
        // At scale 1, a control at y 100 and 80 high gives a region from y 72 that is 104 high (80
        // + 2 x 12).
        return { control.getX(), control.getY() - r (16.0f) - r (12.0f), juce::jmax (0, control.getWidth()),
                 juce::jmax (0, control.getHeight() + 2 * r (12.0f)) };
    }

    void setAlphaIfDifferent (juce::Component& c, float alpha)
    {
        // Called for many components every frame; comparing first avoids setAlpha, and the repaint
        // it may cause, when nothing changed.
        if (c.getAlpha() != alpha)
            c.setAlpha (alpha);
    }
}

//==============================================================================
// Every child of the window in one row: its member (the name is also its help id), what it is,
// the parameter it shows, its look, ring and ruler, its text box, its bounds at the three scales in
// the normal and the Sum Diff layout, and its help region. Rows run in creation order: sliders,
// combos, buttons, then the children that show no parameter.

#define KAVOR_MEMBER(m) &VnlKavorXqAudioProcessorEditor::child<&VnlKavorXqAudioProcessorEditor::m>, #m

// Fields left empty are zero, and the code reads that as meaning. A bounds entry of width 0 is a
// place resized skips; an empty Sum Diff entry means the normal bounds serve both layouts; a
// parameter of -1 marks a display child; help order 0 keeps a row out of the help regions. The
// bounds columns are scale 1, 1.25 and 1.5.
const VnlKavorXqAudioProcessorEditor::ControlRow VnlKavorXqAudioProcessorEditor::controlTable[] =
{
    //  member, kind, parameter, look, ring { shown, inset, knob over ring, range 0..1 }, ruler { ticks, shading, inset, marker },
    //  bar in Sum Diff, text box normal / Sum Diff, bounds normal, bounds Sum Diff, help { order, again, caption, side, id }
    { KAVOR_MEMBER (thresholdSlider), Kind::knob, P::Threshold, Look::chickenHead, { true, 12.7f, true, false }, { 48, 1, true, true },
      false, TextBox::below, TextBox::below,
      { { 110, 231, 108, 122 }, { 138, 289, 136, 154 }, { 165, 347, 162, 184 } },
      { { 110, 176, 108, 122 }, { 138, 220, 136, 154 }, { 165, 264, 162, 184 } }, { 27, 0, true, R, nullptr } },
    { KAVOR_MEMBER (widthThresholdSlider), Kind::knob, P::WidthThreshold, Look::smallSlider, { true, -1.0f, false, false }, { 32, 0, false, true },
      false, TextBox::below, TextBox::below,
      {},
      { { 130, 330, 70, 80 }, { 163, 414, 88, 98 }, { 195, 496, 106, 118 } }, { 23, 0, true, R, nullptr } },
    { KAVOR_MEMBER (limiterSlider), Kind::knob, P::Limiter, Look::chickenHead, { true, 10.7f, true, false }, { 40, 1, true, true },
      false, TextBox::below, TextBox::below,
      { { 620, 78, 88, 102 }, { 775, 97, 110, 128 }, { 930, 117, 132, 154 } },
      {}, { 7, 0, false, R, nullptr } },
    { KAVOR_MEMBER (makeupSlider), Kind::knob, P::Makeup, Look::chickenHead, { true, 12.7f, true, false }, { 48, 0, true, true },
      false, TextBox::below, TextBox::below,
      { { 509, 231, 108, 122 }, { 636, 289, 136, 154 }, { 764, 347, 162, 184 } },
      { { 509, 176, 108, 122 }, { 636, 220, 136, 154 }, { 764, 264, 162, 184 } }, { 28, 0, true, L, nullptr } },
    { KAVOR_MEMBER (widthMakeupSlider), Kind::knob, P::WidthMakeup, Look::smallSlider, { true, -1.0f, false, false }, { 32, 0, false, true },
      false, TextBox::below, TextBox::below,
      {},
      { { 527, 330, 70, 80 }, { 659, 414, 88, 98 }, { 791, 496, 106, 118 } }, { 24, 0, true, L, nullptr } },
    { KAVOR_MEMBER (driveSlider), Kind::knob, P::InputGain, Look::chickenHead, {}, { 40, 0, true, true },
      false, TextBox::below, TextBox::below,
      { { 20, 79, 88, 102 }, { 25, 98, 110, 128 }, { 30, 119, 132, 154 } },
      {}, { 1, 0, true, L, nullptr } },
    { KAVOR_MEMBER (satDriveSlider), Kind::knob, P::SatDrive, Look::smallSlider, { true, -1.0f, false, true }, { 32, 0, false, true },
      false, TextBox::below, TextBox::below,
      { { 627, 232, 70, 80 }, { 784, 290, 88, 98 }, { 941, 349, 106, 118 } },
      {}, { 9, 0, false, R, nullptr } },
    { KAVOR_MEMBER (outputSlider), Kind::bar, P::Output, Look::custom, {}, {},
      false, TextBox::above, TextBox::above,
      { { 746, 395, 80, 23 }, { 933, 494, 100, 29 }, { 1119, 593, 120, 35 } },
      {}, { 35, 0, true, R, nullptr } },
    { KAVOR_MEMBER (kneeSlider), Kind::knob, P::Knee, Look::smallSlider, {}, { 32, 1, false, true },
      true, TextBox::below, TextBox::below,
      { { 130, 393, 70, 80 }, { 163, 491, 88, 98 }, { 195, 590, 106, 118 } },
      { { 133, 449, 64, 24 }, { 166, 561, 80, 28 }, { 200, 674, 96, 34 } }, { 29, 0, true, R, nullptr } },
    { KAVOR_MEMBER (ratioSlider), Kind::knob, P::Ratio, Look::smallSlider, {}, { 32, 0, false, true },
      false, TextBox::below, TextBox::below,
      { { 27, 231, 70, 80 }, { 34, 289, 88, 98 }, { 41, 347, 106, 118 } },
      {}, { 30, 0, true, L, nullptr } },
    { KAVOR_MEMBER (attackSlider), Kind::knob, P::Attack, Look::chickenHead, { true, 10.7f, true, false }, { 40, 0, true, true },
      false, TextBox::below, TextBox::below,
      { { 231, 276, 88, 102 }, { 289, 345, 110, 128 }, { 347, 414, 132, 154 } },
      {}, { 33, 0, true, A, nullptr } },
    { KAVOR_MEMBER (releaseSlider), Kind::knob, P::Release, Look::chickenHead, { true, 10.7f, true, false }, { 40, 0, true, true },
      false, TextBox::below, TextBox::below,
      { { 407, 276, 88, 102 }, { 509, 345, 110, 128 }, { 611, 414, 132, 154 } },
      {}, { 34, 0, true, A, nullptr } },
    { KAVOR_MEMBER (secAttackSlider), Kind::bar, P::SecondaryAttack, Look::custom, {}, {},
      false, TextBox::above, TextBox::above,
      { { 243, 412, 64, 23 }, { 304, 515, 80, 29 }, { 365, 618, 96, 35 } },
      {}, { 13, 0, true, A, nullptr } },
    { KAVOR_MEMBER (secAttackMixSlider), Kind::bar, P::SecondaryAttackMix, Look::custom, {}, {},
      false, TextBox::above, TextBox::above,
      { { 330, 412, 64, 23 }, { 413, 515, 80, 29 }, { 496, 618, 96, 35 } },
      {}, { 12, 0, true, A, nullptr } },
    { KAVOR_MEMBER (secReleaseSlider), Kind::bar, P::SecondaryRelease, Look::custom, {}, {},
      false, TextBox::above, TextBox::above,
      { { 419, 412, 64, 23 }, { 524, 515, 80, 29 }, { 629, 618, 96, 35 } },
      {}, { 14, 0, true, A, nullptr } },
    { KAVOR_MEMBER (scoopSlider), Kind::knob, P::MidEQ, Look::smallSlider, { true, -1.0f, false, false }, { 32, 0, false, true },
      true, TextBox::below, TextBox::below,
      { { 527, 81, 70, 80 }, { 659, 101, 88, 98 }, { 791, 122, 106, 118 } },
      { { 530, 81, 65, 23 }, { 663, 101, 81, 29 }, { 795, 122, 97, 35 } }, { 2, 0, false, L, nullptr } },
    { KAVOR_MEMBER (dryMixSlider), Kind::knob, P::DryMix, Look::smallSlider, {}, { 32, 0, false, true },
      true, TextBox::below, TextBox::above,
      { { 527, 393, 70, 80 }, { 659, 491, 88, 98 }, { 791, 590, 106, 118 } },
      { { 530, 449, 64, 24 }, { 663, 561, 80, 28 }, { 795, 674, 96, 34 } }, { 31, 0, true, L, nullptr } },
    // Its help region takes the caption form so that it also covers the attack-mode picture.
    { KAVOR_MEMBER (alphaSigmaSlider), Kind::knob, P::AttackMode, Look::smallSlider, {}, { 32, 0, false, false },
      false, TextBox::below, TextBox::below,
      { { 327, 298, 70, 80 }, { 409, 375, 88, 98 }, { 491, 450, 106, 118 } },
      {}, { 32, 0, true, A, nullptr } },
    { KAVOR_MEMBER (scHPSlider), Kind::knob, P::SideHP, Look::smallSlider, {}, { 32, 0, false, true },
      true, TextBox::below, TextBox::below,
      { { 130, 81, 70, 80 }, { 163, 101, 88, 98 }, { 195, 122, 106, 118 } },
      { { 133, 81, 65, 23 }, { 166, 101, 81, 29 }, { 200, 122, 97, 35 } }, { 25, 0, false, R, nullptr } },
    { KAVOR_MEMBER (stereoLinkCrossFeedSlider), Kind::bar, P::StereoLinkCrossover, Look::custom, {}, {},
      false, TextBox::above, TextBox::above,
      { { 29, 449, 67, 23 }, { 36, 560, 84, 29 }, { 44, 674, 101, 35 } },
      {}, { 15, 0, false, L, nullptr } },

    { KAVOR_MEMBER (stereoTypeCombo), Kind::combo, P::StereoMode, Look::toolbar, {}, {}, false, TextBox::none, TextBox::none,
      { { 524, 3, 65, 22 }, { 654, 4, 81, 28 }, { 786, 5, 98, 33 } }, {}, { 36, 0, false, B, nullptr } },
    { KAVOR_MEMBER (qualityCombo), Kind::combo, P::Quality, Look::toolbar, {}, {}, false, TextBox::none, TextBox::none,
      { { 656, 3, 65, 22 }, { 820, 4, 81, 28 }, { 984, 5, 98, 33 } }, {}, { 38, 0, false, B, nullptr } },
    { KAVOR_MEMBER (scCombo), Kind::combo, P::SidechainMode, Look::toolbar, {}, {}, false, TextBox::none, TextBox::none,
      { { 590, 3, 65, 22 }, { 737, 4, 81, 28 }, { 885, 5, 98, 33 } }, {}, { 39, 0, false, B, nullptr } },

    { KAVOR_MEMBER (bypassButton), Kind::toggle, P::Bypass, Look::bigButton, {}, {}, false, TextBox::none, TextBox::none,
      { { 744, 269, 84, 54 }, { 930, 336, 105, 68 }, { 1116, 404, 126, 81 } }, {}, { 40, 0, false, R, nullptr } },
    { KAVOR_MEMBER (deltaButton), Kind::toggle, P::DeltaMode, Look::greyButton, {}, {}, false, TextBox::none, TextBox::none,
      { { 744, 322, 84, 29 }, { 930, 403, 105, 36 }, { 1116, 483, 126, 44 } }, {}, { 37, 41, false, R, nullptr } },
    { KAVOR_MEMBER (scHPButton), Kind::toggle, P::SideHPOn, Look::brightButton, {}, {}, false, TextBox::none, TextBox::none,
      { { 130, 49, 71, 29 }, { 163, 61, 89, 36 }, { 195, 74, 107, 44 } }, {}, { 26, 0, false, R, nullptr } },
    // Bound to Output only so that hosts find it; it trims once per click and shows nothing.
    { KAVOR_MEMBER (trimButton), Kind::momentary, P::Output, Look::bigButton, {}, {}, false, TextBox::none, TextBox::none,
      { { 744, 420, 84, 54 }, { 930, 526, 105, 68 }, { 1116, 631, 126, 81 } }, {}, { 16, 0, false, R, nullptr } },
    { KAVOR_MEMBER (scRotateButton), Kind::rotator, P::SideRotatorOn, Look::brightButton, {}, {}, false, TextBox::none, TextBox::none,
      { { 130, 161, 71, 29 }, { 163, 199, 89, 36 }, { 195, 240, 107, 44 } },
      { { 130, 104, 71, 29 }, { 163, 130, 89, 36 }, { 195, 157, 107, 44 } }, { 5, 0, false, R, nullptr } },
    { KAVOR_MEMBER (scoopButton), Kind::toggle, P::MidEQOn, Look::custom, {}, {}, false, TextBox::none, TextBox::none,
      { { 527, 49, 71, 29 }, { 659, 61, 89, 36 }, { 791, 74, 107, 44 } }, {}, { 4, 0, false, L, nullptr } },
    { KAVOR_MEMBER (scoopDynamicButton), Kind::toggle, P::MidEQMode, Look::custom, {}, {}, false, TextBox::none, TextBox::none,
      { { 527, 161, 71, 29 }, { 659, 199, 89, 36 }, { 791, 240, 107, 44 } },
      { { 527, 104, 71, 29 }, { 659, 130, 89, 36 }, { 791, 157, 107, 44 } }, { 3, 0, false, L, nullptr } },
    { KAVOR_MEMBER (limiterButton), Kind::toggle, P::LimOn, Look::custom, {}, {}, false, TextBox::none, TextBox::none,
      { { 627, 49, 71, 29 }, { 784, 61, 89, 36 }, { 941, 74, 107, 44 } }, {}, { 8, 0, false, R, nullptr } },
    { KAVOR_MEMBER (saturateButton), Kind::toggle, P::SatOn, Look::custom, {}, {}, false, TextBox::none, TextBox::none,
      { { 627, 202, 71, 29 }, { 784, 252, 89, 36 }, { 941, 304, 107, 44 } }, {}, { 10, 0, false, R, nullptr } },
    { KAVOR_MEMBER (saturateDynamicButton), Kind::toggle, P::SatMode, Look::custom, {}, {}, false, TextBox::none, TextBox::none,
      { { 627, 312, 71, 29 }, { 784, 388, 89, 36 }, { 941, 467, 107, 44 } }, {}, { 11, 0, false, R, nullptr } },
    { KAVOR_MEMBER (dualStageButton), Kind::toggle, P::DualStage, Look::custom, {}, {}, false, TextBox::none, TextBox::none,
      { { 241, 445, 244, 29 }, { 301, 556, 305, 36 }, { 362, 668, 366, 44 } }, {}, { 17, 0, false, A, nullptr } },
    { KAVOR_MEMBER (feedbackButton), Kind::toggle, P::FeedbackMode, Look::custom, {}, {}, false, TextBox::none, TextBox::none,
      { { 627, 393, 71, 29 }, { 784, 491, 89, 36 }, { 941, 590, 107, 44 } }, {}, { 20, 0, false, R, nullptr } },
    { KAVOR_MEMBER (relaxedButton), Kind::toggle, P::ReleaseRelax, Look::custom, {}, {}, false, TextBox::none, TextBox::none,
      { { 627, 419, 71, 29 }, { 784, 523, 89, 36 }, { 941, 629, 107, 44 } }, {}, { 18, 0, false, R, nullptr } },
    { KAVOR_MEMBER (lofiButton), Kind::toggle, P::LoFi, Look::custom, {}, {}, false, TextBox::none, TextBox::none,
      { { 627, 445, 71, 29 }, { 784, 555, 89, 36 }, { 941, 668, 107, 44 } }, {}, { 19, 0, false, R, nullptr } },
    { KAVOR_MEMBER (specialButton), Kind::toggle, P::RatioSpecial, Look::custom, {}, {}, false, TextBox::none, TextBox::none,
      { { 27, 312, 71, 29 }, { 34, 388, 89, 36 }, { 41, 467, 107, 44 } }, {}, { 6, 0, false, L, nullptr } },
    { KAVOR_MEMBER (stereoLinkButton), Kind::toggle, P::StereoLink, Look::custom, {}, {}, false, TextBox::none, TextBox::none,
      { { 27, 393, 71, 29 }, { 34, 491, 89, 36 }, { 41, 590, 107, 44 } }, {}, { 21, 0, false, L, nullptr } },
    { KAVOR_MEMBER (stereoCrossfeedButton), Kind::toggle, P::StereoLinkType, Look::custom, {}, {}, false, TextBox::none, TextBox::none,
      { { 27, 419, 71, 29 }, { 34, 523, 89, 36 }, { 41, 629, 107, 44 } }, {}, { 22, 0, false, L, nullptr } },

    { KAVOR_MEMBER (background), Kind::display, -1, Look::none, {}, {}, false, TextBox::none, TextBox::none,
      { { 0, 28, 850, 491 }, { 0, 35, 1063, 614 }, { 0, 42, 1275, 737 } }, {}, {} },
    { KAVOR_MEMBER (logo), Kind::display, -1, Look::none, {}, {}, false, TextBox::none, TextBox::none,
      { { 744, 36, 84, 115 }, { 930, 45, 105, 144 }, { 1116, 54, 126, 173 } }, {}, {} },
    { KAVOR_MEMBER (alphaSigma), Kind::display, -1, Look::none, {}, {}, false, TextBox::none, TextBox::none,
      { { 344, 270, 38, 20 }, { 430, 340, 48, 25 }, { 517, 408, 57, 30 } }, {}, {} },
    // The meter's help region is the whole panel's.
    { KAVOR_MEMBER (vuPanel), Kind::display, -1, Look::none, {}, {}, false, TextBox::none, TextBox::none,
      { { 220, 47, 288, 198 }, { 275, 59, 360, 248 }, { 330, 71, 432, 297 } }, {}, { 42, 0, false, A, "vuMeterBackground" } },
    { KAVOR_MEMBER (vuScale), Kind::display, -1, Look::none, {}, {}, false, TextBox::none, TextBox::none,
      { { 233, 57, 262, 176 }, { 291, 71, 328, 220 }, { 350, 86, 393, 264 } }, {}, {} },
    { KAVOR_MEMBER (vuMeter), Kind::display, -1, Look::none, {}, {}, false, TextBox::none, TextBox::none,
      { { 233, 57, 262, 176 }, { 291, 71, 328, 220 }, { 350, 86, 393, 264 } }, {}, {} },
    { KAVOR_MEMBER (vuMeterBackground), Kind::display, -1, Look::none, {}, {}, false, TextBox::none, TextBox::none,
      { { 233, 57, 262, 176 }, { 291, 71, 328, 220 }, { 350, 86, 393, 264 } }, {}, {} },
    { KAVOR_MEMBER (thdLabel), Kind::display, -1, Look::none, {}, {}, false, TextBox::none, TextBox::none,
      { { 324, 203, 80, 20 }, { 405, 253, 100, 25 }, { 486, 305, 120, 30 } }, {}, {} },
    { KAVOR_MEMBER (limiterLabel), Kind::display, -1, Look::none, {}, {}, false, TextBox::none, TextBox::none,
      { { 324, 187, 80, 20 }, { 405, 233, 100, 25 }, { 486, 281, 120, 30 } }, {}, {} },
};

#undef KAVOR_MEMBER

// Linear search by member name. A display row (parameter -1) answers -1 just as an unknown name
// does.
int VnlKavorXqAudioProcessorEditor::parameterForMemberName (const juce::String& name)
{
    for (const auto& row : controlTable)
        if (name == row.name)
            return row.parameter;

    return -1;
}

juce::StringArray VnlKavorXqAudioProcessorEditor::getControlMemberNames()
{
    juce::StringArray names;

    // Only rows bound to a parameter are listed, so display children are left out. The trim button
    // is listed, under Output.
    for (const auto& row : controlTable)
        if (row.parameter >= 0)
            names.add (row.name);

    return names;
}

//==============================================================================
VnlKavorXqAudioProcessorEditor::VnlKavorXqAudioProcessorEditor (VnlKavorXqAudioProcessor& processorToEdit)
    : VantrelLabsEditor (processorToEdit),
      kavorProcessor (processorToEdit)
{
    // Added first, so it lies below every later child. It takes no clicks, which then reach the
    // controls or the editor.
    background.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (background);

    // These colours must be set before createControls and createMeterGroup, which hand them to the
    // rings, rulers, labels and meter.
    meterColour = juce::Colour (0xffff0000).brighter (0.2f).withAlpha (0.9f);
    scaleTextColour = juce::Colour (0xffff0000).darker (0.15f).withAlpha (0.95f);
    levelRingColour = juce::Colours::white.withMultipliedAlpha (0.3f);
    tickLightColour = juce::Colour (0xffd0d7d0).darker (0.2f);
    tickShadowColour = juce::Colour (0x66000000);

    // The stereo mode's combo carries a caption, and it stays English in both languages.
    stereoTypeCombo.setName ("CHANNELS");
    // Creates sliders, combos and buttons in table order, so their stacking order follows the
    // rows, all above the background.
    createControls();

    logo.setInterceptsMouseClicks (false, false);
    // The logo passes its clicks to the editor; that is how a double click on it reaches
    // mouseDoubleClick.
    addAndMakeVisible (logo);
    // The attack-mode picture keeps its clicks, so a click on it does nothing.
    addAndMakeVisible (alphaSigma);

    // Styles the meter, scale and read-outs and adds them above the controls and the logo.
    createMeterGroup();

    juce::String stored;
    getHub()->getConfigValue (EditorConfigKeys::languageSection, EditorConfigKeys::languageKey, stored);
    // Only a stored "ru" selects the second language; any other stored value gives English. This
    // runs before createCaptions, so the translated slider names exist when captions are made.
    setLanguage (stored == "ru" ? 1 : 0);

    // A caption is made only for children that have a name by this point.
    createCaptions();

    // The base size is the design size, set before the stored UI scale is applied to it.
    baseWidth = designWidth;
    baseHeight = designHeight;
    setUiScale (getUiScale());
}

VnlKavorXqAudioProcessorEditor::~VnlKavorXqAudioProcessorEditor()
{
    // The captions point at the controls: they go first.
    for (auto* label : controlLabels)
        removeChildComponent (label);

    // The captions are taken out of the child list before they are cleared, so the loop below
    // walks only the remaining children.
    controlLabels.clear();

    // No component may keep a pointer to a look that is about to go.
    for (auto* child : getChildren())
        child->setLookAndFeel (nullptr);

    // The two read-out labels are reset explicitly as well as through the child loop.
    thdLabel.setLookAndFeel (nullptr);
    limiterLabel.setLookAndFeel (nullptr);
}

void VnlKavorXqAudioProcessorEditor::createControls()
{
    // Display rows need no creation step: they are members added by the constructor and
    // createMeterGroup.
    for (const auto& row : controlTable)
    {
        switch (row.kind)
        {
            case Kind::knob:
            // Knobs and bars share one creation path; the kind only picks the slider style below.
            case Kind::bar:         createSlider (row); break;
            case Kind::combo:       createCombo (row); break;
            case Kind::toggle:
            case Kind::momentary:
            // Toggles, the momentary trim and the three-state rotator are all created as
            // ToggleButtons; their kinds differ only in click handling.
            case Kind::rotator:     createButton (row); break;
            case Kind::display:     break;
        }
    }
}

void VnlKavorXqAudioProcessorEditor::createSlider (const ControlRow& row)
{
    // Every knob and bar row must name a BetterSlider member for this cast to hold.
    auto& slider = static_cast<BetterSlider&> (row.member (*this));
    auto& hub = *getHub();

    slider.setLookAndFeel (lookFor (row.look));
    slider.setSliderStyle (row.kind == Kind::bar ? juce::Slider::LinearBarVertical : juce::Slider::RotaryVerticalDrag);

    if (row.ring.shown)
    {
        // A row with a ring must name a RotaryVUSlider member.
        auto& vu = static_cast<RotaryVUSlider&> (slider);
        vu.setRingColour (levelRingColour);
        vu.setRingThickness (0.58f);

        // The small sliders' inset of -1 leaves the slider's own inset in place.
        if (row.ring.inset >= 0.0f)
            vu.setRingInset (row.ring.inset);

        if (row.ring.knobOverRing)
            vu.setKnobRingFlag();

        // Only the saturation drive row asks for a 0 to 1 ring range.
        if (row.ring.unitRange)
            vu.setVuRange (0.0f, 1.0f);
    }

    slider.addListener (this);
    bindControlToParameter (slider, hub, row.parameter);

    if (row.kind == Kind::knob)
    {
        slider.showRulerIfRotary();
        auto& ruler = slider.getRuler();
        ruler.setTickColours (tickLightColour, tickShadowColour);
        // Shading 1 is set for the threshold, limiter and knee rows; the others use 0.
        ruler.setShadingMode (row.ruler.shading);

        if (row.ruler.inset)
            ruler.setInset (3.0f);

        // Tick counts from the table: 48 for threshold and makeup, 40 for the other large knobs,
        // 32 for the small ones.
        ruler.setTickCount (row.ruler.ticks);

        // The default marker starts at the parameter's default; updateDefaultMarkers moves it when
        // that default changes.
        if (row.ruler.marker)
            ruler.setDefaultPosition (hub.getNormalisedDefault (row.parameter));
    }

    addAndMakeVisible (slider);
    getRegisteredSliders().add (&slider);
}

void VnlKavorXqAudioProcessorEditor::createCombo (const ControlRow& row)
{
    auto& combo = static_cast<ComboSlider&> (row.member (*this));
    auto& hub = *getHub();

    combo.setLookAndFeel (lookFor (row.look));
    combo.setMouseClickGrabsKeyboardFocus (false);
    combo.setWantsKeyboardFocus (false);
    combo.setJustificationType (juce::Justification::centred);

    // Item ids are value + 1, because id 0 means no selection in a JUCE combo box. With a minimum
    // of 0, item index n is value n, which comboBoxChanged and updateControlsFromParameters rely
    // on.
    for (int v = hub.getParameterMinimumInt (row.parameter); v <= hub.getParameterMaximumInt (row.parameter); ++v)
        combo.addItem (hub.getParameterText (row.parameter, v), v + 1);

    // The first item shows until updateControlsFromParameters sets the combo from its parameter.
    combo.setSelectedId (1, juce::dontSendNotification);
    combo.addListener (this);
    addAndMakeVisible (combo);
    // Hosts that highlight the edited parameter find the combos and buttons through this table.
    getControlParameterTable().add ({ &combo, row.parameter });
}

void VnlKavorXqAudioProcessorEditor::createButton (const ControlRow& row)
{
    // Toggle, momentary and rotator rows must all name a ToggleButton member.
    auto& button = static_cast<juce::ToggleButton&> (row.member (*this));

    button.setLookAndFeel (lookFor (row.look));
    button.setWantsKeyboardFocus (false);
    // The trim button is momentary: it trims once per click and never stays pressed.
    button.setClickingTogglesState (row.kind != Kind::momentary);
    button.addListener (this);
    addAndMakeVisible (button);
    // The table also carries the trim button under Output.
    getControlParameterTable().add ({ &button, row.parameter });
}

void VnlKavorXqAudioProcessorEditor::createMeterGroup()
{
    // Scale and meter share a mirrored 120° sweep and a -6 to 0 dB range until updateMeterSettings
    // applies MeterRange.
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
        // The read-outs start invisible; updateReadouts raises their alpha while the limiter or
        // the saturation acts.
        label->setAlpha (0.0f);
    }

    vuMeter.addListener (this);
    vuMeter.setBarColour (meterColour);
    vuMeter.setMirrored (true);
    vuMeter.setRange (-6.0f, 0.0f);
    vuMeter.setChannelValue (0, 0.0f);
    vuMeter.setSweepAngle (120.0f);
    vuMeter.setInterceptsMouseClicks (false, false);

    // Must run before the panel is shown: it starts the scale and meter at the dimmed alpha that
    // matches the panel's initial state.
    vuPanel.setChildren (&vuScale, &vuMeter, &thdLabel, &limiterLabel);

    vuMeterBackground.addListener (this);
    auto& hub = *getHub();

    // Range names are added in parameter value order, so a range index equals the MeterRange value
    // when the minimum is 0.
    for (int v = hub.getParameterMinimumInt (P::MeterRange); v <= hub.getParameterMaximumInt (P::MeterRange); ++v)
        vuMeterBackground.addRangeName (hub.getParameterText (P::MeterRange, v));

    // Added in this order so the panel lies below the scale and meter. The meter background comes
    // last and sits on top, where it receives the meter area's clicks and wheel.
    for (juce::Component* c : { (juce::Component*) &vuPanel, (juce::Component*) &vuScale, (juce::Component*) &vuMeter,
                                (juce::Component*) &thdLabel, (juce::Component*) &limiterLabel,
                                (juce::Component*) &vuMeterBackground })
        addAndMakeVisible (c);
}

void VnlKavorXqAudioProcessorEditor::createCaptions()
{
    for (auto* child : getChildren())
    {
        // Every named child gets a caption except an existing caption, so a repeated walk would
        // not caption captions.
        if (child->getName().isEmpty() || dynamic_cast<ControlLabel*> (child) != nullptr)
            continue;

        auto* label = controlLabels.add (new ControlLabel (*child));
        // The caption is cached as an image; resized repaints it after a scale change so the cache
        // is redrawn.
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

juce::Component* VnlKavorXqAudioProcessorEditor::findChildByMemberName (const juce::String& name)
{
    // Display rows are found too, unlike in getControlMemberNames.
    for (const auto& row : controlTable)
        if (name == row.name)
            return &row.member (*this);

    return nullptr;
}

juce::LookAndFeel* VnlKavorXqAudioProcessorEditor::lookFor (Look look)
{
    // The toolbar look belongs to the base editor. Every other Look value indexes productLooks, so
    // the enum order must match that array's order.
    if (look == Look::toolbar)
        return &getToolbarLookAndFeel();

    return productLooks ((int) look);
}

juce::ScalableLookAndFeel* VnlKavorXqAudioProcessorEditor::productLooks (int i)
{
    juce::ScalableLookAndFeel* const looks[] = { &customLookAndFeel, &smallSliderLookAndFeel, &bigButtonLookAndFeel,
                                                 &nakedButtonLookAndFeel, &chickenHeadLookAndFeel,
                                                 &brightButtonLookAndFeel, &redLabelLookAndFeel, &greyButtonLookAndFeel };
    // Indices outside 0 to 7 give nullptr, which is what ends the loop in applyUiScale.
    return i >= 0 && i < 8 ? looks[i] : nullptr;
}

//==============================================================================
void VnlKavorXqAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Fills black behind the children; at scale 1 the background picture covers only from y 28
    // down.
    g.fillAll (juce::Colour (0xff000000));
}

void VnlKavorXqAudioProcessorEditor::applyUiScale()
{
    // The base editor scales its own parts first.
    VantrelLabsEditor::applyUiScale();

    const auto scale = getUiScale();

    // The loop condition is the lookup itself: it stops at the first nullptr, after the eight
    // product looks.
    for (int i = 0; auto* look = productLooks (i); ++i)
        look->scale = scale;

    // These components draw scale-dependent pictures or lengths and take the scale from here;
    // captions receive theirs in resized.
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

    for (const auto& row : controlTable)
    {
        const auto& normal = row.bounds[column];
        const auto& sumDiff = row.sumDiffBounds[column];
        // In the Sum Diff layout a row uses its Sum Diff bounds when it has them and its normal
        // bounds otherwise. A row whose chosen bounds have width 0 is left where it is, as the
        // width knobs are in the normal layout.
        const auto& b = sumDiffLayout && sumDiff.width > 0 ? sumDiff : normal;

        if (b.width > 0)
            row.member (*this).setBounds (b.x, b.y, b.width, b.height);
    }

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
    // Called directly so the arcs are recomputed even when setBounds left the components' size
    // unchanged.
    vuScale.resized();
    vuMeter.resized();

    // At scale 1 a text box is 64 by 24 (2 x floor (11.5 + 0.5)); at 1.25 it is 80 by 28.
    const auto boxWidth = scaled (64.0f, scale);
    const auto boxHeight = 2 * scaled (11.5f, scale);

    for (const auto& row : controlTable)
    {
        // The box side can differ between layouts: the dry mix box moves above in Sum Diff.
        const auto box = sumDiffLayout ? row.sumDiffTextBox : row.textBox;

        // Only slider rows have a text box, so the cast holds.
        if (box != TextBox::none)
            static_cast<BetterSlider&> (row.member (*this))
                .setTextBoxStyle (box == TextBox::below ? juce::Slider::TextBoxBelow : juce::Slider::TextBoxAbove,
                                  false, boxWidth, boxHeight);
    }

    // Captions are placed last, once their controls have their final bounds.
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

    // Written as not (x >= low) so that NaN, like any value below the range, gives 0.
    if (! (x >= low))
        return 0.0f;

    if (x > high)
        return 1.0f;

    // A range of zero width gives 0 instead of dividing by zero. For example, x = -12 in a -60 to
    // 0 range gives 48 / 60 = 0.8.
    return high > low ? (float) ((x - low) / (high - low)) : 0.0f;
}

void VnlKavorXqAudioProcessorEditor::readFrameValues (FrameValues& values)
{
    // The cache belongs to the message thread: reading it takes no lock the audio thread waits on.
    for (int id = 0; id < V::valueCount; ++id)
    {
        const auto& v = kavorProcessor.getCachedValue (id);
        // Each value's fresh flag comes from the processor's change test for that id.
        values.fresh[id] = kavorProcessor.hasChanged (id);

        if (id != V::envelopeValue)
            values.value[id] = v.isVoid() || v.isArray() ? 0.0 : (double) v;
    }

    // The envelope counts only when it has changed and holds at least two numbers; otherwise
    // updateDualStageRings leaves the release ring as it was.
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
    // These bits must be read here: updateControlsFromParameters clears the editor bits of every
    // table row, and Attack, DualStage and the two secondary attack rows are among them.
    const bool dualChanged = hub.getParameter (P::Attack)->hasChangeBits (ChangeBits::editor)
                          || hub.getParameter (P::DualStage)->hasChangeBits (ChangeBits::editor)
                          || hub.getParameter (P::SecondaryAttack)->hasChangeBits (ChangeBits::editor)
                          || hub.getParameter (P::SecondaryAttackMix)->hasChangeBits (ChangeBits::editor);

    // Set when one of the gain parameters changed this frame, so that the scale offset is
    // recomputed.
    bool gainChanged = false;
    updateControlsFromParameters (gainChanged);
    updateMeterSettings (gainChanged);

    FrameValues values;
    // Read after the poll and after the controls are updated, so the rings and read-outs use this
    // frame's parameters.
    readFrameValues (values);
    updateLevelRings (values);
    updateReadouts (values);
    updateDualStageRings (values, dualChanged);
    updateDefaultMarkers();
    // Asks for the next values only after this frame's have been used.
    requestValues();

    VantrelLabsEditor::updateFrame();
}

void VnlKavorXqAudioProcessorEditor::updateControlsFromParameters (bool& gainChanged)
{
    auto& hub = *getHub();
    bool stereoModeChanged = false;

    for (const auto& row : controlTable)
    {
        // The trim button shows nothing: Output's change belongs to its bar.
        if (row.kind == Kind::display || row.kind == Kind::momentary
            || ! hub.testAndClearChangeBits (row.parameter, ChangeBits::editor))
            continue;

        auto& control = row.member (*this);
        const auto* parameter = hub.getParameter (row.parameter);

        switch (row.kind)
        {
            case Kind::knob:
            case Kind::bar:
                // No notification, so the listeners do not treat the update as a user edit and
                // send it back.
                static_cast<BetterSlider&> (control).setValueSnapped (parameter->getNormalisedValue(), juce::dontSendNotification);
                break;

            case Kind::toggle:
                static_cast<juce::Button&> (control).setToggleState (parameter->isOn(), juce::dontSendNotification);
                break;

            case Kind::rotator:
            {
                // SideRotatorOn takes three values: 0 is off, while 1 and 2 both light the button
                // and 2 also shows the Hilbert caption.
                const auto v = hub.getDspIntValue (row.parameter);
                auto& button = static_cast<juce::Button&> (control);
                button.setToggleState (v != 0, juce::dontSendNotification);
                button.setButtonText (v == 2 ? hilbertCaption : rotatorCaption);
                break;
            }

            case Kind::combo:
            {
                auto& combo = static_cast<juce::ComboBox&> (control);
                // Relies on item index matching the parameter value, as set up in createCombo.
                const auto item = (int) hub.getDspIntValue (row.parameter);
                // An index the combo has no item for leaves nothing selected.
                combo.setSelectedItemIndex (item, juce::dontSendNotification);

                if (item < 0 || item >= combo.getNumItems())
                    combo.setSelectedId (0, juce::dontSendNotification);

                break;
            }

            case Kind::momentary:
            case Kind::display:
                break;
        }

        switch (row.parameter)
        {
            // Any of these sets gainChanged. DryMix is not part of the offset sum, but it still
            // triggers the recomputation.
            case P::Makeup:
            case P::DryMix:
            case P::Output:
            case P::InputGain:
                gainChanged = true;
                break;

            case P::AttackMode:
            {
                const auto mode = (double) parameter->getNormalisedValue();

                // The picture is repainted only when the value actually moved.
                if (mode != alphaSigma.getAttackModeValue())
                {
                    alphaSigma.setAttackModeValue (mode);
                    alphaSigma.repaint();
                }

                break;
            }

            case P::StereoMode:
                // The layout switch waits until every row has its new value.
                stereoModeChanged = true;
                break;

            default:
                break;
        }
    }

    // After every control has its value: the layout switch lays the window out again.
    if (stereoModeChanged)
        applyStereoLayout (hub.getDspIntValue (P::StereoMode) == sumDiffStereoMode);
}

void VnlKavorXqAudioProcessorEditor::applyStereoLayout (bool sumDiff)
{
    // The second meter channel is lit only in Sum Diff.
    vuMeter.setChannelOn (1, sumDiff);
    vuMeter.updateDisplay();

    for (const auto& row : controlTable)
    {
        // The width knobs have a place only in the Sum Diff layout.
        if (row.bounds[0].width == 0)
            row.member (*this).setVisible (sumDiff);

        // The mid EQ, knee, dry mix and side HP rows become vertical bars with the custom look in
        // Sum Diff, and knobs with their own look otherwise.
        if (row.barInSumDiff)
        {
            auto& s = static_cast<BetterSlider&> (row.member (*this));
            s.setLookAndFeel (sumDiff ? lookFor (Look::custom) : lookFor (row.look));
            s.setSliderStyle (sumDiff ? juce::Slider::LinearBarVertical : juce::Slider::RotaryVerticalDrag);
            // Runs after the style change so that the ruler matches the new style.
            s.showRulerIfRotary();
            s.resized();
        }
    }

    // Set before resized so that it picks the Sum Diff bounds and text boxes.
    sumDiffLayout = sumDiff;
    resized();
}

void VnlKavorXqAudioProcessorEditor::updateMeterSettings (bool gainChanged)
{
    auto& hub = *getHub();

    if (gainChanged)
    {
        // Makeup 6, input 3 and output -2 give an offset of 7 dB.
        const auto target = hub.getValue (P::Makeup) + hub.getValue (P::InputGain) + hub.getValue (P::Output);

        if (target != vuScale.getTargetOffset())
        {
            vuScale.setTargetOffset (target);

            // A new target starts a glide only when it differs from what the scale shows, so
            // returning to the shown offset needs none.
            if (target != vuScale.getShownOffset())
                vuScale.startGlide();
        }
    }

    if (hub.testAndClearChangeBits (P::MeterRange, ChangeBits::editor))
    {
        // The background keeps the index within its ranges, so the span is never 0 dB.
        vuMeterBackground.setRangeIndex (juce::jmax (0, (int) hub.getDspIntValue (P::MeterRange)));
        const auto r = (float) MeterBackground::meterRangeDecibels (vuMeterBackground.getRangeIndex());
        // Meter and scale share the range from -r to 0 dB.
        vuMeter.setRange (-r, 0.0f);
        vuScale.setRange (-r, 0.0f);
        vuScale.repaint();
    }

    if (hub.testAndClearChangeBits (P::MeterSource, ChangeBits::editor))
        vuMeterBackground.setSource (hub.getDspIntValue (P::MeterSource));

    if (hub.testAndClearChangeBits (P::MeterMode, ChangeBits::editor))
    {
        const auto v = (int) hub.getDspIntValue (P::MeterMode);

        // Each of the two components is updated only if it differs, and the scale glides into its
        // new mode rather than jumping.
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
    // Source 1 is the effective gain, which mixes the dry signal into the metered gain.
    const bool effective = vuMeterBackground.getSource() == 1;

    // The ring runs from the bottom of the knob to the detector level plus 3.01 dB, mapped into
    // Threshold's range and clamped to 0 to 1.
    thresholdSlider.setVuRange (0.0f, normalisedForParameter (values.value[V::detectorValue] + 3.01, P::Threshold));

    if (sumDiff)
        widthThresholdSlider.setVuRange (0.0f, normalisedForParameter ((values.value[V::secondChannelDetectorValue] + 3.01)
                                                                         - (values.value[V::firstChannelDetectorValue] + 3.01),
                                                                       P::WidthThreshold));

    // With the limiter off the ring collapses to zero length.
    limiterSlider.setVuRange (0.0f, hub.getParameter (P::LimOn)->isOn()
                                        ? normalisedForParameter (values.value[V::limiterLevelValue] + 3.01, P::Limiter)
                                        : 0.0f);

    // The meter and the gain rings wait for a fresh gain value; the rings above update every
    // frame.
    if (! values.fresh[V::gainValue])
        return;

    auto toDecibels = [dry, effective] (double g)
    {
        // With effective gain, a dry mix of 25 % and an internal gain of 0.5 give 0.75 x 0.5 +
        // 0.25 = 0.625.
        if (effective)
            g = (1.0 - dry) * g + dry;

        // The floor keeps silence at -120 dB instead of minus infinity.
        return kavor::gainToDecibels (juce::jmax (1.0e-6, g));
    };

    const auto db3 = toDecibels (values.value[V::gainValue]);

    if (sumDiff)
    {
        // Both channel gains must be fresh; otherwise the meter and rings keep their last values.
        if (values.fresh[V::firstChannelGainValue] && values.fresh[V::secondChannelGainValue])
        {
            const auto db10 = toDecibels (values.value[V::firstChannelGainValue]);
            const auto db11 = toDecibels (values.value[V::secondChannelGainValue]);
            // The meter is fed at most 0.01 dB, whatever the gain.
            vuMeter.setChannelValue (0, (float) juce::jmin (0.01, db10));
            vuMeter.setChannelValue (1, (float) juce::jmin (0.01, db11));

            const auto a = hub.getValue (P::Makeup) + hub.getValue (P::InputGain);
            const auto b = juce::jlimit (hub.getMinimum (P::Makeup), hub.getMaximum (P::Makeup), a + db3);
            // The makeup ring spans from makeup + input + the gain change up to makeup + input,
            // with the lower end clamped into Makeup's range. Makeup 6, input 2 and -5 dB of gain
            // give 3 to 8.
            makeupSlider.setVuRange (hub.getNormalisedForValue (P::Makeup, b), hub.getNormalisedForValue (P::Makeup, a));

            const auto w = hub.getValue (P::WidthMakeup);
            // The width makeup ring runs from width makeup minus the difference of the two channel
            // gains up to width makeup, the lower end clamped into range.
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
        // In the normal layout the makeup ring spans from makeup + gain change up to makeup, the
        // lower end clamped into range.
        const auto b = juce::jlimit (hub.getMinimum (P::Makeup), hub.getMaximum (P::Makeup), m + db3);
        makeupSlider.setVuRange (makeup->convertTo0to1 (b), makeup->convertTo0to1 (m));
    }

    // Only the dynamic mid-EQ mode moves this ring. The gain change, divided by -6 dB and passed
    // through padeTanh, sets how much of the EQ gain e applies.
    if (hub.getParameter (P::MidEQOn)->isOn() && hub.getDspIntValue (P::MidEQMode) == 1)
    {
        const auto t = kavor::padeTanh (db3 / -6.0);
        const auto e = hub.getParameter (P::MidEQ)->getDspValue();
        // For a boost the gain moves linearly from 1 towards e, and for a cut it does the same in
        // the inverse. e = 2 with t = 0.5 gives 1.5; e = 0.5 with t = 0.5 gives 1 / 1.5, about
        // 0.667.
        const auto g = e >= 1.0 ? (e - 1.0) * t + 1.0 : 1.0 / ((1.0 / e - 1.0) * t + 1.0);
        const auto x = normalisedForParameter (kavor::gainToDecibels (juce::jmax (1.0e-6, g)), P::MidEQ);
        // The ring spans from the centre, 0.5, to the mapped value, whichever side that value lies
        // on.
        scoopSlider.setVuRange (juce::jmin (x, 0.5f), juce::jmax (x, 0.5f));
    }
    else
    {
        // A ring of zero length at the centre.
        scoopSlider.setVuRange (0.5f, 0.5f);
    }
}

void VnlKavorXqAudioProcessorEditor::updateReadouts (const FrameValues& values)
{
    auto& hub = *getHub();
    const auto limiterGain = values.value[V::limiterGainValue];

    // The limiter read-out appears once the limiter gain falls below -0.1 dB. Its alpha is 0.5 at
    // that point and reaches 1 at -3 dB, so -1.5 dB gives 0.75.
    if (hub.getParameter (P::LimOn)->isOn() && limiterGain < -0.1)
        setAlphaIfDifferent (limiterLabel, 0.5f + 0.5f * (float) juce::jmin (1.0, limiterGain / -3.0));
    else
        setAlphaIfDifferent (limiterLabel, fadedAlpha (limiterLabel.getAlpha()));

    double g = 0.0;
    const auto saturation = values.value[V::saturationLevelValue];

    if (saturation > 0.0 && hub.getParameter (P::SatOn)->isOn())
    {
        // The saturation level in dB, offset and clamped to -40 to 30, goes through a cubic; the
        // result is turned back into a gain and kept between 1 % and 100 %.
        const auto u = juce::jlimit (-40.0, 30.0, kavor::gainToDecibels (saturation) + 16.167);
        const auto y = 0.814 * u - 16.173 - 0.00274 * u * u - 0.000206 * u * u * u;
        g = juce::jlimit (0.01, 1.0, kavor::decibelsToGain (y));
        // The ring fills from 1 % to 10 %: g = 0.055 gives half a ring.
        satDriveSlider.setVuRange (0.0f, (float) juce::jlimit (0.0, 1.0, (g - 0.01) / 0.09));
    }
    else
    {
        satDriveSlider.setVuRange (0.0f, 0.0f);
        // With saturation off the read-out goes at once instead of fading.
        setAlphaIfDifferent (thdLabel, 0.0f);
    }

    if (g > 0.03)
    {
        // The read-out appears at 3 %, with alpha rising from 0.5 to 1 at 20 %. The text is the
        // truncated whole percent: g = 0.115 gives alpha 0.75 and "11%".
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

    // With dual stage off both rings collapse to zero length.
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
        // The time is clamped to the parameter's range in milliseconds before mapping, and the
        // mapped value is then kept between 0 and 1.
        const auto ms = juce::jlimit (p->getMinimum(), p->getMaximum(), seconds * 1000.0);
        return juce::jlimit (0.0f, 1.0f, p->convertTo0to1 (ms));
    };

    if (values.envelopeFresh)
    {
        const auto a = values.envelope[0];
        const auto b = values.envelope[1];

        // Below a summed envelope of 0.011 the release ring keeps its last span.
        if (a + b >= 0.011)
        {
            // The parameters hold milliseconds; the effective time is worked out in seconds.
            const auto t = EffectiveTimes::effectiveReleaseTime (a, b, hub.getParameter (P::Release)->getDspValue() / 1000.0,
                                                                 hub.getParameter (P::SecondaryRelease)->getDspValue() / 1000.0);
            releaseSlider.setVuRange (hub.getParameter (P::Release)->getNormalisedValue(), ringEnd (P::Release, t));
        }
    }

    // The attack ring depends only on parameters, so it is recomputed only when one of its inputs
    // changed.
    if (dualChanged)
    {
        // The mix parameter is the secondary stage's share in percent, so m is the main attack's
        // share: 30 % gives m = 0.7.
        const auto m = 1.0 - hub.getParameter (P::SecondaryAttackMix)->getDspValue() / 100.0;
        const auto t = EffectiveTimes::effectiveAttackTime (m, hub.getParameter (P::Attack)->getDspValue() / 1000.0,
                                                            hub.getParameter (P::SecondaryAttack)->getDspValue() / 1000.0);
        attackSlider.setVuRange (hub.getParameter (P::Attack)->getNormalisedValue(), ringEnd (P::Attack, t));
    }
}

void VnlKavorXqAudioProcessorEditor::updateDefaultMarkers()
{
    for (const auto& row : controlTable)
    {
        // Every row with a marker is a knob row, so the cast below holds.
        if (! row.ruler.marker)
            continue;

        auto& s = static_cast<BetterSlider&> (row.member (*this));

        // The defaultChanged bit is only read here, never cleared.
        if (auto* p = s.getAttachedParameter(); p != nullptr && p->hasChangeBits (ChangeBits::defaultChanged))
        {
            s.getRuler().setDefaultPosition (getHub()->getNormalisedDefault (s.getAttachedParameterIndex()));
            s.getRuler().repaint();
        }
    }
}

void VnlKavorXqAudioProcessorEditor::requestValues()
{
    // In Sum Diff the request reaches up to secondChannelDetectorValue; otherwise it stops at
    // loudnessMatchValue, and ids above the limit are not requested.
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
        // An empty value or an array counts as false.
        return ! v.isVoid() && ! v.isArray() && (bool) v;
    };

    // Either the editor's bypass button or the host's bypass counts as bypassed.
    const bool bypassed = bypassButton.getToggleState() || cached (V::hostBypassValue);
    const bool monoInput = cached (V::monoInputValue);
    const auto stereoMode = hub.getDspIntValue (P::StereoMode);
    const bool stereoInactive = monoInput || stereoMode < sumDiffStereoMode;
    const bool delta = hub.getParameter (P::DeltaMode)->isOn();

    // The fade starts only on a change, so it is not restarted on every call.
    if (vuPanel.isDimmed() != bypassed)
    {
        vuPanel.setDimmed (bypassed);
        vuPanel.startFade();
    }

    // Inactive controls drop to alpha 0.3 instead of being hidden.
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

    // These controls are also greyed while delta mode is on.
    for (juce::Component* c : { (juce::Component*) &makeupSlider, (juce::Component*) &outputSlider,
                                (juce::Component*) &widthMakeupSlider, (juce::Component*) &scoopButton,
                                (juce::Component*) &limiterButton, (juce::Component*) &trimButton })
        setAlphaIfDifferent (*c, state (! (bypassed || delta)));

    // The sidechain combo follows the processor's report of an active sidechain, whatever the
    // bypass state.
    setAlphaIfDifferent (scCombo, state (cached (V::sidechainActiveValue)));
    // The side HP knob is lit when its button is on or the rotator is in state 1, and the editor
    // is not bypassed.
    setAlphaIfDifferent (scHPSlider, state (! bypassed && (scHPButton.getToggleState()
                                                           || hub.getDspIntValue (P::SideRotatorOn) == 1)));

    const bool scoopActive = scoopButton.getToggleState() && ! bypassed && ! delta;
    setAlphaIfDifferent (scoopSlider, state (scoopActive));
    setAlphaIfDifferent (scoopDynamicButton, state (scoopActive));
    setAlphaIfDifferent (limiterSlider, state (limiterButton.getToggleState() && ! bypassed && ! delta));

    // In live quality below 88.2 kHz the saturation controls grey out unless LoFi is on.
    const bool lofiBlock = hub.getDspIntValue (P::Quality) == KavorParameters::live
                        && kavorProcessor.getSampleRate() < 88200.0
                        && ! hub.getParameter (P::LoFi)->isOn();
    const bool saturateActive = ! (bypassed || delta || lofiBlock);
    setAlphaIfDifferent (saturateButton, state (saturateActive));
    setAlphaIfDifferent (satDriveSlider, state (saturateActive && saturateButton.getToggleState()));
    setAlphaIfDifferent (saturateDynamicButton, state (saturateActive && saturateButton.getToggleState()));

    for (auto* s : { &secAttackSlider, &secAttackMixSlider, &secReleaseSlider })
        setAlphaIfDifferent (*s, state (dualStageButton.getToggleState() && ! bypassed));

    // Only modes above sumDiffStereoMode, with a stereo input and no bypass, light the link
    // controls; each further control also needs the one before it to be on.
    const bool linkActive = ! stereoInactive && ! bypassed && stereoMode != sumDiffStereoMode;
    setAlphaIfDifferent (stereoLinkButton, state (linkActive));
    setAlphaIfDifferent (stereoCrossfeedButton, state (linkActive && stereoLinkButton.getToggleState()));
    setAlphaIfDifferent (stereoLinkCrossFeedSlider, state (linkActive && stereoLinkButton.getToggleState()
                                                           && stereoCrossfeedButton.getToggleState()));

    // Captions copy the new alphas so they dim together with their controls.
    for (auto* label : controlLabels)
        label->syncWithControl();
}

//==============================================================================
void VnlKavorXqAudioProcessorEditor::setLanguage (int newLanguage)
{
    language = newLanguage;

    // One entry per caption index. 0 to 13 name the sliders; 14 to 34 and 38 are button, name and
    // read-out texts; 35 to 37 are the scale's captions. The translated resource must keep the
    // same order, one line per index.
    static const char* const english[] = {
        "THRESHOLD", "W THRESH", "MAKEUP", "W MAKEUP", "INPUT", "OUT GAIN", "KNEE", "RATIO", "ATTACK", "RELEASE",
        "SEC ATTACK", "ATTACK MIX", "SEC RELEASE", "DRY MIX", "EQUAL\nLOUDNESS\nBYPASS", "EQUAL\nLOUDNESS\nTRIM",
        "DELTA", "SC HP", "SC \xcf\x86", "MID EQ", "DYNAMIC", "LIMITER", "SATURATE", "DYNAMIC", "DUAL STAGE",
        "COMP STYLE", "FEEDBACK", "RELAXED", "LOFI", "INVERSE", "STEREO LINK", "ON", "CROSSFEED", "LIM", "THD",
        "dB", "GAIN REDUCTION", "TOTAL GAIN", "SC HILBERT"
    };
    // 39 entries; a short resource is padded up to this count.
    constexpr int captionCount = (int) (sizeof (english) / sizeof (english[0]));

    juce::StringArray texts;

    if (newLanguage == 1)
    {
        int size = 0;
        // A missing resource leaves every caption empty.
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

    // The first 14 texts become slider component names, which the captions then show.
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
    // The feedback and stereo link buttons take a component name (their caption) as well as a
    // button text.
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
    // The scale receives texts 36, 37 and 35 in that order.
    vuScale.setCaptions (texts[36], texts[37], texts[35]);
    vuScale.repaint();
    hilbertCaption = texts[38];

    // The rotator's plain caption is read back after it is set, so that
    // updateControlsFromParameters can restore it after Hilbert.
    rotatorCaption = scRotateButton.getButtonText();
    vuMeterBackground.repaint();

    // Captions take on the new names. At construction there are none yet, so this does nothing
    // then.
    for (auto* label : controlLabels)
        label->syncWithControl();
}

void VnlKavorXqAudioProcessorEditor::showContextMenu (const juce::MouseEvent& event, juce::PopupMenu& menu)
{
    // Puts the language submenu, with the current language ticked, ahead of the base editor's
    // items.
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
    // The base editor sees every result first.
    VantrelLabsEditor::handleMenuResult (menuItemId);

    if (menuItemId == englishMenuId || menuItemId == russianMenuId)
    {
        const bool russian = menuItemId == russianMenuId;
        setLanguage (russian ? 1 : 0);
        // The choice is stored; the constructor reads it back when the next editor opens.
        getHub()->setConfigValue (EditorConfigKeys::languageSection, EditorConfigKeys::languageKey, russian ? "ru" : "en");
    }

    // Every result also goes to the meter handler, which acts only on ids within its own ranges.
    handleMeterMenuResult (menuItemId);
}

void VnlKavorXqAudioProcessorEditor::convertPastedStateText (juce::String& text)
{
    // The result is not used: text that does not convert is left as it was.
    LegacyStateText::convert (text);
}


juce::AudioProcessorEditor* VnlKavorXqAudioProcessor::createEditor()
{
    // The caller takes ownership of the new editor.
    return new VnlKavorXqAudioProcessorEditor (*this);
}

//==============================================================================
// User actions on the product's buttons and combo boxes become parameter changes through the
// processor (undo, DSP, host); the next frame sets the controls back from the parameters, so a
// click a parameter does not take leaves its control as it was.

void VnlKavorXqAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    // The base editor sees every click first.
    VantrelLabsEditor::buttonClicked (button);

    auto& processor = getProcessor();
    auto* hub = getHub();

    for (const auto& row : controlTable)
    {
        // Plain toggles write the state the click left. The rotator and trim buttons match no
        // toggle row and fall through to the checks below.
        if (row.kind == Kind::toggle && button == &row.member (*this))
        {
            // The state the click has just set.
            processor.setParameterFromEditor (row.parameter, button->getToggleState() ? 1.0f : 0.0f);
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
        // The integer state is mapped into the parameter's 0 to 1 range before it is sent.
        processor.setParameterFromEditor (P::SideRotatorOn, hub->getParameter (P::SideRotatorOn)->convertTo0to1 ((double) next));
        return;
    }

    if (button == &trimButton)
    {
        // Momentary: Output cancels the loudness match the processor measures right now.
        const auto& match = kavorProcessor.getCachedValue (V::loudnessMatchValue);
        // With no measured match yet, Output is set to 0; a match of +2.5 dB sets it to -2.5 dB.
        const double gain = match.isVoid() ? 0.0 : (double) match;
        processor.setParameterFromEditor (P::Output, hub->getParameter (P::Output)->convertTo0to1 (-gain));
    }
}

void VnlKavorXqAudioProcessorEditor::comboBoxChanged (juce::ComboBox* comboBox)
{
    // -1 marks a combo that no table row names; it is ignored, as is an empty selection.
    int index = -1;

    // The toolbar's preset box is the base's.
    if (comboBox == &getPresetBox())
    {
        VantrelLabsEditor::comboBoxChanged (comboBox);
        return;
    }

    // The loop does not stop at a match, but each combo appears in the table only once.
    for (const auto& row : controlTable)
        if (row.kind == Kind::combo && comboBox == &row.member (*this))
            index = row.parameter;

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
    // Only the panel's own meter background writes the range.
    if (meterBackground == &vuMeterBackground)
        writeMeterParameter (P::MeterRange, vuMeterBackground.getRangeIndex());
}

void VnlKavorXqAudioProcessorEditor::meterModeChanged (MeterBackground* meterBackground)
{
    // The mode is taken from whichever background called, without checking which one it is.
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

    // At the largest range nothing is written, so repeated calls no longer change anything.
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

    // Range item ids are firstMeterRangeMenuId plus the index; handleMeterMenuResult subtracts it
    // again.
    for (int i = 0; i < names.size(); ++i)
        range.addItem (firstMeterRangeMenuId + i, names[i], true, i == meterBackground.getRangeIndex());

    menu.addSubMenu ("Range", range);

    juce::PopupMenu speed;
    const auto* hub = getHub();
    const auto* meterSpeed = hub->getParameter (P::MeterSpeed);
    const auto currentSpeed = meterSpeed->getDspValue();

    // Speed items run from 0 to the parameter's maximum, and the item equal to the current DSP
    // value is ticked.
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
        // The index is clamped to the background's ranges: with 4 ranges, an id nine above the
        // first gives 3.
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
            // Writes the mode through the same path as a click on the meter.
            meterModeChanged (&vuMeterBackground);
            return;
        }

        case meterSourceInternalMenuId:
        case meterSourceEffectiveMenuId:
        {
            // The source is the id's offset from the internal item's id.
            const auto source = menuItemId - meterSourceInternalMenuId;
            vuMeterBackground.setSource (source);
            writeMeterParameter (P::MeterSource, source);
            return;
        }

        default:
            break;
    }

    // Any id left over is tried as a speed item; an offset outside 0 to the maximum is ignored.
    const auto speed = menuItemId - firstMeterSpeedMenuId;

    if (speed >= 0 && speed <= getHub()->getParameterMaximumInt (P::MeterSpeed))
        writeMeterParameter (P::MeterSpeed, speed);
}

void VnlKavorXqAudioProcessorEditor::writeMeterParameter (int index, int value)
{
    // Every meter write goes through the processor like a user edit; the value is given in the
    // parameter's own units and mapped to 0 to 1.
    getProcessor().setParameterFromEditor (index, getHub()->getParameter (index)->convertTo0to1 ((double) value));
}

//==============================================================================
void VnlKavorXqAudioProcessorEditor::mouseDoubleClick (const juce::MouseEvent& event)
{
    // Only the logo renews the mid EQ's seed; it lets its clicks through to the editor.
    const auto position = event.getEventRelativeTo (this).getPosition();

    // The event can come from any child, so it is converted to editor coordinates before being
    // tested against the logo's bounds.
    if (! logo.getBounds().contains (position))
        return;

    // The processor is sent an empty value, and then the banner reports the new seed.
    kavorProcessor.sendControlValue (juce::var());
    showInfoBanner (seedBannerColour, "MID EQ random seed updated", {}, seedBannerTimeoutMs, false);
}

//==============================================================================
// The inline help regions: one per control, keyed by the help id under which the help texts hold it.

void VnlKavorXqAudioProcessorEditor::registerHelpRegions (DynamicHelpOverlay& help)
{
    VantrelLabsEditor::registerHelpRegions (help);

    // Where regions overlap, the first one registered wins: the rows go in their help order.
    static const auto inOrder = []
    {
        // Built once, on the first call, indexed by help order. Order 0 and orders of 64 and above
        // are left out, and a row with a repeat order appears twice, as the delta button does at
        // 37 and 41.
        std::array<const ControlRow*, 64> rows {};

        for (const auto& row : controlTable)
            for (const auto order : { row.help.order, row.help.repeatOrder })
                if (order > 0 && order < (int) rows.size())
                    rows[(size_t) order] = &row;

        return rows;
    }();

    // The combo's shown item decides, as that is the layout the user sees.
    const bool sumDiff = stereoTypeCombo.getSelectedItemIndex() == sumDiffStereoMode;
    // The scale widens a captioned region by the scaled caption height.
    const auto scale = getUiScale();

    for (const auto* row : inOrder)
    {
        // A control placed only in the Sum Diff layout has no region in the other one.
        if (row == nullptr || (row->bounds[0].width == 0 && ! sumDiff))
            continue;

        // Regions use the controls' current bounds, so they follow the last layout and scale.
        const auto bounds = row->member (*this).getBounds();
        // The help id defaults to the member name; only the VU panel names a different child.
        help.addHelpRegion (row->help.withCaption ? withCaptionArea (bounds, scale) : bounds,
                            row->help.id != nullptr ? row->help.id : row->name, row->help.placement, 0);
    }
}
