/*
 * Holds the editor's control placements as two constant tables and derives from them the
 * rectangles the skin art and previews are drawn into. One table is the full normal layout; the
 * other holds the entries the Sum Diff layout replaces or adds. Each entry carries hand-set bounds
 * for every scale in editor pixels. inBackground picks the scale's row and shifts it up by the
 * toolbar height. The value-box helpers round design sizes half up, and knobSquare uses them to
 * find the knob area above the box.
 */
#include "SkinLayout.h"

#include <cmath>
#include <cstring>
#include <iterator>

namespace SkinLayout
{
    namespace
    {
        // Each row gives the name, the kind, then x, y, width and height at scale indices 0, 1 and
        // 2, for example 88, 110 and 132 wide for driveSlider. Rows ending in true are the ones
        // the Sum Diff layout moves. SkinPreview paints in this order, so the panels at the end go
        // on top of the rest.
        const Control controls[] =
        {
            { "driveSlider",           Kind::largeKnob, { { 20, 79, 88, 102 },  { 25, 98, 110, 128 },  { 30, 119, 132, 154 } } },
            { "ratioSlider",           Kind::smallKnob, { { 27, 231, 70, 80 },  { 34, 289, 88, 98 },   { 41, 347, 106, 118 } } },
            { "attackSlider",          Kind::largeKnob, { { 231, 276, 88, 102 }, { 289, 345, 110, 128 }, { 347, 414, 132, 154 } } },
            { "alphaSigmaSlider",      Kind::smallKnob, { { 327, 298, 70, 80 },  { 409, 375, 88, 98 },   { 491, 450, 106, 118 } } },
            { "releaseSlider",         Kind::largeKnob, { { 407, 276, 88, 102 }, { 509, 345, 110, 128 }, { 611, 414, 132, 154 } } },
            { "limiterSlider",         Kind::largeKnob, { { 620, 78, 88, 102 },  { 775, 97, 110, 128 },  { 930, 117, 132, 154 } } },
            { "satDriveSlider",        Kind::smallKnob, { { 627, 232, 70, 80 },  { 784, 290, 88, 98 },   { 941, 349, 106, 118 } } },

            { "limiterButton",         Kind::button,    { { 627, 49, 71, 29 },   { 784, 61, 89, 36 },    { 941, 74, 107, 44 } } },
            { "scHPButton",            Kind::button,    { { 130, 49, 71, 29 },   { 163, 61, 89, 36 },    { 195, 74, 107, 44 } } },
            { "scoopButton",           Kind::button,    { { 527, 49, 71, 29 },   { 659, 61, 89, 36 },    { 791, 74, 107, 44 } } },
            { "specialButton",         Kind::button,    { { 27, 312, 71, 29 },   { 34, 388, 89, 36 },    { 41, 467, 107, 44 } } },
            { "saturateButton",        Kind::button,    { { 627, 202, 71, 29 },  { 784, 252, 89, 36 },   { 941, 304, 107, 44 } } },
            { "saturateDynamicButton", Kind::button,    { { 627, 312, 71, 29 },  { 784, 388, 89, 36 },   { 941, 467, 107, 44 } } },
            { "dualStageButton",       Kind::button,    { { 241, 445, 244, 29 }, { 301, 556, 305, 36 },  { 362, 668, 366, 44 } } },
            { "feedbackButton",        Kind::button,    { { 627, 393, 71, 29 },  { 784, 491, 89, 36 },   { 941, 590, 107, 44 } } },
            { "relaxedButton",         Kind::button,    { { 627, 419, 71, 29 },  { 784, 523, 89, 36 },   { 941, 629, 107, 44 } } },
            { "lofiButton",            Kind::button,    { { 627, 445, 71, 29 },  { 784, 555, 89, 36 },   { 941, 668, 107, 44 } } },
            { "stereoLinkButton",      Kind::button,    { { 27, 393, 71, 29 },   { 34, 491, 89, 36 },    { 41, 590, 107, 44 } } },
            { "stereoCrossfeedButton", Kind::button,    { { 27, 419, 71, 29 },   { 34, 523, 89, 36 },    { 41, 629, 107, 44 } } },
            { "bypassButton",          Kind::button,    { { 744, 269, 84, 54 },  { 930, 336, 105, 68 },  { 1116, 404, 126, 81 } } },
            { "deltaButton",           Kind::button,    { { 744, 322, 84, 29 },  { 930, 403, 105, 36 },  { 1116, 483, 126, 44 } } },
            { "trimButton",            Kind::button,    { { 744, 420, 84, 54 },  { 930, 526, 105, 68 },  { 1116, 631, 126, 81 } } },

            { "secAttackSlider",       Kind::bar,       { { 243, 412, 64, 23 },  { 304, 515, 80, 29 },   { 365, 618, 96, 35 } } },
            { "secAttackMixSlider",    Kind::bar,       { { 330, 412, 64, 23 },  { 413, 515, 80, 29 },   { 496, 618, 96, 35 } } },
            { "secReleaseSlider",      Kind::bar,       { { 419, 412, 64, 23 },  { 524, 515, 80, 29 },   { 629, 618, 96, 35 } } },
            { "outputSlider",          Kind::bar,       { { 746, 395, 80, 23 },  { 933, 494, 100, 29 },  { 1119, 593, 120, 35 } } },
            { "stereoLinkCrossFeedSlider", Kind::bar,   { { 29, 449, 67, 23 },   { 36, 560, 84, 29 },    { 44, 674, 101, 35 } } },

            { "thresholdSlider",       Kind::largeKnob, { { 110, 231, 108, 122 }, { 138, 289, 136, 154 }, { 165, 347, 162, 184 } }, true },
            { "makeupSlider",          Kind::largeKnob, { { 509, 231, 108, 122 }, { 636, 289, 136, 154 }, { 764, 347, 162, 184 } }, true },
            { "scHPSlider",            Kind::smallKnob, { { 130, 81, 70, 80 },   { 163, 101, 88, 98 },   { 195, 122, 106, 118 } }, true },
            { "scoopSlider",           Kind::smallKnob, { { 527, 81, 70, 80 },   { 659, 101, 88, 98 },   { 791, 122, 106, 118 } }, true },
            { "kneeSlider",            Kind::smallKnob, { { 130, 393, 70, 80 },  { 163, 491, 88, 98 },   { 195, 590, 106, 118 } }, true },
            { "dryMixSlider",          Kind::smallKnob, { { 527, 393, 70, 80 },  { 659, 491, 88, 98 },   { 791, 590, 106, 118 } }, true },
            { "scRotateButton",        Kind::button,    { { 130, 161, 71, 29 },  { 163, 199, 89, 36 },   { 195, 240, 107, 44 } }, true },
            { "scoopDynamicButton",    Kind::button,    { { 527, 161, 71, 29 },  { 659, 199, 89, 36 },   { 791, 240, 107, 44 } }, true },

            { "vuPanel",               Kind::panel,     { { 220, 47, 288, 198 }, { 275, 59, 360, 248 },  { 330, 71, 432, 297 } } },
            { "logo",                  Kind::panel,     { { 744, 36, 84, 115 },  { 930, 45, 105, 144 },  { 1116, 54, 126, 173 } } },
            { "alphaSigma",            Kind::panel,     { { 344, 270, 38, 20 },  { 430, 340, 48, 25 },   { 517, 408, 57, 30 } } },
        };

        // SkinPreview drops the normal entries with these names and paints these after the rest. A
        // kind may change, as scHPSlider does from small knob to bar. widthThresholdSlider and
        // widthMakeupSlider have no normal entry, so they are only added.
        const Control sumDiffControls[] =
        {
            { "scHPSlider",            Kind::bar,       { { 133, 81, 65, 23 },   { 166, 101, 81, 29 },   { 200, 122, 97, 35 } }, true },
            { "scoopSlider",           Kind::bar,       { { 530, 81, 65, 23 },   { 663, 101, 81, 29 },   { 795, 122, 97, 35 } }, true },
            { "thresholdSlider",       Kind::largeKnob, { { 110, 176, 108, 122 }, { 138, 220, 136, 154 }, { 165, 264, 162, 184 } }, true },
            { "widthThresholdSlider",  Kind::smallKnob, { { 130, 330, 70, 80 },  { 163, 414, 88, 98 },   { 195, 496, 106, 118 } }, true },
            { "makeupSlider",          Kind::largeKnob, { { 509, 176, 108, 122 }, { 636, 220, 136, 154 }, { 764, 264, 162, 184 } }, true },
            { "widthMakeupSlider",     Kind::smallKnob, { { 527, 330, 70, 80 },  { 659, 414, 88, 98 },   { 791, 496, 106, 118 } }, true },
            { "kneeSlider",            Kind::bar,       { { 133, 449, 64, 24 },  { 166, 561, 80, 28 },   { 200, 674, 96, 34 } }, true },
            { "dryMixSlider",          Kind::bar,       { { 530, 449, 64, 24 },  { 663, 561, 80, 28 },   { 795, 674, 96, 34 } }, true },
            { "scoopDynamicButton",    Kind::button,    { { 527, 104, 71, 29 },  { 659, 130, 89, 36 },   { 791, 157, 107, 44 } }, true },
            { "scRotateButton",        Kind::button,    { { 130, 104, 71, 29 },  { 163, 130, 89, 36 },   { 195, 157, 107, 44 } }, true },
        };

        // floor(x + 0.5) rounds halves up. For example, R(11.5) at factor 1 is floor(12.0) = 12,
        // and at factor 1.25 it is floor(14.375 + 0.5) = 14.
        int roundScaled (float designValue, SkinScale scale) noexcept
        {
            return (int) std::floor (designValue * scale.factor() + 0.5f);
        }
    }

    // A Table is just the begin and end pointers of an array with static storage, so it stays
    // valid for the program's life.
    Table normalLayout() noexcept     { return { std::begin (controls), std::end (controls) }; }
    Table sumDiffChanges() noexcept   { return { std::begin (sumDiffControls), std::end (sumDiffControls) }; }

    juce::Rectangle<int> inBackground (const Control& control, SkinScale scale)
    {
        // scale.index picks the row with no range check, so it must lie within 0 to
        // SkinScale::count - 1.
        const auto* b = control.bounds[scale.index];
        // Only y changes; subtracting the toolbar height moves editor coordinates into the
        // background picture.
        return { b[0], b[1] - scale.toolbarHeight(), b[2], b[3] };
    }

    // Searches the normal layout only, first match winning. Sum Diff positions are never returned,
    // and widthThresholdSlider, which appears only in sumDiffControls, gives an empty rectangle.
    juce::Rectangle<int> inBackground (const char* name, SkinScale scale)
    {
        for (const auto& control : normalLayout())
            if (std::strcmp (control.name, name) == 0)
                return inBackground (control, scale);

        return {};
    }

    // Doubling R(11.5) keeps the height even and can differ from R(23). At factor 1.25 this gives
    // 28, not 29, which matches the 24, 28 and 34 of the Sum Diff knee bar.
    int valueBoxHeight (SkinScale scale) noexcept   { return 2 * roundScaled (11.5f, scale); }
    // This gives 64, 80 and 96 at factors 1, 1.25 and 1.5, the widths of the value bars in the
    // table.
    int valueBoxWidth (SkinScale scale) noexcept    { return roundScaled (64.0f, scale); }

    // The area above the value box is w by h. The square's side is the smaller of the two, and its
    // top sits at the slider's top. When the area is taller than wide, the square hugs the left
    // edge.
    juce::Rectangle<float> knobSquare (juce::Rectangle<int> sliderBounds, SkinScale scale) noexcept
    {
        const auto w = (float) sliderBounds.getWidth();
        const auto h = (float) (sliderBounds.getHeight() - valueBoxHeight (scale));
        // driveSlider at index 0 has w = 88 and h = 102 - 24 = 78, so x0 = (88.5 - 78) / 2 = 5.25
        // and the side is 78. The extra 0.5 puts the square a quarter pixel right of exact
        // centring.
        const auto x0 = w > h ? (w + 0.5f - h) * 0.5f : 0.0f;
        const auto side = juce::jmin (w, h);
        return { (float) sliderBounds.getX() + x0, (float) sliderBounds.getY(), side, side };
    }
}
