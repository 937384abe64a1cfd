// Whole interpolation/decimation chains as the engines run them for each quality and rate band:
// the stage choice, and the delay each chain puts on the signal.

#include "oversampling/HalfbandCascade.h"
#include "oversampling/HalfbandDecimator.h"
#include "oversampling/HalfbandFir.h"
#include "oversampling/OversamplingChoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace kavor
{
namespace
{

// Maps a 2x tap set to its kernel length; any value other than taps345 or taps51 gives 23, so
// taps23 falls into the last branch.
int longTaps (TwoTimesSet s) { return s == TwoTimesSet::taps345 ? 345 : (s == TwoTimesSet::taps51 ? 51 : 23); }

// Up and straight back down, as an engine does around a core that changes nothing; blocks of
// at most 32 base-rate frames.
class Chain
{
public:
    // Builds only the stages the choice needs. A live choice returns before creating any, factor 1
    // creates none, and factor 8 creates both the 2x pair and the 4x pair. block() dereferences
    // only the pointers that its branch created here.
    explicit Chain (const OversamplingChoice& c) : choice (c)
    {
        if (choice.live)
            return;

        if (choice.factor == 2 || choice.factor == 8)
        {
            up2 = std::make_unique<HalfbandFir> (longTaps (choice.twoTimes), 2.0);
            down2 = std::make_unique<HalfbandDecimator> (longTaps (choice.twoTimes));
        }

        if (choice.factor == 4 || choice.factor == 8)
        {
            // FourTimesSet::taps345And51 makes the first 4x stage 345 taps and the second 51. Any
            // other set gives 51 then 23, and the decimating cascade takes the same two lengths in
            // the same order.
            const bool wide = choice.fourTimes == FourTimesSet::taps345And51;
            up4a = std::make_unique<HalfbandFir> (wide ? 345 : 51, 2.0);
            up4b = std::make_unique<HalfbandFir> (wide ? 51 : 23, 2.0);
            down4 = std::make_unique<HalfbandCascade> (wide ? 345 : 51, wide ? 51 : 23);
        }
    }

    // Splits the input into 32-frame blocks with a shorter final one; for example, 2000 frames run
    // as 62 blocks of 32 and one of 16. Stage state carries across blocks, so a block edge must
    // not show in the output.
    std::vector<double> run (const std::vector<double>& x)
    {
        std::vector<double> y (x.size());

        for (size_t done = 0; done < x.size(); done += 32)
        {
            const int n = static_cast<int> (std::min<size_t> (32, x.size() - done));
            block (x.data() + done, y.data() + done, n);
        }

        return y;
    }

private:
    void block (const double* in, double* out, int n)
    {
        // Sized for the widest intermediate signal: at factor 8 with n = 32, the last interpolator
        // writes 8·32 = 256 frames into a.
        double a[256], b[256];

        // Live and factor 1 leave the signal untouched, which the impulse test checks as exact
        // equality with the input.
        if (choice.live || choice.factor == 1)
        {
            std::copy (in, in + n, out);
        }
        else if (choice.factor == 2)
        {
            up2->interpolate (in, a, n);
            down2->decimate (a, out, n);
        }
        else if (choice.factor == 4)
        {
            // On the 4x path, n base frames become 2n after the first stage and 4n after the
            // second, and the cascade brings 4n back to n.
            up4a->interpolate (in, a, n);
            up4b->interpolate (a, b, 2 * n);
            down4->decimate (b, out, n);
        }
        else
        {
            up2->interpolate (in, a, n);
            up4a->interpolate (a, b, 2 * n);
            up4b->interpolate (b, a, 4 * n);
            // The cascade output is written one slot late so that b[0] can take the last 2x-rate
            // frame of the previous block. The 2x decimator therefore sees a continuous stream
            // delayed by one 2x-rate frame, and the table's 187-sample latency for this chain
            // includes that frame.
            down4->decimate (a, b + 1, 2 * n);
            b[0] = held;             // one 2x-rate frame held between the cascade and the 2x stage
            held = b[2 * n];
            down2->decimate (b, out, n);
        }
    }

    OversamplingChoice choice;
    std::unique_ptr<HalfbandFir> up2, up4a, up4b;
    std::unique_ptr<HalfbandDecimator> down2;
    std::unique_ptr<HalfbandCascade> down4;
    // Starts at zero, so in the first block the 2x decimator sees a silent frame before the
    // cascade's first output.
    double held = 0.0;
};

// Describes one quality and rate band: the factor chooseOversampling must return and the chain's
// expected delay in base-rate samples.
struct BandCase
{
    const char* name;
    int quality;
    double sampleRate;
    int factor;
    int latency; // base-rate samples
};

// Quality 0 is live and always expects zero latency, and quality 7 is expected to match quality 3.
// The rates straddle band edges; for example, at quality 2, 48000 Hz gives factor 4 and 48001 Hz
// gives factor 2.
const BandCase bandCases[] = {
    { "Live44k", 0, 44100.0, 4, 0 },
    { "Live96k", 0, 96000.0, 2, 0 },
    { "Live192k", 0, 192000.0, 1, 0 },
    { "Eco44k", 1, 44100.0, 2, 171 },
    { "Eco48k", 1, 48000.0, 2, 171 },
    { "Eco96k", 1, 96000.0, 1, 0 },
    { "Eco192k", 1, 192000.0, 1, 0 },
    { "Precise44k", 2, 44100.0, 4, 184 },
    { "Precise48k", 2, 48000.0, 4, 184 },
    { "Precise48001", 2, 48001.0, 2, 25 },
    { "Precise96k", 2, 96000.0, 2, 25 },
    { "Precise192k", 2, 192000.0, 1, 0 },
    { "Insane44k", 3, 44100.0, 8, 187 },
    { "Insane88k", 3, 88200.0, 4, 31 },
    { "Insane96k", 3, 96000.0, 4, 31 },
    { "Insane176k", 3, 176400.0, 2, 11 },
    { "Insane192k", 3, 192000.0, 2, 11 },
    { "Quality7ActsAsInsane", 7, 44100.0, 8, 187 },
};

class OversamplingBand : public ::testing::TestWithParam<BandCase>
{
};

TEST_P (OversamplingBand, ChoosesTheFactor)
{
    const auto c = GetParam();
    EXPECT_EQ (chooseOversampling (c.quality, c.sampleRate).factor, c.factor) << c.name;
}

// A linear-phase chain delays by exactly L samples when its impulse response peaks at L and is
// symmetric about it; its taps then also sum to its gain at 0 Hz, which must be 1.
TEST_P (OversamplingBand, ImpulseComesOutDelayedByTheLatency)
{
    const auto c = GetParam();
    // 37 = 32 + 5, so the impulse lands inside the second block rather than on its first frame.
    const int at = 37; // not on a block edge
    std::vector<double> x (1024, 0.0);
    x[at] = 1.0;

    // The chain is built from the real choice, so a wrong stage set shows up as a wrong delay, sum
    // or symmetry.
    Chain chain (chooseOversampling (c.quality, c.sampleRate));
    const auto y = chain.run (x);

    // Compares magnitudes, so a negative main lobe would still be found. Its index minus the
    // impulse position is the measured delay.
    const auto peak = std::max_element (y.begin(), y.end(), [] (double a, double b) { return std::abs (a) < std::abs (b); });
    EXPECT_EQ (peak - y.begin(), at + c.latency) << c.name;

    double sum = 0.0;

    for (double v : y)
        sum += v;

    // The sum over all outputs is the chain's gain at 0 Hz.
    EXPECT_NEAR (sum, 1.0, 1e-4) << c.name;

    // Checks symmetry out to k = at + latency, so the lower index reaches sample 0. The upper
    // index then reaches at most 37 + 2·187 = 411, which is inside the 1024 samples.
    for (int k = 1; k <= at + c.latency; ++k)
        ASSERT_NEAR (y[static_cast<size_t> (at + c.latency + k)], y[static_cast<size_t> (at + c.latency - k)], 1e-14)
            << c.name << ", distance " << k;

    // Without stages, the output must equal the input bit for bit rather than within a tolerance.
    if (c.factor == 1 || c.quality == 0)
        EXPECT_EQ (y, x) << c.name << ": no stage, no delay";
}

// A 1 kHz sine comes out as the same sine, shifted by exactly the latency. The 23-tap kernel's
// gain at 1 kHz is a few parts in a million below 1; one sample of shift would be 0.03 or more.
TEST_P (OversamplingBand, SineComesOutShiftedByTheLatency)
{
    const auto c = GetParam();
    // Angular step per sample for 1 kHz at this band's rate.
    const double w = 2.0 * 3.14159265358979323846 * 1000.0 / c.sampleRate;
    std::vector<double> x (2000);

    for (size_t i = 0; i < x.size(); ++i)
        x[i] = std::sin (w * static_cast<double> (i));

    Chain chain (chooseOversampling (c.quality, c.sampleRate));
    const auto y = chain.run (x);

    // Comparison starts at sample 600, more than three times the largest latency in the table
    // (187). By then every chain's symmetric response, about twice its latency long, lies fully
    // inside the signal.
    for (size_t i = 600; i < y.size(); ++i)
        ASSERT_NEAR (y[i], std::sin (w * (static_cast<double> (i) - c.latency)), 1e-5) << c.name << ", sample " << i;
}

// Names each instance after its case, so a failing case reads as, for example,
// QualityAndRate/OversamplingBand.ChoosesTheFactor/Eco48k.
INSTANTIATE_TEST_SUITE_P (QualityAndRate, OversamplingBand, ::testing::ValuesIn (bandCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// Pins the 2x and 4x tap sets each band selects. For example, quality 2 moves from the 345+51 4x
// pair at 48 kHz to the single 51-tap 2x stage at 48001 Hz.
TEST (OversamplingChoice, SelectsTheStageSetsOfEachBand)
{
    const auto eco = chooseOversampling (1, 44100.0);
    EXPECT_TRUE (eco.usesTwoTimes);
    EXPECT_FALSE (eco.usesFourTimes);
    EXPECT_EQ (eco.twoTimes, TwoTimesSet::taps345);

    const auto precise = chooseOversampling (2, 48000.0);
    EXPECT_FALSE (precise.usesTwoTimes);
    EXPECT_TRUE (precise.usesFourTimes);
    EXPECT_EQ (precise.fourTimes, FourTimesSet::taps345And51);

    const auto precise96 = chooseOversampling (2, 48001.0);
    EXPECT_TRUE (precise96.usesTwoTimes);
    EXPECT_EQ (precise96.twoTimes, TwoTimesSet::taps51);

    const auto insane = chooseOversampling (3, 48000.0);
    EXPECT_TRUE (insane.usesTwoTimes && insane.usesFourTimes);
    EXPECT_EQ (insane.twoTimes, TwoTimesSet::taps345);
    EXPECT_EQ (insane.fourTimes, FourTimesSet::taps51And23);

    const auto insane192 = chooseOversampling (3, 192000.0);
    EXPECT_EQ (insane192.twoTimes, TwoTimesSet::taps23);
    EXPECT_FALSE (insane192.usesFourTimes);

    const auto eco96 = chooseOversampling (1, 96000.0);
    EXPECT_FALSE (eco96.usesTwoTimes || eco96.usesFourTimes);
}

TEST (OversamplingChoice, LiveUsesNoHalfbandStageAndSetsTheEdge)
{
    struct LiveCase { double rate; int factor; double edge; };
    // Rates sit on both sides of the 50 kHz and 100 kHz boundaries. Below 50 kHz, live runs at
    // factor 4 with a 20 kHz edge. From 50 kHz it runs at factor 2 with 30 kHz, and from 100 kHz
    // at factor 1, keeping the 30 kHz edge.
    const LiveCase cases[] = { { 44100.0, 4, 20000.0 }, { 49999.0, 4, 20000.0 }, { 50000.0, 2, 30000.0 },
                               { 99999.0, 2, 30000.0 }, { 100000.0, 1, 30000.0 } };

    for (const auto& c : cases)
    {
        const auto live = chooseOversampling (0, c.rate);
        EXPECT_TRUE (live.live) << c.rate;
        EXPECT_FALSE (live.usesTwoTimes || live.usesFourTimes) << c.rate;
        EXPECT_EQ (live.factor, c.factor) << c.rate;
        // Compares doubles exactly, so the edge must be returned as exactly these values.
        EXPECT_EQ (live.liveEdgeHz, c.edge) << c.rate;
    }
}

} // namespace
} // namespace kavor
