#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

class ReaperApi;

/**
    One instance's line to REAPER: the VST2 host callback that JUCE's wrapper hands the processor
    (it carries the instance's effect structure) and the function table it was attached to. An
    instance keeps one only while its host is REAPER and offers its extension interface.

    REAPER's extension calls go through the callback with the opcode 0xdeadbeef: index 0xdeadf00d
    looks an API function up by name (pointer), index 0xdeadf00e answers the instance's track
    (value 1) or take (value 2).
*/
class ReaperHostCallback
{
public:
    using HostCallback = std::function<juce::VSTCallbackHandler::VstHostCallbackType>;

    static constexpr juce::uint32 extensionOpcode = 0xdeadbeef;
    static constexpr juce::uint32 lookupFunctionIndex = 0xdeadf00d;
    static constexpr juce::uint32 instanceContextIndex = 0xdeadf00e;
    static constexpr int trackContext = 1;
    static constexpr int takeContext = 2;

    /** REAPER fills a track name into a caller's buffer of this size. */
    static constexpr int trackNameBufferSize = 2048;

    /** VST2's host opcodes for the host's vendor and product strings, and their buffer sizes. */
    static constexpr juce::int32 getVendorStringOpcode = 32;
    static constexpr juce::int32 getProductStringOpcode = 33;
    static constexpr int hostStringBufferSize = 256;

    ReaperHostCallback (HostCallback callback, const ReaperApi& api);

    /** The record for an instance whose host is REAPER: binds api through this instance's
        callback unless the module has bound it already. Null when the host is not REAPER, or
        when it lacks GetCursorPosition (then it counts as any other host). */
    static std::unique_ptr<ReaperHostCallback> attach (HostCallback callback, ReaperApi& api);

    /** REAPER is known by its executable's name; on systems where JUCE does not recognise it
        that way (Linux), by the vendor or product string it gives through the callback. */
    static bool isReaperHost (const HostCallback& callback);

    /** A REAPER API function by name, or null. */
    void* lookupReaperFunction (const char* name) const;

    /** The instance's track and take handles (null when REAPER has none). */
    void* getTrack() const;
    void* getTake() const;

    /** The name of the instance's take or track; empty when there is none or REAPER cannot tell. */
    juce::String getTakeName() const;
    juce::String getTrackName() const;

    /** Whether REAPER's audio engine runs; false when REAPER lacks Audio_IsRunning (running is
        then untouched). */
    bool queryAudioRunning (bool& running) const noexcept;

private:
    HostCallback callback;
    const ReaperApi& api;

    juce::pointer_sized_int call (juce::uint32 index, juce::pointer_sized_int value, void* ptr) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReaperHostCallback)
};
