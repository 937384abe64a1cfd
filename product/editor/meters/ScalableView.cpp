/*
 * Lets every click through, keeps the inner area equal to the bounds less the four insets
 * (recomputed on each resize or inset change), and stores a decibel range with its span.
 */
#include "ScalableView.h"

ScalableView::ScalableView()
{
    setInterceptsMouseClicks (false, false);
}

void ScalableView::resized()
{
    innerArea = { insetLeft,
                  insetTop,
                  (float) getWidth() - insetLeft - insetRight,
                  (float) getHeight() - insetTop - insetBottom };
}

void ScalableView::setInsets (float left, float top, float right, float bottom)
{
    insetLeft = left;
    insetTop = top;
    insetRight = right;
    insetBottom = bottom;
    resized();
}

void ScalableView::storeRange (float low, float high) noexcept
{
    rangeLow = low;
    rangeHigh = high;
    rangeSpan = high - low;
}
