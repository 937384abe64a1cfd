#pragma once

// A stand-in for REAPER behind a VST2 host callback: it answers the vendor and product strings,
// looks REAPER API functions up by name (handing out recording fakes), and answers the
// instance's track and take. The fake API functions read the track and take objects the host
// hands out and one process-wide transport state, and count their calls.

#include "framework/processor/ReaperHostCallback.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace reapertest
{
    struct FakeTrack
    {
        std::string name;
        bool answers = true;          // GetSetMediaTrackInfo_String returns true
        bool fillsWholeBuffer = false;   // writes 2048 letters and no terminator
    };

    struct FakeTake
    {
        std::string name;
        bool nullName = false;        // GetTakeName returns null
    };

    /** What the fake API functions saw, process-wide (the functions are plain C functions). */
    struct ApiRecord
    {
        std::atomic<int> audioRunning { 0 };
        std::atomic<int> audioIsRunningCalls { 0 };
        std::atomic<int> takeNameCalls { 0 };
        std::atomic<int> trackInfoCalls { 0 };
        std::mutex lock;
        std::string lastAttribute;
        bool lastSet = true;

        void reset()
        {
            audioRunning = 0;
            audioIsRunningCalls = 0;
            takeNameCalls = 0;
            trackInfoCalls = 0;
            const std::lock_guard<std::mutex> l (lock);
            lastAttribute.clear();
            lastSet = true;
        }
    };

    inline ApiRecord& apiRecord()
    {
        static ApiRecord record;
        return record;
    }

    inline int fakeAudioIsRunning()
    {
        ++apiRecord().audioIsRunningCalls;
        return apiRecord().audioRunning.load();
    }

    inline double fakeGetCursorPosition()
    {
        return 0.0;
    }

    inline bool fakeGetSetMediaTrackInfoString (void* track, const char* attribute, char* buffer, bool set)
    {
        auto& record = apiRecord();
        ++record.trackInfoCalls;

        {
            const std::lock_guard<std::mutex> l (record.lock);
            record.lastAttribute = attribute != nullptr ? attribute : "";
            record.lastSet = set;
        }

        const auto* t = static_cast<const FakeTrack*> (track);

        if (! t->answers)
            return false;

        if (t->fillsWholeBuffer)
        {
            std::memset (buffer, 'T', (size_t) ReaperHostCallback::trackNameBufferSize);
            return true;
        }

        std::strncpy (buffer, t->name.c_str(), (size_t) ReaperHostCallback::trackNameBufferSize - 1);
        return true;
    }

    inline const char* fakeGetTakeName (void* take)
    {
        ++apiRecord().takeNameCalls;
        const auto* t = static_cast<const FakeTake*> (take);
        return t->nullName ? nullptr : t->name.c_str();
    }

    inline const std::set<std::string>& allFunctions()
    {
        static const std::set<std::string> names { "Audio_IsRunning", "GetCursorPosition",
                                                   "GetSetMediaTrackInfo_String", "GetTakeName" };
        return names;
    }

    class FakeReaperHost
    {
    public:
        using HostCallback = ReaperHostCallback::HostCallback;

        /** The host's strings: REAPER's by default. */
        std::string vendor = "Cockos";
        std::string product = "REAPER";
        bool vendorFillsWholeBuffer = false;

        /** The functions the lookup knows; anything else answers null. */
        std::set<std::string> provided = allFunctions();
        int lookupDelayMs = 0;

        FakeTrack* track = nullptr;
        FakeTake* take = nullptr;

        std::atomic<int> lookups { 0 };
        std::atomic<int> trackQueries { 0 };
        std::atomic<int> takeQueries { 0 };
        std::atomic<int> otherCalls { 0 };

        std::vector<std::string> lookedUp() const
        {
            const std::lock_guard<std::mutex> l (namesLock);
            return names;
        }

        HostCallback callback()
        {
            return [this] (juce::int32 opcode, juce::int32 index, juce::pointer_sized_int value, void* ptr, float)
            {
                return answer (opcode, index, value, ptr);
            };
        }

        /** The other host a plug-in may find itself in. */
        static void makeOtherHost (FakeReaperHost& host)
        {
            host.vendor = "Example Audio";
            host.product = "Example Workstation";
        }

    private:
        mutable std::mutex namesLock;
        std::vector<std::string> names;

        juce::pointer_sized_int answer (juce::int32 opcode, juce::int32 index, juce::pointer_sized_int value, void* ptr)
        {
            if (opcode == ReaperHostCallback::getVendorStringOpcode || opcode == ReaperHostCallback::getProductStringOpcode)
            {
                auto* buffer = static_cast<char*> (ptr);

                if (opcode == ReaperHostCallback::getVendorStringOpcode && vendorFillsWholeBuffer)
                    std::memset (buffer, 'V', (size_t) ReaperHostCallback::hostStringBufferSize);
                else
                    std::strcpy (buffer, opcode == ReaperHostCallback::getVendorStringOpcode ? vendor.c_str()
                                                                                               : product.c_str());
                return 1;
            }

            const bool isReaper = vendor == "Cockos" || product == "REAPER";

            if ((juce::uint32) opcode != 0xdeadbeef || ! isReaper)
            {
                ++otherCalls;
                return 0;
            }

            if ((juce::uint32) index == 0xdeadf00d && value == 0 && ptr != nullptr)
            {
                ++lookups;
                const std::string name (static_cast<const char*> (ptr));

                {
                    const std::lock_guard<std::mutex> l (namesLock);
                    names.push_back (name);
                }

                // Widens the window in which a second instance could bind at the same time.
                if (lookupDelayMs > 0)
                    std::this_thread::sleep_for (std::chrono::milliseconds (lookupDelayMs));

                if (provided.count (name) == 0)
                    return 0;

                return (juce::pointer_sized_int) functionFor (name);
            }

            if ((juce::uint32) index == 0xdeadf00e && ptr == nullptr)
            {
                if (value == 1)
                {
                    ++trackQueries;
                    return (juce::pointer_sized_int) track;
                }

                if (value == 2)
                {
                    ++takeQueries;
                    return (juce::pointer_sized_int) take;
                }
            }

            ++otherCalls;
            return 0;
        }

        static void* functionFor (const std::string& name)
        {
            if (name == "Audio_IsRunning")               return reinterpret_cast<void*> (&fakeAudioIsRunning);
            if (name == "GetCursorPosition")             return reinterpret_cast<void*> (&fakeGetCursorPosition);
            if (name == "GetSetMediaTrackInfo_String")   return reinterpret_cast<void*> (&fakeGetSetMediaTrackInfoString);
            if (name == "GetTakeName")                   return reinterpret_cast<void*> (&fakeGetTakeName);
            return nullptr;
        }
    };

    /** Runs body (0) and body (1) on two threads that wait for each other before either starts,
        so that both reach the code under test at the same moment; returns once both are done. */
    inline void runOnTwoThreadsAtOnce (const std::function<void (int)>& body)
    {
        std::mutex startLock;
        std::condition_variable startSignal;
        int waiting = 0;

        auto run = [&] (int i)
        {
            {
                std::unique_lock<std::mutex> l (startLock);

                if (++waiting == 2)
                    startSignal.notify_all();
                else
                    startSignal.wait (l, [&] { return waiting == 2; });
            }

            body (i);
        };

        std::thread a (run, 0), b (run, 1);
        a.join();
        b.join();
    }
}
