#pragma once

#include "filters/Biquad.h"
#include "filters/BiquadCascade.h"
#include "DetectorStage.h"
#include "DspBlocks.h"
#include "filters/HilbertPair.h"
#include "metering/PeakMeterFilter.h"
#include "SidechainHighpass.h"

namespace kavor
{

// Turns one channel of sidechain audio into the detector level the static curve reads:
// sidechain filter, then either the Hilbert envelope or the rectifier path (optional phase
// rotator, fast stage, level gain), and a peak meter of the result. Owned by a compressor
// channel, which designs the fast stage together with its main stage.
class SidechainDetector
{
public:
    SidechainDetector() noexcept;

    // Sidechain filter rate, meter and Hilbert low-pass coefficients; the owner sends the times
    // and the sidechain filter again afterwards.
    void setSampleRate (double sampleRate) noexcept;
    double getSampleRate() const noexcept { return sampleRate; }

    // f: the high-pass frequency as a fraction of this detector's rate; mode 1 high-pass on.
    void setSidechainFilter (double f, int mode, bool rotatorOn) noexcept;

    void setHilbertOn (bool on) noexcept { hilbertOn = on; }
    bool isHilbertOn() const noexcept { return hilbertOn; }
    bool isRotatorOn() const noexcept { return rotatorOn; }

    DetectorStage& getFastStage() noexcept { return fastStage; }
    const DetectorStage& getFastStage() const noexcept { return fastStage; }
    void setLevelGain (double gain) noexcept { levelGain = gain; }
    double getLevelGain() const noexcept { return levelGain; }

    // Detector level of sidechain.count samples into detector (count set to the same).
    void process (const MonoBlock& sidechain, MonoBlock& detector) noexcept;

    // Two channels' detectors, the same as process on each; on the rectifier path with matching
    // filter settings they share one pass, a channel in each lane of a register pair.
    static void processPair (SidechainDetector& left, SidechainDetector& right, const MonoBlock& leftSidechain,
                             const MonoBlock& rightSidechain, MonoBlock& leftDetector, MonoBlock& rightDetector) noexcept;

    // Peak of the detector level, for the meters.
    double getMeterLevel() const noexcept { return detectorMeter.getValue(); }
    const PeakMeterFilter& getMeter() const noexcept { return detectorMeter; }

    void reset() noexcept;

    // The fast stage's and the meter's running states; filters stay this detector's own.
    void copyStateFrom (const SidechainDetector& other) noexcept;

    const SidechainHighpass& getSidechainFilter() const noexcept { return sidechainFilter; }
    const BiquadCascade& getRotator() const noexcept { return rotator; }

private:
    DetectorStage fastStage;
    PeakMeterFilter detectorMeter;
    SidechainHighpass sidechainFilter;
    BiquadCascade rotator;
    bool rotatorOn = false;
    double levelGain = 1.0;
    double sampleRate = 44100.0;
    HilbertPair hilbertPair;
    Biquad hilbertLowpass;
    bool hilbertOn = false;
};

} // namespace kavor
