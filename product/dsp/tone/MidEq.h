#pragma once

#include "filters/Biquad.h"
#include "DspBlocks.h"
#include "MidEqVariationTables.h"
#include "filters/FirstOrderSection.h"
#include "WeightedFrequencyGrid.h"

#include <cstdint>

namespace kavor
{

// Fixed four-band mid-range equaliser driven by one gain: its sign picks a boost or a cut band
// set, its size scales every band, and the result is normalised to unity loudness-weighted
// level. Boost bands run in parallel with the input, cut bands in one feedback loop, so a cut
// of the same size exactly inverts a boost. With a valid per-instance seed the left and right
// channels get slightly different bands. Everything is fixed storage: designing and processing
// allocate nothing.
class MidEq
{
public:
    static constexpr int bandCount = 4;

    MidEq() noexcept;

    // The core rate; also places the frequency grid on the unit circle.
    void setSampleRate (double sampleRate) noexcept;
    double getSampleRate() const noexcept { return rate; }

    // A seed from outside (a host's saved state); any value is safe. Makes the seed valid.
    void setSeed (int32_t seed) noexcept;
    int32_t getSeed() const noexcept { return seed; }
    bool isSeedValid() const noexcept { return seedValid; }

    // Frequencies in Hz, gains in dB. Without a valid seed one shared design for both channels,
    // with one a left and a right design drawn from the variation tables.
    void design (const double frequencies[bandCount], const double qualities[bandCount],
                 const double gainsDb[bandCount]) noexcept;

    // The MidEQ setting as a linear gain: designs the bands and the normalisation gain (stereo,
    // with the seed's variation when it is valid).
    void setGain (double gain) noexcept;

    // The same for one channel: band set 0 from the nominal values, whatever the seed.
    void setGainMono (double gain) noexcept;

    // Static equalisation in place.
    void process (StereoBlock& block) noexcept;
    void process (MonoBlock& block) noexcept;

    // Dynamic equalisation: per frame, blends from the input toward the equalised signal as the
    // gain reduction grows and high-passes the result at 1 Hz (no reduction) to 16 Hz (12 dB or
    // more). gains are the compressor's linear gains of the same frames.
    void processDynamic (StereoBlock& block, const StereoBlock& gains) noexcept;
    void processDynamic (MonoBlock& block, const MonoBlock& gains) noexcept;

    // Band and dynamic high-pass states to rest; the design stays.
    void reset() noexcept;

    double getNormalisationGain() const noexcept { return normalisationGain; }

    // Unnormalised responses at the grid points of band set 0, 1 or the shared set (2).
    WeightedFrequencyGrid::Response bandSetResponse (int set) const noexcept;
    const WeightedFrequencyGrid& getGrid() const noexcept { return grid; }

    // The band table: boost set (MidEQ 0 dB or more) and cut set, frequency Hz, Q, gain dB.
    struct BandRow
    {
        double boostFrequency, boostQ, boostGainDb, cutFrequency, cutQ, cutGainDb;
    };

    static const BandRow bandTable[bandCount];

    // Prototype of one band: 0 low shelf, 1 peak (a band-pass with unit gain at its centre),
    // 2 high shelf, anything else flat; f normalised, gain linear.
    static BiquadCoefficients designBand (int type, double f, double q, double gain) noexcept;

private:
    // Which bands boost, cut or rest, and the loop's constants, decided at design time.
    struct BandPlan
    {
        int boost[bandCount];
        int boostCount = 0;
        int cut[bandCount];
        int cutCount = 0;
        int idle[bandCount];
        int idleCount = 0;
        double scale[bandCount] {};   // g - 1 for boosts, 1/g - 1 for cuts
        double cutInverse = 1.0;      // 1 / (1 + Σ (1/g - 1)·b0) over the cut bands
    };

    struct MonoBandSet
    {
        Biquad bands[bandCount];
        double gains[bandCount] { 1.0, 1.0, 1.0, 1.0 };
        BandPlan plan;
    };

    struct SharedBandSet
    {
        StereoBiquad bands[bandCount];
        double gains[bandCount] { 1.0, 1.0, 1.0, 1.0 };
        BandPlan plan;
    };

    template <typename Set>
    void designSet (Set& set, const double frequencies[bandCount], const double qualities[bandCount],
                    const double gainsDb[bandCount]) noexcept;

    template <typename Set>
    WeightedFrequencyGrid::Response responseOf (const Set& set) const noexcept;

    static void nominalBands (double gain, double frequencies[bandCount], double qualities[bandCount],
                              double gainsDb[bandCount]) noexcept;
    void normaliseTo (const WeightedFrequencyGrid::Response& response) noexcept;

    // Sets the blend amount and the high-pass for a frame's gain; returns the amount.
    double dynamicFrame (double gain) noexcept;

    // The blend amounts and high-pass coefficients of a block's frames, as dynamicFrame would set
    // them frame by frame; the high-pass keeps the last frame's. They depend on the gains alone,
    // so they are worked out ahead of the high-pass recursion, two frames at a time.
    struct DynamicBlock
    {
        double amount[blockCapacity];
        double b0[blockCapacity];
        double b1[blockCapacity];
        double a1[blockCapacity];
    };

    void dynamicFrames (const double* gains, int count, DynamicBlock& out) noexcept;

    MonoBandSet left;
    MonoBandSet right;
    SharedBandSet shared;
    double normalisationGain = 1.0;
    // Taken at construction, so the shared tables are built before any audio runs.
    const MidEqVariationTables* variationTables = &MidEqVariationTables::shared();
    double rate = 44100.0;
    double inverseRate = 1.0 / 44100.0;
    int32_t seed = 0;
    bool seedValid = false;
    WeightedFrequencyGrid grid { 20.0, 20480.0 };
    Complex gridPoints[WeightedFrequencyGrid::pointCount];
    StereoFirstOrderSection dynamicHighpass; // redesigned per frame
};

} // namespace kavor
