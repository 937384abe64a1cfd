// Runs the processor base's audio path (float and double entries, the product's slice loop and
// the per-slice parameter delivery) while every allocation on this thread is counted.

#include "framework/processor/ConfigTestProfile.h"
#include "framework/processor/TestProcessor.h"
#include "support/AudioThreadCounter.h"

#include <gtest/gtest.h>


using namespace proctest;

TEST (AudioPathAllocationTest, TheCounterSeesEveryKindOfAllocation)
{
    int counted[3] = {};

    {
        AudioThreadCounter counter;
        // Kept through a volatile pointer: the compiler may otherwise drop a new/delete pair.
        int* volatile p = new int (3);
        delete p;
        counted[0] = counter.allocations();
    }

    {
        AudioThreadCounter counter;
        juce::HeapBlock<char> block (100);
        char* volatile kept = block.get();
        juce::ignoreUnused (kept);
        counted[1] = counter.allocations();
    }

    {
        AudioThreadCounter counter;
        juce::AudioBuffer<double> buffer (2, 64);
        counted[2] = counter.allocations();
    }

    EXPECT_EQ (counted[0], 1) << "operator new is not counted";
    EXPECT_EQ (counted[1], 1) << "malloc is not counted";
    EXPECT_GE (counted[2], 1) << "an audio buffer's storage is not counted";
}

TEST (AudioPathAllocationTest, TheAudioPathAllocatesNothing)
{
    ConfigTestProfile profile;
    TestProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> floats (4, 512);
    juce::AudioBuffer<float> twoChannels (2, 300);
    juce::AudioBuffer<float> longBlock (4, 2000);   // longer than prepared: run in pieces
    juce::AudioBuffer<float> empty (2, 0);
    juce::AudioBuffer<double> doubles (4, 512);
    juce::MidiBuffer midi;

    for (auto* b : { &floats, &twoChannels, &longBlock })
        for (int c = 0; c < b->getNumChannels(); ++c)
            for (int i = 0; i < b->getNumSamples(); ++i)
                b->setSample (c, i, 0.25f * std::sin (0.01f * (float) (i + 100 * c)));

    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 512; ++i)
            doubles.setSample (c, i, 0.1 * c);

    // Everything pending, so that the slices hand parameters to the hook as they go.
    processor.getHub().addChangeBitsToAll (ChangeBits::dsp);
    processor.takeRecorded();

    int blocks = 0;
    int allocated = 0;

    {
        AudioThreadCounter counter;

        for (int round = 0; round < 4; ++round)
        {
            processor.processBlock (floats, midi);
            processor.processBlock (twoChannels, midi);
            processor.processBlockBypassed (longBlock, midi);
            processor.processBlock (empty, midi);
            processor.processBlock (doubles, midi);
            processor.processBlockBypassed (doubles, midi);
            blocks += 6;
        }

        allocated = counter.allocations();
    }

    EXPECT_EQ (allocated, 0) << "allocations on the audio path";
    EXPECT_EQ (processor.blockCalls, blocks + 4 * 3) << "the long block runs as four 512-frame pieces";
    EXPECT_EQ (processor.getRecordedCount(), baseParameterCount) << "the rotation delivered every change";
    EXPECT_NE (floats.getSample (0, 100), 0.0f) << "the blocks were really processed";
}
