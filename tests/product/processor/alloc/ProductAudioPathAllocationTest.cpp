// Runs the compressor's audio path (float and double entries, every bus layout, stereo
// configuration and quality, with Quality, LoFi, StereoMode, feedback and sidechain changes
// arriving as host automation and reaching the engine between slices) while every allocation
// and every mutex lock on this thread is counted.

#include "framework/processor/ConfigTestProfile.h"
#include "product/processor/VnlKavorXqAudioProcessor.h"
#include "support/AudioThreadCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{
    using Set = juce::AudioChannelSet;
    using namespace KavorParameters;

    // The main set is used for both the input and output bus, and side for the second input bus.
    struct Layout
    {
        const char* label;
        Set main, side;
    };

    /** Host automation, as a host sends it on the audio thread. */
    void automate (VnlKavorXqAudioProcessor& p, int index, double value)
    {
        // Hosts send normalised values, so the plain value is mapped through the parameter's own
        // range first.
        p.getHub().setValueFromHost (index, p.getHub().getNormalisedForValue (index, value));
    }

    // A 0.5-amplitude sine with a per-channel phase shift. The offset carries the phase on from
    // slice to slice, so the signal has no step at block edges.
    template <typename Sample>
    void fillSignal (juce::AudioBuffer<Sample>& b, int offset)
    {
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            for (int i = 0; i < b.getNumSamples(); ++i)
                b.setSample (ch, i, (Sample) (0.5 * std::sin (0.031 * (i + offset) + ch)));
    }
}

TEST (ProductAudioPathAllocationTest, TheCountersSeeAllocationsAndLocks)
{
    // Each scope checks a single counter kind, so a miss names exactly which hook failed.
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
        // HeapBlock allocates with malloc, so this checks the C allocator hook rather than
        // operator new.
        juce::HeapBlock<char> block (100);
        char* volatile kept = block.get();
        juce::ignoreUnused (kept);
        counted[1] = counter.allocations();
    }

    {
        // The lock is built before the counter, so only the ScopedLock acquisition is counted and
        // the expected count is exactly one.
        juce::CriticalSection lock;
        AudioThreadCounter counter;
        const juce::ScopedLock sl (lock);
        counted[2] = counter.locks();
    }

    EXPECT_EQ (counted[0], 1) << "operator new is not counted";
    EXPECT_EQ (counted[1], 1) << "malloc is not counted";
    EXPECT_EQ (counted[2], 1) << "a CriticalSection is not counted";
}

TEST (ProductAudioPathAllocationTest, TheCompressorsAudioPathAllocatesNothingAndTakesNoLock)
{
    ConfigTestProfile profile;

    const Layout layouts[] = {
        { "stereo",                        Set::stereo(), Set::disabled() },
        { "stereo with stereo sidechain",  Set::stereo(), Set::stereo() },
        { "stereo with mono sidechain",    Set::stereo(), Set::mono() },
        { "mono",                          Set::mono(),   Set::disabled() },
        { "mono with mono sidechain",      Set::mono(),   Set::mono() },
    };

    constexpr int blockSize = 512;
    constexpr int blocksPerChange = 3;   // one full rotation over the 44 parameters

    for (const double rate : { 44100.0, 96000.0 })
    {
        for (const auto& layout : layouts)
        {
            const auto label = juce::String (layout.label) + " at " + juce::String (rate);
            // A fresh processor for each layout and rate, so no state carries over between runs.
            VnlKavorXqAudioProcessor processor;

            juce::AudioProcessor::BusesLayout buses;
            buses.inputBuses.add (layout.main);
            buses.inputBuses.add (layout.side);
            buses.outputBuses.add (layout.main);
            ASSERT_TRUE (processor.setBusesLayout (buses)) << label;

            // Preparation runs before any counter exists, so its allocations are not counted.
            processor.setRateAndBufferSizeDetails (rate, blockSize);
            processor.prepareToPlay (rate, blockSize);

            // Covers the sidechain input channels too, which exceed the output count when a
            // sidechain is enabled.
            const int channels = juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
            juce::AudioBuffer<float> floats (channels, blockSize);
            juce::AudioBuffer<double> doubles (channels, blockSize);
            juce::MidiBuffer midi;

            // One entry per quality and mode pair: 4 × 7 = 28.
            std::array<int, 4 * 7> qualitySeen {};
            int step = 0;
            int allocated = 0, locked = 0;

            {
                // Automation is inside the counted scope too, so the host-side parameter path must
                // not allocate or lock either.
                AudioThreadCounter counter;

                for (int quality = 0; quality < 4; ++quality)
                {
                    for (int mode = 0; mode < 7; ++mode)
                    {
                        automate (processor, Quality, quality);
                        automate (processor, StereoMode, mode);
                        automate (processor, LoFi, (mode + quality) % 2);
                        automate (processor, FeedbackMode, mode % 3 == 0 ? 1.0 : 0.0);
                        automate (processor, SidechainMode, mode % 2);
                        automate (processor, SatOn, 1.0);

                        for (int b = 0; b < blocksPerChange; ++b)
                        {
                            fillSignal (floats, b * blockSize);
                            fillSignal (doubles, b * blockSize);
                            // Every slice runs the float entry. The double entry takes the
                            // bypassed path on the middle slice and the normal path otherwise.
                            processor.processBlock (floats, midi);

                            if (b == 1)
                                processor.processBlockBypassed (doubles, midi);
                            else
                                processor.processBlock (doubles, midi);
                        }

                        // Read after all slices of this pair, by which time the automated Quality
                        // must have reached the router.
                        qualitySeen[(size_t) step++] = processor.getRouter().getQuality();
                    }
                }

                allocated = counter.allocations();
                locked = counter.locks();
            }

            EXPECT_EQ (allocated, 0) << label << ": allocations on the audio path";
            EXPECT_EQ (locked, 0) << label << ": locks taken on the audio path";

            // Step s belongs to quality s / 7; for example, step 9 was run with quality 1.
            for (int s = 0; s < step; ++s)
                EXPECT_EQ (qualitySeen[(size_t) s], s / 7) << label << ": the Quality change did not reach the engine";

            // Only the main channels are outputs, and the buffers hold the last slice's output.
            for (int ch = 0; ch < layout.main.size(); ++ch)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_TRUE (std::isfinite (floats.getSample (ch, i)) && std::isfinite (doubles.getSample (ch, i)))
                        << label << " channel " << ch << " frame " << i;
        }
    }
}
