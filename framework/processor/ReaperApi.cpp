#include "framework/processor/ReaperApi.h"

ReaperApi& ReaperApi::getInstance()
{
    // Lives until the module unloads: instances keep using it for as long as they exist.
    static ReaperApi table;
    return table;
}

bool ReaperApi::bind (const Lookup& lookup)
{
    if (isBound())
        return false;

    const std::lock_guard<std::mutex> lock (bindLock);

    // Another instance may have bound it while this one waited for the lock.
    if (bound.load (std::memory_order_relaxed))
        return false;

    audioIsRunning = reinterpret_cast<AudioIsRunningFunction> (lookup (audioIsRunningName));
    getCursorPosition = reinterpret_cast<GetCursorPositionFunction> (lookup (getCursorPositionName));
    getSetMediaTrackInfoString = reinterpret_cast<GetSetMediaTrackInfoStringFunction> (lookup (getSetMediaTrackInfoStringName));
    getTakeName = reinterpret_cast<GetTakeNameFunction> (lookup (getTakeNameName));

    bound.store (true, std::memory_order_release);
    return true;
}
