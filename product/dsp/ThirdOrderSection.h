#pragma once

#include "DspBlocks.h"
#include "FilterCoefficients.h"

namespace kavor
{

// Third-order sections for the limiter's Bessel low-passes:
// y = b0·x + b1·x1 + b2·x2 + b3·x3 + a1·y1 + a2·y2 + a3·y3.
struct ThirdOrderSection
{
    double x1 = 0.0;
    double x2 = 0.0;
    double x3 = 0.0;
    double y1 = 0.0;
    double y2 = 0.0;
    double y3 = 0.0;
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double b3 = 0.0;
    double a0 = 1.0; // kept at 1, never read
    double a1 = 0.0;
    double a2 = 0.0;
    double a3 = 0.0;

    void setCoefficients (const ThirdOrderCoefficients& c) noexcept;
    void reset() noexcept;

    // src and dst may be the same array; count >= 1.
    void processBlockTo (const double* src, double* dst, int count) noexcept;
};

struct StereoThirdOrderSection
{
    StereoFrame x1 { 0.0, 0.0 };
    StereoFrame x2 { 0.0, 0.0 };
    StereoFrame x3 { 0.0, 0.0 };
    StereoFrame y1 { 0.0, 0.0 };
    StereoFrame y2 { 0.0, 0.0 };
    StereoFrame y3 { 0.0, 0.0 };
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double b3 = 0.0;
    double a0 = 1.0; // kept at 1, never read
    double a1 = 0.0;
    double a2 = 0.0;
    double a3 = 0.0;

    void setCoefficients (const ThirdOrderCoefficients& c) noexcept;
    void reset() noexcept;

    void processBlockTo (const StereoFrame* src, StereoFrame* dst, int count) noexcept;
};

} // namespace kavor
