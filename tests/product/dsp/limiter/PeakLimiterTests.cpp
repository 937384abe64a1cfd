#include "product/dsp/DspTestSupport.h"

#include "Decibels.h"
#include "limiter/PeakLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

// Reference values come from tools/limiter_reference/limiter_reference.py, a sample-by-sample
// model of the limiter written from its formulas.

namespace kavor
{
namespace
{

// The three ways the limiter runs: two channels apart, two linked, and the one-channel form.
enum class Layout { unlinked, linked, mono };

const char* layoutName (Layout layout)
{
    switch (layout)
    {
        case Layout::unlinked: return "stereo unlinked";
        case Layout::linked: return "stereo linked";
        default: return "mono";
    }
}

// Drives either limiter over a signal in blocks of up to 32 frames. For the mono limiter only
// the left signal is used and the right output mirrors the left.
class LimiterRunner
{
public:
    LimiterRunner (Layout l, double rate, double threshold) : layout (l)
    {
        stereo.prepare (rate);
        stereo.reset();
        stereo.setThreshold (threshold);
        stereo.setLinked (layout == Layout::linked);
        mono.prepare (rate);
        mono.reset();
        mono.setThreshold (threshold);
    }

    // left/right: frame index -> input; returns the output frames.
    std::vector<StereoFrame> run (int frames, const std::function<double (int)>& left,
                                  const std::function<double (int)>& right, int blockSize = 32)
    {
        std::vector<StereoFrame> out;
        out.reserve (static_cast<size_t> (frames));

        for (int start = 0; start < frames; start += blockSize)
        {
            const int n = std::min (blockSize, frames - start);

            if (layout == Layout::mono)
            {
                MonoBlock b {};
                b.count = n;

                for (int i = 0; i < n; ++i)
                    b.samples[i] = left (start + i);

                mono.process (b);

                for (int i = 0; i < n; ++i)
                    out.push_back ({ b.samples[i], b.samples[i] });
            }
            else
            {
                StereoBlock b {};
                b.count = n;

                for (int i = 0; i < n; ++i)
                    b.frames[i] = { left (start + i), right (start + i) };

                stereo.process (b);

                for (int i = 0; i < n; ++i)
                    out.push_back (b.frames[i]);
            }
        }

        return out;
    }

    double meterLevel() const { return layout == Layout::mono ? mono.getMeterLevel() : stereo.getMeterLevel(); }
    double meterGain() const { return layout == Layout::mono ? mono.getMeterGain() : stereo.getMeterGain(); }

    const Layout layout;

private:
    PeakLimiter stereo;
    MonoPeakLimiter mono;
};

const Layout allLayouts[] = { Layout::unlinked, Layout::linked, Layout::mono };

double square (int i, double rate, double hz)
{
    return std::fmod (i * hz / rate, 1.0) < 0.5 ? 1.0 : -1.0;
}

// The knee bends a level slightly past the threshold before it lands on it: at most this much,
// at a level of 1.0856 of the threshold. The 1/1.006 the dispatch divides the setting by covers it.
constexpr double kneePeak = 1.0007744270453909;

// Highest |sample| of both channels.
double peakOf (const std::vector<StereoFrame>& frames)
{
    double peak = 0.0;

    for (const auto& f : frames)
        peak = std::max ({ peak, std::abs (f.left), std::abs (f.right) });

    return peak;
}

// The threshold the dispatch writes is the setting divided by 1.006, so the output stays below
// the setting, and a 0 dB setting keeps full-scale square waves below full scale.
TEST (PeakLimiter, FullScaleSquareWavesStayUnderTheSetting)
{
    struct Case { double rate; double hz; double settingDb; };
    const Case cases[] = {
        { 44100.0, 50.0, 0.0 }, { 44100.0, 1000.0, 0.0 }, { 48000.0, 9000.0, 0.0 }, { 96000.0, 440.0, -1.0 },
        { 48000.0, 100.0, -6.0 }, { 44100.0, 3000.0, -20.0 }, { 22050.0, 5000.0, -0.5 },
    };

    for (const auto layout : allLayouts)
    {
        for (const auto& c : cases)
        {
            const double setting = decibelsToGain (c.settingDb);
            const double threshold = setting / 1.006;
            LimiterRunner runner (layout, c.rate, threshold);
            const int frames = static_cast<int> (c.rate); // one second
            const auto out = runner.run (frames,
                                         [&] (int i) { return square (i, c.rate, c.hz); },
                                         [&] (int i) { return -square (i, c.rate, c.hz * 1.5); });
            const double peak = peakOf (out);

            const std::string name = std::string (layoutName (layout)) + " at " + std::to_string (c.rate) + " Hz, "
                                     + std::to_string (c.hz) + " Hz square, setting " + std::to_string (c.settingDb) + " dB";
            EXPECT_LE (peak, threshold * kneePeak * (1.0 + 1e-12)) << name;
            EXPECT_LT (peak, setting) << name << ": below the setting";

            // Settled: |x| is constant, so every stage holds the instantaneous gain and the output
            // level is the settled gain of level 1.006 (the Bessel sections' DC gain is exact to
            // about 1e-9 at these low corner frequencies).
            if (c.settingDb == 0.0)
            {
                EXPECT_NEAR (std::abs (out.back().left), 1.006 * threshold * 0.96650639221212598, 1e-8) << name;
            }
        }
    }
}

// Bursts that start at full scale from silence, repeatedly: the first sample of each burst is
// caught by the instantaneous ceiling alone, before any stage has reacted.
TEST (PeakLimiter, BurstsStayUnderTheSetting)
{
    struct Case { double rate; int burstFrames; int gapFrames; double settingDb; double level; };
    const Case cases[] = {
        { 44100.0, 441, 4410, 0.0, 1.0 }, { 48000.0, 1, 480, 0.0, 1.0 }, { 48000.0, 17, 33, -3.0, 1.0 },
        { 96000.0, 9600, 960, 0.0, 1.0 }, { 44100.0, 100, 1000, -12.0, 4.0 },
    };

    for (const auto layout : allLayouts)
    {
        for (const auto& c : cases)
        {
            const double threshold = decibelsToGain (c.settingDb) / 1.006;
            LimiterRunner runner (layout, c.rate, threshold);
            const int period = c.burstFrames + c.gapFrames;
            auto burst = [&] (int i)
            {
                const int phase = i % period;
                return phase < c.burstFrames ? c.level * square (phase, c.rate, 1234.0) : 0.0;
            };

            const std::string name = std::string (layoutName (layout)) + ", burst " + std::to_string (c.burstFrames)
                                     + " gap " + std::to_string (c.gapFrames) + " level " + std::to_string (c.level);

            // Odd block sizes so bursts begin anywhere inside a block.
            for (const int blockSize : { 32, 7 })
            {
                const auto out = runner.run (static_cast<int> (c.rate) / 2, burst, [&] (int i) { return 0.5 * burst (i + 3); },
                                             blockSize);
                const double peak = peakOf (out);

                EXPECT_LE (peak, threshold * kneePeak * (1.0 + 1e-12)) << name << ", blocks of " << blockSize;
                EXPECT_LT (peak, threshold * 1.006) << name << ", blocks of " << blockSize;

                // The first burst sample meets fully released stages (the first run starts from
                // reset), so only the ceiling acts: the output is the threshold exactly.
                if (blockSize == 32 && c.level * 1.006 / decibelsToGain (c.settingDb) > 1.1586048583548)
                {
                    EXPECT_NEAR (std::abs (out[0].left), threshold, threshold * 1e-14) << name;
                }
            }
        }
    }
}

// Constant levels settle where every stage holds the instantaneous gain: unity below the knee,
// the polynomial bend inside it, ceiling over level above it, joined by the soft minimum.
TEST (PeakLimiter, SteadyLevelsSettleOnTheCurve)
{
    struct Case { double level; double instantGain; double settledGain; };
    const Case cases[] = {
        { 0.5, 1, 1 },
        { 0.9, 0.99980047472990996, 0.99967632687494035 },
        { 1.0, 0.98193139843022204, 0.97100551017322378 },
        { 1.1, 0.9096485638199423, 0.86112177250520716 },
        { 1.2, 0.83333333333333337, 0.75481751836835387 },
        { 2.0, 0.5, 0.43447887194683865 },
        { 10.0, 0.10000000000000001, 0.086895774389367755 },
    };
    const double threshold = 0.7;

    for (const auto layout : allLayouts)
    {
        for (const auto& c : cases)
        {
            LimiterRunner runner (layout, 48000.0, threshold);
            const double x = c.level * threshold;
            const auto out = runner.run (3 * 48000, [&] (int) { return x; }, [&] (int) { return -x; });
            const std::string name = std::string (layoutName (layout)) + ", level " + std::to_string (c.level);

            EXPECT_NEAR (out.front().left / x, c.instantGain, 1e-12) << name << ": first frame, stages not yet moved";
            EXPECT_NEAR (out.back().left / x, c.settledGain, 1e-8) << name << ": settled";
            EXPECT_NEAR (std::abs (out.back().right / x), c.settledGain, 1e-8) << name << ": settled, right";
            EXPECT_LE (std::abs (out.front().left), threshold * kneePeak * (1.0 + 1e-12)) << name;

            if (c.level < 0.8413951416451951)
            {
                for (const auto& f : out)
                    ASSERT_EQ (f.left, x) << name << ": below the knee nothing changes";
            }
        }
    }
}

// A single sample of 2.0 over a quiet probe: the instantaneous gain halves it, the stages drop
// after their smoothing and release at 2, 8 and 20 Hz; the meters hold level and reduction.
TEST (PeakLimiter, SpikeAndReleaseFollowTheReferenceModel)
{
    struct Point { int frame; double left; double right; };
    struct Case
    {
        Layout layout;
        Point points[8];
        double meterLevel;
        double meterGain;
    };
    const Case cases[] = {
        { Layout::unlinked,
          { { 0, 0.5, 1 }, { 1, 0.99965087468941305, 1 }, { 10, 0.98774208072380887, 1 },
            { 100, 0.9810954160882035, 1 }, { 1000, 0.99636287645821686, 1 }, { 4800, 0.99952558979112938, 1 },
            { 24000, 0.99999689965056704, 1 }, { 47999, 0.99999999420875063, 1 } },
          0.011086198373079142, 0.99961364059936653 },
        { Layout::linked,
          { { 0, 0.5, 0.99996979881739212 }, { 1, 0.99982543727239126, 0.99982543727239126 },
            { 10, 0.99387084992696417, 0.99387084992696417 }, { 100, 0.99054106553577814, 0.99054106553577814 },
            { 1000, 0.99818073450686828, 0.99818073450686828 }, { 4800, 0.99976279149124858, 0.99976279149124858 },
            { 24000, 0.99999844982528341, 0.99999844982528341 }, { 47999, 0.99999999710437526, 0.99999999710437526 } },
          0.011086198373079142, 0.99961343413261583 },
        { Layout::mono,
          { { 0, 0.5, 0.5 }, { 1, 0.99965087468941305, 0.99965087468941305 }, { 10, 0.98774208072380887, 0.98774208072380887 },
            { 100, 0.9810954160882035, 0.9810954160882035 }, { 1000, 0.99636287645821686, 0.99636287645821686 },
            { 4800, 0.99952558979112938, 0.99952558979112938 }, { 24000, 0.99999689965056704, 0.99999689965056704 },
            { 47999, 0.99999999420875063, 0.99999999420875063 } },
          0.012508195747915223, 0.99922728119873194 },
    };

    for (const auto& c : cases)
    {
        LimiterRunner runner (c.layout, 48000.0, 1.0);
        auto left = [] (int i) { return i == 0 ? 2.0 : 0.01; };
        const auto out = runner.run (48000, left, [] (int) { return 0.01; });

        for (const auto& p : c.points)
        {
            const auto& f = out[static_cast<size_t> (p.frame)];
            const std::string name = std::string (layoutName (c.layout)) + ", frame " + std::to_string (p.frame);
            EXPECT_NEAR (f.left / left (p.frame), p.left, 1e-11) << name;

            if (c.layout != Layout::mono)
            {
                EXPECT_NEAR (f.right / 0.01, p.right, 1e-11) << name;
            }
        }

        EXPECT_NEAR (runner.meterLevel(), c.meterLevel, 1e-11) << layoutName (c.layout);
        EXPECT_NEAR (runner.meterGain(), c.meterGain, 1e-11) << layoutName (c.layout);
    }
}

// Long after a peak the slowest stage alone holds the reduction, so the gain in dB decays by the
// 2 Hz release pole, a1 = (K - 1)/(K + 1) with K = 1/tan(π·2/rate), every frame.
TEST (PeakLimiter, SlowestReleaseDecaysAtTwoHertz)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const auto layout : allLayouts)
        {
            LimiterRunner runner (layout, rate, 1.0);
            const int burst = static_cast<int> (rate * 0.05);
            const auto out = runner.run (static_cast<int> (rate * 0.8),
                                         [&] (int i) { return i < burst ? 3.0 * square (i, rate, 200.0) : 0.01; },
                                         [&] (int i) { return i < burst ? 3.0 : 0.01; });
            const double k = 1.0 / std::tan (3.14159265358979323846 * 2.0 / rate);
            const double pole = (k - 1.0) / (k + 1.0);
            const std::string name = std::string (layoutName (layout)) + " at " + std::to_string (rate);

            for (const int at : { static_cast<int> (rate * 0.6), static_cast<int> (rate * 0.75) })
            {
                const double before = 20.0 * std::log10 (out[static_cast<size_t> (at)].left / 0.01);
                const double after = 20.0 * std::log10 (out[static_cast<size_t> (at + 1)].left / 0.01);
                EXPECT_LT (before, 0.0) << name << ": still releasing";
                EXPECT_NEAR (after / before, pole, 1e-7) << name << " at frame " << at;
            }
        }
    }
}

// The linked stages settle on the mean of both channels' gains: the quiet channel, whose own
// instantaneous gain stays 1, is pulled down with the loud one.
TEST (PeakLimiter, LinkedStagesShareTheMeanGain)
{
    LimiterRunner linked (Layout::linked, 44100.0, 0.5);
    const auto out = linked.run (3 * 44100, [] (int) { return 0.75; }, [] (int) { return 0.075; });
    EXPECT_NEAR (out.back().left / 0.75, 0.66389816007664604, 1e-8);
    EXPECT_NEAR (out.back().right / 0.075, 0.77389030817345972, 1e-8);

    LimiterRunner apart (Layout::unlinked, 44100.0, 0.5);
    const auto alone = apart.run (3 * 44100, [] (int) { return 0.75; }, [] (int) { return 0.075; });
    for (const auto& f : alone)
        ASSERT_EQ (f.right, 0.075) << "unlinked, the quiet channel is untouched";
}

// Silence passes as silence; the meters read no level and no reduction, and a reset brings them
// back there after limiting.
TEST (PeakLimiter, SilenceAndResetLeaveNoReduction)
{
    for (const auto layout : allLayouts)
    {
        LimiterRunner runner (layout, 48000.0, 0.3);
        const auto out = runner.run (4800, [] (int) { return 0.0; }, [] (int) { return 0.0; });

        for (const auto& f : out)
            ASSERT_TRUE (f.left == 0.0 && f.right == 0.0) << layoutName (layout);

        EXPECT_EQ (runner.meterLevel(), 0.0) << layoutName (layout);
        EXPECT_NEAR (gainToDecibels (runner.meterGain()), 0.0, 1e-9) << layoutName (layout);
    }

    PeakLimiter limiter;
    limiter.prepare (48000.0);
    limiter.reset();
    limiter.setThreshold (0.5);
    StereoBlock loud = test::constantStereoBlock ({ 1.0, -1.0 });
    limiter.process (loud);
    EXPECT_LT (limiter.getMeterGain(), 0.9);
    EXPECT_GT (limiter.getMeterLevel(), 0.5);

    limiter.reset();
    StereoBlock quiet = test::constantStereoBlock ({ 0.25, -0.25 });
    limiter.process (quiet);

    for (int i = 0; i < 32; ++i)
        ASSERT_EQ (quiet.frames[i].left, 0.25) << "after reset no stage holds reduction, frame " << i;

    EXPECT_NEAR (gainToDecibels (limiter.getMeterGain()), 0.0, 1e-9);
}

// The limiter's shortcuts around unity give exactly what the library calls give, on both sides
// of where they stop applying.
TEST (Decibels, NearUnityFormsMatchTheLibraryExactly)
{
    const double decibels[] = { 0.0, -0.0, 0x1p-80, -0x1p-80, 4.9e-324, -4.9e-324, 0x1.fffffffffffffp-55,
                                -0x1.fffffffffffffp-55, 0x1p-54, -0x1p-54, 0x1p-53, -0x1p-53, 0x1p-52, -0x1p-52,
                                1e-15, -1e-15, -0.5, -6.0, 3.0, -120.0 };

    for (const double d : decibels)
        EXPECT_EQ (decibelsToGainNearUnity (d), decibelsToGain (d)) << "decibels " << d;

    const double gains[] = { 1.0, std::nextafter (1.0, 0.0), std::nextafter (1.0, 2.0), 0.5, 1e-6, 2.0 };

    for (const double g : gains)
        EXPECT_EQ (gainToDecibelsNearUnity (g), gainToDecibels (g)) << "gain " << g;

    EXPECT_TRUE (std::isnan (decibelsToGainNearUnity (std::nan (""))));
    EXPECT_TRUE (std::isnan (gainToDecibelsNearUnity (std::nan (""))));
}

} // namespace
} // namespace kavor
