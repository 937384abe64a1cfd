// A host that calls process after suspending the plug-in (VST2: effMainsChanged 0; VST3:
// setActive false) breaks the protocol, but hosts do it: the built plug-in must answer with
// silence and survive, and once resumed play as a freshly started one does. Both deliverables are
// driven by hosts written without JUCE, since JUCE's own hosting never sends these calls. Each
// case runs in a child process, so that a crash fails that case and no other.

#include "PlainHostCases.h"
#include "PlainVst2Host.h"
#include "PlainVst3Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    constexpr int blocksPerRun = 16;

    // Written into the outputs before every suspended block: silence must overwrite it.
    constexpr double staleOutput = 0.25;

    enum class Format { vst2, vst3 };

    struct Case
    {
        const char* name;
        Format format;
        bool doublePrecision;
    };

    const Case cases[] = {
        { "Vst2Float",  Format::vst2, false },
        { "Vst2Double", Format::vst2, true },
        { "Vst3Float",  Format::vst3, false },
        { "Vst3Double", Format::vst3, true },
    };

    void PrintTo (const Case& c, std::ostream* os)
    {
        *os << c.name;
    }

    // One deliverable behind the host calls the scenario makes.
    class Plugin
    {
    public:
        virtual ~Plugin() = default;

        // Empty when loaded and set to the case's precision, else what went wrong.
        virtual std::string load (bool doublePrecision) = 0;
        virtual bool resume() = 0;
        virtual bool suspend() = 0;
        virtual int numInputs() const = 0;
        virtual int numOutputs() const = 0;
        virtual bool process (const std::vector<const float*>& in, const std::vector<float*>& out) = 0;
        virtual bool process (const std::vector<const double*>& in, const std::vector<double*>& out) = 0;
    };

    class Vst2Plugin : public Plugin
    {
    public:
        std::string load (bool doublePrecision) override
        {
            std::string error;

            if (! host.load (KAVOR_VST2_FILE, error))
                return error;

            // Hosts ask for the precision before resuming.
            if (doublePrecision && ! host.useDoublePrecision())
                return "double precision refused";

            return {};
        }

        bool resume() override           { host.start (sampleRate, blockSize); return true; }
        bool suspend() override          { host.stop(); return true; }
        int numInputs() const override   { return host.numInputs(); }
        int numOutputs() const override  { return host.numOutputs(); }

        bool process (const std::vector<const float*>& in, const std::vector<float*>& out) override
        {
            host.process (in, out, blockSize);
            return true;
        }

        bool process (const std::vector<const double*>& in, const std::vector<double*>& out) override
        {
            host.processDouble (in, out, blockSize);
            return true;
        }

    private:
        plainvst2::PlainVst2Host host;
    };

    class Vst3Plugin : public Plugin
    {
    public:
        std::string load (bool doublePrecision) override
        {
            std::string error;

            if (! host.load (KAVOR_VST3_MODULE, error))
                return error;

            if (! host.setupProcessing (sampleRate, blockSize, doublePrecision))
                return "setupProcessing refused";

            return {};
        }

        bool resume() override           { return host.setActive (true) && host.setProcessing (true); }
        bool suspend() override          { return host.setProcessing (false) && host.setActive (false); }
        int numInputs() const override   { return host.numInputs(); }
        int numOutputs() const override  { return host.numOutputs(); }

        bool process (const std::vector<const float*>& in, const std::vector<float*>& out) override
        {
            return host.process (in, out, blockSize);
        }

        bool process (const std::vector<const double*>& in, const std::vector<double*>& out) override
        {
            return host.processDouble (in, out, blockSize);
        }

    private:
        plainvst3::PlainVst3Host host;
    };

    using plainhostcases::Channels;

    // Runs the whole input block by block; every output block starts out holding `initial`.
    // False when the plug-in refused a block.
    template <typename Sample>
    bool run (Plugin& plugin, const Channels<Sample>& input, Channels<Sample>& output, Sample initial)
    {
        const int length = (int) input.front().size();
        output.assign ((size_t) plugin.numOutputs(), std::vector<Sample> ((size_t) length, initial));

        for (int at = 0; at < length; at += blockSize)
        {
            const auto in = plainhostcases::readPointersAt (input, at);
            const auto out = plainhostcases::writePointersAt (output, at);

            if (! plugin.process (in, out))
                return false;
        }

        return true;
    }

    template <typename Sample>
    double peakOf (const Channels<Sample>& channels)
    {
        double peak = 0.0;

        for (const auto& channel : channels)
            for (const auto sample : channel)
                peak = std::max (peak, std::abs ((double) sample));

        return peak;
    }

    template <typename Sample>
    double largestDifference (const Channels<Sample>& a, const Channels<Sample>& b)
    {
        double largest = 0.0;

        for (size_t channel = 0; channel < a.size(); ++channel)
            for (size_t i = 0; i < a[channel].size(); ++i)
                largest = std::max (largest, std::abs ((double) a[channel][i] - (double) b[channel][i]));

        return largest;
    }

    // Start, play, suspend, play on, resume, play: what went wrong, or nothing.
    template <typename Sample>
    std::string startSuspendAndResume (Plugin& plugin)
    {
        std::ostringstream failures;
        const auto input = plainhostcases::makeInput<Sample> (plugin.numInputs(), blocksPerRun * blockSize, sampleRate);
        Channels<Sample> fresh, suspended, resumed;

        if (plugin.numOutputs() < 2)
            return "fewer than two outputs";

        if (! plugin.resume() || ! run (plugin, input, fresh, Sample (0)))
            return "a block refused after the start";

        if (! plugin.suspend())
            return "suspending refused";

        if (! run (plugin, input, suspended, Sample (staleOutput)))
            failures << "a block refused while suspended\n";

        if (! plugin.resume() || ! run (plugin, input, resumed, Sample (0)))
            return failures.str() + "a block refused after resuming";

        const double freshPeak = peakOf (fresh);
        const double suspendedPeak = peakOf (suspended);
        const double difference = largestDifference (fresh, resumed);

        if (freshPeak < 0.01)
            failures << "silent after the start: peak " << freshPeak << "\n";

        if (suspendedPeak != 0.0)
            failures << "not silent while suspended: peak " << suspendedPeak << "\n";

        if (difference > 1.0e-6)
            failures << "resumed output differs from a fresh start's by up to " << difference
                     << " (fresh peak " << freshPeak << ", resumed peak " << peakOf (resumed) << ")\n";

        return failures.str();
    }

    std::string runCase (const Case& c)
    {
        std::unique_ptr<Plugin> plugin;

        if (c.format == Format::vst2)
            plugin = std::make_unique<Vst2Plugin>();
        else
            plugin = std::make_unique<Vst3Plugin>();

        auto failures = plugin->load (c.doublePrecision);

        if (failures.empty())
            failures = c.doublePrecision ? startSuspendAndResume<double> (*plugin)
                                         : startSuspendAndResume<float> (*plugin);

        // Closed here, so that a crash on the way out fails the case too.
        plugin.reset();
        return failures;
    }

    class SuspendedProcessingTest : public ::testing::TestWithParam<Case>
    {
    };

    TEST_P (SuspendedProcessingTest, SilentWhileSuspendedAndFreshAfterResuming)
    {
        GTEST_FLAG_SET (death_test_style, "threadsafe");
        EXPECT_EXIT (plainhostcases::runAndExit ([] { return runCase (GetParam()); }), ::testing::ExitedWithCode (0), "")
            << GetParam().name << ": crashed, or failed as the lines above say";
    }

    INSTANTIATE_TEST_SUITE_P (Deliverables, SuspendedProcessingTest, ::testing::ValuesIn (cases),
                              [] (const ::testing::TestParamInfo<Case>& info) { return std::string (info.param.name); });
}
