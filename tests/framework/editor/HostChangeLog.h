#pragma once

// What the host hears of a processor: each parameter change message, by host position.

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>
#include <vector>

namespace edtest
{
    class HostChangeLog : public juce::AudioProcessorListener
    {
    public:
        explicit HostChangeLog (juce::AudioProcessor& processorToWatch) : processor (processorToWatch)
        {
            processor.addListener (this);
        }

        ~HostChangeLog() override   { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int position, float value) override
        {
            changes.emplace_back (position, value);
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        /** Whether the host heard of the position since the last clear. */
        bool heard (int position) const
        {
            for (auto& change : changes)
                if (change.first == position)
                    return true;

            return false;
        }

        void clear()   { changes.clear(); }

        std::vector<std::pair<int, float>> changes;

    private:
        juce::AudioProcessor& processor;
    };
}
