/*
 * Loads a VST3 or VST2 plug-in through JUCE, renders audio through it, sets its parameters from
 * "key=value" texts, describes it as text, and reads and writes the audio files involved. render
 * is the main path: it checks the options, sets the buses with configureBuses, chooses the
 * precision, prepares the plug-in, feeds it block by block in runBlocks, times the run by wall
 * clock and by this thread's CPU time, reads the latency and releases the plug-in again.
 * setParameterFromAssignment finds the parameter with findParameter and the value with
 * findValueForText. For VST2, findValueForText searches by setting trial values and reading the
 * display text back, always restoring the old value afterwards. settleMessages drains the message
 * thread so that reports the plug-in posts there land before the caller goes on.
 */
#include "PluginHost.h"

#include <atomic>
#include <time.h>
#include <cmath>
#include <memory>
#include <optional>

namespace kavorhost
{

#if JUCE_WINDOWS
namespace
{
    // JUCE's Windows VST3 host loads the module file only; a bundle folder given instead is
    // resolved to the module inside it (Contents\x86_64-win\<name>.vst3).
    juce::File resolveVst3Bundle (const juce::File& pluginFile)
    {
        // A plain file, or a folder without the .vst3 extension, is passed through unchanged.
        if (! pluginFile.isDirectory() || ! pluginFile.hasFileExtension ("vst3"))
            return pluginFile;

        // The module carries the bundle's own name, e.g. Foo.vst3\Contents\x86_64-win\Foo.vst3.
        const auto module = pluginFile.getChildFile ("Contents").getChildFile ("x86_64-win").getChildFile (pluginFile.getFileName());
        // Without a module there, the folder is kept, so the later lookup fails with the path the
        // user gave.
        return module.existsAsFile() ? module : pluginFile;
    }
}
#endif

// Formats are tried in the order they are added. The first format that claims the file and finds
// at least one type creates the instance from that type's description.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::File& givenFile,
                                                       double sampleRate,
                                                       int blockSize,
                                                       juce::String& errorMessage)
{
   #if JUCE_WINDOWS
    const auto pluginFile = resolveVst3Bundle (givenFile);
   #else
    const auto& pluginFile = givenFile;
   #endif

    juce::AudioPluginFormatManager formats;
    // VST3 comes first, so a path both formats might claim is tried as VST3 first.
    formats.addFormat (new juce::VST3PluginFormat());
    formats.addFormat (new juce::VSTPluginFormat());

    for (auto* format : formats.getFormats())
    {
        if (! format->fileMightContainThisPluginType (pluginFile.getFullPathName()))
            continue;

        juce::OwnedArray<juce::PluginDescription> found;
        format->findAllTypesForFile (found, pluginFile.getFullPathName());

        if (found.isEmpty())
            continue;

        // A file holding several types loads only the first.
        auto instance = formats.createPluginInstance (*found.getFirst(), sampleRate, blockSize, errorMessage);
        // On success the message is cleared. On failure, createPluginInstance's message is kept.
        if (instance != nullptr)
            errorMessage.clear();
        // This returns even when creation failed: no later format is tried once one has found a
        // type.
        return instance;
    }

    // Reached when no format claims the file or none finds a type in it.
    errorMessage = "no VST3 or VST2 plug-in found in " + pluginFile.getFullPathName();
    return {};
}

// True when the plug-in accepts the layout. The main input and output get mono or stereo, bus 1
// gets the same set when a sidechain is wanted, and every other input bus is disabled.
bool configureBuses (juce::AudioPluginInstance& plugin, const RenderOptions& options)
{
    // JUCE hosts a VST2 plug-in with the fixed buses its pins describe (here a stereo main input
    // and a stereo sidechain), so only the stereo main bus is on offer there; the sidechain pins
    // are fed or left silent.
    if (plugin.getPluginDescription().pluginFormatName == "VST")
        return ! options.monoMainBus && (! options.useSidechain || plugin.getTotalNumInputChannels() >= 4);

    // Starting from the current layout keeps the plug-in's own bus counts, so only the channel
    // sets change.
    auto layout = plugin.getBusesLayout();
    const auto mainSet = options.monoMainBus ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();

    // A plug-in without an input or an output bus cannot be rendered here.
    if (layout.inputBuses.isEmpty() || layout.outputBuses.isEmpty())
        return false;

    layout.inputBuses.getReference (0) = mainSet;
    layout.outputBuses.getReference (0) = mainSet;

    for (int bus = 1; bus < layout.inputBuses.size(); ++bus)
        layout.inputBuses.getReference (bus) = (options.useSidechain && bus == 1) ? mainSet
                                                                                  : juce::AudioChannelSet::disabled();

    // This is checked after the loop, which simply does nothing when there is only one input bus.
    if (options.useSidechain && layout.inputBuses.size() < 2)
        return false;

    // A VST3 host hands a disabled bus over with its last enabled layout, so a mono main bus
    // would arrive with the stereo sidechain it had before: give the sidechain the main bus's
    // layout first, then disable it.
    if (! options.useSidechain && layout.inputBuses.size() > 1)
    {
        // The result of this first call is ignored: only the final setBusesLayout decides.
        auto withSidechain = layout;
        withSidechain.inputBuses.getReference (1) = mainSet;
        plugin.setBusesLayout (withSidechain);
    }

    return plugin.setBusesLayout (layout);
}

// Seconds of CPU time used by the calling thread alone, e.g. tv_sec 2 and tv_nsec 500000000 give
// 2.5. Work the plug-in does on threads of its own is not counted.
double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

namespace
{
    // Copies the input into a scratch buffer of the chosen sample type one block at a time, lets
    // the plug-in process it in place, and copies the main output channels back as double. The
    // output must already have mainOut channels and the input's length, as render sets it up.
    template <typename Sample>
    void runBlocks (juce::AudioPluginInstance& plugin,
                    const juce::AudioBuffer<double>& input,
                    const juce::AudioBuffer<double>* sidechain,
                    const RenderOptions& options,
                    juce::AudioBuffer<double>& output)
    {
        const int mainIn = options.monoMainBus ? 1 : 2;
        const int mainOut = mainIn;
        const int totalIn = plugin.getTotalNumInputChannels();
        // processBlock reads and writes the same buffer, so it needs as many channels as the wider
        // side, and at least one.
        const int channels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
        const int length = input.getNumSamples();

        juce::AudioBuffer<Sample> block (juce::jmax (1, channels), options.blockSize);
        juce::MidiBuffer midi;

        for (int start = 0; start < length; start += options.blockSize)
        {
            // The last block may be short: a length of 1000 with blocks of 512 gives 512, then
            // 488.
            const int count = juce::jmin (options.blockSize, length - start);
            // Shrinking keeps the allocated memory, and clearing keeps channels left unwritten
            // (extra outputs, sidechain past its end) from carrying the previous block's output.
            block.setSize (block.getNumChannels(), count, false, false, true);
            block.clear();

            for (int ch = 0; ch < mainIn; ++ch)
            {
                // A mono file feeds both channels of a stereo bus: channel 1 clamps to the file's
                // channel 0.
                const int source = juce::jmin (ch, input.getNumChannels() - 1);
                for (int i = 0; i < count; ++i)
                    block.setSample (ch, i, (Sample) input.getSample (source, start + i));
            }

            if (sidechain != nullptr)
            {
                // The channels after the main input are the sidechain's. With a stereo main bus
                // and 4 inputs, channels 2 and 3 take sidechain channels 0 and 1.
                for (int ch = mainIn; ch < totalIn; ++ch)
                {
                    const int source = juce::jmin (ch - mainIn, sidechain->getNumChannels() - 1);
                    // A sidechain shorter than the input leaves its channels silent from its end
                    // onwards.
                    for (int i = 0; i < count && start + i < sidechain->getNumSamples(); ++i)
                        block.setSample (ch, i, (Sample) sidechain->getSample (source, start + i));
                }
            }

            plugin.processBlock (block, midi);
            // Events the plug-in may have written are dropped, so every block starts with empty
            // MIDI.
            midi.clear();

            // Only the main output channels are kept; any others the plug-in filled are discarded.
            for (int ch = 0; ch < mainOut; ++ch)
                for (int i = 0; i < count; ++i)
                    output.setSample (ch, start + i, (double) block.getSample (ch, i));
        }
    }
}

// An error returns early with result.error set and an empty output; prepareToPlay has not been
// called in those cases.
RenderResult render (juce::AudioPluginInstance& plugin,
                     const juce::AudioBuffer<double>& input,
                     const juce::AudioBuffer<double>* sidechain,
                     const RenderOptions& options)
{
    RenderResult result;

    if (options.blockSize < 1)
    {
        result.error = "block size must be at least 1";
        return result;
    }

    if (! configureBuses (plugin, options))
    {
        result.error = "the plug-in refused the bus layout";
        return result;
    }

    // Asking for double precision from a plug-in that lacks it is an error rather than a silent
    // fallback to single.
    const bool useDouble = options.doublePrecision && plugin.supportsDoublePrecisionProcessing();
    if (options.doublePrecision && ! useDouble)
    {
        result.error = "the plug-in does not process in double precision";
        return result;
    }

    plugin.setProcessingPrecision (useDouble ? juce::AudioProcessor::doublePrecision
                                             : juce::AudioProcessor::singlePrecision);
    plugin.setRateAndBufferSizeDetails (options.sampleRate, options.blockSize);
    plugin.prepareToPlay (options.sampleRate, options.blockSize);

    // One or two channels, the same count runBlocks writes.
    result.output.setSize (options.monoMainBus ? 1 : 2, input.getNumSamples());
    result.output.clear();

    const auto started = juce::Time::getHighResolutionTicks();
    const double cpuStarted = threadCpuSeconds();
    const auto* side = options.useSidechain ? sidechain : nullptr;

    if (useDouble)
        runBlocks<double> (plugin, input, side, options, result.output);
    else
        runBlocks<float> (plugin, input, side, options, result.output);

    result.wallSeconds = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - started);
    result.cpuSeconds = threadCpuSeconds() - cpuStarted;
    // For example, 96000 samples at 48000 Hz give 2 s.
    result.audioSeconds = input.getNumSamples() / options.sampleRate;
    // A VST3 plug-in reports a latency change through the message thread: let it arrive.
    if (auto* messageManager = juce::MessageManager::getInstanceWithoutCreating())
        if (messageManager->isThisTheMessageThread())
            messageManager->runDispatchLoopUntil (20);

    // This is read after the dispatch above, so a change reported while rendering is included.
    result.latencySamples = plugin.getLatencySamples();
    // This pairs with prepareToPlay, which leaves the plug-in ready for another render call.
    plugin.releaseResources();
    return result;
}

// The lookup tries parameter IDs first, then names, both ignoring case, so a name that equals
// another parameter's ID finds the parameter with that ID. An index out of range gives nullptr
// from the array's operator[].
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& idOrName)
{
    for (auto* parameter : plugin.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            if (hosted->getParameterID().equalsIgnoreCase (idOrName))
                return parameter;

    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (1024).equalsIgnoreCase (idOrName))
            return parameter;

    // "#8": the parameter at that index in the host's list.
    if (idOrName.startsWithChar ('#') && idOrName.substring (1).containsOnly ("0123456789"))
        return plugin.getParameters()[idOrName.substring (1).getIntValue()];

    return nullptr;
}

namespace
{
    /** The leading number of a text ("-20.0 dB" gives -20), or nothing when it has none. Decimal
        places are counted so that a display text's resolution is known. */
    std::optional<double> leadingNumber (const juce::String& text, int* decimals = nullptr)
    {
        // For example, "-20.0 dB" collects "-20.0" with one decimal place. "0,5" reads as 0.5, and
        // a second point ends the number, so "1.2.3" gives 1.2.
        const auto trimmed = text.trim();
        auto p = trimmed.getCharPointer();
        juce::String digits;

        // Only one sign is taken, and only in front of the first digit or point.
        if (*p == '-' || *p == '+')
            digits << *p++;

        bool seenDigit = false, seenPoint = false;
        int places = 0;

        for (;; ++p)
        {
            const auto c = *p;

            if (juce::CharacterFunctions::isDigit (c))
            {
                seenDigit = true;
                places += seenPoint ? 1 : 0;
                digits << c;
            }
            else if ((c == '.' || c == ',') && ! seenPoint)
            {
                seenPoint = true;
                digits << '.';
            }
            else
            {
                break;
            }
        }

        // A bare sign or a text starting with a word such as "dB -20" has no leading number, and
        // decimals is left untouched.
        if (! seenDigit)
            return {};

        if (decimals != nullptr)
            *decimals = places;

        return digits.getDoubleValue();
    }

    /** Whether a parameter showing `shown` holds what `asked` asks for: the same words ignoring
        case, or the same number at the resolution the parameter shows. */
    bool displayMatches (const juce::String& shown, const juce::String& asked)
    {
        // Words match first, so "eco" matches a parameter showing "Eco".
        if (shown.trim().equalsIgnoreCase (asked.trim()))
            return true;

        int places = 0;
        const auto shownNumber = leadingNumber (shown, &places);
        const auto askedNumber = leadingNumber (asked);

        if (! shownNumber || ! askedNumber)
            return false;

        // A shown "-20.0" has one place, so the half step is 0.05: -20.04 matches and -20.06 does
        // not. A shown "3" accepts 2.5 to 3.5. The 1e-9 margin lets a value exactly on the half
        // step through despite rounding. Units are ignored, so "-20" matches "-20 dB".
        const auto halfStep = 0.5 * std::pow (10.0, -places);
        return std::abs (*shownNumber - *askedNumber) <= halfStep * (1.0 + 1e-9);
    }

    /** The current value's text for a value set only to look at it. */
    juce::String textAt (juce::AudioProcessorParameter& parameter, float normalised)
    {
        // setValue changes the value without notifying the host. Callers put the old value back
        // themselves.
        parameter.setValue (normalised);
        return parameter.getCurrentValueAsText();
    }

    /** The normalised value that stands for the run of values showing the same text around
        seed (where shows is true): an end of the range when the run reaches it, else the run's
        middle, its edges found by bisection from outside points known not to show it. */
    template <typename Shows>
    float middleOfRun (Shows&& shows, float seed, float outsideBelow, float outsideAbove)
    {
        // Forty halvings narrow the gap below float resolution. Inside only ever moves to points
        // that show the text, so the edge returned shows it too.
        const auto edge = [&] (float inside, float outside)
        {
            for (int i = 0; i < 40; ++i)
            {
                const float middle = 0.5f * (inside + outside);
                (shows (middle) ? inside : outside) = middle;
            }

            return inside;
        };

        // A run that touches 0 returns 0 itself, but only when no point known not to show the text
        // lies at or above 0.
        if (shows (0.0f) && outsideBelow <= 0.0f)
            return 0.0f;

        if (shows (1.0f) && outsideAbove >= 1.0f)
            return 1.0f;

        // The middle stays away from the edges, where display rounding flips: edges at 0.2 and 0.3
        // give 0.25.
        return 0.5f * (edge (seed, outsideBelow) + edge (seed, outsideAbove));
    }

    /** VST2 hosting can neither turn a text into a value nor show the text of any value but the
        current one, so the value is searched: among the steps of a discrete parameter; for a
        number, by bisection on the displayed number (a continuous parameter's display rises or
        falls with its value); for words, on a fine grid. Leaves the parameter at its old value;
        false when no value shows the text. */
    bool searchValueForText (juce::AudioProcessorParameter& parameter, const juce::String& asked, float& result)
    {
        // Every exit restores this value, either through found or at the end.
        const float old = parameter.getValue();
        const auto shows = [&] (float v) { return displayMatches (textAt (parameter, v), asked); };
        const auto found = [&] (float v) { result = v; parameter.setValue (old); return true; };
        const int steps = parameter.getNumSteps();

        // The steps sit at k/(steps-1): 3 steps give 0, 0.5 and 1. The first step that matches
        // wins.
        if (parameter.isDiscrete() && steps >= 2 && steps <= 4096)
        {
            for (int k = 0; k < steps; ++k)
                if (shows ((float) k / (float) (steps - 1)))
                    return found ((float) k / (float) (steps - 1));
        }
        else if (const auto target = leadingNumber (asked))
        {
            // The number path needs the asked text and both ends of the range to show a leading
            // number.
            const auto numberAt = [&] (float v) { return leadingNumber (textAt (parameter, v)); };
            const auto low = numberAt (0.0f), high = numberAt (1.0f);

            if (low && high)
            {
                // The first value whose display reaches the target: it shows the text when any does.
                const double sign = *high >= *low ? 1.0 : -1.0;
                float below = 0.0f, above = 1.0f;

                // The bisection keeps below not reaching the target and above reaching it, so
                // above ends at the first value whose display reaches it.
                if (! shows (0.0f))
                {
                    for (int i = 0; i < 40; ++i)
                    {
                        const float middle = 0.5f * (below + above);
                        const auto shown = numberAt (middle);
                        const bool reached = shows (middle) || (shown && sign * *shown > sign * *target);
                        (reached ? above : below) = middle;
                    }
                }
                else
                {
                    // Value 0 already shows the text, so the run starts at the bottom of the
                    // range.
                    above = 0.0f;
                }

                // If even the first reaching value does not show the text, it lies between two
                // displayed numbers or outside the range, and the search fails.
                if (shows (above))
                    return found (middleOfRun (shows, above, above > 0.0f ? below : 0.0f, 1.0f));
            }
        }
        else
        {
            // Words use a grid of 1001 points, 0, 0.001 and so on up to 1. The first run of
            // matching points is found, then middleOfRun refines its edges.
            constexpr int gridSteps = 1000;

            for (int k = 0; k <= gridSteps; ++k)
            {
                const float v = (float) k / gridSteps;

                if (! shows (v))
                    continue;

                int end = k;

                while (end < gridSteps && shows ((float) (end + 1) / gridSteps))
                    ++end;

                // At k = 0 the outside point is -0.001 and at the top it is 1.001, which lets
                // middleOfRun return an end of the range exactly.
                return found (middleOfRun (shows, v, (float) (k - 1) / gridSteps, (float) (end + 1) / gridSteps));
            }
        }

        parameter.setValue (old);
        return false;
    }
}

// For example, a VST3 plug-in answering "Foo" with 0, whose text is "Eco", is refused.
bool findValueForText (juce::AudioPluginInstance& plugin, juce::AudioProcessorParameter& parameter,
                       const juce::String& text, float& normalised)
{
    if (plugin.getPluginDescription().pluginFormatName == "VST")
        return searchValueForText (parameter, text, normalised);

    // VST3 turns text into a value and shows any value's text: the answer is checked, since a
    // plug-in answers text it cannot read with some value of its own choosing.
    const float candidate = parameter.getValueForText (text);

    // NaN, infinities and values outside 0..1 are refused before the text check.
    if (! std::isfinite (candidate) || candidate < 0.0f || candidate > 1.0f
        || ! displayMatches (parameter.getText (candidate, 1024), text))
        return false;

    normalised = candidate;
    return true;
}

// Splitting at the first '=' keeps later ones in the value: "Mode=a=b" gives key "Mode" and text
// "a=b".
bool setParameterFromAssignment (juce::AudioPluginInstance& plugin, const juce::String& assignment, juce::String& errorMessage)
{
    if (! assignment.containsChar ('='))
    {
        errorMessage = "expected key=value, got \"" + assignment + "\"";
        return false;
    }

    const auto key = assignment.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto text = assignment.fromFirstOccurrenceOf ("=", false, false).trim();
    auto* parameter = findParameter (plugin, key);

    if (parameter == nullptr)
    {
        errorMessage = "no parameter with id or name \"" + key + "\"";
        return false;
    }

    float normalised = 0.0f;

    if (text.startsWithChar ('@'))
    {
        const auto number = text.substring (1).trim();
        normalised = number.getFloatValue();

        // getFloatValue reads what it can, so the character check is what rejects "@0.5x". A lone
        // "@" is rejected as empty, while "@1e0" passes.
        if (! number.containsOnly ("0123456789.+-eE") || number.isEmpty() || ! std::isfinite (normalised)
            || normalised < 0.0f || normalised > 1.0f)
        {
            errorMessage = "parameter \"" + parameter->getName (1024) + "\": \"" + text
                         + "\" is not a normalised value from @0 to @1";
            return false;
        }
    }
    else if (! findValueForText (plugin, *parameter, text, normalised))
    {
        errorMessage = "parameter \"" + parameter->getName (1024) + "\" has no value \"" + text + "\"";
        return false;
    }

    // Unlike the trial values set during the search, this change is announced to the parameter's
    // listeners.
    parameter->setValueNotifyingHost (normalised);
    return true;
}

// This does nothing without a MessageManager or off the message thread. A marker that is not
// handled within 5 s just ends that round.
void settleMessages()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr || ! messageManager->isThisTheMessageThread())
        return;

    // A marker posted behind the plug-in's own messages is handled after them; a few rounds
    // catch messages that those messages post in turn.
    for (int round = 0; round < 4; ++round)
    {
        // The flag is shared so that a marker run after this function has returned still writes to
        // live memory.
        auto handled = std::make_shared<std::atomic<bool>> (false);
        juce::MessageManager::callAsync ([handled] { handled->store (true); });
        const auto deadline = juce::Time::getMillisecondCounter() + 5000;

        while (! handled->load() && juce::Time::getMillisecondCounter() < deadline)
            messageManager->runDispatchLoopUntil (2);
    }
}

// The latency shown is whatever the plug-in reports at the time of the call. A parameter's [id]
// stays empty when it is not a hosted parameter.
juce::String describePlugin (juce::AudioPluginInstance& plugin)
{
    juce::String text;
    const auto description = plugin.getPluginDescription();
    text << "name: " << plugin.getName() << "\n"
         << "maker: " << description.manufacturerName << "\n"
         << "format: " << description.pluginFormatName << "\n"
         << "version: " << description.version << "\n"
         << "unique id: " << juce::String::toHexString (description.uniqueId) << "\n"
         << "latency: " << plugin.getLatencySamples() << "\n"
         << "double precision: " << (plugin.supportsDoublePrecisionProcessing() ? "yes" : "no") << "\n";

    // All input buses are listed first, then all output buses.
    for (const bool isInput : { true, false })
    {
        for (int bus = 0; bus < plugin.getBusCount (isInput); ++bus)
        {
            const auto* b = plugin.getBus (isInput, bus);
            text << (isInput ? "input bus " : "output bus ") << bus << ": " << b->getName() << " ("
                 << b->getCurrentLayout().getDescription() << (b->isEnabled() ? "" : ", disabled") << ")\n";
        }
    }

    text << "programs: " << plugin.getNumPrograms() << "\n";
    for (int p = 0; p < plugin.getNumPrograms(); ++p)
        text << "  program " << p << ": " << plugin.getProgramName (p) << "\n";

    const auto& parameters = plugin.getParameters();
    text << "parameters: " << parameters.size() << "\n";
    for (auto* parameter : parameters)
    {
        juce::String id;
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            id = hosted->getParameterID();
        text << "  " << parameter->getParameterIndex() << " [" << id << "] " << parameter->getName (1024)
             << " = " << parameter->getCurrentValueAsText() << " " << parameter->getLabel()
             << " (" << parameter->getValue() << ")\n";
    }

    return text;
}

// sampleRate and buffer change only on success. The samples pass through float on their way into
// the double buffer.
bool readAudioFile (const juce::File& file, juce::AudioBuffer<double>& buffer, double& sampleRate, juce::String& errorMessage)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
    {
        errorMessage = "cannot read audio from " + file.getFullPathName();
        return false;
    }

    // AudioBuffer sizes are int, so longer files are refused rather than truncated.
    if (reader->lengthInSamples > std::numeric_limits<int>::max())
    {
        errorMessage = "audio file too long: " + file.getFullPathName();
        return false;
    }

    const int length = (int) reader->lengthInSamples;
    juce::AudioBuffer<float> floats ((int) reader->numChannels, length);
    // The whole file is read in one call.
    reader->read (&floats, 0, length, 0, true, true);

    buffer.makeCopyOf (floats);
    sampleRate = reader->sampleRate;
    return true;
}

bool writeAudioFile (const juce::File& file, const juce::AudioBuffer<double>& buffer, double sampleRate, juce::String& errorMessage)
{
    // The old file is deleted first, so a shorter new file leaves none of the old bytes behind.
    file.deleteFile();
    auto stream = file.createOutputStream();

    if (stream == nullptr)
    {
        errorMessage = "cannot write " + file.getFullPathName();
        return false;
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate,
                                                                          (unsigned int) buffer.getNumChannels(),
                                                                          32, {}, 0));
    if (writer == nullptr)
    {
        errorMessage = "cannot create a WAV writer for " + file.getFullPathName();
        return false;
    }

    // The stream is released only after the writer exists: on failure the unique_ptr still deletes
    // it.
    stream.release(); // the writer owns the stream now

    juce::AudioBuffer<float> floats;
    // The double samples are narrowed to float for the writer.
    floats.makeCopyOf (buffer);

    if (! writer->writeFromAudioSampleBuffer (floats, 0, floats.getNumSamples()))
    {
        errorMessage = "writing " + file.getFullPathName() + " failed";
        return false;
    }

    return true;
}

} // namespace kavorhost
