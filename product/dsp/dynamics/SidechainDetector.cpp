/*
 * Turns one channel of sidechain audio into a per-sample detector level. process filters a copy of
 * the input, then takes one of two paths: the Hilbert envelope (the pair's two outputs squared and
 * summed, low-passed, square-rooted) or the rectifier path (optional all-pass rotator, absolute
 * value, fast stage, level gain). Either result then feeds the peak meter. processPair gives the
 * same result for two detectors in one pass, a channel in each lane of a DoublePair, and writes
 * every running state back afterwards. setSampleRate has to come before setSidechainFilter,
 * because the 200 Hz all-pass is designed from the stored rate.
 */
#include "SidechainDetector.h"

#include "DoublePair.h"
#include "filters/FilterDesign.h"
#include "filters/BiquadRunner.h"

#include <cmath>

namespace kavor
{

namespace
{
    // Reads the same member of two sections through a pointer to member, left value first, so one
    // helper can gather any coefficient or state of both channels.
    DoublePair lanesOf (const FirstOrderSection& l, const FirstOrderSection& r, double FirstOrderSection::*field) noexcept
    {
        return DoublePair::of (l.*field, r.*field);
    }
} // namespace

SidechainDetector::SidechainDetector() noexcept
    : fastStage (0.1, 0.1, 0.1, 0.0, 1.0)
{
}

void SidechainDetector::setSampleRate (double rate) noexcept
{
    sidechainFilter.setSampleRate (rate);
    firstOrderPair (detectorMeter, rate);
    // The cutoff is 2000 Hz as a fraction of the rate, so it stays at 2000 Hz for any rate: at
    // 48000 Hz it is 2000/48000 ≈ 0.0417.
    hilbertLowpass.setCoefficients (designLowpass (2000.0 / rate, 0.5));
    // Stored last. setSidechainFilter reads it for the lower all-passes, so the rotator follows a
    // new rate only once the filter is designed again.
    sampleRate = rate;
}

void SidechainDetector::setSidechainFilter (double f, int mode, bool on) noexcept
{
    // The sidechain filter is designed whether or not the rotator is on. With on false the rotator
    // keeps its old sections but process skips it.
    sidechainFilter.design (f, mode);
    rotatorOn = on;

    if (! on)
        return;

    // Three all-passes at the high-pass frequency, then three at 200 Hz.
    const BiquadCoefficients upper = designAllpass (f, std::sqrt (3.0));
    // f is already a fraction of the rate, but 200 Hz must be converted: at 48000 Hz this is
    // 200/48000 ≈ 0.00417.
    const BiquadCoefficients lower = designAllpass (200.0 / sampleRate, 0.5);
    rotator.setSectionCount (6);

    // Sections 0–2 take the upper design and sections 3–5 the lower, filling all six.
    for (int i = 0; i < 3; ++i)
    {
        rotator.setCoefficients (i, upper);
        rotator.setCoefficients (i + 3, lower);
    }
}

void SidechainDetector::process (const MonoBlock& sidechain, MonoBlock& detector) noexcept
{
    const int n = sidechain.count;
    // Filtering a copy leaves the caller's sidechain block untouched.
    MonoBlock work = sidechain;
    sidechainFilter.process (work);
    detector.count = n;

    if (hilbertOn)
    {
        // The scratch buffer is sized blockCapacity, so n must not exceed it.
        double delayed[blockCapacity];
        hilbertPair.process (work.samples, work.samples, delayed, n);

        // The sum of squares is the squared envelope: outputs 0.3 and 0.4 give 0.25, whose root is
        // 0.5.
        for (int i = 0; i < n; ++i)
            work.samples[i] = work.samples[i] * work.samples[i] + delayed[i] * delayed[i];

        if (n > 0)
            hilbertLowpass.processBlockTo (work.samples, work.samples, n);

        // Negative values are clamped to zero before the root, since the square root of a negative
        // gives NaN.
        for (int i = 0; i < n; ++i)
            detector.samples[i] = std::sqrt (work.samples[i] > 0.0 ? work.samples[i] : 0.0);
    }
    else
    {
        if (rotatorOn)
            rotator.processBlock (work);

        for (int i = 0; i < n; ++i)
            detector.samples[i] = std::abs (work.samples[i]);

        fastStage.process (detector);

        // The level gain scales only the rectifier path; the Hilbert envelope goes to the meter
        // unscaled.
        for (int i = 0; i < n; ++i)
            detector.samples[i] *= levelGain;
    }

    detectorMeter.process (detector);
}

void SidechainDetector::processPair (SidechainDetector& left, SidechainDetector& right, const MonoBlock& leftSidechain,
                                     const MonoBlock& rightSidechain, MonoBlock& leftDetector,
                                     MonoBlock& rightDetector) noexcept
{
    const int n = leftSidechain.count;

    // The detectors fall back to two separate process calls whenever the lanes cannot share one
    // pass: a Hilbert path on either side, rotator flags that differ, block lengths that differ,
    // an inverted meter, or an empty block.
    if (left.hilbertOn || right.hilbertOn || left.rotatorOn != right.rotatorOn || rightSidechain.count != n
        || left.detectorMeter.isInverted() || right.detectorMeter.isInverted() || n <= 0)
    {
        left.process (leftSidechain, leftDetector);
        right.process (rightSidechain, rightDetector);
        return;
    }

    // The detector blocks serve as the working buffers: the sidechains are copied in and filtered
    // there in place.
    leftDetector.count = rightDetector.count = n;
    double* const l = leftDetector.samples;
    double* const r = rightDetector.samples;

    for (int i = 0; i < n; ++i)
    {
        l[i] = leftSidechain.samples[i];
        r[i] = rightSidechain.samples[i];
    }

    SidechainHighpass::processPair (left.sidechainFilter, right.sidechainFilter, l, r, n);

    if (left.rotatorOn)
        BiquadCascade::processPair (left.rotator, right.rotator, l, r, n);

    // Rectifier, fast stage (low-pass, follower, post low-pass), level gain and meter per frame,
    // both channels at once; lane by lane the steps of process.
    EnvelopeFollower& fl = left.fastStage.getFollower();
    EnvelopeFollower& fr = right.fastStage.getFollower();
    BiquadPairRunner front (left.fastStage.getLowpass(), right.fastStage.getLowpass());
    BiquadPairRunner post (fl.postLowpass, fr.postLowpass);

    using F = FirstOrderSection;
    // Coefficients are read once. The x1/y1 states below are loaded into locals, advanced per
    // frame and stored back after the loop.
    const DoublePair ab0 = lanesOf (fl.attackSection, fr.attackSection, &F::b0);
    const DoublePair ab1 = lanesOf (fl.attackSection, fr.attackSection, &F::b1);
    const DoublePair aa1 = lanesOf (fl.attackSection, fr.attackSection, &F::a1);
    const DoublePair rb0 = lanesOf (fl.releaseSection, fr.releaseSection, &F::b0);
    const DoublePair rb1 = lanesOf (fl.releaseSection, fr.releaseSection, &F::b1);
    const DoublePair ra1 = lanesOf (fl.releaseSection, fr.releaseSection, &F::a1);
    DoublePair ax1 = lanesOf (fl.attackSection, fr.attackSection, &F::x1);
    DoublePair ay1 = lanesOf (fl.attackSection, fr.attackSection, &F::y1);
    DoublePair rx1 = lanesOf (fl.releaseSection, fr.releaseSection, &F::x1);
    DoublePair ry1 = lanesOf (fl.releaseSection, fr.releaseSection, &F::y1);
    DoublePair current = DoublePair::of (fl.state, fr.state);
    const DoublePair relax = DoublePair::of (fl.relax, fr.relax);
    const DoublePair width = DoublePair::of (fl.width, fr.width);
    DoublePair c[8];

    for (int k = 0; k < 8; ++k)
        c[k] = DoublePair::of (fl.smoothstepCoefficients[k], fr.smoothstepCoefficients[k]);

    const DoublePair zero = DoublePair::both (0.0);
    const DoublePair one = DoublePair::both (1.0);
    const DoublePair level = DoublePair::of (left.levelGain, right.levelGain);

    const PeakMeterFilter& ml = left.detectorMeter;
    const PeakMeterFilter& mr = right.detectorMeter;
    const DoublePair sb0 = lanesOf (ml.smoothing, mr.smoothing, &F::b0);
    const DoublePair sb1 = lanesOf (ml.smoothing, mr.smoothing, &F::b1);
    const DoublePair sa1 = lanesOf (ml.smoothing, mr.smoothing, &F::a1);
    const DoublePair pb0 = lanesOf (ml.release, mr.release, &F::b0);
    const DoublePair pb1 = lanesOf (ml.release, mr.release, &F::b1);
    const DoublePair pa1 = lanesOf (ml.release, mr.release, &F::a1);
    DoublePair sx = lanesOf (ml.smoothing, mr.smoothing, &F::x1);
    DoublePair sy = lanesOf (ml.smoothing, mr.smoothing, &F::y1);
    DoublePair px = lanesOf (ml.release, mr.release, &F::x1);
    DoublePair py = lanesOf (ml.release, mr.release, &F::y1);

    for (int i = 0; i < n; ++i)
    {
        // The fast stage's front low-pass runs on the rectified input, the same order as in
        // process.
        const DoublePair x = front.step (abs (loadLanes (l + i, r + i)));

        // The smoothstep per lane: 0 below 0, 1 above the width, the polynomial in between,
        // which is evaluated only when a lane needs it.
        const DoublePair u = x - current;
        const DoublePairMask below = lessThan (u, zero);
        const DoublePairMask above = greaterThan (u, width);
        DoublePair inside = zero;

        // The polynomial is skipped when both lanes lie outside 0..width, for example when both
        // levels are falling (u < 0).
        if (! allLanes (below | above))
        {
            const DoublePair u2 = u * u;
            const DoublePair u4 = u2 * u2;
            const DoublePair u8 = u4 * u4;
            // This is u^8 times a degree-7 polynomial in Horner form, with c[0] as its lowest
            // term.
            inside = u8 * (c[0] + u * (c[1] + u * (c[2] + u * (c[3] + u * (c[4] + u * (c[5] + u * (c[6] + u * c[7])))))));
        }

        // s is the blend weight: 0 means release only and 1 means attack only.
        const DoublePair s = select (below, zero, select (above, one, inside));
        const DoublePair ya = ab0 * x + ab1 * ax1 + aa1 * ay1;
        ax1 = x;
        const DoublePair xr = x * relax;
        const DoublePair yr = rb0 * xr + rb1 * rx1 + ra1 * ry1;
        rx1 = xr;
        // The output blends release and attack: with s = 0.25 it is 0.75·yr + 0.25·ya.
        const DoublePair out = (one - s) * yr + s * ya;
        // Both sections continue from the blended output, not from their own outputs, so the next
        // frame starts from one shared value.
        ay1 = out;
        ry1 = out;
        current = out;
        const DoublePair d = post.step (out) * level;
        storeLanes (d, l + i, r + i);

        const DoublePair a = abs (d);
        sy = sb0 * a + sb1 * sx + sa1 * sy;
        sx = a;
        // The meter holds its peak: while the smoothed value is below the held one, the held value
        // decays through the release section; otherwise it jumps up to it (sy 0.5 over py 0.3
        // gives py 0.5).
        py = select (lessThan (sy, py), pb0 * sy + pb1 * px + pa1 * py, sy);
        px = sy;
    }

    // Writing every state back lets the next block, paired or run through process, continue
    // seamlessly.
    front.store (left.fastStage.getLowpass(), right.fastStage.getLowpass());
    post.store (fl.postLowpass, fr.postLowpass);
    storeLanes (ax1, &fl.attackSection.x1, &fr.attackSection.x1);
    storeLanes (ay1, &fl.attackSection.y1, &fr.attackSection.y1);
    storeLanes (rx1, &fl.releaseSection.x1, &fr.releaseSection.x1);
    storeLanes (ry1, &fl.releaseSection.y1, &fr.releaseSection.y1);
    storeLanes (current, &fl.state, &fr.state);
    storeLanes (sx, &left.detectorMeter.smoothing.x1, &right.detectorMeter.smoothing.x1);
    storeLanes (sy, &left.detectorMeter.smoothing.y1, &right.detectorMeter.smoothing.y1);
    storeLanes (px, &left.detectorMeter.release.x1, &right.detectorMeter.release.x1);
    storeLanes (py, &left.detectorMeter.release.y1, &right.detectorMeter.release.y1);
}

void SidechainDetector::reset() noexcept
{
    fastStage.reset();
    sidechainFilter.reset();
    rotator.reset();
    hilbertPair.reset();
    hilbertLowpass.reset();
    detectorMeter.reset();
}

void SidechainDetector::copyStateFrom (const SidechainDetector& other) noexcept
{
    fastStage.copyStateFrom (other.fastStage);
    detectorMeter.copyStateFrom (other.detectorMeter);
}

} // namespace kavor
