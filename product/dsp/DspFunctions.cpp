#include "DspFunctions.h"

#include "filters/FilterDesign.h"

namespace kavor
{

FirstOrderCoefficients onePoleFromTime (double timeSeconds, double sampleRate) noexcept
{
    // 0.732936 = ln(100) / 2π to six digits.
    return designOnePoleLowpass (0.732936 / timeSeconds / sampleRate);
}

} // namespace kavor
