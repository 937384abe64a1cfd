// The processor base's audio entries and its parameter delivery to the DSP: the per-slice service
// (per-slice list, then the rotation), the limited delivery from other threads, the blocking
// delivery, and the float and double entries.

#include "ConfigTestProfile.h"
#include "TestProcessor.h"

#include <gtest/gtest.h>

#include <thread>

using namespace proctest;

namespace
{
    // Formats a list as "[a b c]" so that failures print readable lists.
    std::string describe (const std::vector<int>& list)
    {
        std::string text ("[");

        for (size_t i = 0; i < list.size(); ++i)
            text += (i > 0 ? " " : "") + std::to_string (list[i]);

        return text + "]";
    }

    // Lists the indices that still carry the dsp change bit, i.e. changes not yet delivered.
    std::vector<int> dspMarked (VantrelLabsAudioProcessor& processor)
    {
        std::vector<int> marked;

        for (int i = 0; i < processor.getHub().getParameterCount(); ++i)
            if (processor.getHub().getParameter (i)->hasChangeBits (ChangeBits::dsp))
                marked.push_back (i);

        return marked;
    }

    // Includes both ends: range (0, 19) yields 20 indices.
    std::vector<int> range (int from, int to)
    {
        std::vector<int> list;

        for (int i = from; i <= to; ++i)
            list.push_back (i);

        return list;
    }

    std::vector<int> concat (std::vector<int> a, const std::vector<int>& b)
    {
        a.insert (a.end(), b.begin(), b.end());
        return a;
    }

    // Accepts every send and never yields a message. Its presence alone is what makes the
    // processor report a remote endpoint.
    struct NoEndpoint : DataInterface::Endpoint
    {
        bool send (std::int32_t, const juce::var&) override       { return true; }
        bool receive (std::int32_t&, juce::var&) override         { return false; }
    };
}

class ProcessorDeliveryTest : public ::testing::Test
{
protected:
    ConfigTestProfile profile;
};

//==============================================================================
// Per-slice service. Seven parameters; Meta (4) is the only one on the per-slice list.
// The rotation index is (counter / 32) % 7 on the counter after adding the slice:
//   32 -> 1, 64 -> 2, 96 -> 3, 16 -> 0, 224 -> 7 % 7 = 0,
//   999,999,990 -> 31,249,999 % 7 = 4 (7 * 4,464,285 = 31,249,995),
//   1,000,000,000 -> 31,250,000 % 7 = 5, and anything past 1,000,000,000 resets the counter to 0.

struct SliceCase
{
    const char* name;
    // Parameters marked for DSP before any slice runs.
    std::vector<int> marked;
    // Slice lengths, passed in turn to applyParameterChangesForSlice.
    std::vector<int> slices;
    // Parameter indices in the order they were delivered.
    std::vector<int> expectedDeliveries;
    // The slice counter after the last slice.
    juce::int32 expectedCounter;
};

TEST_F (ProcessorDeliveryTest, EachSliceServesThePerSliceListThenOneParameterInRotation)
{
    // Worked case: 999,999,990 leaves index 4 (Meta), so gain at 0 is not served. Adding 32
    // exceeds 1,000,000,000, the counter resets to 0, and index 0 serves gain.
    const SliceCase cases[] = {
        { "per-slice list first, then the rotation's parameter", { mode, meta }, { 32 }, { meta, mode }, 32 },
        { "the rotation only looks at its own parameter", { knee }, { 32, 32 }, {}, 64 },
        { "the third full slice reaches parameter 3", { knee }, { 32, 32, 32 }, { knee }, 96 },
        { "a short slice advances part of a step", { mode }, { 16 }, {}, 16 },
        { "two short slices make one step", { mode }, { 16, 16 }, { mode }, 32 },
        { "seven full slices wrap to parameter 0", { gain }, { 32, 32, 32, 32, 32, 32, 32 }, { gain }, 224 },
        { "a meta parameter is served on every slice", { meta }, { 7 }, { meta }, 7 },
        { "past 1,000,000,000 the counter restarts at 0", { gain }, { 999999990, 32 }, { gain }, 0 },
        { "exactly 1,000,000,000 is kept", { mix }, { 1000000000 }, { mix }, 1000000000 },
        { "one past 1,000,000,000 resets", { gain }, { 1000000000, 1 }, { gain }, 0 },
    };

    for (const auto& c : cases)
    {
        // A fresh processor for each case, so the counter and the recorded deliveries start empty.
        TestProcessor processor;
        processor.prepareToPlay (44100.0, 512);
        // Clears every pending bit after prepare, so only the case's own marks are pending.
        clearDspBits (processor);

        for (const auto index : c.marked)
            processor.getHub().markForDsp (index);

        for (const auto n : c.slices)
            processor.applyParameterChangesForSlice (n);

        EXPECT_EQ (describe (processor.takeRecorded()), describe (c.expectedDeliveries)) << c.name;
        EXPECT_EQ (processor.getSliceCounter(), c.expectedCounter) << c.name;
    }
}

TEST_F (ProcessorDeliveryTest, PrepareRestartsTheRotation)
{
    TestProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    // A single slice of 160 advances the counter by 160.
    processor.applyParameterChangesForSlice (32 * 5);
    ASSERT_EQ (processor.getSliceCounter(), 160);

    processor.prepareToPlay (44100.0, 512);
    EXPECT_EQ (processor.getSliceCounter(), 0);

    clearDspBits (processor);
    processor.takeRecorded();
    processor.getHub().markForDsp (mode);
    // After the reset, 32 gives index 1, where mode sits.
    processor.applyParameterChangesForSlice (32);
    EXPECT_EQ (describe (processor.takeRecorded()), describe ({ mode }));
}

//==============================================================================
// Delivery from other threads, in portions.

struct PendingCase
{
    const char* name;
    // Parameters added on top of the seven base ones.
    int extraParameters;
    int blockSize;
    bool prepared;
    std::vector<int> marked;
    // Pairs (from, to): delivering from marks to again.
    std::vector<std::pair<int, int>> chains;
    std::vector<int> expectedDeliveries;
    // Indices still marked after the call.
    std::vector<int> expectedStillMarked;
};

TEST_F (ProcessorDeliveryTest, PendingChangesAreDeliveredInPortionsOfAtMostThreePasses)
{
    const auto all20 = range (0, 19);
    const auto all7 = range (0, 6);

    // Worked case: block 256 allows 256 / 32 = 8. Meta goes first and does not count, then 0, 1,
    // 2, 3, 5, 6, 7, 8, which leaves 9 to 19 marked. Block 64 allows 2: 0 and 1.
    const PendingCase cases[] = {
        // 256 / 32 = 8 changes while playing; the per-slice list (Meta) comes first and is not
        // counted against the limit.
        { "block 256 while playing delivers 8 after the per-slice list", 13, 256, true, all20, {},
          concat ({ meta, 0, 1, 2, 3 }, { 5, 6, 7, 8 }), range (9, 19) },
        { "block 31 while playing delivers everything", 13, 31, true, all20, {},
          concat ({ meta, 0, 1, 2, 3 }, range (5, 19)), {} },
        { "not playing delivers everything", 13, 256, false, all20, {},
          concat ({ meta, 0, 1, 2, 3 }, range (5, 19)), {} },
        { "block 64 while playing delivers 2", 0, 64, true, all7, {}, { meta, 0, 1 }, { 2, 3, 5, 6 } },
        // 6 marks 5, 5 marks 3, 3 marks 2: each later pass finds one, the fourth never runs.
        { "marks made by the hook are picked up by at most three passes", 0, 512, false, { 6 },
          { { 6, 5 }, { 5, 3 }, { 3, 2 } }, { 6, 5, 3 }, { 2 } },
        { "nothing pending delivers nothing", 0, 512, true, {}, {}, {}, {} },
    };

    for (const auto& c : cases)
    {
        TestProcessor processor (Options { c.extraParameters, {} });
        // Sets the block size even for cases that are never prepared.
        processor.setRateAndBufferSizeDetails (44100.0, c.blockSize);

        if (c.prepared)
            processor.prepareToPlay (44100.0, c.blockSize);

        clearDspBits (processor);

        for (const auto& link : c.chains)
            processor.chain (link.first, link.second);

        for (const auto index : c.marked)
            processor.getHub().markForDsp (index);

        {
            // applyPendingParameterChanges is called with the callback lock held.
            const juce::ScopedLock sl (processor.getCallbackLock());
            processor.applyPendingParameterChanges();
        }

        EXPECT_EQ (describe (processor.takeRecorded()), describe (c.expectedDeliveries)) << c.name;
        EXPECT_EQ (describe (dspMarked (processor)), describe (c.expectedStillMarked)) << c.name;
    }
}

TEST_F (ProcessorDeliveryTest, BlockingDeliveryServesEveryPendingChangeInOnePass)
{
    TestProcessor processor;
    processor.setRateAndBufferSizeDetails (44100.0, 256);
    processor.prepareToPlay (44100.0, 256);
    clearDspBits (processor);
    // Delivering 6 marks 5 again, after 5 has already been delivered in the same pass.
    processor.chain (6, 5);

    for (int i = 0; i < baseParameterCount; ++i)
        processor.getHub().markForDsp (i);

    processor.applyAllPendingParameterChanges();

    // No limit while playing; one pass only, so the mark 6 leaves on 5 waits.
    EXPECT_EQ (describe (processor.takeRecorded()), describe ({ meta, 0, 1, 2, 3, 5, 6 }));
    EXPECT_EQ (describe (dspMarked (processor)), describe ({ 5 }));
}

TEST_F (ProcessorDeliveryTest, ARemoteEndpointLeavesDeliveryToTheAudioThread)
{
    TestProcessor processor;
    NoEndpoint endpoint;
    processor.setChannel (&endpoint);
    ASSERT_TRUE (processor.hasRemoteEndpoint());
    clearDspBits (processor);
    processor.getHub().markForDsp (mode);

    {
        const juce::ScopedLock sl (processor.getCallbackLock());
        processor.applyPendingParameterChanges();
    }
    // None of the three entries used from other threads delivers while a remote endpoint is set.
    processor.applyAllPendingParameterChanges();
    processor.flushParameterChanges();
    EXPECT_EQ (processor.getRecordedCount(), 0);

    // The audio slice still delivers: 32 gives rotation index 1, which is mode.
    processor.applyParameterChangesForSlice (32);
    EXPECT_EQ (describe (processor.takeRecorded()), describe ({ mode }));

    processor.setChannel (nullptr);
    EXPECT_FALSE (processor.hasRemoteEndpoint());
}

TEST_F (ProcessorDeliveryTest, TryLockDeliveryIsSkippedWhileABlockHoldsTheCallbackLock)
{
    TestProcessor processor;
    clearDspBits (processor);
    processor.getHub().markForDsp (knee);

    juce::WaitableEvent locked, release;
    // This thread holds the callback lock until release is signalled, standing in for a running
    // block.
    std::thread audio ([&]
    {
        const juce::ScopedLock sl (processor.getCallbackLock());
        locked.signal();
        release.wait (10000);
    });

    ASSERT_TRUE (locked.wait (10000));
    // Both calls only try the lock; finding it held, they deliver nothing and knee stays marked.
    processor.flushParameterChanges();
    processor.setCurrentProgram (-1);
    EXPECT_EQ (processor.getRecordedCount(), 0) << "delivered while the audio thread held the lock";
    EXPECT_TRUE (processor.getHub().getParameter (knee)->hasChangeBits (ChangeBits::dsp));

    release.signal();
    audio.join();

    // Once the lock is free, the same call delivers knee.
    processor.flushParameterChanges();
    EXPECT_EQ (describe (processor.takeRecorded()), describe ({ knee }));
}

//==============================================================================
// Audio entries. The test product's outputs are 2 * input + the matching sidechain channel.

namespace
{
    float inputSample (int channel, int frame)
    {
        // The sign alternates by channel and each channel is offset by 0.1, so every channel and
        // frame is distinct: channel 1, frame 0 gives -0.001 + 0.1 = 0.099.
        return 0.001f * (float) (frame + 1) * (channel % 2 == 0 ? 1.0f : -1.0f) + 0.1f * (float) channel;
    }

    juce::AudioBuffer<float> makeHostBuffer (int channels, int frames)
    {
        juce::AudioBuffer<float> buffer (channels, frames);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < frames; ++i)
                buffer.setSample (c, i, inputSample (c, i));

        return buffer;
    }

    /** Output channel c as the product computes it in double and hands it back as float. */
    float expectedOutput (int channel, int frame, bool hasSidechain)
    {
        // The sidechain for output c is input c + 2; with fewer than four host channels it counts
        // as silence.
        const double side = hasSidechain ? (double) inputSample (channel + 2, frame) : 0.0;
        // Computed in double and then cast once, the same path the product takes, so ASSERT_EQ can
        // require exact equality.
        return (float) (2.0 * (double) inputSample (channel, frame) + side);
    }
}

struct FloatEntryCase
{
    const char* name;
    int hostChannels;
    int frames;
    // The block size passed to prepareToPlay.
    int preparedBlock;
    // How many times the double block should run.
    int expectedBlockCalls;
};

TEST_F (ProcessorDeliveryTest, FloatEntryConvertsThroughDoubleWithMissingChannelsSilent)
{
    const FloatEntryCase cases[] = {
        { "four channels: main and sidechain", 4, 100, 512, 1 },
        { "two channels: the sidechain is silence", 2, 100, 512, 1 },
        { "one channel: the second input is silence, the second output is not written", 1, 50, 512, 1 },
        { "longer than prepared: run in prepared-size pieces (64 + 64 + 64 + 8)", 4, 200, 64, 4 },
        { "exactly the prepared size", 2, 64, 64, 1 },
    };

    for (const auto& c : cases)
    {
        TestProcessor processor;
        processor.prepareToPlay (44100.0, c.preparedBlock);

        auto buffer = makeHostBuffer (c.hostChannels, c.frames);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);

        EXPECT_EQ (processor.blockCalls, c.expectedBlockCalls) << c.name;
        EXPECT_EQ (processor.lastChannels, 4) << c.name << ": the double block has every input channel";
        EXPECT_FALSE (processor.lastBypassed) << c.name;

        // Only the first two channels are outputs; with a single host channel, only channel 0 is
        // checked.
        for (int channel = 0; channel < juce::jmin (2, c.hostChannels); ++channel)
            for (int i = 0; i < c.frames; ++i)
                ASSERT_EQ (buffer.getSample (channel, i), expectedOutput (channel, i, c.hostChannels >= 4))
                    << c.name << ", channel " << channel << ", frame " << i;

        // Host channels beyond the outputs keep what the host put there.
        for (int channel = 2; channel < c.hostChannels; ++channel)
            for (int i = 0; i < c.frames; ++i)
                ASSERT_EQ (buffer.getSample (channel, i), inputSample (channel, i)) << c.name;
    }
}

TEST_F (ProcessorDeliveryTest, FloatEntryWithNoFramesStillCallsTheDoubleBlock)
{
    TestProcessor processor;
    processor.prepareToPlay (44100.0, 512);

    juce::AudioBuffer<float> buffer (2, 0);
    juce::MidiBuffer midi;
    // Zero frames still make one call with all four channels, but no slice runs.
    processor.processBlock (buffer, midi);

    EXPECT_EQ (processor.blockCalls, 1);
    EXPECT_EQ (processor.lastFrames, 0);
    EXPECT_EQ (processor.lastChannels, 4);
    EXPECT_EQ (processor.getRecordedCount(), 0) << "no slice, no delivery";
}

TEST_F (ProcessorDeliveryTest, DoubleEntryProcessesTheHostBufferItself)
{
    TestProcessor processor;
    processor.prepareToPlay (44100.0, 512);

    juce::AudioBuffer<double> buffer (4, 40);

    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 40; ++i)
            buffer.setSample (c, i, (double) inputSample (c, i));

    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    // The double entry hands over the host's own buffer; this pointer comparison checks it.
    EXPECT_EQ (processor.lastBuffer, &buffer);
    EXPECT_FALSE (processor.lastBypassed);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 40; ++i)
            ASSERT_EQ (buffer.getSample (c, i), 2.0 * (double) inputSample (c, i) + (double) inputSample (c + 2, i));
}

TEST_F (ProcessorDeliveryTest, BypassedEntriesPassTheFlag)
{
    TestProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    juce::MidiBuffer midi;

    juce::AudioBuffer<float> floats (2, 16);
    // processBlockBypassed on a float buffer must set the flag.
    processor.processBlockBypassed (floats, midi);
    EXPECT_TRUE (processor.lastBypassed) << "float";

    juce::AudioBuffer<double> doubles (2, 16);
    processor.processBlock (doubles, midi);
    // The flag goes back to false on the next unbypassed block.
    EXPECT_FALSE (processor.lastBypassed);
    processor.processBlockBypassed (doubles, midi);
    EXPECT_TRUE (processor.lastBypassed) << "double";
}

TEST_F (ProcessorDeliveryTest, AFailingBlockComesOutSilentAndNeverThrowsIntoTheHost)
{
    TestProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    // With throwFromBlock set, the block fails on every call.
    processor.throwFromBlock = true;
    juce::MidiBuffer midi;

    auto floats = makeHostBuffer (2, 64);
    EXPECT_NO_THROW (processor.processBlock (floats, midi));
    EXPECT_EQ (floats.getMagnitude (0, 64), 0.0f);

    juce::AudioBuffer<double> doubles (2, 64);
    // Clears the buffer and then sets one nonzero sample, so a zero magnitude afterwards shows
    // that the failed block silenced the buffer.
    doubles.applyGain (0.0);
    doubles.setSample (0, 3, 0.5);
    EXPECT_NO_THROW (processor.processBlockBypassed (doubles, midi));
    EXPECT_EQ (doubles.getMagnitude (0, 64), 0.0);
}
