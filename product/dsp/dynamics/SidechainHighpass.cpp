#include "SidechainHighpass.h"

#include "Decibels.h"
#include "filters/FilterDesign.h"

#include <algorithm>
#include <cmath>

namespace kavor
{

double SidechainHighpass::sectionQ (double frequencyHz) noexcept
{
    // F·f0 / sqrt((√2 - 1)·F⁴ + 2·f0²·F² - f0⁴) with f0 = 35.15 Hz, scaled by a common factor.
    // The radicand turns negative just below 23.75647 Hz, hence the floor.
    const double f = std::max (23.756, frequencyHz);
    const double f2 = f * f;
    const double f4 = f2 * f2;
    return 236410735106.01834 * f / std::sqrt (1.873733445464774e19 * f4 + 1.1178007134673595e23 * f2 - 6.905339660024878e25);
}

void SidechainHighpass::design (double f, int32_t newMode) noexcept
{
    const double lastOutput = cascade.section (cascade.getSectionCount() - 1).y1;
    cascade.setSectionCount (2);

    if (newMode == modeHighpass)
    {
        const BiquadCoefficients section = designHighpass (35.15 / rate, sectionQ (rate * f));
        cascade.setCoefficients (0, section);
        cascade.setCoefficients (1, section);
    }
    else
    {
        cascade.setCoefficients (0, designLowShelf (296.0 / rate, 0.7, decibelsToGain (-3.02)));
        cascade.setCoefficients (1, designHighpass (1.0 / rate, 0.5));
    }

    if (newMode != mode)
        cascade.resetTo (lastOutput);

    mode = newMode;
}

} // namespace kavor
