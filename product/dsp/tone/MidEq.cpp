/*
 * Builds a four-band EQ from one gain value. nominalBands picks the band settings, and when a seed
 * is set design varies frequency and gain separately for each channel through the variation
 * tables. With no seed, one shared band set runs on both channels with shared coefficients; with a
 * seed, the left and right sets are designed and run apart. designSet sorts bands into parallel
 * boosts and a cut feedback loop, so a cut inverts a boost of the same size. setGain then sets
 * normalisationGain from the response modelled on the grid that setSampleRate prepares.
 * processDynamic blends dry and equalised signal by a gain-driven amount, then high-passes it.
 */
#include "MidEq.h"

#include "filters/AnalogSection.h"
#include "Decibels.h"
#include "DoublePair.h"
#include "DspFunctions.h"
#include "filters/FilterDesign.h"
#include "MathConstants.h"

#include <cmath>

namespace kavor
{

// Each row holds one band's boost and cut frequency, Q and dB gain; nominalBands reads the boost
// or cut half.
const MidEq::BandRow MidEq::bandTable[MidEq::bandCount] = {
    { 586.0, 0.726981, 4.8, 468.0, 0.512964, -8.0 },
    { 1291.0, 0.46746, 5.6, 1656.0, 0.461602, -7.4 },
    { 3400.0, 1.663146, -8.0, 3200.0, 0.461602, 3.4 },
    { 8900.0, 0.366046, 7.0, 8200.0, 0.740285, -7.2 },
};

namespace
{
    // Band 0 is a low shelf, the others peaks.
    constexpr int bandType (int band) noexcept { return band == 0 ? 0 : 1; }

    // Which table varies each band's frequency and gain, and over which range.
    constexpr int frequencyTable[MidEq::bandCount] = { MidEqVariationTables::band0Frequency,
                                                       MidEqVariationTables::band123Frequency,
                                                       MidEqVariationTables::band123Frequency,
                                                       MidEqVariationTables::band123Frequency };
    constexpr double frequencyLow[MidEq::bandCount] = { 100.0, 100.0, 100.0, 100.0 };
    constexpr double frequencyHigh[MidEq::bandCount] = { 700.0, 10000.0, 10000.0, 10000.0 };
    constexpr int gainTable[MidEq::bandCount] = { MidEqVariationTables::band0Gain, MidEqVariationTables::band12Gain,
                                                  MidEqVariationTables::band12Gain, MidEqVariationTables::band3Gain };

    // The seed arrives from a host's saved state, so it may have any sign. Read as unsigned, only
    // its remainder modulo n² decides both rows of an n-row table, and that remainder is a small
    // non-negative seed that picks the same rows.
    int32_t seedForTable (int32_t seed, const VariationTable& table) noexcept
    {
        // For example, seed -1 reads as 4294967295; with four rows (n² = 16) it becomes 15.
        const uint32_t n = static_cast<uint32_t> (table.rowCount);
        return static_cast<int32_t> (static_cast<uint32_t> (seed) % (n * n));
    }

    // Local StereoFrame arithmetic for the StereoFrame paths of runBandSet and processDynamic.
    inline StereoFrame operator+ (StereoFrame a, StereoFrame b) noexcept { return { a.left + b.left, a.right + b.right }; }
    inline StereoFrame operator- (StereoFrame a, StereoFrame b) noexcept { return { a.left - b.left, a.right - b.right }; }
    inline StereoFrame operator* (double k, StereoFrame a) noexcept { return { k * a.left, k * a.right }; }
    inline StereoFrame& operator+= (StereoFrame& a, StereoFrame b) noexcept { a = a + b; return a; }

    // A value-initialised Sample, the zero for the cut sums and the idle bands' input.
    template <typename Sample>
    inline Sample zeroSample() noexcept { return Sample {}; }

    // One band set over one channel (Biquad, double) or both channels with shared coefficients
    // (StereoBiquad, StereoFrame).
    template <typename Section, typename Sample, typename Plan>
    void runBandSet (Section* bands, const Plan& plan, Sample* data, int n, bool boostsDone = false,
                     bool cutsDone = false) noexcept
    {
        // An empty block returns before any band state changes.
        if (n <= 0)
            return;

        // Stack buffers, so n must not exceed blockCapacity.
        Sample input[blockCapacity];
        Sample work[blockCapacity];

        // Boosts read this copy of the stage input, not data as earlier boosts change it, so the
        // result is x + Σ (g - 1)·band(x).
        for (int i = 0; i < n; ++i)
            input[i] = data[i];

        // Boosts in parallel, each fed the stage input scaled by g - 1.
        for (int k = 0; k < (boostsDone ? 0 : plan.boostCount); ++k)
        {
            const int b = plan.boost[k];
            const double scale = plan.scale[b];

            for (int i = 0; i < n; ++i)
                work[i] = scale * input[i];

            // The band filters work in place, then its output is added to the running sum.
            bands[b].processBlockTo (work, work, n);

            for (int i = 0; i < n; ++i)
                data[i] += work[i];
        }

        // Cuts in one feedback loop: y = S - Σ band(h·y), solved for y sample by sample.
        if (plan.cutCount > 0 && ! cutsDone)
        {
            // Each band's next output is b0·in + known, with in = h·y. So y = S - Σ (b0·h·y +
            // known), which gives y = (S - knownSum) / (1 + Σ h·b0); designSet stores that
            // reciprocal as cutInverse.
            for (int i = 0; i < n; ++i)
            {
                Sample known[MidEq::bandCount];
                Sample knownSum = zeroSample<Sample>();

                for (int k = 0; k < plan.cutCount; ++k)
                {
                    const Section& s = bands[plan.cut[k]];
                    // The part of the band's output that does not depend on the current input,
                    // found before y is known.
                    known[k] = s.b1 * s.x1 + s.b2 * s.x2 + s.a1 * s.y1 + s.a2 * s.y2;
                    knownSum += known[k];
                }

                const Sample y = plan.cutInverse * (data[i] - knownSum);

                // Band states advance only after y is solved, so all cut bands see the same y.
                for (int k = 0; k < plan.cutCount; ++k)
                {
                    const int b = plan.cut[k];
                    Section& s = bands[b];
                    const Sample in = plan.scale[b] * y;
                    const Sample out = s.b0 * in + known[k];
                    s.x2 = s.x1;
                    s.x1 = in;
                    s.y2 = s.y1;
                    s.y1 = out;
                }

                data[i] = y;
            }
        }

        // Bands resting at unity keep decaying instead of freezing a stale state.
        if (plan.idleCount > 0)
        {
            for (int i = 0; i < n; ++i)
                work[i] = zeroSample<Sample>();

            // Only bands whose gain is exactly unity are idle here.
            for (int k = 0; k < plan.idleCount; ++k)
                bands[plan.idle[k]].advance (work, n);
        }
    }
}

namespace
{
    // One band of the left and one of the right band set, a channel in each lane of a register
    // pair with its own coefficients and state, for the paired passes below.
    struct PairedBand
    {
        // Lane 0 holds the left band set and lane 1 the right.
        DoublePair scale, b0, b1, b2, a1, a2;
        DoublePair x1, x2, y1, y2;
    };

    template <typename Plan>
    PairedBand pairBands (const Biquad* leftBands, const Plan& leftPlan, int leftBand, const Biquad* rightBands,
                          const Plan& rightPlan, int rightBand) noexcept
    {
        const Biquad& a = leftBands[leftBand];
        const Biquad& b = rightBands[rightBand];
        // The two lanes may draw on different band indices of their sets.
        return { DoublePair::of (leftPlan.scale[leftBand], rightPlan.scale[rightBand]),
                 DoublePair::of (a.b0, b.b0), DoublePair::of (a.b1, b.b1), DoublePair::of (a.b2, b.b2),
                 DoublePair::of (a.a1, b.a1), DoublePair::of (a.a2, b.a2),
                 DoublePair::of (a.x1, b.x1), DoublePair::of (a.x2, b.x2),
                 DoublePair::of (a.y1, b.y1), DoublePair::of (a.y2, b.y2) };
    }

    // Writes back only the filter state; the coefficients did not change.
    void storeBands (const PairedBand& band, Biquad& a, Biquad& b) noexcept
    {
        storeLanes (band.x1, &a.x1, &b.x1);
        storeLanes (band.x2, &a.x2, &b.x2);
        storeLanes (band.y1, &a.y1, &b.y1);
        storeLanes (band.y2, &a.y2, &b.y2);
    }

    // The boosts of the left and right band sets (the same bands boosting in each) in one pass, a
    // channel in each lane of a register pair with its own coefficients, every band per frame:
    // the bands' recursions overlap instead of running one block after another. Each lane takes
    // the steps runBandSet's boost loop takes, and adds the bands to the frame in the same order.
    template <typename Plan>
    void runBoostsPaired (Biquad* leftBands, const Plan& leftPlan, Biquad* rightBands, const Plan& rightPlan,
                          double* l, double* r, int n) noexcept
    {
        PairedBand bands[MidEq::bandCount];
        // process calls this only when both plans have the same boost count.
        const int count = leftPlan.boostCount;

        for (int k = 0; k < count; ++k)
            bands[k] = pairBands (leftBands, leftPlan, leftPlan.boost[k], rightBands, rightPlan, rightPlan.boost[k]);

        for (int i = 0; i < n; ++i)
        {
            const DoublePair input = loadLanes (l + i, r + i);
            // The sum starts from the unity path, and each band's output is added in plan order.
            DoublePair sum = input;

            for (int k = 0; k < count; ++k)
            {
                PairedBand& band = bands[k];
                const DoublePair x = band.scale * input;
                const DoublePair y = band.b0 * x + band.b1 * band.x1 + band.b2 * band.x2 + band.a1 * band.y1 + band.a2 * band.y2;
                band.x2 = band.x1;
                band.x1 = x;
                band.y2 = band.y1;
                band.y1 = y;
                sum = sum + y;
            }

            storeLanes (sum, l + i, r + i);
        }

        for (int k = 0; k < count; ++k)
            storeBands (bands[k], leftBands[leftPlan.boost[k]], rightBands[rightPlan.boost[k]]);
    }

    // The cut loops of the left and right band sets (the same bands cutting in each) in one pass,
    // a channel in each lane with its own coefficients; each lane takes runBandSet's steps.
    template <typename Plan>
    void runCutsPaired (Biquad* leftBands, const Plan& leftPlan, Biquad* rightBands, const Plan& rightPlan,
                        double* l, double* r, int n) noexcept
    {
        PairedBand bands[MidEq::bandCount];
        const int count = leftPlan.cutCount;
        // Each lane solves with its own set's cutInverse.
        const DoublePair cutInverse = DoublePair::of (leftPlan.cutInverse, rightPlan.cutInverse);

        for (int k = 0; k < count; ++k)
            bands[k] = pairBands (leftBands, leftPlan, leftPlan.cut[k], rightBands, rightPlan, rightPlan.cut[k]);

        for (int i = 0; i < n; ++i)
        {
            DoublePair known[MidEq::bandCount];
            DoublePair knownSum = DoublePair::both (0.0);

            for (int k = 0; k < count; ++k)
            {
                const PairedBand& s = bands[k];
                known[k] = s.b1 * s.x1 + s.b2 * s.x2 + s.a1 * s.y1 + s.a2 * s.y2;
                knownSum = knownSum + known[k];
            }

            // The same solve as runBandSet's cut loop, once per lane.
            const DoublePair y = cutInverse * (loadLanes (l + i, r + i) - knownSum);

            for (int k = 0; k < count; ++k)
            {
                PairedBand& s = bands[k];
                const DoublePair in = s.scale * y;
                const DoublePair out = s.b0 * in + known[k];
                s.x2 = s.x1;
                s.x1 = in;
                s.y2 = s.y1;
                s.y1 = out;
            }

            storeLanes (y, l + i, r + i);
        }

        for (int k = 0; k < count; ++k)
            storeBands (bands[k], leftBands[leftPlan.cut[k]], rightBands[rightPlan.cut[k]]);
    }
}

MidEq::MidEq() noexcept
{
    // Uses rate's initial value, so gridPoints and inverseRate are valid before a host sets a
    // rate.
    setSampleRate (rate);
}

// Band coefficients are not redesigned here; they pick up the new inverseRate at the next setGain
// or setGainMono.
void MidEq::setSampleRate (double sampleRate) noexcept
{
    rate = sampleRate;
    inverseRate = 1.0 / sampleRate;

    // Grid frequencies above half the rate fall on half the rate.
    for (int k = 0; k < WeightedFrequencyGrid::pointCount; ++k)
    {
        const double f = grid.getFrequency (k) * inverseRate;
        // gridPoints hold e^(-jω), the z⁻¹ that sectionResponse evaluates. For example, at 48000 a
        // 30000 Hz point gives f = 0.625, clamped to 0.5, so w = -π and the point is (-1, 0).
        const double w = -twoPi * (f < 0.5 ? f : 0.5);
        gridPoints[k] = Complex (std::cos (w), std::sin (w));
    }
}

// Nothing is redesigned until the next setGain, and no code here clears seedValid again.
void MidEq::setSeed (int32_t newSeed) noexcept
{
    seed = newSeed;
    seedValid = true;
}

BiquadCoefficients MidEq::designBand (int type, double f, double q, double gain) noexcept
{
    // A cut and a boost of the same size share one shape; the combination inverts it.
    const double r = gain >= 1.0 ? gain : 1.0 / gain;
    // (√r - 1)/(r - 1) is 0/0 at r = 1; 0.5 is its limit there. For example, r = 4 gives e = 1/3.
    const double e = r == 1.0 ? 0.5 : (std::sqrt (r) - 1.0) / (r - 1.0);

    AnalogSection s;
    double frequency = f;

    switch (type)
    {
        case 0:
            // The shelf frequency moves down by r^(1/4); for example, r = 16 halves it.
            frequency = f / std::pow (r, 0.25);
            s = { 0.0, e / q, 1.0, 1.0, 1.0 / q, 1.0 };
            break;

        case 1:
        {
            // For example, r = 4 and q = 1 give k = 0.5.
            const double k = 1.0 / (std::sqrt (r) * q);
            s = { 0.0, k, 0.0, 1.0, k, 1.0 };
            break;
        }

        case 2:
            frequency = f * std::pow (r, 0.25);
            s = { 1.0, e / q, 0.0, 1.0, 1.0 / q, 1.0 };
            break;

        default:
            break;
    }

    return bilinearBiquad (s, frequency);
}

template <typename Set>
void MidEq::designSet (Set& set, const double frequencies[bandCount], const double qualities[bandCount],
                       const double gainsDb[bandCount]) noexcept
{
    BandPlan plan;
    // The cut loop's denominator, 1 + Σ h·b0, built from each cut band's b0.
    double loop = 1.0;

    for (int i = 0; i < bandCount; ++i)
    {
        const double g = decibelsToGain (gainsDb[i]);
        // Frequencies reach the design as fractions of the sample rate.
        set.bands[i].setCoefficients (designBand (bandType (i), frequencies[i] * inverseRate, qualities[i], g));
        set.gains[i] = g;

        // A gain of exactly 1 falls through to idle.
        if (g > 1.0)
        {
            plan.boost[plan.boostCount++] = i;
            plan.scale[i] = g - 1.0;
        }
        else if (g < 1.0)
        {
            plan.cut[plan.cutCount++] = i;
            // A cut of 1/r gets h = r - 1, the same scale as a boost of r, and designBand gives
            // both the same shape. So at each frequency, x(1 + hB) followed by y = S/(1 + hB)
            // cancels.
            plan.scale[i] = 1.0 / g - 1.0;
            loop += plan.scale[i] * set.bands[i].b0;
        }
        else
        {
            plan.idle[plan.idleCount++] = i;
        }
    }

    // With no cuts the loop stays 1, so cutInverse is 1.
    plan.cutInverse = 1.0 / loop;
    set.plan = plan;
}

void MidEq::design (const double frequencies[bandCount], const double qualities[bandCount],
                    const double gainsDb[bandCount]) noexcept
{
    // With no seed, only the shared set is designed; left and right keep their earlier
    // coefficients.
    if (! seedValid)
    {
        designSet (shared, frequencies, qualities, gainsDb);
        return;
    }

    double leftFrequencies[bandCount], rightFrequencies[bandCount];
    double leftGains[bandCount], rightGains[bandCount];

    for (int i = 0; i < bandCount; ++i)
    {
        // With a seed, variationTables must point at the tables. Q is not varied, so both channels
        // share the qualities.
        const VariationTable& ft = (*variationTables)[frequencyTable[i]];
        const int32_t fs = seedForTable (seed, ft);
        const VariationPair f = interpolateVariation (frequencies[i], ft.rows[pickVariationRow (fs, ft, false)],
                                                      ft.rows[pickVariationRow (fs, ft, true)],
                                                      frequencyLow[i], frequencyHigh[i], true);
        leftFrequencies[i] = f.left;
        rightFrequencies[i] = f.right;

        const VariationTable& gt = (*variationTables)[gainTable[i]];
        const int32_t gs = seedForTable (seed, gt);
        // Gains are varied within -12 dB to +12 dB, each from its own table and seed remainder.
        const VariationPair g = interpolateVariation (gainsDb[i], gt.rows[pickVariationRow (gs, gt, false)],
                                                      gt.rows[pickVariationRow (gs, gt, true)], -12.0, 12.0, false);
        leftGains[i] = g.left;
        rightGains[i] = g.right;
    }

    designSet (left, leftFrequencies, qualities, leftGains);
    designSet (right, rightFrequencies, qualities, rightGains);
}

void MidEq::nominalBands (double gain, double frequencies[bandCount], double qualities[bandCount],
                          double gainsDb[bandCount]) noexcept
{
    // For example, gain 0.5 is about -6.02 dB, so the cut rows are used with s ≈ 0.5. Gain 1 gives
    // 0 dB, so the boost rows scale to 0 dB and every band goes idle. Beyond ±12 dB, s exceeds 1
    // and scales past the table gains.
    const double d = gainToDecibels (gain);
    const bool cut = d < 0.0;
    const double s = std::abs (d / 12.0);

    for (int i = 0; i < bandCount; ++i)
    {
        const BandRow& row = bandTable[i];
        frequencies[i] = cut ? row.cutFrequency : row.boostFrequency;
        qualities[i] = cut ? row.cutQ : row.boostQ;
        gainsDb[i] = s * (cut ? row.cutGainDb : row.boostGainDb);
    }
}

void MidEq::setGain (double gain) noexcept
{
    double f[bandCount], q[bandCount], g[bandCount];
    nominalBands (gain, f, q, g);
    design (f, q, g);

    if (! seedValid)
    {
        // Normalisation must follow design, since responseOf reads the new coefficients and gains.
        normaliseTo (responseOf (shared));
        return;
    }

    // Both channels share one normalisation, from the mean of their responses.
    const WeightedFrequencyGrid::Response l = responseOf (left);
    const WeightedFrequencyGrid::Response r = responseOf (right);
    WeightedFrequencyGrid::Response mean;

    // Gives one normalisation, taken from the per-point mean of the two responses, to both
    // channels.
    for (int k = 0; k < WeightedFrequencyGrid::pointCount; ++k)
        mean[k] = (l[k] + r[k]) * 0.5;

    normaliseTo (mean);
}

void MidEq::setGainMono (double gain) noexcept
{
    double f[bandCount], q[bandCount], g[bandCount];
    nominalBands (gain, f, q, g);
    // Designs only the left set, which process(MonoBlock) runs.
    designSet (left, f, q, g);
    normaliseTo (responseOf (left));
}

void MidEq::normaliseTo (const WeightedFrequencyGrid::Response& response) noexcept
{
    // Makes the modelled response's weighted RMS on the grid equal 1 after scaling.
    normalisationGain = 1.0 / grid.weightedRms (response);
}

template <typename Set>
WeightedFrequencyGrid::Response MidEq::responseOf (const Set& set) const noexcept
{
    WeightedFrequencyGrid::Response h;

    for (int k = 0; k < WeightedFrequencyGrid::pointCount; ++k)
    {
        // Mirrors runBandSet: the numerator is 1 + Σ (g - 1)H over boosts, the denominator 1 + Σ
        // (1/g - 1)H over cuts, and idle bands drop out.
        Complex numerator (1.0, 0.0), denominator (1.0, 0.0);

        for (int i = 0; i < bandCount; ++i)
        {
            const double g = set.gains[i];

            if (g > 1.0)
                numerator += (g - 1.0) * sectionResponse (set.bands[i].getCoefficients(), gridPoints[k]);
            else if (g < 1.0)
                denominator += (1.0 / g - 1.0) * sectionResponse (set.bands[i].getCoefficients(), gridPoints[k]);
        }

        h[k] = divideResponse (numerator, denominator);
    }

    return h;
}

WeightedFrequencyGrid::Response MidEq::bandSetResponse (int set) const noexcept
{
    // 0 is the left set, 1 the right, and any other value the shared set.
    return set == 0 ? responseOf (left) : (set == 1 ? responseOf (right) : responseOf (shared));
}

void MidEq::process (StereoBlock& block) noexcept
{
    const int n = block.count;

    if (seedValid)
    {
        double l[blockCapacity], r[blockCapacity];

        // Splits the frames into separate channel buffers for the per-channel passes.
        for (int i = 0; i < n; ++i)
        {
            l[i] = block.frames[i].left;
            r[i] = block.frames[i].right;
        }

        // Pairing needs equal boost counts; the lanes may still draw on different band indices.
        const bool pairedBoosts = n > 0 && left.plan.boostCount > 0 && left.plan.boostCount == right.plan.boostCount;

        // Cuts pair only after paired boosts, so each channel still runs its boosts before its cuts.
        const bool pairedCuts = (pairedBoosts || left.plan.boostCount + right.plan.boostCount == 0) && n > 0
                              && left.plan.cutCount > 0 && left.plan.cutCount == right.plan.cutCount;

        if (pairedBoosts)
            runBoostsPaired (left.bands, left.plan, right.bands, right.plan, l, r, n);

        if (pairedCuts)
            runCutsPaired (left.bands, left.plan, right.bands, right.plan, l, r, n);

        // Each channel's remaining work runs here: the parts the flags leave unpaired and, always,
        // its idle bands.
        runBandSet (left.bands, left.plan, l, n, pairedBoosts, pairedCuts);
        runBandSet (right.bands, right.plan, r, n, pairedBoosts, pairedCuts);

        // The seeded path scales even when normalisationGain is 1.
        for (int i = 0; i < n; ++i)
            block.frames[i] = { l[i] * normalisationGain, r[i] * normalisationGain };

        return;
    }

    runBandSet (shared.bands, shared.plan, block.frames, n);

    if (normalisationGain != 1.0)
        for (int i = 0; i < n; ++i)
            block.frames[i] = normalisationGain * block.frames[i];
}

void MidEq::process (MonoBlock& block) noexcept
{
    const int n = block.count;
    // Uses the left set, which setGainMono designs.
    runBandSet (left.bands, left.plan, block.samples, n);

    if (normalisationGain != 1.0)
        for (int i = 0; i < n; ++i)
            block.samples[i] *= normalisationGain;
}

double MidEq::dynamicFrame (double gain) noexcept
{
    // -6 dB of gain reduction blends most of the way; the cutoff climbs from 1 Hz to 16 Hz
    // over the first 12 dB.
    const double g = gain > 1e-6 ? gain : 1e-6;
    const double d = gainToDecibels (g);
    // For example, gain 0.5 gives d ≈ -6.02, so amount = padeTanh(1.003), about 0.76.
    const double amount = padeTanh (d * (-1.0 / 6.0));
    double u = d * (-1.0 / 12.0);
    // u is 0 at 0 dB and reaches 1 at -12 dB. For example, -6 dB gives u = 0.5, a cutoff of 8.5
    // Hz.
    u = u < 0.0 ? 0.0 : (u > 1.0 ? 1.0 : u);

    // Bilinear without prewarping, K = 1/(π·fc) with fc = (15u + 1)/rate, one division.
    StereoFirstOrderSection& h = dynamicHighpass;
    const double c = pi * (15.0 * u + 1.0);

    // The cutoff never exceeds 16 Hz, so this needs a rate of 32 Hz or less; then every
    // coefficient is zeroed.
    if ((15.0 * u + 1.0) * inverseRate >= 0.5)
    {
        h.b0 = h.b1 = h.a1 = 0.0;
    }
    else
    {
        // b0 = rate/(rate + π·fc) and a1 = (rate - π·fc)/(rate + π·fc). For example, 48000 Hz and
        // fc = 1 give b0 ≈ 0.999935.
        const double inverse = 1.0 / (rate + c);
        h.b0 = rate * inverse;
        h.b1 = -h.b0;
        h.a1 = (rate - c) * inverse;
    }

    return amount;
}

void MidEq::dynamicFrames (const double* gains, int count, DynamicBlock& out) noexcept
{
    // Converts a natural logarithm to decibels, about 8.686 dB per neper.
    static const double decibelsPerNeper = 20.0 / std::log (10.0);
    const auto both = [] (double v) { return DoublePair::both (v); };
    int i = 0;

    // Each lane takes dynamicFrame's steps for its own frame.
    for (; i + 1 < count; i += 2)
    {
        const double gl = gains[i] > 1e-6 ? gains[i] : 1e-6;
        const double gr = gains[i + 1] > 1e-6 ? gains[i + 1] : 1e-6;
        const DoublePair d = DoublePair::of (std::log (gl), std::log (gr)) * both (decibelsPerNeper);
        const DoublePair amount = padeTanhPair (d * both (-1.0 / 6.0));
        DoublePair u = d * both (-1.0 / 12.0);
        u = select (lessThan (u, both (0.0)), both (0.0), select (greaterThan (u, both (1.0)), both (1.0), u));

        const DoublePair s = both (15.0) * u + both (1.0);
        const DoublePair c = both (pi) * s;
        const DoublePair inverse = both (1.0) / (both (rate) + c);
        const DoublePair b0 = both (rate) * inverse;
        const DoublePair a1 = (both (rate) - c) * inverse;
        const DoublePair above = s * both (inverseRate);

        storeLanes (amount, out.amount + i, out.amount + i + 1);

        for (int lane = 0; lane < 2; ++lane)
        {
            const bool stop = (lane == 0 ? above.left() : above.right()) >= 0.5;
            const double laneB0 = lane == 0 ? b0.left() : b0.right();
            out.b0[i + lane] = stop ? 0.0 : laneB0;
            out.b1[i + lane] = stop ? 0.0 : -laneB0;
            out.a1[i + lane] = stop ? 0.0 : (lane == 0 ? a1.left() : a1.right());
        }
    }

    StereoFirstOrderSection& h = dynamicHighpass;

    for (; i < count; ++i)
    {
        // dynamicFrame writes the frame's coefficients into dynamicHighpass, so they are copied
        // from there.
        out.amount[i] = dynamicFrame (gains[i]);
        out.b0[i] = h.b0;
        out.b1[i] = h.b1;
        out.a1[i] = h.a1;
    }

    // Leaves the newest frame's coefficients in dynamicHighpass; an empty run leaves them
    // unchanged.
    if (count > 0)
    {
        h.b0 = out.b0[count - 1];
        h.b1 = out.b1[count - 1];
        h.a1 = out.a1[count - 1];
    }
}

void MidEq::processDynamic (StereoBlock& block, const StereoBlock& gains) noexcept
{
    const int n = block.count;
    // Keeps the dry input, since process overwrites the block.
    const StereoBlock input = block;
    process (block);

    double mean[blockCapacity];

    // Drives one amount and one cutoff for both channels from the mean of the two channels' gains.
    for (int i = 0; i < n; ++i)
        mean[i] = (gains.frames[i].left + gains.frames[i].right) * 0.5;

    DynamicBlock run;
    dynamicFrames (mean, n, run);
    StereoFirstOrderSection& h = dynamicHighpass;
    StereoFrame x1 = h.x1;
    StereoFrame y1 = h.y1;

    for (int i = 0; i < n; ++i)
    {
        const double amount = run.amount[i];
        const StereoFrame p = input.frames[i];
        // amount 0 gives the dry frame and 1 the equalised one.
        const StereoFrame b = p + amount * (block.frames[i] - p);
        // The high-pass history carries across blocks through dynamicHighpass's x1 and y1.
        const StereoFrame y = run.b0[i] * b + run.b1[i] * x1 + run.a1[i] * y1;
        x1 = b;
        y1 = y;
        block.frames[i] = y;
    }

    h.x1 = x1;
    h.y1 = y1;
}

void MidEq::processDynamic (MonoBlock& block, const MonoBlock& gains) noexcept
{
    const int n = block.count;
    const MonoBlock input = block;
    process (block);

    DynamicBlock run;
    dynamicFrames (gains.samples, n, run);
    StereoFirstOrderSection& h = dynamicHighpass;
    // The mono path uses only the left lane of the high-pass state.
    double x1 = h.x1.left;
    double y1 = h.y1.left;

    for (int i = 0; i < n; ++i)
    {
        const double amount = run.amount[i];
        const double p = input.samples[i];
        const double b = p + amount * (block.samples[i] - p);
        const double y = run.b0[i] * b + run.b1[i] * x1 + run.a1[i] * y1;
        x1 = b;
        y1 = y;
        block.samples[i] = y;
    }

    h.x1.left = x1;
    h.y1.left = y1;
}

void MidEq::reset() noexcept
{
    for (int i = 0; i < bandCount; ++i)
    {
        left.bands[i].reset();
        right.bands[i].reset();
        shared.bands[i].reset();
    }

    // The dynamic high-pass history is cleared along with all three band sets.
    dynamicHighpass.reset();
}

} // namespace kavor
