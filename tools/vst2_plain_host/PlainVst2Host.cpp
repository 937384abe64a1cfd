/*
 * Drives one VST2 plug-in through the C interface declared in the header. load resolves the entry
 * point with dlopen and dlsym, hands it hostCallback, stores this host in the effect's resvd1 and
 * opens the effect. Host calls then go through dispatch. Each call back from the plug-in reaches
 * answer, which logs the opcode and any automated value under callsLock. start must follow load
 * before process or the pump helpers, because they use blockSize and the plug-in's channel counts.
 * Two thread_locals mark the thread that is loading and the thread inside a process call.
 */
#include "PlainVst2Host.h"

#include <chrono>
#include <cstddef>
#include <cstring>
#include <thread>

#include <dlfcn.h>

namespace plainvst2
{
    // Worked layout: magic sits at 0 and is padded to 8, four function pointers fill 8..39, five
    // int32 fill 40..59, resvd1 is aligned up to 64 and resvd2 sits at 72, so initialDelay lands
    // at 80. A struct that drifts from the plug-in's layout fails to compile here rather than
    // reading the wrong fields.
    static_assert (sizeof (void*) == 8, "the effect layout written here is the 64-bit one");
    static_assert (offsetof (Effect, numPrograms) == 40 && offsetof (Effect, initialDelay) == 80, "effect layout");
    static_assert (offsetof (Effect, object) == 96 && offsetof (Effect, processReplacing) == 120, "effect layout");
    static_assert (sizeof (Effect) == 192, "effect layout");
    // The label takes 64 bytes, so flags follows at 64 and arrangementType at 68; shortLabel fills
    // 72..79 and future brings the total to 128.
    static_assert (sizeof (PinProperties) == 128 && offsetof (PinProperties, flags) == 64, "pin layout");

    namespace
    {
        // Returned for audioMasterVersion, including calls that arrive before any host can be
        // found.
        constexpr intptr_t interfaceVersion = 2400;
        // The answers to audioMasterGetCurrentProcessLevel: realtime only while the asking thread
        // is inside process or processDouble.
        constexpr intptr_t processLevelUser = 1;
        constexpr intptr_t processLevelRealtime = 2;

        // The plug-in calls the host before the effect object exists (to ask for the version);
        // those calls go to the host being loaded on the calling thread, so that hosts loading on
        // several threads at once never answer for one another.
        thread_local PlainVst2Host* hostBeingLoaded = nullptr;

        // True only for the duration of process or processDouble on this thread. While it is set,
        // dispatch and answer skip the host lock and answer reports the realtime level.
        thread_local bool onAudioThread = false;

        // Copies at most capacity - 1 characters and always writes a 0 into the last byte, because
        // strncpy writes none when the text fills the space. With capacity 64, bytes 0..62 carry
        // text and byte 63 is 0. capacity must be at least 1.
        void copyText (void* destination, const char* text, size_t capacity)
        {
            std::strncpy (static_cast<char*> (destination), text, capacity - 1);
            static_cast<char*> (destination)[capacity - 1] = 0;
        }
    }

    // close runs first, so effClose executes while the plug-in's code is still mapped; the library
    // is unloaded only afterwards, and only if dlopen succeeded.
    PlainVst2Host::~PlainVst2Host()
    {
        close();

        if (library != nullptr)
            dlclose (library);
    }

    void PlainVst2Host::close()
    {
        // plugin is null when nothing was loaded or the plug-in is already closed, so a second
        // close, or the destructor after an explicit close, does nothing.
        if (plugin == nullptr)
            return;

        // Processing stops before effClose. closed is set only after effClose returns, so calls
        // the plug-in makes during effClose are not counted as late.
        stop();
        dispatch (effClose);
        closed.store (true);
        plugin = nullptr;
    }

    // Reads the value the last audioMasterAutomate recorded for this index, under the same lock
    // answer writes with.
    float PlainVst2Host::hostValue (int index) const
    {
        const std::lock_guard<std::mutex> lock (callsLock);
        const auto found = automated.find (index);
        return found != automated.end() ? found->second : -1.0f;
    }

    bool PlainVst2Host::load (const std::string& libraryPath, std::string& error)
    {
        // RTLD_NOW resolves every symbol at once, so unresolved ones fail here with dlerror's
        // text. RTLD_LOCAL keeps the plug-in's symbols out of the lookup for libraries loaded
        // later.
        library = dlopen (libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);

        if (library == nullptr)
        {
            const char* reason = dlerror();
            error = "cannot load " + libraryPath + ": " + (reason != nullptr ? reason : "unknown reason");
            return false;
        }

        using EntryPoint = Effect* (*) (HostCallback);
        auto entry = reinterpret_cast<EntryPoint> (dlsym (library, "VSTPluginMain"));

        // Falls back to the alternate entry name when VSTPluginMain is not exported.
        if (entry == nullptr)
            entry = reinterpret_cast<EntryPoint> (dlsym (library, "main"));

        if (entry == nullptr)
        {
            error = libraryPath + " has no VSTPluginMain";
            return false;
        }

        // Set before the entry call because the plug-in may call hostCallback, for example to ask
        // the version, before it has returned the effect; at that point resvd1 cannot yet point at
        // this host.
        hostBeingLoaded = this;
        plugin = entry (&PlainVst2Host::hostCallback);

        if (plugin == nullptr || plugin->magic != effectMagic)
        {
            hostBeingLoaded = nullptr;
            plugin = nullptr;
            error = libraryPath + " returned no VST2 effect";
            return false;
        }

        // From here on hostCallback finds this host through resvd1 on any thread, not only on the
        // loading thread where hostBeingLoaded is set.
        plugin->resvd1 = reinterpret_cast<intptr_t> (this);
        dispatch (effOpen);
        hostBeingLoaded = nullptr;
        return true;
    }

    void PlainVst2Host::start (double rate, int maxBlockSize)
    {
        // Stored before dispatching, so a plug-in that asks back for the rate or block size during
        // these calls gets the new values.
        sampleRate = rate;
        blockSize = maxBlockSize;
        dispatch (effSetSampleRate, 0, 0, nullptr, (float) rate);
        dispatch (effSetBlockSize, 0, maxBlockSize);
        // The order matters: rate and block size go in while the plug-in is still off, then
        // effMainsChanged with 1 switches it on and effStartProcess follows. stop undoes the last
        // two in reverse order.
        dispatch (effMainsChanged, 0, 1);
        dispatch (effStartProcess);
        running = true;
    }

    void PlainVst2Host::stop()
    {
        // running keeps stop from sending effStopProcess twice, for example from close after an
        // explicit stop.
        if (! running)
            return;

        dispatch (effStopProcess);
        dispatch (effMainsChanged, 0, 0);
        running = false;
    }

    void PlainVst2Host::setSampleRate (double rate)
    {
        // Changes only the rate; running is left as it is, so this may arrive while the plug-in is
        // switched on.
        sampleRate = rate;
        dispatch (effSetSampleRate, 0, 0, nullptr, (float) rate);
    }

    void PlainVst2Host::setBlockSize (int maxBlockSize)
    {
        blockSize = maxBlockSize;
        dispatch (effSetBlockSize, 0, maxBlockSize);
    }

    intptr_t PlainVst2Host::dispatch (int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
    {
        // The lock is taken only after holdHostLock(true) and only off the audio thread. Being
        // recursive, it lets the same thread take it again in answer when the plug-in automates
        // from inside this dispatch. plugin must be non-null, that is, after a successful load and
        // before close.
        std::unique_lock<std::recursive_mutex> hostLockHeld (hostLock, std::defer_lock);

        if (usesHostLock && ! onAudioThread)
            hostLockHeld.lock();

        return plugin->dispatcher (plugin, opcode, index, value, ptr, opt);
    }

    void PlainVst2Host::idle()
    {
        dispatch (effEditIdle);
    }

    void PlainVst2Host::process (const std::vector<const float*>& inputs, const std::vector<float*>& outputs, int frames)
    {
        // Marks this thread as the audio thread for the call, so callbacks from inside
        // processReplacing get the realtime level and skip the host lock. The vectors must hold
        // numInputs and numOutputs pointers.
        onAudioThread = true;
        plugin->processReplacing (plugin, const_cast<float**> (inputs.data()), const_cast<float**> (outputs.data()), frames);
        onAudioThread = false;
    }

    void PlainVst2Host::processDouble (const std::vector<const double*>& inputs, const std::vector<double*>& outputs, int frames)
    {
        onAudioThread = true;
        plugin->processDoubleReplacing (plugin, const_cast<double**> (inputs.data()), const_cast<double**> (outputs.data()), frames);
        onAudioThread = false;
    }

    bool PlainVst2Host::useDoublePrecision()
    {
        // True only when the dispatcher answers exactly 1. Any other answer, including 0 from a
        // plug-in that ignores the opcode, means single precision.
        return dispatch (effSetProcessPrecision, 0, processPrecision64) == 1;
    }

    std::vector<char> PlainVst2Host::getState()
    {
        // effGetChunk leaves a pointer into the plug-in's memory. The bytes are copied at once
        // because that memory only lasts until the next effGetChunk. A null pointer or a size of
        // zero or less gives an empty vector.
        const auto chunk = getChunk();

        if (chunk.data == nullptr || chunk.size <= 0)
            return {};

        const auto* bytes = static_cast<const char*> (chunk.data);
        return std::vector<char> (bytes, bytes + chunk.size);
    }

    void PlainVst2Host::setState (const std::vector<char>& state)
    {
        setChunk (state.data(), (intptr_t) state.size());
    }

    PlainVst2Host::Chunk PlainVst2Host::getChunk()
    {
        Chunk chunk;
        // index 0 asks for the bank chunk. The plug-in writes the data pointer through ptr and
        // returns the size.
        chunk.size = dispatch (effGetChunk, 0, 0, &chunk.data);
        return chunk;
    }

    void PlainVst2Host::setChunk (const void* data, intptr_t size)
    {
        // The size travels in value and the data pointer in ptr.
        dispatch (effSetChunk, 0, size, const_cast<void*> (data));
    }

    int PlainVst2Host::findParameter (const std::string& name)
    {
        // Linear search in index order, so among duplicate names the lowest index wins. The zeroed
        // buffer leaves an empty name for a plug-in that writes nothing.
        for (int index = 0; index < plugin->numParams; ++index)
        {
            char text[256] = {};
            dispatch (effGetParamName, index, 0, text);

            if (name == text)
                return index;
        }

        return -1;
    }

    int PlainVst2Host::callsOf (int32_t hostOpcode) const
    {
        const std::lock_guard<std::mutex> lock (callsLock);
        int count = 0;

        // Counts over the whole log since load, so the cost grows with the number of calls made.
        for (const auto call : calls)
            count += call == hostOpcode ? 1 : 0;

        return count;
    }

    bool PlainVst2Host::waitForCall (int32_t hostOpcode, int knownCalls, double seconds, bool runAudio)
    {
        // knownCalls is meant to be a callsOf value taken before the action. With knownCalls 2, it
        // returns true as soon as a third call with that opcode is logged.
        return pumpUntil ([&] { return callsOf (hostOpcode) > knownCalls; }, seconds, runAudio);
    }

    void PlainVst2Host::runFor (double seconds)
    {
        pumpUntil ([] { return false; }, seconds, true);
    }

    void PlainVst2Host::idleFor (double seconds)
    {
        pumpUntil ([] { return false; }, seconds, false);
    }

    bool PlainVst2Host::pumpUntil (const std::function<bool()>& done, double seconds, bool runAudio)
    {
        // One zeroed buffer is shared by every input, and the outputs go to scratch buffers that
        // are thrown away. Both are sized from blockSize as start set it.
        const std::vector<float> silence ((size_t) blockSize, 0.0f);
        std::vector<std::vector<float>> scratch ((size_t) plugin->numOutputs, std::vector<float> ((size_t) blockSize));
        std::vector<const float*> in ((size_t) plugin->numInputs, silence.data());
        std::vector<float*> out;

        for (auto& channel : scratch)
            out.push_back (channel.data());

        // With seconds 0.1 the loop makes roughly 20 turns of 5 ms sleep plus the work of each
        // turn.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);

        // done is checked before the deadline, so a condition that is already met returns true at
        // once without running any block.
        while (! done())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;

            if (runAudio)
                process (in, out, blockSize);

            idle();
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }

        return true;
    }

    intptr_t PlainVst2Host::hostCallback (Effect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
    {
        // Routes by resvd1 once load has set it, otherwise to the host loading on this thread.
        // With neither, only the version question gets an answer and everything else gets 0.
        auto* host = effect != nullptr && effect->resvd1 != 0 ? reinterpret_cast<PlainVst2Host*> (effect->resvd1)
                                                              : hostBeingLoaded;

        if (host == nullptr)
            return opcode == audioMasterVersion ? interfaceVersion : 0;

        return host->answer (opcode, index, value, ptr, opt);
    }

    intptr_t PlainVst2Host::answer (int32_t opcode, int32_t index, intptr_t, void* ptr, float opt)
    {
        // Calls after close are still answered, but each one is counted.
        if (closed.load())
            ++afterClose;

        std::unique_lock<std::recursive_mutex> hostLockHeld (hostLock, std::defer_lock);

        // Only automation off the audio thread takes the host lock. The lock is recursive, so
        // automation raised from inside a dispatch on the same thread does not wait for itself.
        if (usesHostLock && opcode == audioMasterAutomate && ! onAudioThread)
            hostLockHeld.lock();

        {
            const std::lock_guard<std::mutex> lock (callsLock);
            // Every opcode is logged before it is answered, unknown ones too, so callsOf also
            // counts calls this host answers with 0.
            calls.push_back (opcode);

            if (opcode == audioMasterAutomate)
                automated[index] = opt;
        }

        switch (opcode)
        {
            case audioMasterVersion:                return interfaceVersion;
            // The rate is handed back truncated to an integer.
            case audioMasterGetSampleRate:          return (intptr_t) sampleRate;
            case audioMasterGetBlockSize:           return blockSize;
            case audioMasterGetCurrentProcessLevel: return onAudioThread ? processLevelRealtime : processLevelUser;
            case audioMasterGetVendorVersion:       return 1;
            // Writes at most 63 characters and a terminator into the plug-in's buffer.
            case audioMasterGetVendorString:        copyText (ptr, "Vantrel Labs", 64); return 1;
            case audioMasterGetProductString:       copyText (ptr, "Plain VST2 host", 64); return 1;
            case audioMasterIOChanged:              return 1;
            case audioMasterUpdateDisplay:          return 1;
            case audioMasterAutomate:               return 1;
            case audioMasterBeginEdit:              return 1;
            case audioMasterEndEdit:                return 1;
            default:                                return 0;   // no time info, no idle requests, can do nothing special
        }
    }
}
