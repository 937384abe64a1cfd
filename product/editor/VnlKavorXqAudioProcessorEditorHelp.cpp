// The product window's inline help regions: one per control, keyed by the help id under which the
// help texts hold it.

#include "product/editor/VnlKavorXqAudioProcessorEditor.h"

namespace
{
    /** One control's region: the control (by member name), whether the region reaches up over
        its caption, and the side its bubble goes. */
    struct HelpRow
    {
        const char* helpId;
        const char* control;
        bool withCaption;
        int placement;
        bool sumDiffOnly;
    };

    constexpr int L = HelpRegion::left, R = HelpRegion::right, A = HelpRegion::above, B = HelpRegion::below;

    // In registration order: where regions overlap, the first one registered wins.
    constexpr HelpRow helpRows[] = {
        { "driveSlider", "driveSlider", true, L, false },
        { "scoopSlider", "scoopSlider", false, L, false },
        { "scoopDynamicButton", "scoopDynamicButton", false, L, false },
        { "scoopButton", "scoopButton", false, L, false },
        { "scRotateButton", "scRotateButton", false, R, false },
        { "specialButton", "specialButton", false, L, false },
        { "limiterSlider", "limiterSlider", false, R, false },
        { "limiterButton", "limiterButton", false, R, false },
        { "satDriveSlider", "satDriveSlider", false, R, false },
        { "saturateButton", "saturateButton", false, R, false },
        { "saturateDynamicButton", "saturateDynamicButton", false, R, false },
        { "secAttackMixSlider", "secAttackMixSlider", true, A, false },
        { "secAttackSlider", "secAttackSlider", true, A, false },
        { "secReleaseSlider", "secReleaseSlider", true, A, false },
        { "stereoLinkCrossFeedSlider", "stereoLinkCrossFeedSlider", false, L, false },
        { "trimButton", "trimButton", false, R, false },
        { "dualStageButton", "dualStageButton", false, A, false },
        { "relaxedButton", "relaxedButton", false, R, false },
        { "lofiButton", "lofiButton", false, R, false },
        { "feedbackButton", "feedbackButton", false, R, false },
        { "stereoLinkButton", "stereoLinkButton", false, L, false },
        { "stereoCrossfeedButton", "stereoCrossfeedButton", false, L, false },
        { "widthThresholdSlider", "widthThresholdSlider", true, R, true },
        { "widthMakeupSlider", "widthMakeupSlider", true, L, true },
        { "scHPSlider", "scHPSlider", false, R, false },
        { "scHPButton", "scHPButton", false, R, false },
        { "thresholdSlider", "thresholdSlider", true, R, false },
        { "makeupSlider", "makeupSlider", true, L, false },
        { "kneeSlider", "kneeSlider", true, R, false },
        { "ratioSlider", "ratioSlider", true, L, false },
        { "dryMixSlider", "dryMixSlider", true, L, false },
        { "alphaSigmaSlider", "alphaSigmaSlider", true, A, false },   // so it also covers the attack-mode picture
        { "attackSlider", "attackSlider", true, A, false },
        { "releaseSlider", "releaseSlider", true, A, false },
        { "outputSlider", "outputSlider", true, R, false },
        { "stereoTypeCombo", "stereoTypeCombo", false, B, false },
        { "deltaButton", "deltaButton", false, R, false },
        { "qualityCombo", "qualityCombo", false, B, false },
        { "scCombo", "scCombo", false, B, false },
        { "bypassButton", "bypassButton", false, R, false },
        { "deltaButton", "deltaButton", false, R, false },
        { "vuMeterBackground", "vuPanel", false, A, false },          // the whole meter panel
    };

    /** The control's bounds widened upwards over its caption: R(16) + R(12) higher, 2 R(12) taller. */
    juce::Rectangle<int> withCaptionArea (juce::Rectangle<int> control, float scale)
    {
        const auto r = [scale] (float v) { return (int) std::floor (v * scale + 0.5f); };
        return { control.getX(), control.getY() - r (16.0f) - r (12.0f), juce::jmax (0, control.getWidth()),
                 juce::jmax (0, control.getHeight() + 2 * r (12.0f)) };
    }
}

void VnlKavorXqAudioProcessorEditor::registerHelpRegions (DynamicHelpOverlay& help)
{
    VantrelLabsEditor::registerHelpRegions (help);

    // The combo's shown item decides, as that is the layout the user sees.
    const bool sumDiff = stereoTypeCombo.getSelectedItemIndex() == sumDiffStereoMode;
    const auto scale = getUiScale();

    for (const auto& row : helpRows)
    {
        if (row.sumDiffOnly && ! sumDiff)
            continue;

        if (auto* control = findChildByMemberName (row.control))
        {
            const auto bounds = row.withCaption ? withCaptionArea (control->getBounds(), scale) : control->getBounds();
            help.addHelpRegion (bounds, row.helpId, row.placement, 0);
        }
    }
}
