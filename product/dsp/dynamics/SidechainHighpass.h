#pragma once

#include "filters/BiquadCascade.h"
#include "DspBlocks.h"

#include <cstdint>

namespace kavor
{

// The filter in front of the detector: with the high-pass on, two 35.15 Hz sections whose Q puts
// the pair 3.01 dB down at the chosen frequency; with it off, a gentle -3.02 dB low shelf at
// 296 Hz and a 1 Hz DC blocker.
class SidechainHighpass
{
public:
    static constexpr int32_t modeHighpass = 1;

    void setSampleRate (double sampleRate) noexcept { rate = sampleRate; }
    double getSampleRate() const noexcept { return rate; }
    int32_t getMode() const noexcept { return mode; }

    // f is the high-pass frequency as a fraction of the rate; mode 1 high-pass, else off.
    // Coefficients only, except that a change of mode seeds the states from the last output so
    // the switch does not click.
    void design (double f, int32_t newMode) noexcept;

    void process (MonoBlock& block) noexcept { cascade.processBlock (block); }

    // Two channels' filters over their arrays in place, in one pass where they allow it.
    static void processPair (SidechainHighpass& left, SidechainHighpass& right, double* leftSamples,
                             double* rightSamples, int count) noexcept
    {
        BiquadCascade::processPair (left.cascade, right.cascade, leftSamples, rightSamples, count);
    }
    void reset() noexcept { cascade.reset(); }

    const BiquadCascade& getCascade() const noexcept { return cascade; }

    // Q of both 35.15 Hz sections for a -3.01 dB point at frequencyHz.
    static double sectionQ (double frequencyHz) noexcept;

private:
    BiquadCascade cascade;
    double rate = 44100.0;
    int32_t mode = 0;
};

} // namespace kavor
