/*
 * Splits the input into two all-pass chains. process copies the input into direct and a
 * one-sample-delayed copy into delayed. It then runs the even-indexed sections over direct and the
 * odd ones over delayed, each in place. The delay sample carries over between calls.
 */
#include "HilbertPair.h"

namespace kavor
{

void HilbertSection::processInPlace (double* data, int count) noexcept
{
    double s1 = x1, s2 = x2, t1 = y1, t2 = y2;

    for (int i = 0; i < count; ++i)
    {
        const double x = data[i];
        // Only the values two samples back enter the output; the one-back values are just shifted
        // along.
        const double y = a * (x + t2) - s2;
        s2 = s1;
        s1 = x;
        t2 = t1;
        t1 = y;
        data[i] = y;
    }

    x1 = s1;
    x2 = s2;
    y1 = t1;
    y2 = t2;
}

HilbertPair::HilbertPair() noexcept
{
    constexpr double coefficients[sectionCount] = {
        0.16175849836770106, 0.47940086558884,   0.7330289323414905, 0.8762184935393101,
        0.9453497003291133,  0.9765975895081993, 0.9905991566845292, 0.9974992559355491
    };

    for (int i = 0; i < sectionCount; ++i)
        sections[i].a = coefficients[i];
}

void HilbertPair::process (const double* input, double* direct, double* delayed, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        // x is read before direct[i] is written, which is what lets input be the direct array.
        const double x = input[i];
        delayed[i] = delay;
        delay = x;
        direct[i] = x;
    }

    // The chains run only after both arrays are filled, since each pass overwrites its array.
    for (int i = 0; i < sectionCount; i += 2)
        sections[i].processInPlace (direct, count);

    for (int i = 1; i < sectionCount; i += 2)
        sections[i].processInPlace (delayed, count);
}

void HilbertPair::reset() noexcept
{
    // The delay sample is cleared as well, so the delayed chain restarts from silence.
    delay = 0.0;

    for (auto& s : sections)
        s.reset();
}

} // namespace kavor
