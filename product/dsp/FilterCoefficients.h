#pragma once

namespace kavor
{

// Coefficient sets as the designs hand them out. Feedback coefficients carry the sign under
// which they are added (y = b0·x + b1·x1 + b2·x2 + a1·y1 + a2·y2), so a section never negates
// anything per sample. Sections take these without touching their running state.

struct BiquadCoefficients
{
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
};

struct FirstOrderCoefficients
{
    double b0 = 1.0;
    double b1 = 0.0;
    double a1 = 0.0;
};

struct ThirdOrderCoefficients
{
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double b3 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
    double a3 = 0.0;
};

} // namespace kavor
