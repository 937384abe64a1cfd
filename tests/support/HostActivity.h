#pragma once

// What a host's plug-in validator does around an editor that opens and closes: blocks of noise
// processed on an audio thread under the callback lock, and parameter values set from another
// thread. Starts in the constructor (the processor is prepared first), stops in the destructor.

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <thread>

class HostActivity
{
public:
    static constexpr int blockSize = 256;

    explicit HostActivity (juce::AudioProcessor& processorToDrive)
        : processor (processorToDrive)
    {
        processor.prepareToPlay (44100.0, blockSize);
        audio = std::thread ([this] { processAudio(); });
        automation = std::thread ([this] { automateParameters(); });
    }

    ~HostActivity()
    {
        stop = true;
        audio.join();
        automation.join();
        processor.releaseResources();
    }

    int getBlocksProcessed() const noexcept   { return blocks.load(); }

private:
    juce::AudioProcessor& processor;
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread audio, automation;

    void processAudio()
    {
        juce::AudioBuffer<float> buffer (juce::jmax (processor.getTotalNumInputChannels(),
                                                     processor.getTotalNumOutputChannels()), blockSize);
        juce::MidiBuffer midi;
        juce::Random random (1);

        while (! stop)
        {
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (ch, i, random.nextFloat() - 0.5f);

            const juce::ScopedLock sl (processor.getCallbackLock());
            processor.processBlock (buffer, midi);
            ++blocks;
        }
    }

    void automateParameters()
    {
        juce::Random random (2);
        const auto& parameters = processor.getParameters();

        while (! stop && ! parameters.isEmpty())
        {
            parameters[random.nextInt (parameters.size())]->setValue (random.nextFloat());
            std::this_thread::yield();
        }
    }

    JUCE_DECLARE_NON_COPYABLE (HostActivity)
};
