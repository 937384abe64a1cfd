// Parameter dispatch: which engine call each parameter group makes, with which arguments, and
// what a switch that swaps or prepares the engine hands over with it.

#include "product/processor/ProductTestSupport.h"

using namespace producttest;

namespace
{
    // A parameter index and the value set on it before the delivery.
    struct Setting
    {
        int index;
        double value;
    };

    struct Expected
    {
        const char* call;
        std::vector<double> args;
    };

    // One row: the values to set, the single index to deliver, and the engine calls that delivery
    // must make, in order and with exact arguments.
    struct DispatchCase
    {
        const char* label;
        std::vector<Setting> settings;
        int delivered;
        std::vector<Expected> calls;
        bool clearsGroup;   // every setting's DSP bit is cleared by the row
    };

    // Frequencies in the expected arguments are divided by it, so 100 Hz becomes 100 / 44100.
    const double rate = 44100.0;   // the rate before the first prepare

    // Worked values from the rows: Attack 20 ms becomes 0.02 and Release 150 ms becomes 0.15.
    // AttackMode 0.3 gives 0.7 and 0.0 gives 1.0. SecondaryAttackMix 20 gives 0.8. DryMix 50 gives
    // 0.5. Threshold -20 dB appears as 0.1.
    std::vector<DispatchCase> dispatchCases()
    {
        // SideRotatorOn 1 gives a Hilbert argument of 0 and 2 gives 1. SatMode 0 and 1 give 1 and
        // 2, and StereoLinkType 1 gives 2. In the two curve rows, the fifth curve argument is 1
        // with ReleaseRelax 0 and 0 with ReleaseRelax 1. Editor-only parameters, 44 and -1 make no
        // engine call.
        return {
            { "gains", { { InputGain, 2.0 }, { Makeup, 3.0 }, { DryMix, 50.0 }, { Output, -4.0 }, { WidthMakeup, -2.0 } },
              DryMix, { { "setGains", { gainOf (2.0), gainOf (3.0), 0.5, gainOf (-4.0), gainOf (-2.0) } } }, true },
            { "sidechain filter with rotator", { { SideHP, 100.0 }, { SideHPOn, 1.0 }, { SideRotatorOn, 1.0 } },
              SideHPOn, { { "setSidechainFilter", { 100.0 / rate, 1.0, 1.0 } }, { "setHilbertDetector", { 0.0 } } }, true },
            { "Hilbert detector", { { SideHP, 60.0 }, { SideHPOn, 0.0 }, { SideRotatorOn, 2.0 } },
              SideRotatorOn, { { "setSidechainFilter", { 60.0 / rate, 0.0, 0.0 } }, { "setHilbertDetector", { 1.0 } } }, true },
            { "times", { { Attack, 20.0 }, { Release, 150.0 }, { AttackMode, 0.3 }, { ReleaseRelax, 1.0 } },
              Release, { { "setTimes", { 0.02, 0.15, 0.7, 1.0 } } }, true },
            { "release relax off also redoes the curve",
              { { Attack, 5.0 }, { Release, 80.0 }, { AttackMode, 0.0 }, { ReleaseRelax, 0.0 }, { Ratio, 4.0 }, { Knee, 0.5 },
                { Threshold, -20.0 }, { RatioSpecial, 0.0 }, { WidthThreshold, 0.0 } },
              ReleaseRelax, { { "setTimes", { 0.005, 0.08, 1.0, 0.0 } }, { "setCurve", { 4.0, 0.5, 0.1, 0.0, 1.0, 1.0 } } }, true },
            { "curve", { { Ratio, 4.0 }, { Knee, 0.3 }, { Threshold, -20.0 }, { RatioSpecial, 1.0 }, { WidthThreshold, 6.0 }, { ReleaseRelax, 1.0 } },
              Threshold, { { "setCurve", { 4.0, 0.3, 0.1, 1.0, 0.0, gainOf (6.0) } } }, true },
            { "dual stage", { { DualStage, 1.0 }, { SecondaryAttack, 500.0 }, { SecondaryRelease, 1000.0 }, { SecondaryAttackMix, 20.0 } },
              SecondaryAttackMix, { { "setDualStage", { 1.0, 0.5, 1.0, 0.8 } } }, true },
            { "dynamic mid EQ", { { MidEQOn, 1.0 }, { MidEQMode, 1.0 }, { MidEQ, 6.0 } },
              MidEQ, { { "setMidEq", { gainOf (6.0), 2.0 } } }, true },
            { "mid EQ off", { { MidEQOn, 0.0 }, { MidEQMode, 1.0 }, { MidEQ, -3.0 } },
              MidEQOn, { { "setMidEq", { gainOf (-3.0), 0.0 } } }, false },
            { "limiter at -6 dB", { { Limiter, -6.0 }, { LimOn, 1.0 } },
              Limiter, { { "setLimiter", { gainOf (-6.0), 1.0 } } }, true },
            { "static saturation at 18 dB", { { SatOn, 1.0 }, { SatMode, 0.0 }, { SatDrive, 18.0 } },
              SatDrive, { { "setSaturation", { 1.0, gainOf (18.0) } } }, true },
            { "dynamic saturation", { { SatOn, 1.0 }, { SatMode, 1.0 }, { SatDrive, 6.0 } },
              SatMode, { { "setSaturation", { 2.0, gainOf (6.0) } } }, true },
            { "crossfeed link", { { StereoLink, 1.0 }, { StereoLinkType, 1.0 }, { StereoLinkCrossover, 1000.0 } },
              StereoLinkCrossover, { { "setStereoLink", { 2.0, 1000.0 / rate } } }, true },
            { "link off", { { StereoLink, 0.0 }, { StereoLinkType, 0.0 }, { StereoLinkCrossover, 200.0 } },
              StereoLink, { { "setStereoLink", { 0.0, 200.0 / rate } } }, false },
            { "bypass", { { Bypass, 1.0 } }, Bypass, { { "setBypass", { 1.0 } } }, true },
            { "external sidechain", { { SidechainMode, 1.0 } }, SidechainMode, { { "setSidechainMode", { 1.0 } } }, true },
            { "delta", { { DeltaMode, 1.0 } }, DeltaMode, { { "setDelta", { 1.0 } } }, true },
            { "fast meters", { { MeterSpeed, 1.0 } }, MeterSpeed, { { "setMeterSpeed", { 1.0 } } }, true },
            { "LoFi", { { LoFi, 1.0 } }, LoFi, { { "setLoFi", { 1.0 } } }, true },
            { "meter range: editor only", { { MeterRange, 5.0 } }, MeterRange, {}, true },
            { "meter mode: editor only", { { MeterMode, 1.0 } }, MeterMode, {}, true },
            { "meter source: editor only", { { MeterSource, 0.0 } }, MeterSource, {}, true },
            { "master bypass: the host's", { { MasterBypass, 1.0 } }, MasterBypass, {}, true },
            { "outside the list", {}, 44, {}, true },
            { "negative index", {}, -1, {}, true },
        };
    }
}

TEST_F (ProductTest, EachParameterGroupReachesItsEngineCall)
{
    auto processor = make();
    auto& router = processor->getRouter();

    for (const auto& c : dispatchCases())
    {
        for (const auto& s : c.settings)
            setParameter (*processor, s.index, s.value);

        // Cleared after the values are set, so the comparison sees only what the one delivery
        // made.
        router.clear();
        deliver (*processor, c.delivered);

        std::vector<RouterCall> made;

        for (const auto& call : router.calls)
            if (call.name != "deliver" && call.name != "setSeed")
                made.push_back (call);

        ASSERT_EQ (made.size(), c.calls.size()) << c.label;

        for (size_t k = 0; k < c.calls.size(); ++k)
        {
            EXPECT_EQ (made[k].name, c.calls[k].call) << c.label;
            ASSERT_EQ (made[k].args.size(), c.calls[k].args.size()) << c.label << " " << c.calls[k].call;

            for (size_t a = 0; a < made[k].args.size(); ++a)
                EXPECT_NEAR (made[k].args[a], c.calls[k].args[a], 1e-12 * (1.0 + std::fabs (c.calls[k].args[a])))
                    << c.label << ": " << c.calls[k].call << " argument " << a;
        }

        // In the two rows marked false, some of their settings stay pending after the delivery, so
        // they are not checked.
        if (c.clearsGroup)
            for (const auto& s : c.settings)
                EXPECT_FALSE (processor->getHub().getParameter (s.index)->hasChangeBits (ChangeBits::dsp))
                    << c.label << ": parameter " << s.index << " stays pending";

        // The rows share one processor, so values set by a row remain in later rows. Only the
        // pending marks are reset here.
        clearDspBits (*processor);
    }
}

namespace
{
    // The engine calls a delivery made, without the deliveries the recorder logs beside them.
    std::vector<std::string> engineCallsOf (const RecordingRouter& router)
    {
        std::vector<std::string> names;

        for (const auto& call : router.calls)
            if (call.name != "deliver")
                names.push_back (call.name);

        return names;
    }

    // How often `name` comes after the first `after` among the calls; -1 when `after` never came.
    int countAfter (const std::vector<std::string>& calls, const std::string& after, const std::string& name)
    {
        // Counting starts at the first `after`. For {setStereoMode, setTimes, setTimes},
        // countAfter (calls, "setStereoMode", "setTimes") is 2.
        const auto first = std::find (calls.begin(), calls.end(), after);

        if (first == calls.end())
            return -1;

        return (int) std::count (first, calls.end(), name);
    }

    // One engine call of each parameter group that reaches the engine.
    const char* const everyGroupsCall[] = {
        "setGains", "setSidechainFilter", "setHilbertDetector", "setTimes", "setCurve", "setDualStage", "setMidEq",
        "setLimiter", "setSaturation", "setLoFi", "setStereoLink", "setBypass", "setSidechainMode", "setDelta",
        "setMeterSpeed",
    };
}

TEST_F (ProductTest, StereoModeHandsTheEngineEverySettingInTheSameDeliveryOnlyWhenTheEngineOrSumDiffChanges)
{
    struct Case
    {
        bool monoInput;
        int from, to;
        bool handsAll;
    };

    // Equal modes never hand everything over. With stereo input every listed change does. With
    // mono input, 2 to 3 and 6 to 2 do not.
    const Case cases[] = {
        { false, 6, 2, true },  { false, 2, 6, true },  { false, 2, 3, true },  { false, 6, 5, true },
        { false, 5, 6, true },  { false, 5, 0, true },  { false, 1, 5, true },  { false, 6, 6, false },
        { false, 2, 2, false }, { false, 5, 5, false }, { true, 2, 3, false },  { true, 2, 5, true },
        { true, 5, 6, true },   { true, 6, 2, false },  { true, 6, 6, false },
    };

    for (const auto& c : cases)
    {
        auto processor = make();
        auto& router = processor->getRouter();
        // The input kind is set before the starting mode is delivered, so that mode settles under
        // the same input as the switch.
        processor->setMonoInput (c.monoInput);
        setParameter (*processor, StereoMode, c.from);
        deliver (*processor, StereoMode);
        // After this only the attack set below will be pending.
        clearDspBits (*processor);

        // An attack still on its way when the switch comes.
        setParameter (*processor, Attack, 30.0);
        setParameter (*processor, StereoMode, c.to);
        router.clear();
        // Only StereoMode is delivered; the attack can reach the engine only if this delivery
        // hands it over.
        deliver (*processor, StereoMode);

        const auto label = juce::String (c.monoInput ? "mono input " : "stereo input ") + juce::String (c.from) + " -> " + juce::String (c.to);
        const auto calls = engineCallsOf (router);
        EXPECT_EQ (router.getStereoMode(), c.to) << label;
        ASSERT_FALSE (calls.empty()) << label;
        // setStereoMode must come first, so every setting after it reaches the engine now in use.
        EXPECT_EQ (calls.front(), "setStereoMode") << label << ": settings went to the engine being left";

        if (c.handsAll)
        {
            // Nothing is left for the rotation: the engine now in use must not play a slice on
            // settings it never had.
            for (const char* call : everyGroupsCall)
                EXPECT_GE (countAfter (calls, "setStereoMode", call), 1) << label << ": no " << call;

            ASSERT_FALSE (router.last ("setTimes").empty()) << label;
            // The pending 30 ms attack arrives as 0.03 in the last setTimes.
            EXPECT_DOUBLE_EQ (router.last ("setTimes")[0], 0.03) << label;
            // Nothing is left pending, not even the attack.
            EXPECT_EQ (countDspBits (*processor), 0) << label;
        }
        else
        {
            // Only setStereoMode was made.
            EXPECT_EQ (calls.size(), 1u) << label << ": an engine that stays was given its settings again";
            // The attack's mark is the only one left.
            EXPECT_EQ (countDspBits (*processor), 1) << label << ": only the attack waits for its own delivery";
        }
    }
}

TEST_F (ProductTest, DeliveringAnUnchangedStereoModeSettles)
{
    // Redelivering all parameters includes StereoMode itself; it must not start the round again.
    // (The first round may leave a few marks: a fresh engine takes up the preset's feedback pair,
    // which then needs its settings. Those settle in the next round.)
    auto processor = make();

    // Two rounds let the marks left by the first round settle before the check.
    for (int round = 0; round < 2; ++round)
        processor->applyAllPendingParameterChanges();

    ASSERT_EQ (countDspBits (*processor), 0);

    for (int round = 0; round < 3; ++round)
    {
        // Each round marks every parameter, StereoMode included, and one application must leave
        // nothing pending.
        processor->getHub().addChangeBitsToAll (ChangeBits::dsp);
        processor->applyAllPendingParameterChanges();
        EXPECT_EQ (countDspBits (*processor), 0) << "round " << round;
    }
}

TEST_F (ProductTest, FeedbackSwitchHandsTheNewPairEverySettingInTheSameDelivery)
{
    auto processor = make();
    auto& router = processor->getRouter();
    // Feedback is first delivered off and the marks cleared, so the switch below starts from a
    // settled state.
    setParameter (*processor, FeedbackMode, 0.0);
    deliver (*processor, FeedbackMode);
    ASSERT_FALSE (router.isFeedbackMode());
    clearDspBits (*processor);

    // An attack still on its way when the switch comes.
    setParameter (*processor, Attack, 30.0);
    setParameter (*processor, FeedbackMode, 1.0);
    router.clear();
    deliver (*processor, FeedbackMode);

    const auto engineCalls = [&router] { return engineCallsOf (router); };

    EXPECT_TRUE (router.isFeedbackMode());
    ASSERT_FALSE (engineCalls().empty());
    EXPECT_EQ (engineCalls().front(), "setFeedbackMode") << "the settings went to the pair being replaced";

    // Nothing is left for the rotation: the feedback pair must not play a slice on settings it
    // never had.
    for (const char* call : { "setSidechainFilter", "setHilbertDetector", "setTimes", "setCurve", "setDualStage",
                              "setMeterSpeed" })
        EXPECT_EQ (router.countOf (call), 1) << call;

    ASSERT_FALSE (router.last ("setTimes").empty());
    // The pending 30 ms attack arrives as 0.03.
    EXPECT_DOUBLE_EQ (router.last ("setTimes")[0], 0.03);
    EXPECT_EQ (countDspBits (*processor), 0);

    // The same value again changes nothing.
    router.clear();
    // Delivering the same value again makes no engine call at all.
    deliver (*processor, FeedbackMode);
    EXPECT_TRUE (engineCalls().empty());
    EXPECT_EQ (countDspBits (*processor), 0);
}

TEST_F (ProductTest, LoFiAtLiveQualityRedoesTheSaturationInTheSameDelivery)
{
    for (const int quality : { 0, 2 })
    {
        auto processor = make();
        auto& router = processor->getRouter();
        // Quality 0 and 2 are each delivered and cleared before LoFi changes.
        setParameter (*processor, Quality, quality);
        deliver (*processor, Quality);
        clearDspBits (*processor);

        setParameter (*processor, LoFi, 1.0);
        router.clear();
        deliver (*processor, LoFi);

        const auto calls = engineCallsOf (router);
        // At quality 0 the LoFi delivery also makes one setSaturation. At quality 2 it makes none.
        EXPECT_EQ (countAfter (calls, "setLoFi", "setSaturation"), quality == 0 ? 1 : 0) << "quality " << quality;
        // In neither case is a mark left pending.
        EXPECT_EQ (countDspBits (*processor), 0) << "quality " << quality << ": the saturation waits for the rotation";
    }
}

TEST_F (ProductTest, QualityRepreparesTheEngineOnlyWhenItChanges)
{
    auto processor = make();
    auto& router = processor->getRouter();
    setParameter (*processor, Quality, 2.0);
    deliver (*processor, Quality);
    clearDspBits (*processor);

    router.clear();
    // Delivering the quality already in use makes no setQuality and leaves nothing pending.
    deliver (*processor, Quality);
    EXPECT_EQ (router.countOf ("setQuality"), 0) << "the same quality re-prepared the engine";
    EXPECT_EQ (countDspBits (*processor), 0);

    // An attack still on its way when the switch comes.
    setParameter (*processor, Attack, 30.0);
    // The router keeps its log from the previous delivery, so the counts from here on include it.
    setParameter (*processor, Quality, 3.0);
    deliver (*processor, Quality);
    EXPECT_EQ (router.countOf ("setQuality"), 1);
    EXPECT_EQ (router.getQuality(), 3);

    // The engine prepared for the new oversampling takes the settings that depend on it (the
    // saturation, the sidechain filter, the times, the mid EQ, the link's crossover) in the same
    // delivery; nothing waits for the rotation, and the rest stays as it was.
    const auto calls = engineCallsOf (router);

    // Each rate-dependent group follows setQuality exactly once, and the pending 30 ms attack
    // rides along as 0.03.
    for (const char* call : { "setSaturation", "setSidechainFilter", "setHilbertDetector", "setTimes", "setDualStage",
                              "setMidEq", "setStereoLink" })
        EXPECT_EQ (countAfter (calls, "setQuality", call), 1) << call;

    ASSERT_FALSE (router.last ("setTimes").empty());
    EXPECT_DOUBLE_EQ (router.last ("setTimes")[0], 0.03);
    // Neither the curve nor the gains is handed over again.
    EXPECT_EQ (router.countOf ("setCurve"), 0) << "the curve does not depend on the rate";
    EXPECT_EQ (router.countOf ("setGains"), 0) << "the gains do not depend on the rate";
    EXPECT_EQ (countDspBits (*processor), 0);

    // Not playing: the host hears of the new latency at once.
    EXPECT_EQ (processor->getLatencySamples(), (int) router.getLatency());
}

TEST_F (ProductTest, AQualityChangeWhilePlayingLeavesTheLatencyPending)
{
    auto processor = make();
    auto& router = processor->getRouter();
    setParameter (*processor, Quality, 1.0);
    // Prepared at 48 kHz with Quality 1, so the reported latency is that quality's.
    processor->setRateAndBufferSizeDetails (48000.0, 256);
    processor->prepareToPlay (48000.0, 256);

    const int reported = processor->getLatencySamples();
    ASSERT_EQ (reported, (int) router.getLatency());
    // After the prepare, no latency change is pending.
    ASSERT_FALSE (processor->takeLatencyChangePending (false));

    setParameter (*processor, Quality, 3.0);
    deliver (*processor, Quality);

    // The engine's latency changes at once.
    EXPECT_NE ((int) router.getLatency(), reported) << "Insane should have another latency than Eco";
    // The reported latency keeps the old value, while the requested one holds the new value and a
    // change is pending.
    EXPECT_EQ (processor->getLatencySamples(), reported);
    EXPECT_EQ (processor->getRequestedLatency(), (int) router.getLatency());
    EXPECT_TRUE (processor->takeLatencyChangePending (false));

    // The next prepare reports it.
    processor->prepareToPlay (48000.0, 256);
    // Calling prepareToPlay again reports the requested latency and clears the pending flag.
    EXPECT_EQ (processor->getLatencySamples(), (int) router.getLatency());
    EXPECT_FALSE (processor->takeLatencyChangePending (false));
}

TEST_F (ProductTest, OfflineHighestQualityHoldsForTheWholeRender)
{
    auto processor = make();
    auto& router = processor->getRouter();
    // The configuration call must succeed before rendering starts.
    ASSERT_TRUE (processor->getHub().setConfigValue ("rendering", "always_highest_quality", "yes"));
    setParameter (*processor, Quality, 1.0);

    // Non-realtime is set before the prepare, so the prepare already runs at quality 3.
    processor->setNonRealtime (true);
    processor->setRateAndBufferSizeDetails (44100.0, 512);
    processor->prepareToPlay (44100.0, 512);

    EXPECT_EQ (router.getQuality(), 3);
    // The parameter stays at 1 while the engine runs at quality 3, and the reported latency is
    // quality 3's.
    EXPECT_EQ (processor->getHub().getDspIntValue (Quality), 1) << "the parameter keeps its value";
    EXPECT_EQ (processor->getLatencySamples(), (int) router.getLatency());

    const int insaneLatency = (int) router.getLatency();

    // A later delivery of Quality (automation, a preset, everything marked again) during the
    // render keeps Insane.
    router.clear();
    // A direct delivery and a round with every parameter marked both keep quality 3. Neither makes
    // a setQuality, and the requested latency stays quality 3's.
    setParameter (*processor, Quality, 1.0);
    deliver (*processor, Quality);
    processor->getHub().addChangeBitsToAll (ChangeBits::dsp);
    processor->applyAllPendingParameterChanges();

    EXPECT_EQ (router.getQuality(), 3);
    EXPECT_EQ (router.countOf ("setQuality"), 0);
    EXPECT_EQ (processor->getRequestedLatency(), insaneLatency);

    // Back in real time the parameter's quality returns.
    processor->setNonRealtime (false);
    // After leaving non-realtime, one Quality delivery brings the engine back to the parameter's
    // quality 1.
    deliver (*processor, Quality);
    EXPECT_EQ (router.getQuality(), 1);
}

TEST_F (ProductTest, WithoutTheSettingOfflineRenderingKeepsTheParametersQuality)
{
    auto processor = make();
    // With the configuration left unset, a non-realtime prepare keeps the parameter's quality 0.
    setParameter (*processor, Quality, 0.0);
    processor->setNonRealtime (true);
    processor->prepareToPlay (44100.0, 512);
    EXPECT_EQ (processor->getRouter().getQuality(), 0);
}
