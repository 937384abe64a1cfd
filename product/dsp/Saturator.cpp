/*
 * Soft-clips stereo or mono audio between two shelves. The pre-emphasis shelf runs on the block,
 * and each sample is then multiplied by the drive, shaped by padeTanh against a slowly moving
 * bias, scaled, and divided by the same drive. The de-emphasis shelf runs last. The bias
 * integrates the shaped output, so the shaper works against its own recent offset. A level stage
 * follows the driven signal. prepare builds every filter from coreRate and has to precede process;
 * reset clears the bias and all filter states.
 */
#include "Saturator.h"

#include "Decibels.h"
#include "DspFunctions.h"
#include "FilterDesign.h"

#include <cmath>

namespace kavor
{

namespace
{
    constexpr double squareWeight = 14.678979967837043;
    constexpr double linearWeight = 23.51630155474819;
    constexpr double outputScale = 0.04252577546176272;
    constexpr double shelfFrequency = 85.0;

    // |d| scaled by 18 dB and π/2 for the meter.
    double levelFactor() noexcept
    {
        // A function-local static, computed on the first call and shared by every instance.
        static const double factor = decibelsToGain (18.0) * halfPi;
        return factor;
    }

    double shaperInput (double d, double e) noexcept
    {
        // Difference of the weighted square-plus-linear polynomial at the driven sample and at the
        // bias; it is 0 when d equals e.
        return squareWeight * (d * d - e * e) + linearWeight * (d - e);
    }

    struct Shelves
    {
        FirstOrderCoefficients pre;
        FirstOrderCoefficients de;
    };

    Shelves designShelves (double coreRate) noexcept
    {
        // u and w are reciprocal, as the square roots of the -15 dB and +15 dB gains. Both shelves
        // share the corner f, e.g. 85 / 48000 ≈ 0.00177.
        const double u = std::sqrt (decibelsToGain (-15.0));
        const double w = std::sqrt (decibelsToGain (15.0));
        const double f = shelfFrequency / coreRate;
        return { bilinearFirstOrder ({ 1.0, u, 1.0, 1.0 / u }, f), bilinearFirstOrder ({ 1.0, w, 1.0, 1.0 / w }, f) };
    }

    double driveFor (double drive, double gain, bool dynamic) noexcept
    {
        // The drive rises as the compressor pulls the gain down, at most tenfold.
        return dynamic ? drive / (gain > 0.1 ? gain : 0.1) : drive;
    }
}

void SaturatorLevel::process (StereoFrame driven) noexcept
{
    // Each channel is scaled and rectified before the one-pole, whose state holds the last
    // rectified input and output per channel.
    const double vl = std::abs (driven.left * levelFactor());
    const double vr = std::abs (driven.right * levelFactor());
    const double yl = b0 * vl + b1 * x1.left + a1 * y1.left;
    const double yr = b0 * vr + b1 * x1.right + a1 * y1.right;
    x1 = { vl, vr };
    y1 = { yl, yr };
}

void SaturatorLevel::reset() noexcept
{
    x1 = y1 = StereoFrame { 0.0, 0.0 };
}

void Saturator::prepare (double coreRate) noexcept
{
    const Shelves shelves = designShelves (coreRate);
    preEmphasis.setCoefficients (shelves.pre);
    deEmphasis.setCoefficients (shelves.de);
    // Per-sample step of the bias integrator, 2π·5/coreRate: about 0.000654 at 48 kHz.
    biasCoefficient = twoPi * 5.0 / coreRate;

    const FirstOrderCoefficients follower = onePoleFromTime (0.3, coreRate);
    // The follower's coefficients are copied field by field into the stereo level stage.
    level.b0 = follower.b0;
    level.b1 = follower.b1;
    level.a1 = follower.a1;
}

void Saturator::reset() noexcept
{
    bias = { 0.0, 0.0 };
    preEmphasis.reset();
    deEmphasis.reset();
    level.reset();
}

void Saturator::process (StereoBlock& audio, const StereoBlock& gains, bool dynamic) noexcept
{
    // The order is pre-emphasis, then per-sample shaping, then de-emphasis; the level stage sees
    // the emphasised, driven signal.
    preEmphasis.processBlock (audio);

    for (int i = 0; i < audio.count; ++i)
    {
        StereoFrame& frame = audio.frames[i];
        // Each channel takes its drive from its own gain: drive 2 with gain 0.5 gives 4 when
        // dynamic is on.
        const double ql = driveFor (drive, gains.frames[i].left, dynamic);
        const double qr = driveFor (drive, gains.frames[i].right, dynamic);
        const StereoFrame d { frame.left * ql, frame.right * qr };
        level.process (d);

        const StereoFrame shaped = padeTanhPair ({ shaperInput (d.left, bias.left), shaperInput (d.right, bias.right) });
        const double yl = outputScale * shaped.left;
        const double yr = outputScale * shaped.right;
        // The bias follows the scaled output, so a lasting offset in the shaped signal pulls the
        // bias toward it.
        bias.left = bias.left + yl * biasCoefficient;
        bias.right = bias.right + yr * biasCoefficient;
        // Dividing by the same drive takes the input gain back out, so only the shaping changes
        // the level.
        frame.left = yl / ql;
        frame.right = yr / qr;
    }

    deEmphasis.processBlock (audio);
}

void MonoSaturator::prepare (double coreRate) noexcept
{
    // Same design as the stereo prepare; here the level stage takes the follower coefficients
    // through setCoefficients.
    const Shelves shelves = designShelves (coreRate);
    preEmphasis.setCoefficients (shelves.pre);
    deEmphasis.setCoefficients (shelves.de);
    biasCoefficient = twoPi * 5.0 / coreRate;
    level.setCoefficients (onePoleFromTime (0.3, coreRate));
}

void MonoSaturator::reset() noexcept
{
    bias = 0.0;
    preEmphasis.reset();
    deEmphasis.reset();
    level.reset();
}

void MonoSaturator::process (MonoBlock& audio, const MonoBlock& gains, bool dynamic) noexcept
{
    preEmphasis.processBlock (audio);

    for (int i = 0; i < audio.count; ++i)
    {
        const double q = driveFor (drive, gains.samples[i], dynamic);
        const double d = audio.samples[i] * q;
        // The level stage receives the value already scaled and rectified.
        level.processSample (std::abs (d * levelFactor()));

        const double y = outputScale * padeTanh (shaperInput (d, bias));
        bias = bias + y * biasCoefficient;
        audio.samples[i] = y / q;
    }

    deEmphasis.processBlock (audio);
}

} // namespace kavor
