/*
 * Tests GRMeter through a GRMeterVU: the dead band on channel values, how channels are added, and
 * the overflow notifications. These fire when channel 0 passes the range and then repeat every 26
 * frames. Further tests cover the editor's auto-ranging response, listener order, a listener
 * deleting the meter, and plain bar drawing. RecordingListener appends its id to a shared log, so
 * a test reads both which listeners ran and in what order. The fixture builds a visible 40 by 120
 * meter with one listener already added and sets spans through setRange.
 */
#include "product/editor/EditorComponentTestSupport.h"

#include "product/editor/meters/GRMeter.h"
#include "product/editor/meters/GRMeterVU.h"
#include "product/editor/meters/MeterBackground.h"

#include <memory>
#include <vector>

namespace
{
    /** Records which listener heard an overflow, and in which order. */
    struct RecordingListener : public GRMeter::Listener
    {
        // The log is held by reference and must outlive the listener; in the fixture log is
        // declared before first, so it is built first.
        RecordingListener (std::vector<int>& logToUse, int idToUse) : log (logToUse), id (idToUse) {}

        void meterRangeExceeded (GRMeter*) override { log.push_back (id); }

        std::vector<int>& log;
        int id;
    };

    class GRMeterTest : public ::testing::Test
    {
    protected:
        GRMeterTest()
        {
            meter.setBounds (0, 0, 40, 120);
            meter.setVisible (true);
            meter.addListener (&first);
        }

        /** Stores -range..0 on the bar meter (its span follows). */
        void setSpan (float span)
        {
            vu.setRange (-span, 0.0f);
        }

        std::vector<int> log;
        RecordingListener first { log, 1 };
        GRMeterVU vu;
        // meter is vu seen through the base class, declared after it so the reference binds to a
        // constructed object, and tests go through GRMeter's interface.
        GRMeter& meter = vu;
    };
}

TEST_F (GRMeterTest, ChangesOfAHundredthOfADecibelOrLessAreDropped)
{
    meter.setChannelValue (0, -3.0f);
    // A channel value of -3 reads back as 3: getValue returns the reduction as a positive number.
    EXPECT_FLOAT_EQ (meter.getValue (0), 3.0f);

    meter.setChannelValue (0, -3.01f);
    EXPECT_FLOAT_EQ (meter.getValue (0), 3.0f) << "0.01 dB is inside the dead band";

    // A change of 0.02 dB is outside the dead band and is stored.
    meter.setChannelValue (0, -3.02f);
    EXPECT_FLOAT_EQ (meter.getValue (0), 3.02f);

    meter.setChannelValue (6, -2.0f);
    EXPECT_EQ (meter.getNumChannels(), 5) << "a channel beyond the list is appended at its end";
    // Channel 6's value is read at index 4, so an out-of-range channel does not keep its own
    // number.
    EXPECT_FLOAT_EQ (meter.getValue (4), 2.0f);

    meter.setChannelValue (-1, -5.0f);
    EXPECT_EQ (meter.getNumChannels(), 5) << "a negative channel is ignored";
}

TEST_F (GRMeterTest, OverflowNotifiesAtOnceThenEveryTwentySixthFrame)
{
    setSpan (6.0f);

    // On a 6 dB span, -6 sits exactly on the edge; only going past it notifies.
    meter.setChannelValue (0, -6.0f);
    EXPECT_TRUE (log.empty()) << "exactly the span is still inside the range";

    std::vector<int> notifiedFrames;

    for (int frame = 0; frame < 80; ++frame)
    {
        const auto before = log.size();
        // Each call is one frame; the first overflowing frame notifies at once, then every 26th:
        // 0, 26, 52 and 78 within 80 frames.
        meter.setChannelValue (0, -6.02f);

        if (log.size() != before)
            notifiedFrames.push_back (frame);
    }

    EXPECT_EQ (notifiedFrames, (std::vector<int> { 0, 26, 52, 78 }));

    // One frame back inside re-arms the immediate notification.
    log.clear();
    meter.setChannelValue (0, -1.0f);
    // -1 is inside the range, so the overflow at -7 on the next call notifies at once again.
    meter.setChannelValue (0, -7.0f);
    EXPECT_EQ (log.size(), 1u);
}

TEST_F (GRMeterTest, OnlyChannelZeroTakesPartInTheOverflowTest)
{
    setSpan (6.0f);

    // Channel 1 stays far past the span for 30 frames, longer than one repeat interval, and
    // nothing is heard.
    for (int frame = 0; frame < 30; ++frame)
        meter.setChannelValue (1, -20.0f);

    EXPECT_TRUE (log.empty());
}

// In Sum Diff the editor feeds two channels a frame: the repeat interval still counts frames.
TEST_F (GRMeterTest, OverflowCountsFramesWhenAFrameFeedsSeveralChannels)
{
    setSpan (6.0f);
    std::vector<int> notifiedFrames;

    for (int frame = 0; frame < 60; ++frame)
    {
        const auto before = log.size();
        meter.setChannelValue (0, -10.0f);
        // Channel 1 stays inside the range every frame, yet notifications still come at 0, 26 and
        // 52. Its calls therefore neither re-arm the notification nor count toward the interval.
        meter.setChannelValue (1, -4.0f);

        if (log.size() != before)
            notifiedFrames.push_back (frame);
    }

    EXPECT_EQ (notifiedFrames, (std::vector<int> { 0, 26, 52 }));
}

// The editor's answer to an overflow: one range step up (never past the last), applied to the meter.
TEST_F (GRMeterTest, AutoRangeClimbsOneStepPerIntervalUntilTheReductionFits)
{
    struct AutoRange : public GRMeter::Listener
    {
        explicit AutoRange (GRMeterVU& m) : meter (m)
        {
            for (auto dB : { 2, 3, 4, 6, 9, 12, 18, 24, 32 })
                background.addRangeName (juce::String (dB) + " dB");

            // Nine range names give the background nine steps; the constructor then applies step 0
            // to the meter.
            apply();
        }

        void meterRangeExceeded (GRMeter*) override
        {
            background.setRangeIndex (background.getRangeIndex() + 1);
            apply();
        }

        void apply()
        {
            // The range index is turned into a span in decibels, and the meter then shows -span to
            // 0.
            const auto range = (float) MeterBackground::meterRangeDecibels (background.getRangeIndex());
            meter.setRange (-range, 0.0f);
        }

        GRMeterVU& meter;
        MeterBackground background;
    };

    GRMeterVU sumDiffMeter;
    sumDiffMeter.setVisible (true);
    AutoRange autoRange (sumDiffMeter);
    sumDiffMeter.addListener (&autoRange);

    // Each step waits 26 frames, so k steps end at frame (k - 1) x 26. 20 dB takes 7 steps from 2
    // to 24, ending at 156, and 50 dB takes 8 steps to 32, ending at 182.
    const struct { float reduction; float settledSpan; int lastStepFrame; } cases[] = {
        { 20.0f, 24.0f, 6 * 26 },   // 2 -> 3 -> 4 -> 6 -> 9 -> 12 -> 18 -> 24
        { 50.0f, 32.0f, 7 * 26 },   // stops at the last range, never a span of 0 dB
        { 2.5f, 3.0f, 0 },
    };

    for (const auto& c : cases)
    {
        autoRange.background.setRangeIndex (0);
        autoRange.apply();
        // Each case restarts at step 0 with a value inside the range, so its first overflow
        // notifies at frame 0.
        sumDiffMeter.setChannelValue (0, 0.0f);   // inside: re-arms
        int lastChange = -1;

        for (int frame = 0; frame < 400; ++frame)
        {
            const auto spanBefore = sumDiffMeter.getRangeSpan();
            sumDiffMeter.setChannelValue (0, -c.reduction);
            // Feeding channel 1 as in Sum Diff shows it does not disturb the frame count.
            sumDiffMeter.setChannelValue (1, -1.0f);

            if (sumDiffMeter.getRangeSpan() != spanBefore)
                lastChange = frame;
        }

        EXPECT_FLOAT_EQ (sumDiffMeter.getRangeSpan(), c.settledSpan) << c.reduction << " dB";
        EXPECT_EQ (lastChange, c.lastStepFrame) << c.reduction << " dB";
        EXPECT_GT (sumDiffMeter.getRangeSpan(), 0.0f);
    }
}

TEST_F (GRMeterTest, ListenersAreCalledNewestFirstAndOnceEach)
{
    RecordingListener second { log, 2 };
    meter.addListener (&second);
    meter.addListener (&first);
    // first is added twice and nullptr once; a log of 2 then 1 means the duplicate and the null
    // are ignored and the newest listener runs first.
    meter.addListener (nullptr);
    setSpan (2.0f);

    // -3 on a 2 dB span overflows on the first frame and notifies at once.
    meter.setChannelValue (0, -3.0f);

    EXPECT_EQ (log, (std::vector<int> { 2, 1 }));
}

TEST (GRMeterDeletion, AListenerThatDeletesTheMeterEndsTheCalls)
{
    auto meter = std::make_unique<GRMeterVU>();
    std::vector<int> log;
    RecordingListener older { log, 1 };

    struct Deleter : public GRMeter::Listener
    {
        explicit Deleter (std::unique_ptr<GRMeterVU>& m) : owner (m) {}
        void meterRangeExceeded (GRMeter*) override { owner.reset(); }
        std::unique_ptr<GRMeterVU>& owner;
    } deleter (meter);

    meter->addListener (&older);
    meter->addListener (&deleter);
    meter->setRange (-2.0f, 0.0f);
    // deleter, added last, runs first and destroys the meter during the notification, so older
    // must then not be called.
    meter->setChannelValue (0, -3.0f);

    EXPECT_EQ (meter, nullptr);
    EXPECT_TRUE (log.empty()) << "the older listener is not called on a deleted meter";
}

TEST (GRMeterBar, DrawsTheReductionAsABarFromTheTop)
{
    struct BarMeter : public GRMeter
    {
        // A local subclass gives a plain GRMeter its -12 to 0 dB range through storeRange.
        BarMeter() { storeRange (-12.0f, 0.0f); }
    } bar;

    bar.setBarColour (juce::Colours::red);
    bar.setBounds (0, 0, 20, 120);
    bar.setVisible (true);
    bar.setChannelValue (0, -6.0f);

    const auto image = EditorComponentTestSupport::render (bar);

    // 6 of 12 dB: the upper half is filled, the lower half is not.
    EXPECT_EQ (image.getPixelAt (10, 30).getARGB(), 0xffff0000u);
    // Rows 30 and 90 sit a quarter and three quarters down the 120-pixel height, each well inside
    // its half.
    EXPECT_EQ (image.getPixelAt (10, 90).getAlpha(), 0);
}
