#pragma once

namespace kavor
{

// Analog prototypes, expressed relative to s = j·1, which the bilinear mappings place at the
// requested frequency. H(s) = (B2·s² + B1·s + B0) / (A2·s² + A1·s + A0); the default is H(s) = 1.
struct AnalogSection
{
    double B2 = 0.0;
    double B1 = 0.0;
    double B0 = 1.0;
    double A2 = 0.0;
    double A1 = 0.0;
    double A0 = 1.0;
};

// H(s) = (B1·s + B0) / (A1·s + A0).
struct AnalogFirstOrderSection
{
    double B1 = 0.0;
    double B0 = 1.0;
    double A1 = 0.0;
    double A0 = 1.0;
};

} // namespace kavor
