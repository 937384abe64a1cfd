#pragma once

#include <atomic>
#include <functional>
#include <mutex>

/**
    The REAPER API functions the processor calls, looked up by name through a VST2 host callback.
    One table serves the whole module (getInstance): the first REAPER instance binds it, later
    ones use it as it is. A function REAPER does not know stays null, and every caller tests for
    that first.

    Binding happens once even when two instances are created on two threads at the same moment:
    the second waits until the first has filled the table, so nobody ever sees it half-bound.
    The functions are written only inside that one binding, before the bound flag is published.
*/
class ReaperApi
{
public:
    /** Answers a REAPER API function by name, or null when REAPER does not provide it. */
    using Lookup = std::function<void* (const char* name)>;

    using AudioIsRunningFunction = int (*)();
    using GetCursorPositionFunction = double (*)();
    using GetSetMediaTrackInfoStringFunction = bool (*) (void* track, const char* attribute, char* buffer, bool set);
    using GetTakeNameFunction = const char* (*) (void* take);

    static constexpr const char* audioIsRunningName = "Audio_IsRunning";
    static constexpr const char* getCursorPositionName = "GetCursorPosition";
    static constexpr const char* getSetMediaTrackInfoStringName = "GetSetMediaTrackInfo_String";
    static constexpr const char* getTakeNameName = "GetTakeName";

    ReaperApi() = default;

    /** The module's table. */
    static ReaperApi& getInstance();

    /** Looks every function up through lookup unless the table is bound already; returns whether
        this call did the binding. A call that meets another one binding waits for it. */
    bool bind (const Lookup& lookup);

    bool isBound() const noexcept   { return bound.load (std::memory_order_acquire); }

    AudioIsRunningFunction getAudioIsRunning() const noexcept                           { return audioIsRunning; }
    GetCursorPositionFunction getGetCursorPosition() const noexcept                     { return getCursorPosition; }
    GetSetMediaTrackInfoStringFunction getGetSetMediaTrackInfoString() const noexcept   { return getSetMediaTrackInfoString; }
    GetTakeNameFunction getGetTakeName() const noexcept                                 { return getTakeName; }

private:
    std::mutex bindLock;
    std::atomic<bool> bound { false };

    AudioIsRunningFunction audioIsRunning = nullptr;
    GetCursorPositionFunction getCursorPosition = nullptr;
    GetSetMediaTrackInfoStringFunction getSetMediaTrackInfoString = nullptr;
    GetTakeNameFunction getTakeName = nullptr;

    ReaperApi (const ReaperApi&) = delete;
    ReaperApi& operator= (const ReaperApi&) = delete;
};
