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

// The fields and set-up every section shares, for one channel (Value double) or for left/right
// pairs under one coefficient set (Value StereoFrame). Only reset clears the state.

template <typename Value>
struct BiquadFields
{
    Value x1 {};
    Value x2 {};
    Value y1 {};
    Value y2 {};
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a0 = 1.0; // kept at 1, never read
    double a1 = 0.0;
    double a2 = 0.0;

    void setCoefficients (const BiquadCoefficients& c) noexcept
    {
        b0 = c.b0;
        b1 = c.b1;
        b2 = c.b2;
        a0 = 1.0;
        a1 = c.a1;
        a2 = c.a2;
    }

    BiquadCoefficients getCoefficients() const noexcept { return { b0, b1, b2, a1, a2 }; }

    // Gain at 0 Hz, what a constant input settles to.
    double dcGain() const noexcept { return (b0 + b1 + b2) / (1.0 - a1 - a2); }

    void reset() noexcept { x1 = x2 = y1 = y2 = Value {}; }

    // The running state only; the coefficients stay this section's own.
    void copyStateFrom (const BiquadFields& other) noexcept
    {
        x1 = other.x1;
        x2 = other.x2;
        y1 = other.y1;
        y2 = other.y2;
    }
};

template <typename Value>
struct FirstOrderFields
{
    double b0 = 1.0;
    double b1 = 0.0;
    double a1 = 0.0;
    Value x1 {};
    Value y1 {};

    void setCoefficients (const FirstOrderCoefficients& c) noexcept
    {
        b0 = c.b0;
        b1 = c.b1;
        a1 = c.a1;
    }

    FirstOrderCoefficients getCoefficients() const noexcept { return { b0, b1, a1 }; }

    double dcGain() const noexcept { return (b0 + b1) / (1.0 - a1); }

    void reset() noexcept { x1 = y1 = Value {}; }

    void copyStateFrom (const FirstOrderFields& other) noexcept
    {
        x1 = other.x1;
        y1 = other.y1;
    }
};

template <typename Value>
struct ThirdOrderFields
{
    Value x1 {};
    Value x2 {};
    Value x3 {};
    Value y1 {};
    Value y2 {};
    Value y3 {};
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double b3 = 0.0;
    double a0 = 1.0; // kept at 1, never read
    double a1 = 0.0;
    double a2 = 0.0;
    double a3 = 0.0;

    void setCoefficients (const ThirdOrderCoefficients& c) noexcept
    {
        b0 = c.b0;
        b1 = c.b1;
        b2 = c.b2;
        b3 = c.b3;
        a0 = 1.0;
        a1 = c.a1;
        a2 = c.a2;
        a3 = c.a3;
    }

    void reset() noexcept { x1 = x2 = x3 = y1 = y2 = y3 = Value {}; }
};

} // namespace kavor
