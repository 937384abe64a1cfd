/*
 * Both the RecordingRouter and the RecordingProcessor write into one ordered log of RouterCall
 * entries. Processor deliveries appear as "deliver" entries beside the setter calls they cause, so
 * a test can check their order. Each block call also appends a BlockRecord to blocks. last and
 * countOf query the log by name, and clear empties both lists.
 */
#pragma once

// The engine router with a recorder in front: every setter and block call the processor makes is
// written to a log with its arguments and then forwarded to the real router, so the processor
// behaves exactly as in the product while the tests see what it asked of the engine.

#include "product/dsp/engine/EngineRouter.h"
#include "product/processor/KavorProcessor.h"

#include <cmath>
#include <string>
#include <vector>

namespace producttest
{
    // One log entry. Bools are stored as 1.0 or 0.0 and ints are cast, so every argument list is
    // plain doubles.
    struct RouterCall
    {
        std::string name;
        std::vector<double> args;
    };

    class RecordingRouter : public kavor::EngineRouter
    {
    public:
        using Base = kavor::EngineRouter;

        // In call order; only clear empties it.
        std::vector<RouterCall> calls;

        // What each block call received, after the processor's input guard.
        struct BlockRecord
        {
            int count = 0;
            // The peak folds in the NaN and keeps it, so one bad sample shows as NaN for the whole
            // block.
            double mainPeak = 0.0;       // largest magnitude in the main block (NaN if it held one)
            double sidePeak = 0.0;
            // True when the processor passed the same block as sidechain, so the main signal
            // drives detection.
            bool sidechainIsMain = false;
            double firstSide = 0.0;      // the sidechain's first sample (left)
        };

        std::vector<BlockRecord> blocks;

        void clear() { calls.clear(); blocks.clear(); }

        /** The arguments of the newest call of name; empty when there was none. */
        std::vector<double> last (const std::string& name) const
        {
            // Searching from the end makes the newest entry win; after setQuality(1) then
            // setQuality(3), last("setQuality") returns {3}.
            for (auto it = calls.rbegin(); it != calls.rend(); ++it)
                if (it->name == name)
                    return it->args;

            return {};
        }

        // Counts only exact name matches.
        int countOf (const std::string& name) const
        {
            int n = 0;

            for (const auto& c : calls)
                n += c.name == name ? 1 : 0;

            return n;
        }

        void processBlock (kavor::StereoBlock& block, kavor::StereoBlock& sidechain, bool hostBypass) noexcept
        {
            BlockRecord r;
            r.count = block.count;
            r.sidechainIsMain = &block == &sidechain;
            r.firstSide = sidechain.frames[0].left;

            // Left and right both feed one peak for the block.
            for (int i = 0; i < block.count; ++i)
                r.mainPeak = peak (peak (r.mainPeak, block.frames[i].left), block.frames[i].right);

            for (int i = 0; i < sidechain.count; ++i)
                r.sidePeak = peak (peak (r.sidePeak, sidechain.frames[i].left), sidechain.frames[i].right);

            blocks.push_back (r);
            // The record and log entry are taken before forwarding, so they show the block as the
            // processor handed it over, not as the router leaves it.
            note ("processBlock", { (double) block.count });
            Base::processBlock (block, sidechain, hostBypass);
        }

        void processMono (kavor::MonoBlock& block, kavor::MonoBlock& sidechain, bool hostBypass) noexcept
        {
            BlockRecord r;
            r.count = block.count;
            r.sidechainIsMain = &block == &sidechain;
            // The mono path records the same fields as the stereo one, from its single sample
            // channel.
            r.firstSide = sidechain.samples[0];

            for (int i = 0; i < block.count; ++i)
                r.mainPeak = peak (r.mainPeak, block.samples[i]);

            for (int i = 0; i < sidechain.count; ++i)
                r.sidePeak = peak (r.sidePeak, sidechain.samples[i]);

            blocks.push_back (r);
            note ("processMono", { (double) block.count });
            Base::processMono (block, sidechain, hostBypass);
        }

        // Each setter logs first and then forwards, so the log order matches the order the engine
        // receives its settings.
        void setQuality (int q) noexcept                 { note ("setQuality", { (double) q }); Base::setQuality (q); }
        void setStereoMode (int m) noexcept              { note ("setStereoMode", { (double) m }); Base::setStereoMode (m); }
        void setSidechainMode (int v) noexcept           { note ("setSidechainMode", { (double) v }); Base::setSidechainMode (v); }
        void setBypass (bool on) noexcept                { note ("setBypass", { on ? 1.0 : 0.0 }); Base::setBypass (on); }
        void setDelta (bool on) noexcept                 { note ("setDelta", { on ? 1.0 : 0.0 }); Base::setDelta (on); }
        void setLoFi (bool on) noexcept                  { note ("setLoFi", { on ? 1.0 : 0.0 }); Base::setLoFi (on); }
        void setMeterSpeed (bool fast) noexcept          { note ("setMeterSpeed", { fast ? 1.0 : 0.0 }); Base::setMeterSpeed (fast); }
        void setFeedbackMode (bool on) noexcept          { note ("setFeedbackMode", { on ? 1.0 : 0.0 }); Base::setFeedbackMode (on); }
        void setHilbertDetector (bool on) noexcept       { note ("setHilbertDetector", { on ? 1.0 : 0.0 }); Base::setHilbertDetector (on); }
        void setSeed (int32_t seed) noexcept             { note ("setSeed", { (double) seed }); Base::setSeed (seed); }
        void setMidEq (double g, int mode) noexcept      { note ("setMidEq", { g, (double) mode }); Base::setMidEq (g, mode); }
        void setLimiter (double t, bool on) noexcept     { note ("setLimiter", { t, on ? 1.0 : 0.0 }); Base::setLimiter (t, on); }
        // Argument order in the log follows the setter: mode first, then the amount.
        void setSaturation (int mode, double d) noexcept { note ("setSaturation", { (double) mode, d }); Base::setSaturation (mode, d); }
        void setStereoLink (int mode, double x) noexcept { note ("setStereoLink", { (double) mode, x }); Base::setStereoLink (mode, x); }

        void setGains (double i, double m, double d, double o, double w) noexcept
        {
            note ("setGains", { i, m, d, o, w });
            Base::setGains (i, m, d, o, w);
        }

        void setSidechainFilter (double f, bool on, bool rotator) noexcept
        {
            note ("setSidechainFilter", { f, on ? 1.0 : 0.0, rotator ? 1.0 : 0.0 });
            Base::setSidechainFilter (f, on, rotator);
        }

        void setTimes (double a, double r, double shape, bool relax) noexcept
        {
            note ("setTimes", { a, r, shape, relax ? 1.0 : 0.0 });
            Base::setTimes (a, r, shape, relax);
        }

        void setCurve (const kavor::CurveSettings& c, double wt) noexcept
        {
            // The struct is flattened to six doubles: ratio, knee, threshold, the two flags as 1.0
            // or 0.0, then wt at index 5.
            note ("setCurve", { c.ratio, c.knee, c.threshold, c.ratioSpecial ? 1.0 : 0.0, c.kneeStartFlag ? 1.0 : 0.0, wt });
            Base::setCurve (c, wt);
        }

        void setDualStage (bool on, double sa, double sr, double mix) noexcept
        {
            // The on flag comes first in the log, then the two times and the mix.
            note ("setDualStage", { on ? 1.0 : 0.0, sa, sr, mix });
            Base::setDualStage (on, sa, sr, mix);
        }

    private:
        // The argument vector is moved into the log.
        void note (const char* name, std::vector<double> args) { calls.push_back ({ name, std::move (args) }); }

        // Largest magnitude so far, with NaN kept. The explicit check matters because fabs(NaN) >
        // current is false, so a NaN sample would otherwise be dropped. For example, peak(0.4,
        // -0.7) gives 0.7, and peak(0.7, NaN) gives NaN, which stays NaN from then on.
        static double peak (double current, double x)
        {
            if (std::isnan (current) || std::isnan (x))
                return std::nan ("");

            return std::fabs (x) > current ? std::fabs (x) : current;
        }
    };

    /** The compressor processor on the recording router; it also logs every parameter delivery. */
    class RecordingProcessor : public KavorProcessor<RecordingRouter>
    {
    public:
        // Parameter indices in the order they were delivered.
        std::vector<int> delivered;

        // The "deliver" entry is logged before the base runs, so it comes before any router setter
        // calls that this delivery triggers.
        void parameterChanged (int index) override
        {
            delivered.push_back (index);
            getRouter().calls.push_back ({ "deliver", { (double) index } });
            KavorProcessor<RecordingRouter>::parameterChanged (index);
        }

        // No editor is built in tests.
        juce::AudioProcessorEditor* createEditor() override   { return nullptr; }
    };
}
