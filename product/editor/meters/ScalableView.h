#pragma once

#include "ScalableComp.h"

/**
    A scaled component with insets, the inner area they leave and a decibel range: the common
    ground of the meter and its scale. It lets every mouse click through to what lies beneath.
*/
class ScalableView : public ScalableComp
{
public:
    ScalableView();
    ~ScalableView() override = default;

    void resized() override;

    float getRangeLow() const noexcept { return rangeLow; }
    float getRangeHigh() const noexcept { return rangeHigh; }
    float getRangeSpan() const noexcept { return rangeSpan; }
    juce::Rectangle<float> getInnerArea() const noexcept { return innerArea; }

    void setInsets (float left, float top, float right, float bottom);

protected:
    /** Stores a range; the span is worked out here only, so views keep their start-up span until
        the editor sets the range. */
    void storeRange (float low, float high) noexcept;

    float insetLeft = 0.0f, insetTop = 0.0f, insetRight = 0.0f, insetBottom = 0.0f;
    float rangeLow = -40.0f;
    float rangeHigh = 0.0f;
    float rangeSpan = 6.0f;
    juce::Rectangle<float> innerArea;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScalableView)
};
