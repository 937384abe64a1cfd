/*
 * Runs the saturator sample by sample. The chain is pre-emphasis, multiplication by the drive
 * (raised in dynamic mode as the compressor's gain falls), a level follower on the rectified
 * driven signal, a tanh-like curve of the driven signal's difference from a slowly tracking bias,
 * division by the drive, then de-emphasis. prepare sets the shelves, bias rate and follower for
 * the core rate before process runs. The stereo form does every step per frame with both channels
 * together, while the mono form runs the shelves over the whole block.
 */
#include "Saturator.h"

#include "Decibels.h"
#include "DoublePair.h"
#include "DspFunctions.h"
#include "filters/FilterDesign.h"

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
        // Worked out once, on the first call: 10^(18/20) ≈ 7.943 times π/2 gives about 12.477.
        static const double factor = decibelsToGain (18.0) * halfPi;
        return factor;
    }

    double shaperInput (double d, double e) noexcept
    {
        // Zero whenever d equals the bias e, where the curve is centred. With e = 0 and d = 0.1 it
        // gives 0.146790 + 2.351630 ≈ 2.49842.
        return squareWeight * (d * d - e * e) + linearWeight * (d - e);
    }

    struct Shelves
    {
        FirstOrderCoefficients pre;
        FirstOrderCoefficients de;
    };

    Shelves designShelves (double coreRate) noexcept
    {
        // u is about 0.4217 and w is its reciprocal, so the two shelves share one form with the
        // gain parameter swapped for its inverse. Both turn at 85 Hz, normalised to the core rate.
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

template <typename Frame>
void BasicSaturator<Frame>::prepare (double coreRate) noexcept
{
    const Shelves shelves = designShelves (coreRate);
    preEmphasis.setCoefficients (shelves.pre);
    deEmphasis.setCoefficients (shelves.de);
    // Tracks at 5 Hz as a one-pole step of 2π·5 / rate, about 0.000654 at 48 kHz.
    biasCoefficient = twoPi * 5.0 / coreRate;
    level.setCoefficients (onePoleFromTime (0.3, coreRate));
}

template <typename Frame>
void BasicSaturator<Frame>::reset() noexcept
{
    // The drive and all coefficients stay.
    bias = Frame {};
    preEmphasis.reset();
    deEmphasis.reset();
    level.reset();
}

template <>
void BasicSaturator<StereoFrame>::process (StereoBlock& audio, const StereoBlock& gains, bool dynamic) noexcept
{
    // Pre-emphasis, shaper with its level follower and bias, and de-emphasis per frame in one
    // pass, left and right together and every state in registers; the same operations as running
    // each over the block in turn.
    const auto both = [] (double v) { return DoublePair::both (v); };
    // Coefficients go into both lanes. The states are loaded here and stored back after the loop,
    // so the next block continues every recursion.
    const DoublePair pb0 = both (preEmphasis.b0), pb1 = both (preEmphasis.b1), pa1 = both (preEmphasis.a1);
    const DoublePair db0 = both (deEmphasis.b0), db1 = both (deEmphasis.b1), da1 = both (deEmphasis.a1);
    const DoublePair lb0 = both (level.b0), lb1 = both (level.b1), la1 = both (level.a1);
    DoublePair px1 = DoublePair::load (preEmphasis.x1), py1 = DoublePair::load (preEmphasis.y1);
    DoublePair dx1 = DoublePair::load (deEmphasis.x1), dy1 = DoublePair::load (deEmphasis.y1);
    DoublePair lx1 = DoublePair::load (level.x1), ly1 = DoublePair::load (level.y1);
    DoublePair e = DoublePair::load (bias);
    const DoublePair factor = both (levelFactor());
    const DoublePair square = both (squareWeight), linear = both (linearWeight), scale = both (outputScale);
    const DoublePair biasStep = both (biasCoefficient);

    for (int i = 0; i < audio.count; ++i)
    {
        const DoublePair x = DoublePair::load (audio.frames[i]);
        py1 = pb0 * x + pb1 * px1 + pa1 * py1;
        px1 = x;

        const DoublePair q = DoublePair::of (driveFor (drive, gains.frames[i].left, dynamic),
                                             driveFor (drive, gains.frames[i].right, dynamic));
        const DoublePair d = py1 * q;

        const DoublePair v = abs (d * factor);
        ly1 = lb0 * v + lb1 * lx1 + la1 * ly1;
        lx1 = v;

        // Uses the previous frame's bias; the bias moves only once this frame's output exists.
        const DoublePair shaped = padeTanhPair (square * (d * d - e * e) + linear * (d - e));
        const DoublePair y = scale * shaped;
        e = e + y * biasStep;

        const DoublePair w = y / q;
        dy1 = db0 * w + db1 * dx1 + da1 * dy1;
        dx1 = w;
        dy1.store (audio.frames[i]);
    }

    px1.store (preEmphasis.x1);
    py1.store (preEmphasis.y1);
    dx1.store (deEmphasis.x1);
    dy1.store (deEmphasis.y1);
    lx1.store (level.x1);
    ly1.store (level.y1);
    e.store (bias);
}

template <>
void BasicSaturator<double>::process (MonoBlock& audio, const MonoBlock& gains, bool dynamic) noexcept
{
    // Each stage reads only its own input sequence, so shelving the whole block before and after
    // the loop gives the same samples as the per-frame order.
    preEmphasis.processBlock (audio);

    for (int i = 0; i < audio.count; ++i)
    {
        const double q = driveFor (drive, gains.samples[i], dynamic);
        const double d = audio.samples[i] * q;
        // Only the meter reads the follower; the audio never does.
        level.processSample (std::abs (d * levelFactor()));

        const double y = outputScale * padeTanh (shaperInput (d, bias));
        bias = bias + y * biasCoefficient;
        audio.samples[i] = y / q;
    }

    deEmphasis.processBlock (audio);
}

template class BasicSaturator<double>;
template class BasicSaturator<StereoFrame>;

} // namespace kavor
