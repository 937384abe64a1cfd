#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace kavorhost
{

// Loads a VST3 or VST2 plug-in by path. Must be called on the message thread.
// Returns null and fills errorMessage when the file holds no loadable plug-in.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::File& pluginFile,
                                                       double sampleRate,
                                                       int blockSize,
                                                       juce::String& errorMessage);

struct RenderOptions
{
    double sampleRate = 44100.0;
    int blockSize = 512;
    bool doublePrecision = false;
    bool monoMainBus = false;     // main input and output as mono instead of stereo
    bool useSidechain = false;    // enable the second input bus and feed it `sidechain`
};

struct RenderResult
{
    juce::AudioBuffer<double> output;
    double audioSeconds = 0.0;
    double wallSeconds = 0.0;
    double cpuSeconds = 0.0;   // the rendering thread's CPU time: on a shared machine the wall
                               // clock also counts the time other processes hold the core
    int latencySamples = 0;
    juce::String error;

    double realtimeFactor() const { return wallSeconds > 0.0 ? audioSeconds / wallSeconds : 0.0; }
    double cpuRealtimeFactor() const { return cpuSeconds > 0.0 ? audioSeconds / cpuSeconds : 0.0; }
};

// CPU time of the calling thread, in seconds.
double threadCpuSeconds();

// Sets the buses for the options (mono or stereo main bus, sidechain on or off).
bool configureBuses (juce::AudioPluginInstance& plugin, const RenderOptions& options);

// Runs `input` (and `sidechain` when the options ask for it) through the plug-in in blocks of
// options.blockSize, in single or double precision. The plug-in is prepared and released here.
RenderResult render (juce::AudioPluginInstance& plugin,
                     const juce::AudioBuffer<double>& input,
                     const juce::AudioBuffer<double>* sidechain,
                     const RenderOptions& options);

// Finds a parameter by its id (the host-side id), by its name ignoring case, or as "#N" by its index.
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& idOrName);

// The normalised value whose display text is `text` (a number at the resolution the parameter
// shows, or the words it shows). VST3 plug-ins convert text themselves (the answer is checked);
// on VST2, which can show only the current value's text, the value is searched. False when no
// value of the parameter shows that text.
bool findValueForText (juce::AudioPluginInstance& plugin, juce::AudioProcessorParameter& parameter,
                       const juce::String& text, float& normalised);

// "key=value": value as a display text ("Thresh.=-20", "Quality=Eco"), or "key=@0.25" as a
// normalised value. A text that no value of the parameter shows is an error; nothing is set then.
bool setParameterFromAssignment (juce::AudioPluginInstance& plugin, const juce::String& assignment, juce::String& errorMessage);

// Runs the message loop until what the plug-in posted to the message thread so far (reports of
// changed values, latency) has been handled. Does nothing off the message thread.
void settleMessages();

juce::String describePlugin (juce::AudioPluginInstance& plugin);

bool readAudioFile (const juce::File& file, juce::AudioBuffer<double>& buffer, double& sampleRate, juce::String& errorMessage);
bool writeAudioFile (const juce::File& file, const juce::AudioBuffer<double>& buffer, double sampleRate, juce::String& errorMessage);

} // namespace kavorhost
