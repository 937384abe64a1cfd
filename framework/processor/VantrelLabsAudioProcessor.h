#pragma once

#include "framework/params/GlobalParamList.h"
#include "framework/params/ParamHub.h"
#include "framework/processor/DataInterface.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

class ParamManager;
class HostParameterAdapter;
class ReaperHostCallback;

/**
    The maker's processor base. A product hands it its buses and its ParamManager and implements
    processDoubleBlock and parameterChanged; everything that faces the host lives here: the
    parameter hub, one host adapter per parameter, the float entry, parameter delivery to the DSP
    in small portions, host notification, programs, state, unique instance names and the value
    channel to the editor.

    Parameter changes reach the DSP only through each parameter's DSP change bit: on the audio
    thread after every slice (the per-slice list, then one parameter in rotation), and on other
    threads under a try-lock of the host callback lock. The wrappers hold that lock around every
    block, so parameterChanged never runs concurrently with processing.
*/
class VantrelLabsAudioProcessor : public juce::AudioProcessor,
                                  public DataInterface,
                                  public juce::VSTCallbackHandler
{
public:
    using VantrelLabsAudioProcessorParameter = HostParameterAdapter;

    // The product's identity comes from the build, as every JUCE plug-in's does: the name and
    // version that the format wrappers report, and the file and tag names made from them.
    static constexpr const char* productName = JucePlugin_Name;
    static constexpr const char* productVersion = JucePlugin_VersionString;
    /** The folder of the product's user manual on the maker's documentation site. */
    static constexpr const char* manualPath = VantrelLabs_ManualPath;
    /** The product's configuration file in the maker's folder: "<product name>.conf". */
    inline static const juce::String configFileName { juce::String (productName) + ".conf" };
    static constexpr const char* preferencesFileName = "global.conf";
    /** The root tag of the state blob: the product name without blanks. */
    inline static const juce::String stateRootTag { juce::String (productName).removeCharacters (" ") };
    static constexpr const char* extraStateTag = "param";

    /** The rotation's step and the delivery limit's unit. */
    static constexpr int sliceLength = 32;
    /** The rotation's running sample count returns to 0 once it passes this. */
    static constexpr juce::int32 sliceCounterLimit = 1000000000;
    static constexpr int maxDeliveryPasses = 3;
    /** Candidates " (1)" to " (999)" are tried for a unique name. */
    static constexpr int maxNameSuffix = 999;

    /**
        buses go to juce::AudioProcessor; the hub takes ownership of manager (filled with its
        parameters and preset bank). entries go to the value channel. hostOrder is empty (host
        position = parameter index) or a permutation of the parameter indices.
    */
    VantrelLabsAudioProcessor (const BusesProperties& buses, ParamManager* manager,
                               const std::vector<DataInterface::Entry>& entries = {},
                               const std::vector<juce::int32>& hostOrder = {});
    ~VantrelLabsAudioProcessor() override;

    //==============================================================================
    // juce::AudioProcessor

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    bool supportsDoublePrecisionProcessing() const override   { return true; }

    double getTailLengthSeconds() const override   { return 0.0; }
    bool acceptsMidi() const override              { return false; }
    bool producesMidi() const override             { return false; }
    bool isMidiEffect() const override             { return false; }
    juce::AudioProcessorParameter* getBypassParameter() const override;

    /** A product that has an editor overrides both; the base offers none, and says so. */
    juce::AudioProcessorEditor* createEditor() override   { return nullptr; }
    bool hasEditor() const override                        { return false; }

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    // The base's own processing operations

    /** Converts the block to double in the buffer prepareToPlay sized, runs processDoubleBlock
        and converts the outputs back. Allocates nothing: a block longer than prepared is run in
        prepared-size pieces. Missing input channels are silence; outputs the host buffer lacks
        are not written. */
    virtual void processFloatBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool bypassed);

    /** One double-precision block; the product runs its slice loop here. */
    virtual void processDoubleBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi, bool bypassed);

    /** Pushes the value of parameter index to the DSP. Called on the audio thread between slices
        or on another thread holding the host callback lock, never during a slice. */
    virtual void parameterChanged (int index) = 0;

    //==============================================================================
    // Parameter delivery to the DSP

    /** The per-slice list: each of its parameters whose DSP bit is set. */
    void applyMetaParameterChanges();

    /** The audio thread's service after each slice of numSamples frames. */
    void applyParameterChangesForSlice (int numSamples) noexcept;

    /** A limited portion of the pending changes; the caller holds the host callback lock. */
    void applyPendingParameterChanges();

    /** Every pending change once, under a blocking hold of the host callback lock. */
    void applyAllPendingParameterChanges();

    /** The lowest rate a DSP is prepared for: filters designed for audio rates, with fixed
        corners down to a fraction of a hertz, put out NaN below it. */
    static constexpr double lowestSampleRate = 1.0;

    /** Whether a host's sample rate is one the DSP can run at (finite and at least lowestSampleRate). */
    static bool isUsableSampleRate (double sampleRate) noexcept;

    /** Try-lock delivery, then updateHostDisplay. */
    void flushParameterChanges();

    //==============================================================================
    // Host notification, the editor's value path, gestures

    void sendChangedParametersToHost();
    void setParameterFromEditor (int index, float normalised);
    void beginParameterGesture (int position);
    void endParameterGesture (int position);

    //==============================================================================
    // Instance names

    /** makeUnique: the first free "<name or product name> (i)", i = 1..999. Otherwise the name
        itself when no other instance has it, else "<text before the last blank> (i)" when the
        name ends in a digit after a blank, else nothing changes. */
    void setInstanceName (const juce::String& name, bool makeUnique);
    bool isInstanceNameUnused (const juce::String& name) const;
    juce::String getInstanceName() const;
    bool isAutoNamed() const noexcept   { return autoName.load(); }

    /** Names the instance once after its REAPER take or track: only while the name is still the
        generated one, and only in REAPER. Called first by prepareToPlay and the state calls. */
    void updateInstanceNameFromHost();

    //==============================================================================
    // Latency

    /** Asks for a new latency: applied at once where the host can take it (AAX, AU in REAPER or
        Logic, or no audio running), otherwise left pending for the editor. */
    void setLatencySamplesDeferred (int samples);

    /** Reports a latency to the host at once and makes it the requested latency too, so that a
        later deferred request compares against what the host really has. Products report their
        latency through this, never through setLatencySamples directly. */
    void reportLatencySamples (int samples);

    bool takeLatencyChangePending (bool clear) noexcept;

    /** An editor that takes pending latency changes in its frame update (and shows its notice)
        says so while it is open; with none open, the VST2 and VST3 wrappers get a pending change
        from the message thread shortly after it was asked for. */
    void setLatencyEditorAttached (bool attached) noexcept;

    /** On the message thread: reports a pending latency change to the host when no latency
        editor is open. The VST2 and VST3 wrappers poll this while prepared. */
    void reportPendingLatency();

    /** Whether the host's bypass (the parameter flagged as host bypass) is on right now. */
    bool isHostBypassOn() const noexcept;
    int getRequestedLatency() const noexcept        { return requestedLatency.load(); }
    /** REAPER's audio engine state when REAPER is bound and tells it, otherwise the prepared flag. */
    bool isHostAudioRunning() const noexcept;

    //==============================================================================
    // State the editors and the product read

    ParamHub& getHub() noexcept                     { return hub; }
    const ParamHub& getHub() const noexcept         { return hub; }
    GlobalParamList& getPreferences() noexcept      { return preferences; }
    double getCurrentSampleRate() const noexcept    { return currentSampleRate.load(); }
    bool isPrepared() const noexcept                { return prepared.load(); }
    bool isAlwaysHighestQuality() const noexcept    { return alwaysHighestQuality.load(); }
    /** Whether offline rendering always runs at the highest quality: taken at once and written to
        the configuration ("yes" or "no"), where every instance reads it when it prepares. False
        when the setting could not be saved (it applies for this session all the same). */
    bool setHighestQualityRendering (bool always);
    const juce::String& getVersion() const noexcept { return version; }
    juce::int32 getSliceCounter() const noexcept    { return sliceCounter; }
    const std::vector<juce::int32>& getPerSliceList() const noexcept   { return perSliceList; }

    /** The adapter at a host position; null outside the list. */
    VantrelLabsAudioProcessorParameter* getAdapter (int position) const noexcept;

    /** Set by prepareToPlay when an editor is open then; the editor clears it. */
    bool isPreparedWithEditorOpen() const noexcept  { return preparedWithEditorOpen.load(); }
    void clearPreparedWithEditorOpen() noexcept     { preparedWithEditorOpen.store (false); }

    /** Attributes the product keeps with the host state: set in storeExtraState, read in
        extraStateRestored, both under the state lock. */
    juce::XmlElement& getExtraState() noexcept      { return extraState; }

    /** Whether the value channel talks to a remote endpoint (then nothing is delivered here). */
    bool hasRemoteEndpoint() const noexcept         { return remoteEndpoint.load(); }
    void setChannel (Endpoint* remote) override;

    //==============================================================================
    // Process-wide flags for the AAX wrapper, set by every constructor from the configuration

    static bool isAaxSteppedForceOldBehaviour() noexcept;
    static bool isAaxLegacyPluginIdUsed() noexcept;

    //==============================================================================
    // juce::VSTCallbackHandler: REAPER's extension interface in the VST2 plug-in

    /** REAPER's vendor call asking whether parameter `value` is stepped. */
    static constexpr juce::int32 vendorSteppedQuery = 8;
    /** REAPER's vendor call converting the text in ptr for parameter `value` to a normalised value. */
    static constexpr juce::int32 vendorTextToValue = 27;
    /** What REAPER takes as "understood" for both calls. */
    static constexpr juce::pointer_sized_int vendorCallAnswered = 0xBEEF;
    /** The text buffer of the text-to-value call: read and written within these bytes, terminator included. */
    static constexpr int vendorTextBufferSize = 256;

    juce::pointer_sized_int handleVstPluginCanDo (juce::int32 index, juce::pointer_sized_int value,
                                                  void* ptr, float opt) override;
    juce::pointer_sized_int handleVstManufacturerSpecific (juce::int32 index, juce::pointer_sized_int value,
                                                           void* ptr, float opt) override;

    /** JUCE's VST2 wrapper hands over the host callback (bound to this instance's effect) once
        after construction; in REAPER it binds the REAPER hooks. No other wrapper calls it. */
    void handleVstHostCallbackAvailable (std::function<VstHostCallbackType>&& callback) override;

    /** Keeps a REAPER record when the host behind callback is REAPER with its extension
        interface, binding the module's REAPER function table first when nobody has yet. Later
        calls, once a record is kept, change nothing. */
    void handleVstHostCallbackRaw (std::function<VstHostCallbackType> callback);

    /** Whether this instance is bound to REAPER's extension interface. */
    bool hasReaperHost() const noexcept   { return reaperHost.load() != nullptr; }

protected:
    /** Frames the float entry can convert at once before the first prepareToPlay. */
    static constexpr int initialFloatEntryFrames = 512;

    /** Called by getStateInformation, under the state lock, before the extra state is copied into
        the blob: a product sets the attributes it keeps with the state here. */
    virtual void storeExtraState() {}

    /** Called by setStateInformation, under the state lock, once the stored values and the extra
        state are in place and before the DSP receives any of them: a product reads its extra
        state here and marks for the DSP whatever that changed, so that it arrives together with
        the values. */
    virtual void extraStateRestored() {}

    /** Called by prepareToPlay under the host callback lock, while no state or preset is being
        written and no other delivery runs: a product rebuilds its DSP for the rate here and hands
        it every pending change (deliverEveryPendingChange). Nothing here may call the host. */
    virtual void prepareDsp (double /*sampleRate*/, int /*maximumExpectedSamplesPerBlock*/) {}

    /** Every pending change, in up to maxDeliveryPasses passes (for the changes the deliveries
        mark themselves). Only inside a delivery: the audio thread's, or prepareDsp. */
    void deliverEveryPendingChange();

private:
    ParamHub hub;
    GlobalParamList preferences;
    std::atomic<double> currentSampleRate { 44100.0 };
    VantrelLabsAudioProcessorParameter* bypassAdapter = nullptr;
    std::vector<VantrelLabsAudioProcessorParameter*> adapters;
    std::atomic<bool> prepared { false };
    juce::String version;
    const bool hostTakesLatencyWhileRunning;
    juce::int32 sliceCounter = 0;
    std::vector<juce::int32> perSliceList;
    std::atomic<int> requestedLatency { 0 };
    std::atomic<bool> latencyChangePending { false };
    std::atomic<bool> alwaysHighestQuality { false };
    juce::String instanceName;   // under nameLock
    std::atomic<bool> autoName { true };
    juce::XmlElement extraState { extraStateTag };   // under stateLock

    // A host may save and load the state on several threads at once (a VST2 host's autosave beside
    // a preset the user loads): saves and loads take turns, so each save reads one whole state.
    OrderedLock stateLock { LockOrder::Rank::stateLock };

    // The float entry's double buffer: sized off the audio thread, never grown on it.
    juce::AudioBuffer<double> floatEntryBuffer;
    int floatEntryChannels = 0;
    int floatEntryFrames = 0;

    juce::SpinLock nameLock;
    std::atomic<bool> preparedWithEditorOpen { false };
    std::atomic<bool> remoteEndpoint { false };

    // Set once on the thread that creates the plug-in, read by prepare, state and delivery calls.
    std::atomic<ReaperHostCallback*> reaperHost { nullptr };

    std::atomic<int> latencyEditors { 0 };
    const bool reportsLatencyWithoutEditor;

    // While prepared in the VST2 and VST3 wrappers: brings a latency that the audio thread asked
    // for to the host from the message thread. The audio thread only sets flags; it neither
    // posts messages nor calls the host, so this polls.
    struct LatencyReporter : public juce::Timer
    {
        explicit LatencyReporter (VantrelLabsAudioProcessor& p) : processor (p) {}
        ~LatencyReporter() override { stopTimer(); }
        void timerCallback() override { processor.reportPendingLatency(); }
        VantrelLabsAudioProcessor& processor;
    };

    LatencyReporter latencyReporter { *this };

    std::atomic<bool> blockBypassed { false };   // the host's bypass as blocks play it
    std::atomic<int> statesLoading { 0 };        // setStateInformation calls under way

    /** Inside a delivery: when a loaded state waits, hands over every pending change; false when none waits. */
    bool deliverLoadedState();
    bool readHostBypassForBlock() noexcept;

    void reserveFloatEntryBuffer (int channels, int frames);
    void convertAndProcess (juce::AudioBuffer<float>& buffer, int start, int frames, int channels,
                            juce::MidiBuffer& midi, bool bypassed);
    void tryApplyPendingParameterChanges();
    bool appliesLatencyAtOnce() const;
    void readAlwaysHighestQuality (bool writeDefault);
    void readAaxFlag (const juce::String& key, std::atomic<bool>& flag);
    bool isNameTakenByOther (const juce::String& name) const;
    void storeInstanceName (const juce::String& name);
    void restoreState (const juce::XmlElement& root);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VantrelLabsAudioProcessor)
};
