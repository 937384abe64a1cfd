#include "framework/processor/ReaperHostCallback.h"

#include "framework/processor/ReaperApi.h"

#include <cstring>

namespace
{
    /** A text a host hands back: read up to its terminator, never past maxBytes. */
    juce::String readBoundedText (const char* text, size_t maxBytes)
    {
        if (text == nullptr)
            return {};

        return juce::String::fromUTF8 (text, (int) strnlen (text, maxBytes));
    }

    juce::String askHostString (const ReaperHostCallback::HostCallback& callback, juce::int32 opcode)
    {
        // VST2 hosts write at most 64 characters here; the buffer is larger, and its last byte
        // stays the terminator whatever the host writes.
        char buffer[ReaperHostCallback::hostStringBufferSize] = {};
        callback (opcode, 0, 0, buffer, 0.0f);
        buffer[sizeof (buffer) - 1] = 0;
        return readBoundedText (buffer, sizeof (buffer));
    }
}

ReaperHostCallback::ReaperHostCallback (HostCallback hostCallback, const ReaperApi& table)
    : callback (std::move (hostCallback)),
      api (table)
{
}

std::unique_ptr<ReaperHostCallback> ReaperHostCallback::attach (HostCallback hostCallback, ReaperApi& table)
{
    if (hostCallback == nullptr || ! isReaperHost (hostCallback))
        return {};

    auto record = std::make_unique<ReaperHostCallback> (std::move (hostCallback), table);

    // The first REAPER instance of the module binds the table through its own callback.
    table.bind ([&record] (const char* name) { return record->lookupReaperFunction (name); });

    // Without GetCursorPosition this is not a REAPER whose interface we know.
    if (table.getGetCursorPosition() == nullptr)
        return {};

    return record;
}

bool ReaperHostCallback::isReaperHost (const HostCallback& hostCallback)
{
    const juce::PluginHostType host;

    if (host.isReaper())
        return true;

    // JUCE tells REAPER by its executable's name on some systems only.
    if (juce::File (juce::PluginHostType::getHostPath()).getFileName().containsIgnoreCase ("reaper"))
        return true;

    if (hostCallback == nullptr)
        return false;

    return askHostString (hostCallback, getVendorStringOpcode).equalsIgnoreCase ("Cockos")
        || askHostString (hostCallback, getProductStringOpcode).containsIgnoreCase ("REAPER");
}

juce::pointer_sized_int ReaperHostCallback::call (juce::uint32 index, juce::pointer_sized_int value, void* ptr) const
{
    return callback ((juce::int32) extensionOpcode, (juce::int32) index, value, ptr, 0.0f);
}

void* ReaperHostCallback::lookupReaperFunction (const char* name) const
{
    // The name is only read by the host; the callback's pointer argument is not const.
    return reinterpret_cast<void*> (call (lookupFunctionIndex, 0, const_cast<char*> (name)));
}

void* ReaperHostCallback::getTrack() const
{
    return reinterpret_cast<void*> (call (instanceContextIndex, trackContext, nullptr));
}

void* ReaperHostCallback::getTake() const
{
    return reinterpret_cast<void*> (call (instanceContextIndex, takeContext, nullptr));
}

juce::String ReaperHostCallback::getTakeName() const
{
    const auto getName = api.getGetTakeName();

    if (getName == nullptr)
        return {};

    auto* take = getTake();

    if (take == nullptr)
        return {};

    return readBoundedText (getName (take), (size_t) trackNameBufferSize);
}

juce::String ReaperHostCallback::getTrackName() const
{
    const auto getInfo = api.getGetSetMediaTrackInfoString();

    if (getInfo == nullptr)
        return {};

    auto* track = getTrack();

    if (track == nullptr)
        return {};

    char buffer[trackNameBufferSize] = {};

    if (! getInfo (track, "P_NAME", buffer, false))
        return {};

    // REAPER's convention gives no size: a name that fills the buffer ends at its end.
    return readBoundedText (buffer, sizeof (buffer));
}

bool ReaperHostCallback::queryAudioRunning (bool& running) const noexcept
{
    const auto isRunning = api.getAudioIsRunning();

    if (isRunning == nullptr)
        return false;

    running = isRunning() != 0;
    return true;
}
