#include "framework/processor/VantrelLabsAudioProcessor.h"

#include "framework/params/ParamManager.h"
#include "framework/params/ConfigFile.h"
#include "framework/processor/HostParameterAdapter.h"
#include "framework/processor/ProcessorRegistry.h"
#include "framework/processor/ReaperApi.h"
#include "framework/processor/ReaperHostCallback.h"
#include "framework/params/XmlTextCheck.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace
{
    // Read by the AAX wrapper at scan and instantiation, written by every constructor.
    std::atomic<bool> aaxSteppedForceOldBehaviour { false };
    std::atomic<bool> aaxUseLegacyPluginId { false };

    const juce::String renderingSection ("rendering");
    const juce::String alwaysHighestQualityKey ("always_highest_quality");
    const juce::String onLoadSection ("on_load");
    const juce::String aaxSteppedKey ("AAX_stepped_force_old_behavior");
    const juce::String aaxLegacyIdKey ("AAX_useLegacyPluginID");
    const juce::String stateValuesTag ("values");

    /** JUCE's XML parser recurses once per nesting level, so a blob of a few hundred kilobytes of
        nested elements would overflow the host thread's stack. Our state is two levels deep; a
        document nested deeper than this is not ours and is never parsed. */
    constexpr int maxStateNestingDepth = 64;

    /** The deepest element nesting of an XML text, counted without parsing it (quoted attribute
        values are skipped; comments and declarations count as nothing). */
    int measureNestingDepth (const char* text, size_t length)
    {
        int depth = 0, deepest = 0;
        size_t i = 0;

        while (i < length)
        {
            if (text[i] != '<')
            {
                ++i;
                continue;
            }

            const char next = i + 1 < length ? text[i + 1] : 0;

            if (next == '/' || next == '!' || next == '?')
            {
                if (next == '/')
                    --depth;

                while (i < length && text[i] != '>')
                    ++i;

                continue;
            }

            deepest = juce::jmax (deepest, ++depth);
            char quote = 0, previous = 0;

            for (++i; i < length; ++i)
            {
                const char c = text[i];

                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                }
                else if (c == '>')
                {
                    if (previous == '/')
                        --depth;

                    break;
                }

                previous = c;
            }
        }

        return deepest;
    }

    /** The state element of a blob as JUCE's binary XML form stores it: more than 8 bytes, the
        magic "VC2!", a positive count, then at most that many bytes of UTF-8 text. Null when
        anything is wrong, the text is not UTF-8 or does not parse, or it nests deeper than any
        state of ours. */
    std::unique_ptr<juce::XmlElement> readStateBlob (const void* data, int sizeInBytes)
    {
        constexpr juce::uint32 magic = 0x21324356;   // "VC2!" read as a little-endian number

        if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
            return {};

        const auto count = (juce::int32) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

        if (count <= 0)
            return {};

        const auto* text = static_cast<const char*> (data) + 8;
        const auto length = (size_t) juce::jmin (sizeInBytes - 8, count);

        if (measureNestingDepth (text, length) > maxStateNestingDepth)
            return {};

        // JUCE writes the text as UTF-8; JUCE's parser reads past the end of malformed UTF-8.
        if (! juce::CharPointer_UTF8::isValidString (text, (int) length))
            return {};

        const auto xmlText = juce::String::fromUTF8 (text, (int) length);

        if (! isReadableByJuceParser (xmlText))
            return {};

        return juce::parseXML (xmlText);
    }

    /** The first child with exactly this tag: state tags are compared as written, unlike
        XmlElement's own lookups, which ignore case. */
    const juce::XmlElement* findChildExactly (const juce::XmlElement& parent, const juce::String& tag)
    {
        for (const auto* child : parent.getChildIterator())
            if (child->getTagName() == tag)
                return child;

        return nullptr;
    }

    /** A leading decimal integer (blanks and a sign allowed, anything after the digits ignored;
        no digits reads 0) tested for non-zero. Counted digit by digit, so that no value in a
        hand-edited file can overflow. */
    bool readsAsNonZeroInteger (const juce::String& text)
    {
        auto p = text.getCharPointer();

        while (juce::CharacterFunctions::isWhitespace (*p))
            ++p;

        if (*p == '-' || *p == '+')
            ++p;

        for (; juce::CharacterFunctions::isDigit (*p); ++p)
            if (*p != '0')
                return true;

        return false;
    }

    /** Runs one host block. Nothing thrown on the audio path may reach the host: a block that
        fails comes out silent. */
    template <typename Sample, typename Process>
    void processGuarded (juce::AudioBuffer<Sample>& buffer, Process&& process) noexcept
    {
        try
        {
            process();
        }
        catch (...)
        {
            buffer.clear();
        }
    }

    /** Counts the calls under way. */
    struct CountedScope
    {
        explicit CountedScope (std::atomic<int>& c) noexcept : counter (c)   { counter.fetch_add (1); }
        ~CountedScope()                                                       { counter.fetch_sub (1); }

        std::atomic<int>& counter;
        JUCE_DECLARE_NON_COPYABLE (CountedScope)
    };

    /** How often a pending latency change is looked for while prepared: soon enough that the
        next bounce after an automated quality change is aligned. */
    constexpr int latencyPollMilliseconds = 50;

    /** Float output never carries a subnormal: a host's buffer with one slows down every plug-in
        after ours. Tiny double results (a long filter kernel's outer taps on the first samples)
        would otherwise become float subnormals in the conversion. */
    inline float toFloatWithoutSubnormal (double value) noexcept
    {
        const auto f = (float) value;
        return std::abs (f) < std::numeric_limits<float>::min() ? 0.0f : f;
    }

    /** Whether the host takes a new latency while audio runs: AAX, and AU in REAPER or Logic.
        Neither the format nor the host changes in a process, and PluginHostType builds strings
        from the host's path, which latency requests from the audio thread must not do. */
    bool takesLatencyWhileRunning (juce::AudioProcessor::WrapperType type)
    {
        if (type == juce::AudioProcessor::wrapperType_AAX)
            return true;

        if (type == juce::AudioProcessor::wrapperType_AudioUnit)
        {
            const juce::PluginHostType host;
            return host.isReaper() || host.isLogic();
        }

        return false;
    }
}

//==============================================================================
VantrelLabsAudioProcessor::VantrelLabsAudioProcessor (const BusesProperties& buses, ParamManager* manager,
                                                      const std::vector<DataInterface::Entry>& entries,
                                                      const std::vector<juce::int32>& hostOrder)
    : juce::AudioProcessor (buses),
      DataInterface (getCallbackLock(), entries),
      hub (manager, configFileName),
      version (productVersion),
      hostTakesLatencyWhileRunning (takesLatencyWhileRunning (wrapperType)),
      reportsLatencyWithoutEditor (wrapperType == wrapperType_VST || wrapperType == wrapperType_VST3)
{
    const int count = hub.getParameterCount();

    if (! hostOrder.empty())
        hub.setHostOrder (hostOrder);

    adapters.reserve ((size_t) count);

    for (int position = 0; position < count; ++position)
    {
        const int index = hub.getParameterAtHostPosition (position);
        auto* adapter = new VantrelLabsAudioProcessorParameter (hub, index, &statesLoading);
        addParameter (adapter);
        adapters.push_back (adapter);

        if ((hub.getParameter (index)->getFlags() & ParameterFlags::hostBypass) != 0)
            bypassAdapter = adapter;
    }

    for (int index = 0; index < count; ++index)
        if ((hub.getParameter (index)->getFlags() & ParameterFlags::meta) != 0)
            perSliceList.push_back (index);

    preferences.createPreferences();
    preferences.finaliseValueLists();
    preferences.setFileName (preferencesFileName);
    hub.setPreferences (&preferences);

    readAlwaysHighestQuality (true);
    readAaxFlag (aaxSteppedKey, aaxSteppedForceOldBehaviour);
    readAaxFlag (aaxLegacyIdKey, aaxUseLegacyPluginId);

    reserveFloatEntryBuffer (juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels()),
                             initialFloatEntryFrames);

    // Naming and registration in one hold of the registry lock: two instances built at the same
    // moment must never pick the same free name. Last, so that nothing after it can throw and
    // leave a registered instance half-built.
    auto& registry = ProcessorRegistry::getInstance();
    const juce::ScopedLock sl (registry.getLock());
    setInstanceName ({}, true);
    registry.add (this);
}

VantrelLabsAudioProcessor::~VantrelLabsAudioProcessor()
{
    latencyReporter.stopTimer();
    delete reaperHost.exchange (nullptr);

    auto& registry = ProcessorRegistry::getInstance();
    const juce::ScopedLock sl (registry.getLock());

    if (registry.remove (this))
    {
        // The last instance of the module frees what all instances shared (the fonts first, then
        // the configuration tree); the next one to come loads them again on first use.
        registry.runLastInstanceActions();
        freeConfigXml();
    }
}

//==============================================================================
const juce::String VantrelLabsAudioProcessor::getName() const
{
    return productName;
}

void VantrelLabsAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    updateInstanceNameFromHost();
    readAlwaysHighestQuality (false);

    // A rate below 1 Hz (0, below 0, NaN) or infinity would fill filters of the engine with NaN:
    // until a real rate comes, the processor stays as unprepared as after releaseResources (silence).
    if (! isUsableSampleRate (sampleRate))
    {
        releaseResources();
        return;
    }

    // Before the callback lock: JUCE builds an editor inside its editor lock, and an editor may
    // take the callback lock while it is built.
    preparedWithEditorOpen.store (getActiveEditor() != nullptr);

    {
        // The engine is rebuilt while no block runs (the callback lock), no state or preset is
        // being written and no other delivery runs (the gate): a load or program change on another
        // thread either ends before the values are read here, or waits and then reaches the
        // engine whole, after it.
        const LockOrder::ScopedHold sl (getCallbackLock(), LockOrder::Rank::callbackLock);
        const DeliveryGate::PreparationScope preparing (hub.getDeliveryGate());

        prepared.store (false);
        currentSampleRate.store (sampleRate);
        hub.setSampleRate (sampleRate);
        sliceCounter = 0;

        // The host calls this off the audio thread: the only place the float entry's buffer grows.
        reserveFloatEntryBuffer (juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels()),
                                 juce::jmax (maximumExpectedSamplesPerBlock, sliceLength));

        prepareDsp (sampleRate, maximumExpectedSamplesPerBlock);
        prepared.store (true);
    }

    if (reportsLatencyWithoutEditor)
        latencyReporter.startTimer (latencyPollMilliseconds);

    suspendProcessing (false);
}

bool VantrelLabsAudioProcessor::isUsableSampleRate (double sampleRate) noexcept
{
    return std::isfinite (sampleRate) && sampleRate >= lowestSampleRate;
}

void VantrelLabsAudioProcessor::releaseResources()
{
    // Some hosts keep calling process after suspending us, while the wrappers have freed their
    // channel tables: suspended, JUCE's wrappers write silence instead of calling processBlock.
    // Taken under the callback lock, so no block is running once this returns.
    suspendProcessing (true);

    latencyReporter.stopTimer();
    prepared.store (false);
    requestedLatency.store (getLatencySamples());
    latencyChangePending.store (false);
}

//==============================================================================
// JUCE's VST2 and VST3 wrappers call processBlockBypassed only for a processor that reports no
// bypass parameter; ours reports one, so its state decides here which path a block takes.

void VantrelLabsAudioProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    const bool bypassed = readHostBypassForBlock();
    processGuarded (buffer, [&] { processDoubleBlock (buffer, midi, bypassed); });
}

void VantrelLabsAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const bool bypassed = readHostBypassForBlock();
    processGuarded (buffer, [&] { processFloatBlock (buffer, midi, bypassed); });
}

void VantrelLabsAudioProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    processGuarded (buffer, [&] { processDoubleBlock (buffer, midi, true); });
}

void VantrelLabsAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    processGuarded (buffer, [&] { processFloatBlock (buffer, midi, true); });
}

juce::AudioProcessorParameter* VantrelLabsAudioProcessor::getBypassParameter() const
{
    return bypassAdapter;
}

bool VantrelLabsAudioProcessor::isHostBypassOn() const noexcept
{
    return bypassAdapter != nullptr && bypassAdapter->getValue() >= 0.5f;
}

bool VantrelLabsAudioProcessor::readHostBypassForBlock() noexcept
{
    // While a state load writes its values, blocks keep the bypass the blocks before it had.
    const DeliveryGate::DeliveryScope delivery (hub.getDeliveryGate());

    if (delivery.isOpen())
        blockBypassed.store (isHostBypassOn(), std::memory_order_relaxed);

    return blockBypassed.load (std::memory_order_relaxed);
}

//==============================================================================
void VantrelLabsAudioProcessor::reserveFloatEntryBuffer (int channels, int frames)
{
    // The allocation only ever grows (setSize keeps a larger one), so any size up to the one
    // reserved here is later set without allocating.
    floatEntryBuffer.setSize (channels, frames, false, true, true);
    floatEntryChannels = channels;
    floatEntryFrames = frames;
}

void VantrelLabsAudioProcessor::processFloatBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                                                   bool bypassed)
{
    const int channels = juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels());
    const int frames = buffer.getNumSamples();

    if (channels > floatEntryChannels || floatEntryFrames <= 0)
    {
        // A layout the host changed without preparing again: growing the buffer here would
        // allocate on the audio thread, so this block comes out silent instead.
        buffer.clear();
        return;
    }

    if (frames == 0)
    {
        convertAndProcess (buffer, 0, 0, channels, midi, bypassed);
        return;
    }

    // A host that sends more frames than it prepared for gets the block in prepared-size pieces.
    for (int start = 0; start < frames; start += floatEntryFrames)
        convertAndProcess (buffer, start, juce::jmin (floatEntryFrames, frames - start), channels, midi, bypassed);
}

void VantrelLabsAudioProcessor::convertAndProcess (juce::AudioBuffer<float>& buffer, int start, int frames,
                                                   int channels, juce::MidiBuffer& midi, bool bypassed)
{
    const int inputs = getTotalNumInputChannels();
    const int outputs = getTotalNumOutputChannels();
    const int hostChannels = buffer.getNumChannels();

    // Within the reserved size this only re-points the channels; it never allocates.
    floatEntryBuffer.setSize (channels, frames, false, false, true);

    for (int channel = 0; channel < channels; ++channel)
    {
        auto* destination = floatEntryBuffer.getWritePointer (channel);

        if (frames == 0)
            break;

        if (channel < inputs && channel < hostChannels)
        {
            const auto* source = buffer.getReadPointer (channel, start);

            for (int i = 0; i < frames; ++i)
                destination[i] = (double) source[i];
        }
        else
        {
            // Inputs the host did not give, and outputs beyond the inputs, start as silence.
            std::fill (destination, destination + frames, 0.0);
        }
    }

    processDoubleBlock (floatEntryBuffer, midi, bypassed);

    for (int channel = 0; frames > 0 && channel < juce::jmin (outputs, hostChannels); ++channel)
    {
        const auto* source = floatEntryBuffer.getReadPointer (channel);
        auto* destination = buffer.getWritePointer (channel, start);

        for (int i = 0; i < frames; ++i)
            destination[i] = toFloatWithoutSubnormal (source[i]);
    }
}

void VantrelLabsAudioProcessor::processDoubleBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&, bool)
{
}

//==============================================================================
bool VantrelLabsAudioProcessor::deliverLoadedState()
{
    // A loaded state arrives whole, at this one slice boundary (or in this one delivery).
    if (! hub.getDeliveryGate().takeWholeDelivery())
        return false;

    deliverEveryPendingChange();
    return true;
}

void VantrelLabsAudioProcessor::deliverEveryPendingChange()
{
    applyMetaParameterChanges();

    // Later passes take what the deliveries themselves marked (a mode switch marks the groups
    // the new mode needs).
    const int count = hub.getParameterCount();

    for (int pass = 0; pass < maxDeliveryPasses; ++pass)
    {
        bool delivered = false;

        for (int index = 0; index < count; ++index)
        {
            if (hub.testAndClearChangeBits (index, ChangeBits::dsp))
            {
                parameterChanged (index);
                delivered = true;
            }
        }

        if (! delivered)
            return;
    }
}

void VantrelLabsAudioProcessor::applyMetaParameterChanges()
{
    for (const auto index : perSliceList)
        if (hub.testAndClearChangeBits (index, ChangeBits::dsp))
            parameterChanged (index);
}

void VantrelLabsAudioProcessor::applyParameterChangesForSlice (int numSamples) noexcept
{
    // Summed wide, so that no slice length can overflow the counter before the reset.
    auto counter = (juce::int64) sliceCounter + juce::jmax (0, numSamples);

    if (counter > sliceCounterLimit)
        counter = 0;

    sliceCounter = (juce::int32) counter;

    const DeliveryGate::DeliveryScope delivery (hub.getDeliveryGate());

    if (! delivery.isOpen() || deliverLoadedState())
        return;

    applyMetaParameterChanges();

    const int count = hub.getParameterCount();

    if (count < 1)
        return;

    const int index = (sliceCounter / sliceLength) % count;

    if (hub.testAndClearChangeBits (index, ChangeBits::dsp))
        parameterChanged (index);
}

void VantrelLabsAudioProcessor::applyPendingParameterChanges()
{
    if (hasRemoteEndpoint())
        return;

    const DeliveryGate::DeliveryScope delivery (hub.getDeliveryGate());

    if (! delivery.isOpen() || deliverLoadedState())
        return;

    applyMetaParameterChanges();

    const int count = hub.getParameterCount();
    int limit = getBlockSize() / sliceLength;

    if (limit <= 0 || ! isHostAudioRunning())
        limit = count;

    int applied = 0;

    for (int pass = 0; pass < maxDeliveryPasses; ++pass)
    {
        int deliveredThisPass = 0;

        for (int index = 0; index < count; ++index)
        {
            if (hub.testAndClearChangeBits (index, ChangeBits::dsp))
            {
                parameterChanged (index);
                ++deliveredThisPass;

                if (++applied >= limit)
                    return;
            }
        }

        if (deliveredThisPass == 0)
            return;
    }
}

void VantrelLabsAudioProcessor::applyAllPendingParameterChanges()
{
    if (hasRemoteEndpoint())
        return;

    const LockOrder::ScopedHold sl (getCallbackLock(), LockOrder::Rank::callbackLock);
    const DeliveryGate::DeliveryScope delivery (hub.getDeliveryGate());

    if (! delivery.isOpen() || deliverLoadedState())
        return;

    applyMetaParameterChanges();

    const int count = hub.getParameterCount();

    for (int index = 0; index < count; ++index)
        if (hub.testAndClearChangeBits (index, ChangeBits::dsp))
            parameterChanged (index);
}

void VantrelLabsAudioProcessor::tryApplyPendingParameterChanges()
{
    // Skipped while a block is being processed: the audio thread's rotation catches up. With a
    // remote endpoint applyPendingParameterChanges delivers nothing.
    const juce::ScopedTryLock tryLock (getCallbackLock());

    if (tryLock.isLocked())
        applyPendingParameterChanges();
}

void VantrelLabsAudioProcessor::flushParameterChanges()
{
    tryApplyPendingParameterChanges();
    updateHostDisplay();
}

//==============================================================================
void VantrelLabsAudioProcessor::sendChangedParametersToHost()
{
    {
        const LockOrder::ScopedHold sl (getCallbackLock(), LockOrder::Rank::callbackLock);
        const DeliveryGate::DeliveryScope delivery (hub.getDeliveryGate());

        if (delivery.isOpen())
            applyMetaParameterChanges();
    }

    const int count = hub.getParameterCount();

    for (int index = 0; index < count; ++index)
        if (hub.testAndClearChangeBits (index, ChangeBits::host))
            sendParamChangeMessageToListeners (hub.getHostPosition (index),
                                               hub.getParameter (index)->getNormalisedValue());
}

void VantrelLabsAudioProcessor::setParameterFromEditor (int index, float normalised)
{
    if (index < 0 || index >= hub.getParameterCount())
        return;

    hub.setValueFromEditor (index, normalised);
    tryApplyPendingParameterChanges();

    sendParamChangeMessageToListeners (hub.getHostPosition (index), normalised);

    // The host has just been told; the next notification pass must not tell it again.
    hub.testAndClearChangeBits (index, ChangeBits::host);
}

VantrelLabsAudioProcessor::VantrelLabsAudioProcessorParameter* VantrelLabsAudioProcessor::getAdapter (int position) const noexcept
{
    return juce::isPositiveAndBelow (position, (int) adapters.size()) ? adapters[(size_t) position] : nullptr;
}

void VantrelLabsAudioProcessor::beginParameterGesture (int position)
{
    if (auto* adapter = getAdapter (position))
        adapter->beginChangeGesture();
}

void VantrelLabsAudioProcessor::endParameterGesture (int position)
{
    if (auto* adapter = getAdapter (position))
        adapter->endChangeGesture();
}

//==============================================================================
// Programs: the preset slots of the working bank.

int VantrelLabsAudioProcessor::getNumPrograms()
{
    return hub.getParamManager().getBankSize();
}

int VantrelLabsAudioProcessor::getCurrentProgram()
{
    return hub.getParamManager().getCurrentPresetIndex();
}

void VantrelLabsAudioProcessor::setCurrentProgram (int index)
{
    // Factory slots, and user slots holding a saved preset; anything else, a negative index
    // included, selects nothing.
    hub.selectPresetIfUsed (index);
    tryApplyPendingParameterChanges();

    // A VST3 host gets the program's values from the wrapper (our mended copy): the controller
    // takes them within this call and tells the host before its call returns. Told as edits from
    // the message thread instead, they would reach it at any later moment, and it would send them
    // back over a state it loaded meanwhile.
    if (wrapperType == wrapperType_VST3)
    {
        for (int i = 0; i < hub.getParameterCount(); ++i)
            hub.testAndClearChangeBits (i, ChangeBits::host);

        return;
    }

    // The other hosts keep their own copy of every value too: tell them within their call, on
    // their thread, what the program changed, and that the program did (hosts refresh their
    // program name and parameter displays on that notice). Told later from the message thread,
    // the values met a host closing the plug-in or loading a state right after, and a host that
    // holds its lock across those calls and takes it in its callback waited for that thread.
    sendChangedParametersToHost();
    updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

const juce::String VantrelLabsAudioProcessor::getProgramName (int index)
{
    if (! juce::isPositiveAndBelow (index, getNumPrograms()))
        return {};

    return hub.getPresetName (index);
}

void VantrelLabsAudioProcessor::changeProgramName (int index, const juce::String& newName)
{
    // An index outside the bank renames nothing.
    hub.renamePreset (index, newName);
}

//==============================================================================
// State: the root "VNLKavorXQ" holds a "values" element (each parameter's real value under its
// id, written with full precision so that automation between display steps survives) and a copy
// of the extra-state element.

void VantrelLabsAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    updateInstanceNameFromHost();

    juce::XmlElement root (stateRootTag);

    {
        // One whole state: no load runs meanwhile, and the values are read between the hub's
        // writes (a program, preset or undo step sets many of them in one hold of its lock).
        const OrderedLock::ScopedLockType oneAtATime (stateLock);

        {
            const ParamHub::ScopedLock sl (hub.getLock());
            auto* values = root.createNewChildElement (stateValuesTag);
            const int count = hub.getParameterCount();

            for (int index = 0; index < count; ++index)
            {
                const auto* parameter = hub.getParameter (index);
                values->setAttribute (parameter->getId(), juce::String::formatted ("%.17g", parameter->getValue()));
            }
        }

        storeExtraState();
        root.addChildElement (new juce::XmlElement (extraState));
    }

    copyXmlToBinary (root, destData);
}

void VantrelLabsAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Until this returns, values the host sends are dropped: they were sent no later than the
    // load, which wins over them (HostParameterAdapter::setValue).
    const CountedScope loading (statesLoading);
    updateInstanceNameFromHost();

    const auto root = readStateBlob (data, sizeInBytes);

    // A blob that does not parse, or that another product wrote, is not a state of ours: it
    // must not wipe the current one.
    if (root == nullptr || root->getTagName() != stateRootTag)
        return;

    {
        // Loads take turns with each other and with saves, so each sees the values the one before
        // it left and no save reads a state half loaded; blocks play the bypass the host had
        // before the load until it is done.
        const OrderedLock::ScopedLockType oneAtATime (stateLock);
        const ParamHub::WriteLock writing (hub);
        const int count = hub.getParameterCount();
        blockBypassed.store (isHostBypassOn(), std::memory_order_relaxed);

        // A value the load leaves as it was is not handed to the DSP again (unless it was still
        // on its way there): loading the current state changes nothing that plays.
        std::vector<double> before ((size_t) count);
        std::vector<bool> pending ((size_t) count);

        for (int index = 0; index < count; ++index)
        {
            const auto* parameter = hub.getParameter (index);
            before[(size_t) index] = parameter->getValue();
            pending[(size_t) index] = parameter->hasChangeBits (ChangeBits::dsp);
        }

        hub.resetToDefaults();
        restoreState (*root);

        for (int index = 0; index < count; ++index)
        {
            auto* parameter = hub.getParameter (index);

            if (! pending[(size_t) index] && parameter->getValue() == before[(size_t) index])
                parameter->testAndClearChangeBits (ChangeBits::dsp);
        }

        extraStateRestored();
    }

    sendChangedParametersToHost();
    tryApplyPendingParameterChanges();
}

void VantrelLabsAudioProcessor::restoreState (const juce::XmlElement& root)
{
    if (const auto* values = findChildExactly (root, stateValuesTag))
    {
        const ParamHub::ScopedLock sl (hub.getLock());
        const int count = hub.getParameterCount();

        for (int index = 0; index < count; ++index)
        {
            auto* parameter = hub.getParameter (index);
            const auto text = values->getStringAttribute (parameter->getId());
            double value = 0.0;

            // Unreadable numbers (and nan or inf) leave the parameter at its reset value.
            if (text.isNotEmpty() && Parameter::readLeadingNumber (text, value))
                parameter->setValue (juce::jlimit (parameter->getMinimum(), parameter->getMaximum(), value), true);
        }
    }

    extraState.removeAllAttributes();

    if (const auto* stored = findChildExactly (root, extraStateTag))
        for (int i = 0; i < stored->getNumAttributes(); ++i)
            extraState.setAttribute (stored->getAttributeName (i), stored->getAttributeValue (i));
}

//==============================================================================
// Instance names. Every write happens under the registry lock, so a name read under it is the
// one the uniqueness rule saw; readers elsewhere take the small name lock for a whole copy.

void VantrelLabsAudioProcessor::setInstanceName (const juce::String& name, bool makeUnique)
{
    const juce::ScopedLock sl (ProcessorRegistry::getInstance().getLock());

    if (makeUnique)
    {
        const juce::String base (name.isEmpty() ? juce::String (productName) : name);

        for (int i = 1; i <= maxNameSuffix; ++i)
        {
            const auto candidate = base + " (" + juce::String (i) + ")";

            if (! isNameTakenByOther (candidate))
            {
                storeInstanceName (candidate);
                autoName.store (name.isEmpty());
                return;
            }
        }

        return;
    }

    if (! isNameTakenByOther (name))
    {
        storeInstanceName (name);
        autoName.store (false);
        return;
    }

    const int lastBlank = name.lastIndexOfChar (' ');

    if (lastBlank >= 0 && juce::CharacterFunctions::isDigit (name.getLastCharacter()))
        setInstanceName (name.substring (0, lastBlank), true);
}

bool VantrelLabsAudioProcessor::isInstanceNameUnused (const juce::String& name) const
{
    const juce::ScopedLock sl (ProcessorRegistry::getInstance().getLock());
    return getInstanceName() != name && ! isNameTakenByOther (name);
}

juce::String VantrelLabsAudioProcessor::getInstanceName() const
{
    const juce::SpinLock::ScopedLockType sl (nameLock);
    return instanceName;
}

bool VantrelLabsAudioProcessor::isNameTakenByOther (const juce::String& name) const
{
    bool taken = false;

    ProcessorRegistry::getInstance().forEach ([&] (const VantrelLabsAudioProcessor* other)
    {
        if (other != this && other->getInstanceName() == name)
            taken = true;
    });

    return taken;
}

void VantrelLabsAudioProcessor::storeInstanceName (const juce::String& name)
{
    juce::String old (name);

    {
        const juce::SpinLock::ScopedLockType sl (nameLock);
        std::swap (instanceName, old);
    }
    // The old text is released here, outside the spin lock.
}

void VantrelLabsAudioProcessor::updateInstanceNameFromHost()
{
    // Only REAPER's extension interface can tell the track or take; and once the user or an
    // earlier call has named the instance, the name is left alone.
    const auto* host = reaperHost.load();

    if (host == nullptr || ! autoName.load())
        return;

    auto name = host->getTakeName();

    if (name.isEmpty())
        name = host->getTrackName();

    // Without a name the flag stays set, so the next prepare or state call tries again.
    if (name.isNotEmpty())
        setInstanceName (juce::String (productName) + " \"" + name + "\"", true);
}

//==============================================================================
// Latency

bool VantrelLabsAudioProcessor::isHostAudioRunning() const noexcept
{
    // REAPER keeps instances prepared while its transport is stopped, so there its engine state
    // tells whether audio really runs.
    if (const auto* host = reaperHost.load())
    {
        bool running = false;

        if (host->queryAudioRunning (running))
            return running;
    }

    return prepared.load();
}

bool VantrelLabsAudioProcessor::appliesLatencyAtOnce() const
{
    return hostTakesLatencyWhileRunning || ! isHostAudioRunning();
}

void VantrelLabsAudioProcessor::setLatencySamplesDeferred (int samples)
{
    if (samples == requestedLatency.load())
        return;

    requestedLatency.store (samples);

    if (appliesLatencyAtOnce())
    {
        // JUCE's setter refreshes the host display itself when the value changes.
        setLatencySamples (samples);
        latencyChangePending.store (false);
    }
    else
    {
        latencyChangePending.store (true);
    }
}

void VantrelLabsAudioProcessor::reportLatencySamples (int samples)
{
    requestedLatency.store (samples);
    setLatencySamples (samples);
    latencyChangePending.store (false);
}

bool VantrelLabsAudioProcessor::takeLatencyChangePending (bool clear) noexcept
{
    return clear ? latencyChangePending.exchange (false) : latencyChangePending.load();
}

void VantrelLabsAudioProcessor::setLatencyEditorAttached (bool attached) noexcept
{
    latencyEditors.fetch_add (attached ? 1 : -1);
}

void VantrelLabsAudioProcessor::reportPendingLatency()
{
    // An open editor takes the change in its frame update, with its notice: reporting here too
    // would tell the host twice.
    if (latencyEditors.load() > 0 || ! takeLatencyChangePending (true))
        return;

    const int samples = requestedLatency.load();

    // JUCE's setter tells the host itself when the value changes.
    if (samples != getLatencySamples())
        setLatencySamples (samples);
}

//==============================================================================
// Configuration

void VantrelLabsAudioProcessor::readAlwaysHighestQuality (bool writeDefault)
{
    juce::String value;
    const bool found = hub.getConfigValue (renderingSection, alwaysHighestQualityKey, value);

    if (writeDefault && (! found || value.isEmpty()))
    {
        hub.setConfigValue (renderingSection, alwaysHighestQualityKey, "no");
        alwaysHighestQuality.store (false);
        return;
    }

    alwaysHighestQuality.store (found && value == "yes");
}

bool VantrelLabsAudioProcessor::setHighestQualityRendering (bool always)
{
    alwaysHighestQuality.store (always);
    return hub.setConfigValue (renderingSection, alwaysHighestQualityKey, always ? "yes" : "no");
}

void VantrelLabsAudioProcessor::readAaxFlag (const juce::String& key, std::atomic<bool>& flag)
{
    juce::String value;

    if (hub.getConfigValue (onLoadSection, key, value))
        flag.store (readsAsNonZeroInteger (value));
    else
        hub.setConfigValue (onLoadSection, key, "0");
}

bool VantrelLabsAudioProcessor::isAaxSteppedForceOldBehaviour() noexcept
{
    return aaxSteppedForceOldBehaviour.load();
}

bool VantrelLabsAudioProcessor::isAaxLegacyPluginIdUsed() noexcept
{
    return aaxUseLegacyPluginId.load();
}

//==============================================================================
void VantrelLabsAudioProcessor::setChannel (Endpoint* remote)
{
    DataInterface::setChannel (remote);
    remoteEndpoint.store (remote != nullptr);
}

juce::pointer_sized_int VantrelLabsAudioProcessor::handleVstPluginCanDo (juce::int32, juce::pointer_sized_int,
                                                                       void*, float)
{
    return 0;
}

juce::pointer_sized_int VantrelLabsAudioProcessor::handleVstManufacturerSpecific (juce::int32 index,
                                                                                juce::pointer_sized_int value,
                                                                                void* ptr, float)
{
    // A host index beyond the list answers for the shared "invalid" parameter.
    const int parameterIndex = value >= 0 && value < hub.getParameterCount() ? (int) value : -1;

    if (index == vendorSteppedQuery)
        return hub.getParameter (parameterIndex)->getNumSteps() > 0 ? vendorCallAnswered : 0;

    if (index != vendorTextToValue)
        return 0;

    if (ptr == nullptr)
        return vendorCallAnswered;

    // The host's text is read only within the buffer the answer may fill: a text that does not
    // end there is not one we can read, and gets the empty answer like any unreadable text. So
    // does a text that is not UTF-8: a juce::String made of malformed UTF-8 reads past its own
    // end when it is searched or replaced in.
    auto* text = static_cast<char*> (ptr);
    const auto length = strnlen (text, (size_t) vendorTextBufferSize);
    float normalised = 0.0f;

    if (length < (size_t) vendorTextBufferSize
        && juce::CharPointer_UTF8::isValidString (text, (int) length)
        && hub.parseParameterText (parameterIndex, juce::String::fromUTF8 (text, (int) length), normalised))
        std::snprintf (text, (size_t) vendorTextBufferSize, "%f", (double) normalised);
    else
        text[0] = 0;

    return vendorCallAnswered;
}

void VantrelLabsAudioProcessor::handleVstHostCallbackAvailable (std::function<VstHostCallbackType>&& callback)
{
    handleVstHostCallbackRaw (std::move (callback));
}

void VantrelLabsAudioProcessor::handleVstHostCallbackRaw (std::function<VstHostCallbackType> callback)
{
    // A record, once kept, is read by other threads for the life of the instance: never replaced.
    if (reaperHost.load() != nullptr)
        return;

    if (auto record = ReaperHostCallback::attach (std::move (callback), ReaperApi::getInstance()))
        reaperHost.store (record.release());
}
