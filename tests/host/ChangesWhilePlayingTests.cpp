// Changes a host makes while the transport plays, driven through the built plug-ins by hosts
// written without JUCE: a program changed while playing must not jump in level more than loading
// that program's state at the same moment; Feedback or Dual Stage switched while playing must
// not dip or jump by more than 3 dB; the stereo mode, Quality, LoFi and the sidechain filter
// switched by automation must be no rougher than the same switch by a state load; a resume on
// one thread beside loads and program changes on others must leave the engine as the values say
// and never put out NaN; no mix of the host's threads may wait for ever; a sample rate that is no
// rate must give silence, not NaN.

#include "PlainHostCases.h"
#include "PlainHostPlugins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
    using plainhostcases::runAndExit;

    constexpr double sampleRate = 48000.0;
    constexpr int factoryPrograms = 14;

    using plainhostcases::Format;
    using plainhostcases::Plugin;
    using plainhostcases::makePlugin;
    using plainhostcases::nameOf;

    // A steady stereo tone on the main input and silence on the sidechain, played block by block;
    // each block's level is kept.
    class TonePlayer
    {
    public:
        TonePlayer (Plugin& p, int block, double toneFrequency, double toneAmplitude = 0.5, double toneRate = sampleRate)
            : plugin (p), blockSize (block), frequency (toneFrequency), amplitude (toneAmplitude), rate (toneRate),
              tone ((size_t) block), silence ((size_t) block, 0.0f),
              output ((size_t) p.numOutputs(), std::vector<float> ((size_t) block))
        {
        }

        // From the start of the tone again.
        void rewind()   { position = 0; }

        // The level of each block played, in dB of the RMS over all output channels; a block
        // holding anything that is not a finite number counts in nonFinite.
        std::vector<double> play (int blocks)   { return measure (blocks, false, blockSize); }

        // The same, in dB of each block's largest magnitude on any output channel.
        std::vector<double> playPeaks (int blocks)   { return measure (blocks, true, blockSize); }

        // The RMS level of each window of `window` frames, whatever the block size, over the
        // blocks that hold the next `frames` frames; a window left unfilled at the end is dropped.
        std::vector<double> playWindows (int frames, int window)
        {
            return measure ((frames + blockSize - 1) / blockSize, false, window);
        }

        // The peak level of each output channel over each window of `window` frames, in dB (not
        // below -100), over the blocks that hold the next `frames` frames: one row per channel.
        std::vector<std::vector<double>> playChannelPeaks (int frames, int window)
        {
            std::vector<std::vector<double>> levels (output.size());
            std::vector<double> largest (output.size(), 0.0);
            int filled = 0;

            for (int b = 0; b < (frames + blockSize - 1) / blockSize; ++b)
            {
                playBlock();

                for (int i = 0; i < blockSize; ++i)
                {
                    for (size_t channel = 0; channel < output.size(); ++channel)
                        largest[channel] = std::max (largest[channel], (double) std::abs (output[channel][(size_t) i]));

                    if (++filled == window)
                    {
                        for (size_t channel = 0; channel < output.size(); ++channel)
                        {
                            levels[channel].push_back (std::max (-100.0, 20.0 * std::log10 (largest[channel] + 1.0e-30)));
                            largest[channel] = 0.0;
                        }

                        filled = 0;
                    }
                }
            }

            return levels;
        }

        int nonFinite = 0;
        int refused = 0;
        bool recording = false;        // keep every output sample in `recorded`, channel by channel
        std::vector<float> recorded;

    private:
        // The next block of the tone through the plug-in into `output`; a block holding anything
        // that is not a finite number counts in nonFinite.
        void playBlock()
        {
            // Made as it is played, so that it runs on however long a case plays, without a jump.
            for (int i = 0; i < blockSize; ++i)
                tone[(size_t) i] = (float) (amplitude * std::sin (2.0 * M_PI * frequency * (double) (position + i) / rate));

            position += blockSize;
            std::vector<const float*> in ((size_t) plugin.numInputs(), silence.data());
            in[0] = tone.data();

            if (plugin.numInputs() > 1)
                in[1] = tone.data();

            std::vector<float*> out;

            for (auto& channel : output)
                out.push_back (channel.data());

            if (! plugin.process (in, out, blockSize))
                ++refused;

            bool finite = true;

            for (const auto& channel : output)
                for (const float sample : channel)
                    finite = finite && std::isfinite (sample);

            if (! finite)
                ++nonFinite;

            if (recording)
                for (const auto& channel : output)
                    recorded.insert (recorded.end(), channel.begin(), channel.end());
        }

        // One level for every `span` frames played, counted across blocks.
        std::vector<double> measure (int blocks, bool peak, int span)
        {
            std::vector<double> levels;
            double sum = 0.0, largest = 0.0;
            int frames = 0;

            for (int b = 0; b < blocks; ++b)
            {
                playBlock();

                for (int i = 0; i < blockSize; ++i)
                {
                    for (const auto& channel : output)
                    {
                        const double sample = channel[(size_t) i];
                        sum += sample * sample;
                        largest = std::max (largest, std::abs (sample));
                    }

                    if (++frames == span)
                    {
                        const double power = peak ? largest * largest : sum / (double) (span * (int) output.size());
                        levels.push_back (10.0 * std::log10 (power + 1.0e-30));
                        sum = largest = 0.0;
                        frames = 0;
                    }
                }
            }

            return levels;
        }

        Plugin& plugin;
        const int blockSize;
        const double frequency, amplitude, rate;
        std::vector<float> tone, silence;
        std::vector<std::vector<float>> output;
        long position = 0;
    };

    //==============================================================================
    // A program switched while a tone plays, in an instance that has been playing (no prepare
    // before the switch, so whatever the engines kept from earlier programs is still there): how
    // far the block peaks of the next 80 ms rise above the louder of the two programs' steady
    // peaks, against loading the other program's state at the same moment, from the same
    // starting point. A state load makes slot 0 the current program and its values that slot's
    // live edit, so after the starting point program 0 holds program `from`'s values: the
    // switches to 0 change nothing by program.

    constexpr double switchToneFrequency = 997.0;
    constexpr double switchToneAmplitude = 0.251188643150958;   // -12 dBFS
    constexpr double playedBeforeSwitch = 1.5;                  // seconds
    constexpr double watchedAfterSwitch = 0.08;
    constexpr double allowedExtraOvershootDb = 0.5;

    struct SwitchCase
    {
        Format format;
        int block;
    };

    const SwitchCase switchCases[] = {
        { Format::vst2, 512 }, { Format::vst3, 512 }, { Format::vst2, 64 }, { Format::vst3, 64 },
    };

    std::string nameOf (const SwitchCase& c)   { return nameOf (c.format) + std::string ("Blocks") + std::to_string (c.block); }

    void PrintTo (const SwitchCase& c, std::ostream* os)   { *os << nameOf (c); }

    int blocksFor (double seconds, int block)   { return (int) std::ceil (seconds * sampleRate / block); }

    // Each factory program's state as the host would save it right after choosing it; what went
    // wrong, or nothing.
    std::string saveFactoryPrograms (Plugin& plugin, std::vector<std::vector<char>>& states)
    {
        states.clear();

        for (int program = 0; program < factoryPrograms; ++program)
        {
            if (! plugin.setProgram (program))
                return "program " + std::to_string (program) + " not selected";

            states.push_back (plugin.getState());

            if (states.back().empty())
                return "no state for program " + std::to_string (program);
        }

        return {};
    }

    // The starting point: the program's state loaded, the program selected, the tone played from
    // its start for a while. The last block's peak, in dB; a refused load or selection counts as
    // a refused block.
    double playProgram (Plugin& plugin, TonePlayer& player, const std::vector<char>& state, int program, int block)
    {
        if (! plugin.setState (state) || ! plugin.setProgram (program))
            ++player.refused;

        player.rewind();
        return player.playPeaks (blocksFor (playedBeforeSwitch, block)).back();
    }

    std::string switchEveryPairOfPrograms (const SwitchCase& c)
    {
        auto plugin = makePlugin (c.format);
        auto error = plugin->load();

        if (! error.empty())
            return error;

        if (! plugin->start (sampleRate, c.block))
            return "not started";

        TonePlayer player (*plugin, c.block, switchToneFrequency, switchToneAmplitude);

        std::vector<std::vector<char>> states;
        error = saveFactoryPrograms (*plugin, states);

        if (! error.empty())
            return error;

        std::vector<double> steady;

        for (int program = 0; program < factoryPrograms; ++program)
            steady.push_back (playProgram (*plugin, player, states[(size_t) program], program, c.block));

        // The largest block peak after the switch above the louder program's steady peak.
        const auto overshoot = [&] (int from, int to, auto&& change)
        {
            playProgram (*plugin, player, states[(size_t) from], from, c.block);
            change();
            const auto after = player.playPeaks (blocksFor (watchedAfterSwitch, c.block));
            return *std::max_element (after.begin(), after.end()) - std::max (steady[(size_t) from], steady[(size_t) to]);
        };

        std::ostringstream failures;
        int pairs = 0, worse = 0;
        double worstExtra = -std::numeric_limits<double>::infinity();

        for (int from = 0; from < factoryPrograms; ++from)
        {
            for (int to = 0; to < factoryPrograms; ++to)
            {
                if (from == to)
                    continue;

                player.nonFinite = player.refused = 0;
                const double switched = overshoot (from, to, [&] { player.refused += plugin->setProgram (to) ? 0 : 1; });
                const double loaded = overshoot (from, to, [&] { player.refused += plugin->setState (states[(size_t) to]) ? 0 : 1; });
                const double extra = switched - loaded;
                worstExtra = std::max (worstExtra, extra);
                ++pairs;

                if (player.nonFinite + player.refused > 0)
                    failures << from << " -> " << to << ": blocks not finite, or a block or a change refused\n";

                if (extra > allowedExtraOvershootDb)
                {
                    ++worse;
                    failures << from << " -> " << to << ": the program change rises " << switched
                             << " dB above the louder program, the state load " << loaded << " dB\n";
                }
            }
        }

        std::printf ("%s: %d program pairs, %d rise above a state load by more than %.1f dB; the largest extra %.2f dB\n",
                     nameOf (c).c_str(), pairs, worse, allowedExtraOvershootDb, worstExtra);
        plugin.reset();
        return failures.str();
    }

    class ProgramChangeWhilePlayingTest : public ::testing::TestWithParam<SwitchCase>
    {
    };

    TEST_P (ProgramChangeWhilePlayingTest, JumpsNoMoreThanLoadingTheSameState)
    {
        GTEST_FLAG_SET (death_test_style, "threadsafe");
        EXPECT_EXIT (runAndExit ([] { return switchEveryPairOfPrograms (GetParam()); }),
                     ::testing::ExitedWithCode (0), "")
            << nameOf (GetParam()) << ": crashed, or failed as the lines above say";
    }

    INSTANTIATE_TEST_SUITE_P (Deliverables, ProgramChangeWhilePlayingTest, ::testing::ValuesIn (switchCases),
                              [] (const ::testing::TestParamInfo<SwitchCase>& info) { return nameOf (info.param); });

    //==============================================================================
    // Feedback or Dual Stage switched by the host while a steady tone plays. Each switch starts
    // two fresh instances from the same state (a factory program as the host saved it, or that
    // program with the switch the other way), plays the tone through both for 2 s and then
    // switches one of them. Against its twin, the switched instance's level may go from the
    // twin's level to the level it settles at, but may neither step nor go beyond both by more
    // than 3 dB: the switch must be as smooth as loading a state that differs only in it.

    constexpr double playedBeforeToggle = 2.0;   // seconds
    constexpr double watchedAfterToggle = 0.6;
    constexpr double toggleLevelWindow = 0.005;   // about five periods of the tone
    constexpr double settledSpan = 0.05;          // the level it settles at: the mean over the watch's last 50 ms
    constexpr double allowedToggleDeviationDb = 3.0;
    const char* const toggledSwitches[] = { "Feedback", "DualStage" };

    struct ToggleCase
    {
        Format format;
        double rate;
        int block;
    };

    const ToggleCase toggleCases[] = {
        { Format::vst2, 48000.0, 512 }, { Format::vst2, 48000.0, 64 }, { Format::vst2, 96000.0, 512 },
        { Format::vst2, 96000.0, 64 },  { Format::vst3, 48000.0, 512 }, { Format::vst3, 48000.0, 64 },
        { Format::vst3, 96000.0, 512 }, { Format::vst3, 96000.0, 64 },
    };

    std::string nameOf (const ToggleCase& c)
    {
        return nameOf (c.format) + std::string ("Rate") + std::to_string ((int) c.rate) + "Blocks" + std::to_string (c.block);
    }

    void PrintTo (const ToggleCase& c, std::ostream* os)   { *os << nameOf (c); }

    // One switch against its twin.
    struct Toggle
    {
        bool switchedOn = false;
        std::vector<double> difference;   // the switched instance's window levels less the twin's, in dB
        std::vector<char> stateAfter;     // the switched instance's state: where the other direction starts
    };

    // How far the difference to the twin strays, in dB: below and above the band between the
    // twin (0) and the level it settles at, and from one window to the next (the first from 0).
    struct Deviation
    {
        double settled = 0.0, below = 0.0, above = 0.0, step = 0.0;

        double worst() const   { return std::max ({ below, above, step }); }
    };

    Deviation deviationOf (const std::vector<double>& difference, size_t settledWindows)
    {
        Deviation d;

        for (size_t w = difference.size() - settledWindows; w < difference.size(); ++w)
            d.settled += difference[w] / (double) settledWindows;

        for (size_t w = 0; w < difference.size(); ++w)
        {
            d.below = std::max (d.below, std::min (0.0, d.settled) - difference[w]);
            d.above = std::max (d.above, difference[w] - std::max (0.0, d.settled));
            d.step = std::max (d.step, std::abs (difference[w] - (w > 0 ? difference[w - 1] : 0.0)));
        }

        return d;
    }

    std::string toggleAgainstTwin (const ToggleCase& c, const std::vector<char>& state, const std::string& name,
                                   Toggle& toggle)
    {
        auto twin = makePlugin (c.format);
        auto switched = makePlugin (c.format);
        auto error = twin->load();

        if (error.empty())
            error = switched->load();

        if (! error.empty())
            return error;

        if (! twin->start (c.rate, c.block) || ! switched->start (c.rate, c.block)
            || ! twin->setState (state) || ! switched->setState (state))
            return "not started, or the state refused";

        const double before = switched->valueOf (name);

        if (before < 0.0)
            return name + " not found";

        toggle.switchedOn = before < 0.5;
        TonePlayer twinPlayer (*twin, c.block, switchToneFrequency, switchToneAmplitude, c.rate);
        TonePlayer switchedPlayer (*switched, c.block, switchToneFrequency, switchToneAmplitude, c.rate);

        // Whole blocks before the switch, so that both go on from the same frame of the tone.
        const int blocksBefore = (int) std::ceil (playedBeforeToggle * c.rate / c.block);
        twinPlayer.play (blocksBefore);
        switchedPlayer.play (blocksBefore);

        if (! switched->automate (name, toggle.switchedOn ? 1.0f : 0.0f))
            return name + " not automated";

        const int watched = (int) std::lround (watchedAfterToggle * c.rate);
        const int window = (int) std::lround (toggleLevelWindow * c.rate);
        const auto expected = twinPlayer.playWindows (watched, window);
        const auto levels = switchedPlayer.playWindows (watched, window);

        for (size_t w = 0; w < std::min (levels.size(), expected.size()); ++w)
            toggle.difference.push_back (levels[w] - expected[w]);

        toggle.stateAfter = switched->getState();

        if (twinPlayer.nonFinite + switchedPlayer.nonFinite > 0)
            return "blocks held NaN or infinity";

        if (twinPlayer.refused + switchedPlayer.refused > 0 || toggle.stateAfter.empty())
            return "a block or the state refused";

        return {};
    }

    std::string toggleEverySwitchInEveryProgram (const ToggleCase& c)
    {
        std::vector<std::vector<char>> states;
        auto source = makePlugin (c.format);
        auto error = source->load();

        if (error.empty())
            error = saveFactoryPrograms (*source, states);

        if (! error.empty())
            return error;

        source.reset();

        std::ostringstream failures;
        const auto settledWindows = (size_t) std::lround (settledSpan / toggleLevelWindow);
        int toggles = 0, wrong = 0;
        double worst = 0.0;

        for (int program = 0; program < factoryPrograms; ++program)
        {
            for (const std::string name : toggledSwitches)
            {
                // The program as saved, then from where that switch left it back again.
                auto state = states[(size_t) program];

                for (int direction = 0; direction < 2; ++direction)
                {
                    Toggle toggle;
                    error = toggleAgainstTwin (c, state, name, toggle);
                    const std::string what = "program " + std::to_string (program) + " " + name
                                             + (direction == 0 ? " from the program's value" : " back");

                    if (! error.empty() || toggle.difference.size() <= settledWindows)
                    {
                        failures << what << ": " << (error.empty() ? "too few levels" : error) << "\n";
                        ++wrong;
                        break;
                    }

                    const auto d = deviationOf (toggle.difference, settledWindows);
                    const char* const turned = toggle.switchedOn ? "Off -> On" : "On -> Off";
                    worst = std::max (worst, d.worst());
                    ++toggles;
                    std::printf ("%s program %d %s %s: %.2f dB below, %.2f dB above the twin and the level it settles "
                                 "at (%+.2f dB), steps up to %.2f dB\n", nameOf (c).c_str(), program, name.c_str(),
                                 turned, d.below, d.above, d.settled, d.step);

                    if (d.worst() > allowedToggleDeviationDb)
                    {
                        ++wrong;
                        failures << "program " << program << " " << name << " " << turned << ": " << d.below
                                 << " dB below, " << d.above << " dB above the twin and the level it settles at ("
                                 << d.settled << " dB from the twin); steps up to " << d.step << " dB\n";
                    }

                    state = toggle.stateAfter;
                }
            }
        }

        std::printf ("%s: %d switches, %d beyond %.1f dB; the worst %.2f dB\n", nameOf (c).c_str(), toggles, wrong,
                     allowedToggleDeviationDb, worst);
        return failures.str();
    }

    class SwitchWhilePlayingTest : public ::testing::TestWithParam<ToggleCase>
    {
    };

    TEST_P (SwitchWhilePlayingTest, FeedbackAndDualStageStayWithinThreeDecibelsOfTheTwinAndTheSettledLevel)
    {
        GTEST_FLAG_SET (death_test_style, "threadsafe");
        EXPECT_EXIT (runAndExit ([] { return toggleEverySwitchInEveryProgram (GetParam()); }),
                     ::testing::ExitedWithCode (0), "")
            << nameOf (GetParam()) << ": crashed, or failed as the lines above say";
    }

    INSTANTIATE_TEST_SUITE_P (Deliverables, SwitchWhilePlayingTest, ::testing::ValuesIn (toggleCases),
                              [] (const ::testing::TestParamInfo<ToggleCase>& info) { return nameOf (info.param); });

    //==============================================================================
    // Switches that move processing to the other engine or prepare it anew, made by automation
    // while a steady tone plays, against the same switch made by a state load. Two fresh
    // instances take a factory program's state and play the tone for about 2 s; then, switch
    // after switch, one is automated while its twin loads, at the same moment, a state that
    // differs from the one it has only in that setting. The first switch of a sequence is the
    // first after the load (the engine it moves to still holds what it was prepared with); the
    // later ones find it used before. For each output channel, over 5 ms windows, how far the
    // peak level rises above or falls below both the level before the switch and the level it
    // settles at: by automation no more than 1 dB beyond the state load, and both settle within
    // 1 dB of each other. The tone is -12 dBFS at 1/32 of the rate.

    constexpr double playedBeforeSwitches = 2.0;   // seconds
    constexpr double watchedAfterEachSwitch = 0.6;
    constexpr double allowedBeyondStateLoadDb = 1.0;

    // The plug-in hands changes to its engine between slices of 32 frames. The tone's period is
    // one slice, so that a change meets the same point of the wave whichever slice boundary
    // brings it: a filter or delay that a switch restarts from the sample in hand then starts
    // alike by automation and by a state load, and only what is handed over differs.
    constexpr double deliveryFrames = 32.0;

    struct SettingSwitch
    {
        const char* parameter;   // its name as the host shows it
        int value;
        int maximum;             // the host sends value / maximum
        const char* valueName;
    };

    enum class SwitchKind { stereoMode, quality, sidechainFilter };

    const SwitchKind switchKinds[] = { SwitchKind::stereoMode, SwitchKind::quality, SwitchKind::sidechainFilter };

    const char* nameOf (SwitchKind kind)
    {
        switch (kind)
        {
            case SwitchKind::stereoMode:      return "StereoMode";
            case SwitchKind::quality:         return "QualityAndLoFi";
            case SwitchKind::sidechainFilter: return "SidechainFilter";
        }

        return "";
    }

    // The switches made one after the other, from a factory program (all are Stereo, Precise,
    // sidechain filter on). The stereo mode moves from Stereo or Sum Diff to each mode of the
    // other engine and back; which of Mono, Left and Right comes first after the load turns with
    // the program. Quality visits every value; LoFi is switched at Live, where it also turns the
    // saturation on and off.
    std::vector<SettingSwitch> switchesFor (SwitchKind kind, int program)
    {
        switch (kind)
        {
            case SwitchKind::stereoMode:
            {
                const SettingSwitch monoEngine[] = { { "Mode", 0, 6, "Mono" }, { "Mode", 1, 6, "Left" }, { "Mode", 2, 6, "Right" } };
                const SettingSwitch stereo { "Mode", 6, 6, "Stereo" }, sumDiff { "Mode", 5, 6, "Sum Diff" };
                return { monoEngine[program % 3], stereo, monoEngine[(program + 1) % 3], sumDiff,
                         monoEngine[(program + 2) % 3], stereo };
            }

            case SwitchKind::quality:
                return { { "Quality", 0, 3, "Live" }, { "LoFi", 1, 1, "On" }, { "LoFi", 0, 1, "Off" },
                         { "Quality", 3, 3, "Insane" }, { "Quality", 1, 3, "Eco" }, { "Quality", 2, 3, "Precise" } };

            case SwitchKind::sidechainFilter:
                return { { "SC Filter On", 0, 1, "Off" }, { "SC Filter On", 1, 1, "On" } };
        }

        return {};
    }

    struct DspSwitchCase
    {
        ToggleCase deliverable;
        SwitchKind kind;
    };

    std::string nameOf (const DspSwitchCase& c)   { return nameOf (c.deliverable) + nameOf (c.kind); }

    void PrintTo (const DspSwitchCase& c, std::ostream* os)   { *os << nameOf (c); }

    std::vector<DspSwitchCase> dspSwitchCases()
    {
        std::vector<DspSwitchCase> cases;

        for (const auto& deliverable : toggleCases)
            for (const auto kind : switchKinds)
                cases.push_back ({ deliverable, kind });

        return cases;
    }

    // The state after each switch, as a third instance has it that takes the program's state and
    // then the switches by automation: what the twin loads. Its seed is the program state's.
    std::string statesAfterEachSwitch (const ToggleCase& c, const std::vector<char>& state,
                                       const std::vector<SettingSwitch>& switches, std::vector<std::vector<char>>& states)
    {
        auto maker = makePlugin (c.format);
        auto error = maker->load();

        if (! error.empty())
            return error;

        if (! maker->start (c.rate, c.block) || ! maker->setState (state))
            return "the state maker not started, or the state refused";

        TonePlayer player (*maker, c.block, switchToneFrequency, switchToneAmplitude, c.rate);

        for (const auto& s : switches)
        {
            if (! maker->automate (s.parameter, (float) s.value / (float) s.maximum))
                return std::string (s.parameter) + " not automated";

            // VST3 takes automation with a block.
            player.play (1);
            states.push_back (maker->getState());

            if (states.back().empty())
                return "no state after " + std::string (s.parameter) + " " + s.valueName;
        }

        return player.refused + player.nonFinite == 0 ? std::string() : "the state maker's blocks refused or not finite";
    }

    // How far one instance's level on one channel strays after a switch, in dB: above and below
    // both the level before it and the level it settles at (the mean over the watch's last 50 ms).
    struct Stray
    {
        double rise = 0.0, dip = 0.0, settled = 0.0;
    };

    Stray strayOf (double before, const std::vector<double>& levels, size_t settledWindows)
    {
        Stray s;

        for (size_t w = levels.size() - settledWindows; w < levels.size(); ++w)
            s.settled += levels[w] / (double) settledWindows;

        for (const double level : levels)
        {
            s.rise = std::max (s.rise, level - std::max (before, s.settled));
            s.dip = std::max (s.dip, std::min (before, s.settled) - level);
        }

        return s;
    }

    // The worst figure of one kind of switch over a case: how far beyond the state load, and where.
    struct Worst
    {
        double beyond = -std::numeric_limits<double>::infinity();
        std::string where;
    };

    std::string switchesAgainstStateLoads (const DspSwitchCase& c)
    {
        const auto& d = c.deliverable;
        std::vector<std::vector<char>> programStates;
        auto source = makePlugin (d.format);
        auto error = source->load();

        if (error.empty())
            error = saveFactoryPrograms (*source, programStates);

        if (! error.empty())
            return error;

        source.reset();

        const int window = (int) std::lround (toggleLevelWindow * d.rate);
        const auto settledWindows = (size_t) std::lround (settledSpan / toggleLevelWindow);
        std::ostringstream failures;
        std::map<std::string, Worst> worst;   // by parameter, first after the load or later
        int switches = 0, beyond = 0;

        for (int program = 0; program < factoryPrograms; ++program)
        {
            const auto sequence = switchesFor (c.kind, program);
            const auto& state = programStates[(size_t) program];
            std::vector<std::vector<char>> states;
            error = statesAfterEachSwitch (d, state, sequence, states);

            auto automated = makePlugin (d.format);
            auto loaded = makePlugin (d.format);

            if (error.empty())
                error = automated->load();

            if (error.empty())
                error = loaded->load();

            if (error.empty()
                && (! automated->start (d.rate, d.block) || ! loaded->start (d.rate, d.block)
                    || ! automated->setState (state) || ! loaded->setState (state)))
                error = "not started, or the state refused";

            if (! error.empty())
            {
                failures << "program " << program << ": " << error << "\n";
                continue;
            }

            TonePlayer automatedPlayer (*automated, d.block, d.rate / deliveryFrames, switchToneAmplitude, d.rate);
            TonePlayer loadedPlayer (*loaded, d.block, d.rate / deliveryFrames, switchToneAmplitude, d.rate);

            // Whole blocks before each switch, so that both go on from the same frame of the tone;
            // one more block for each program, so that the switches meet the delivery's rotation
            // at other points.
            const int blocksBefore = (int) std::ceil (playedBeforeSwitches * d.rate / d.block) + program;
            auto automatedLevels = automatedPlayer.playChannelPeaks (blocksBefore * d.block, window);
            auto loadedLevels = loadedPlayer.playChannelPeaks (blocksBefore * d.block, window);
            const int watched = (int) std::ceil (watchedAfterEachSwitch * d.rate / d.block) * d.block;

            for (size_t k = 0; k < sequence.size(); ++k)
            {
                const auto& s = sequence[k];

                if (! automated->automate (s.parameter, (float) s.value / (float) s.maximum) || ! loaded->setState (states[k]))
                {
                    failures << "program " << program << ": " << s.parameter << " not automated, or the state refused\n";
                    break;
                }

                const auto automatedAfter = automatedPlayer.playChannelPeaks (watched, window);
                const auto loadedAfter = loadedPlayer.playChannelPeaks (watched, window);
                const std::string what = "program " + std::to_string (program) + " " + s.parameter + " -> " + s.valueName
                                         + (k == 0 ? " (first after the load)" : "");
                double worstHere = -std::numeric_limits<double>::infinity();
                std::string figures;

                for (size_t channel = 0; channel < automatedAfter.size() && channel < loadedAfter.size(); ++channel)
                {
                    const auto a = strayOf (automatedLevels[channel].back(), automatedAfter[channel], settledWindows);
                    const auto l = strayOf (loadedLevels[channel].back(), loadedAfter[channel], settledWindows);
                    const double here = std::max ({ a.rise - l.rise, a.dip - l.dip, std::abs (a.settled - l.settled) });

                    if (here <= worstHere)
                        continue;

                    char text[300];
                    std::snprintf (text, sizeof (text), "channel %d by automation %.2f dB above, %.2f dB below, settling at "
                                   "%.2f dBFS; by a state load %.2f above, %.2f below, %.2f", (int) channel, a.rise, a.dip,
                                   a.settled, l.rise, l.dip, l.settled);
                    figures = text;
                    worstHere = here;
                }

                std::printf ("%s %s: %.2f dB beyond the state load (%s)\n", nameOf (c).c_str(), what.c_str(), worstHere,
                             figures.c_str());

                ++switches;
                auto& w = worst[std::string (s.parameter) + (k == 0 ? ", first after the load" : ", later")];

                if (worstHere > w.beyond)
                    w = { worstHere, what };

                if (worstHere > allowedBeyondStateLoadDb)
                {
                    ++beyond;
                    failures << what << ": " << worstHere << " dB beyond the state load (" << figures << ")\n";
                }

                automatedLevels = automatedAfter;
                loadedLevels = loadedAfter;
            }

            if (automatedPlayer.nonFinite + loadedPlayer.nonFinite > 0)
                failures << "program " << program << ": blocks held NaN or infinity\n";

            if (automatedPlayer.refused + loadedPlayer.refused > 0)
                failures << "program " << program << ": blocks refused\n";
        }

        std::printf ("%s: %d switches, %d beyond the state load by more than %.1f dB\n", nameOf (c).c_str(), switches,
                     beyond, allowedBeyondStateLoadDb);

        for (const auto& [kind, w] : worst)
            std::printf ("  %s: the worst %.2f dB beyond the state load (%s)\n", kind.c_str(), w.beyond, w.where.c_str());

        return failures.str();
    }

    class DspSwitchWhilePlayingTest : public ::testing::TestWithParam<DspSwitchCase>
    {
    };

    TEST_P (DspSwitchWhilePlayingTest, ByAutomationNoRougherThanByAStateLoad)
    {
        GTEST_FLAG_SET (death_test_style, "threadsafe");
        EXPECT_EXIT (runAndExit ([] { return switchesAgainstStateLoads (GetParam()); }),
                     ::testing::ExitedWithCode (0), "")
            << nameOf (GetParam()) << ": crashed, or failed as the lines above say";
    }

    INSTANTIATE_TEST_SUITE_P (Deliverables, DspSwitchWhilePlayingTest, ::testing::ValuesIn (dspSwitchCases()),
                              [] (const ::testing::TestParamInfo<DspSwitchCase>& info) { return nameOf (info.param); });

    //==============================================================================
    // A resume (VST2 effMainsChanged 1) on one thread while another thread loads a state or
    // changes programs, as hosts that resume off their main thread do.

    constexpr int threadBlock = 256;

    std::string resumeBesideSameStateLoads()
    {
        plainhostcases::Vst2Plugin plugin;
        auto error = plugin.load();

        if (! error.empty())
            return error;

        auto& host = plugin.host;
        const int quality = host.findParameter ("Quality");
        const int output = host.findParameter ("Output");

        if (quality < 0 || output < 0)
            return "Quality or Output not found";

        // Live (no latency at any rate) and a quieter output: a state that differs from the
        // defaults a load resets to first.
        host.setParameter (quality, 0.0f);
        host.setParameter (output, 0.25f);
        host.start (sampleRate, threadBlock);
        const auto state = host.getState();

        if (host.latency() != 0)
            return "Live has latency " + std::to_string (host.latency());

        TonePlayer player (plugin, threadBlock, 375.0);
        std::ostringstream failures;
        int wrongRounds = 0;
        constexpr int rounds = 300;

        for (int round = 0; round < rounds; ++round)
        {
            // The other thread loads the same state back to back while this one resumes.
            std::atomic<bool> resumed { false };
            std::atomic<int> loads { 0 };
            std::thread loader ([&]
            {
                while (! resumed.load())
                {
                    plugin.setState (state);
                    ++loads;
                }
            });

            // Resumed once the loads are under way, as they are while the host resumes.
            while (loads.load() < 2)
                std::this_thread::yield();

            host.stop();
            host.start (sampleRate, threadBlock);
            resumed.store (true);
            loader.join();

            player.play (8);

            if (host.latency() != 0)
                ++wrongRounds;
        }

        player.play (8);

        if (wrongRounds > 0)
            failures << wrongRounds << " of " << rounds << " rounds left a latency, the state says Live (now "
                     << host.latency() << ")\n";

        if (player.nonFinite > 0)
            failures << player.nonFinite << " blocks not finite\n";

        std::printf ("resume beside same-state loads: %d of %d rounds wrong\n", wrongRounds, rounds);
        return failures.str();
    }

    TEST (ResumeBesideOtherThreadsTest, SameStateLoadsLeaveTheEngineAsTheStateSays)
    {
        GTEST_FLAG_SET (death_test_style, "threadsafe");
        EXPECT_EXIT (runAndExit (resumeBesideSameStateLoads), ::testing::ExitedWithCode (0), "")
            << "crashed, or failed as the lines above say";
    }

    // One thread plays, suspends, resumes and changes the rate; one changes programs; one
    // automates: no output sample may ever be NaN or infinite.
    std::string resumeBesideProgramChangesAndAutomation (unsigned seed)
    {
        plainhostcases::Vst2Plugin plugin;
        auto error = plugin.load();

        if (! error.empty())
            return error;

        auto& host = plugin.host;
        const int parameters = host.effect().numParams;
        host.start (sampleRate, threadBlock);

        std::atomic<bool> done { false };
        const auto changePrograms = [&] (unsigned programSeed)
        {
            std::mt19937 random (programSeed);

            while (! done.load())
            {
                host.dispatch (plainvst2::effSetProgram, 0, (intptr_t) (random() % factoryPrograms));
                std::this_thread::yield();
            }
        };

        std::thread programs (changePrograms, seed), morePrograms (changePrograms, seed + 3);
        std::thread automation ([&]
        {
            std::mt19937 random (seed + 1);
            std::uniform_real_distribution<float> value (0.0f, 1.0f);

            while (! done.load())
            {
                host.setParameter ((int) (random() % (unsigned) parameters), value (random));
                std::this_thread::yield();
            }
        });

        TonePlayer player (plugin, threadBlock, 375.0);
        std::mt19937 random (seed + 2);
        const double rates[] = { 44100.0, 48000.0, 88200.0, 96000.0 };
        int blocks = 0;

        for (int round = 0; round < 4000; ++round)
        {
            host.stop();
            host.start (rates[random() % 4], threadBlock);
            const int played = 1 + (int) (random() % 2);
            player.play (played);
            blocks += played;
        }

        done.store (true);
        programs.join();
        morePrograms.join();
        automation.join();

        std::printf ("seed %u: %d of %d blocks not finite\n", seed, player.nonFinite, blocks);
        return player.nonFinite == 0 ? std::string()
                                     : std::to_string (player.nonFinite) + " blocks held NaN or infinity\n";
    }

    class ResumeBesideProgramChangesTest : public ::testing::TestWithParam<unsigned>
    {
    };

    TEST_P (ResumeBesideProgramChangesTest, NoOutputSampleIsEverNaN)
    {
        GTEST_FLAG_SET (death_test_style, "threadsafe");
        EXPECT_EXIT (runAndExit ([] { return resumeBesideProgramChangesAndAutomation (GetParam()); }),
                     ::testing::ExitedWithCode (0), "")
            << "crashed, or failed as the lines above say";
    }

    INSTANTIATE_TEST_SUITE_P (Seeds, ResumeBesideProgramChangesTest, ::testing::Values (1u, 2u, 3u));

    //==============================================================================
    // Every host thread at once, as a host's loading, UI, automation and main threads can be: two
    // load the same state back to back, one changes programs, one automates, and the main thread
    // plays and suspends and resumes, its audio paused around each resume as hosts do. No thread
    // may wait for another for ever, and afterwards the instance plays exactly as a fresh one
    // given its state.

    constexpr auto hostThreadsTimeLimit = std::chrono::seconds (60);
    constexpr int hostThreadsResumes = 300;
    const char* const automatedParameters[] = { "Output", "Thresh.", "Attack", "Ratio", "Makeup" };

    struct HostThreadsCase
    {
        const char* name;
        Format format;
        bool automation;
        unsigned seed;
    };

    const HostThreadsCase hostThreadsCases[] = {
        { "Vst2Seed1",             Format::vst2, true,  1 },
        { "Vst2Seed2",             Format::vst2, true,  2 },
        { "Vst2WithoutAutomation", Format::vst2, false, 3 },
        { "Vst3Seed1",             Format::vst3, true,  1 },
        { "Vst3Seed2",             Format::vst3, true,  2 },
        { "Vst3WithoutAutomation", Format::vst3, false, 3 },
    };

    void PrintTo (const HostThreadsCase& c, std::ostream* os)   { *os << c.name; }

    // The same tone from its start through a resumed instance: every output sample.
    std::vector<float> playFromResume (Plugin& plugin, int blocks)
    {
        plugin.stop();
        plugin.start (sampleRate, threadBlock);
        TonePlayer player (plugin, threadBlock, 375.0);
        player.recording = true;
        player.play (blocks);
        return player.recorded;
    }

    std::string hostThreadsBesideResumes (const HostThreadsCase& c)
    {
        auto plugin = makePlugin (c.format);
        auto error = plugin->load();

        if (! error.empty())
            return error;

        if (! plugin->start (sampleRate, threadBlock) || ! plugin->setProgram (4))
            return "not started";

        // A state other than the one a new instance or a reset starts from.
        const auto state = plugin->getState();
        std::atomic<bool> done { false };
        std::atomic<int> loads { 0 }, programChanges { 0 }, automationPoints { 0 };
        std::vector<std::thread> threads;

        for (int i = 0; i < 2; ++i)
            threads.emplace_back ([&]
            {
                while (! done.load())
                {
                    plugin->setState (state);
                    ++loads;
                }
            });

        threads.emplace_back ([&]
        {
            for (int program = 0; ! done.load(); program = (program + 1) % factoryPrograms)
            {
                plugin->setProgram (program);
                ++programChanges;
            }
        });

        if (c.automation)
            threads.emplace_back ([&]
            {
                std::mt19937 random (c.seed);
                std::uniform_real_distribution<float> value (0.0f, 1.0f);

                while (! done.load())
                {
                    plugin->automate (automatedParameters[random() % std::size (automatedParameters)], value (random));
                    ++automationPoints;
                    std::this_thread::yield();
                }
            });

        TonePlayer player (*plugin, threadBlock, 375.0);
        std::mt19937 random (c.seed + 10);

        for (int round = 0; round < hostThreadsResumes; ++round)
        {
            player.play (1 + (int) (random() % 4));
            plugin->stop();
            plugin->start (sampleRate, threadBlock);
        }

        done.store (true);

        for (auto& thread : threads)
            thread.join();

        // Automation the VST3 host still holds travels with the next block.
        player.play (2);

        std::printf ("%s: %d resumes beside %d loads, %d program changes and %d automation points\n", c.name,
                     hostThreadsResumes, loads.load(), programChanges.load(), automationPoints.load());

        std::ostringstream failures;

        if (player.nonFinite > 0)
            failures << player.nonFinite << " blocks not finite\n";

        // What the threads left, given to a fresh instance: both must play it alike.
        const auto left = plugin->getState();
        auto fresh = makePlugin (c.format);
        error = fresh->load();

        if (! error.empty())
            return failures.str() + error;

        if (! fresh->start (sampleRate, threadBlock) || ! fresh->setState (left))
            return failures.str() + "the fresh instance refused the state\n";

        const auto played = playFromResume (*plugin, 64);
        const auto expected = playFromResume (*fresh, 64);
        size_t differing = 0;
        double largest = 0.0;

        for (size_t i = 0; i < std::min (played.size(), expected.size()); ++i)
        {
            const double difference = std::abs ((double) played[i] - (double) expected[i]);
            differing += difference > 0.0 ? 1 : 0;
            largest = std::max (largest, difference);
        }

        if (played.size() != expected.size() || differing > 0)
            failures << differing << " of " << expected.size() << " samples differ from a fresh instance given the state"
                     << " (by up to " << largest << ")\n";

        return failures.str();
    }

    class HostThreadsBesideResumesTest : public ::testing::TestWithParam<HostThreadsCase>
    {
    };

    TEST_P (HostThreadsBesideResumesTest, NoThreadWaitsForEverAndTheStateStandsWhole)
    {
        const auto failure = plainhostcases::runInChildWithTimeLimit ([] { return hostThreadsBesideResumes (GetParam()); },
                                                                      hostThreadsTimeLimit);
        EXPECT_EQ (failure, "") << GetParam().name;
    }

    INSTANTIATE_TEST_SUITE_P (Deliverables, HostThreadsBesideResumesTest, ::testing::ValuesIn (hostThreadsCases),
                              [] (const ::testing::TestParamInfo<HostThreadsCase>& info) { return std::string (info.param.name); });

    //==============================================================================
    // A sample rate that is no rate: silence (and no crash) until a real one comes.

    struct RateCase
    {
        const char* name;
        Format format;
        double rate;
    };

    const RateCase rateCases[] = {
        { "Vst2Zero",     Format::vst2, 0.0 },
        { "Vst2Negative", Format::vst2, -48000.0 },
        { "Vst2NaN",      Format::vst2, std::numeric_limits<double>::quiet_NaN() },
        { "Vst2Infinity", Format::vst2, std::numeric_limits<double>::infinity() },
        { "Vst2BelowOneHertz", Format::vst2, 0.1 },
        { "Vst3Zero",     Format::vst3, 0.0 },
        { "Vst3Negative", Format::vst3, -48000.0 },
        { "Vst3NaN",      Format::vst3, std::numeric_limits<double>::quiet_NaN() },
        { "Vst3Infinity", Format::vst3, std::numeric_limits<double>::infinity() },
        { "Vst3BelowOneHertz", Format::vst3, 0.1 },
    };

    void PrintTo (const RateCase& c, std::ostream* os)   { *os << c.name; }

    std::string playAtInvalidRateThenValid (const RateCase& c)
    {
        auto plugin = makePlugin (c.format);
        auto error = plugin->load();

        if (! error.empty())
            return error;

        std::ostringstream failures;
        TonePlayer player (*plugin, threadBlock, 375.0);

        plugin->start (c.rate, threadBlock);
        const auto invalid = player.play (32);

        if (player.nonFinite > 0)
            failures << player.nonFinite << " of 32 blocks not finite at the rate " << c.rate << "\n";

        if (*std::max_element (invalid.begin(), invalid.end()) > -200.0)
            failures << "not silent at the rate " << c.rate << "\n";

        plugin->stop();
        plugin->start (sampleRate, threadBlock);
        player.nonFinite = 0;
        const auto valid = player.play (32);

        if (player.nonFinite > 0)
            failures << player.nonFinite << " of 32 blocks not finite once the rate is " << sampleRate << "\n";

        if (valid.back() < -40.0)
            failures << "silent once the rate is " << sampleRate << " (" << valid.back() << " dB)\n";

        plugin.reset();
        return failures.str();
    }

    class InvalidSampleRateTest : public ::testing::TestWithParam<RateCase>
    {
    };

    TEST_P (InvalidSampleRateTest, SilentUntilAValidRateComes)
    {
        GTEST_FLAG_SET (death_test_style, "threadsafe");
        EXPECT_EXIT (runAndExit ([] { return playAtInvalidRateThenValid (GetParam()); }),
                     ::testing::ExitedWithCode (0), "")
            << GetParam().name << ": crashed, or failed as the lines above say";
    }

    INSTANTIATE_TEST_SUITE_P (Deliverables, InvalidSampleRateTest, ::testing::ValuesIn (rateCases),
                              [] (const ::testing::TestParamInfo<RateCase>& info) { return std::string (info.param.name); });
}
