#pragma once

// A VST2 host in plain C++, without JUCE and without the project's VST2 interface header: it
// loads a plug-in's shared library, calls its entry point and answers the plug-in's calls with
// the numbers real hosts use, all written down here. A wrong number in the header the plug-in is
// built against therefore shows up as a plug-in that does not understand this host.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace plainvst2
{
    // Host to plug-in opcodes (the dispatcher), as hosts send them.
    enum Opcode : int32_t
    {
        effOpen = 0,
        effClose = 1,
        effSetProgram = 2,
        effGetProgram = 3,
        effGetParamName = 8,
        effSetSampleRate = 10,
        effSetBlockSize = 11,
        effMainsChanged = 12,
        effEditIdle = 19,
        effGetChunk = 23,
        effSetChunk = 24,
        effGetInputProperties = 33,
        effGetOutputProperties = 34,
        effSetBypass = 44,
        effCanDo = 51,
        effGetTailSize = 52,
        effGetVstVersion = 58,
        effStartProcess = 71,
        effStopProcess = 72,
        effSetProcessPrecision = 77
    };

    constexpr intptr_t processPrecision64 = 1;

    // Plug-in to host opcodes (the host callback).
    enum HostOpcode : int32_t
    {
        audioMasterAutomate = 0,
        audioMasterVersion = 1,
        audioMasterCurrentId = 2,
        audioMasterIdle = 3,
        audioMasterGetTime = 7,
        audioMasterIOChanged = 13,
        audioMasterGetSampleRate = 16,
        audioMasterGetBlockSize = 17,
        audioMasterGetCurrentProcessLevel = 23,
        audioMasterGetVendorString = 32,
        audioMasterGetProductString = 33,
        audioMasterGetVendorVersion = 34,
        audioMasterCanDo = 37,
        audioMasterUpdateDisplay = 42,
        audioMasterBeginEdit = 43,
        audioMasterEndEdit = 44
    };

    enum PinFlag : int32_t
    {
        pinIsActive = 1,
        pinIsStereo = 2,
        pinUseSpeaker = 4
    };

    constexpr int32_t speakerArrangementStereo = 1;

    struct PinProperties
    {
        char label[64];
        int32_t flags;
        int32_t arrangementType;
        char shortLabel[8];
        char future[48];
    };

    struct Effect;

    using HostCallback = intptr_t (*) (Effect*, int32_t, int32_t, intptr_t, void*, float);

    // The effect object every VST2 plug-in hands its host (64-bit layout).
    struct Effect
    {
        int32_t magic;
        intptr_t (*dispatcher) (Effect*, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
        void (*process) (Effect*, float**, float**, int32_t);
        void (*setParameter) (Effect*, int32_t index, float value);
        float (*getParameter) (Effect*, int32_t index);
        int32_t numPrograms;
        int32_t numParams;
        int32_t numInputs;
        int32_t numOutputs;
        int32_t flags;
        intptr_t resvd1;
        intptr_t resvd2;
        int32_t initialDelay;
        int32_t realQualities;
        int32_t offQualities;
        float ioRatio;
        void* object;
        void* user;
        int32_t uniqueID;
        int32_t version;
        void (*processReplacing) (Effect*, float** inputs, float** outputs, int32_t frames);
        void (*processDoubleReplacing) (Effect*, double** inputs, double** outputs, int32_t frames);
        char future[56];
    };

    constexpr int32_t effectMagic = ('V' << 24) | ('s' << 16) | ('t' << 8) | 'P';

    class PlainVst2Host
    {
    public:
        PlainVst2Host() = default;
        ~PlainVst2Host();

        PlainVst2Host (const PlainVst2Host&) = delete;
        PlainVst2Host& operator= (const PlainVst2Host&) = delete;

        // Loads the library and opens the plug-in; false with `error` filled when it cannot.
        bool load (const std::string& libraryPath, std::string& error);

        // Prepares and starts processing the way hosts do (sample rate, block size, resume, start).
        void start (double sampleRate, int maxBlockSize);
        void stop();

        // The rate or the maximum block size alone, at any time: hosts send these while the
        // plug-in is on too (Audacity sets its project's rate after switching the plug-in on).
        void setSampleRate (double rate);
        void setBlockSize (int maxBlockSize);

        intptr_t dispatch (int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f);

        // What a host's idle loop does between audio blocks.
        void idle();

        // A host that holds a lock of its own (recursive) around every call it makes into the
        // plug-in off the audio thread, and takes it again when the plug-in tells it a value
        // (audioMasterAutomate) off the audio thread.
        void holdHostLock (bool hold)   { usesHostLock = hold; }

        // The host's copy of a parameter's value, as audioMasterAutomate last told it; -1 when
        // none came.
        float hostValue (int index) const;

        // Stops and closes the plug-in (effClose) as hosts do; the library stays loaded until the
        // host is destroyed. Calls from the plug-in after that are counted.
        void close();
        int callsAfterClose() const     { return afterClose.load(); }

        // Runs one block: `inputs` holds numInputs() channels and `outputs` numOutputs(), each of `frames`.
        void process (const std::vector<const float*>& inputs, const std::vector<float*>& outputs, int frames);
        void processDouble (const std::vector<const double*>& inputs, const std::vector<double*>& outputs, int frames);

        // Asks for double-precision processing; hosts do this before resuming. True when accepted.
        bool useDoublePrecision();

        // The plug-in's whole state (the bank chunk), copied out as hosts do at once; and loading one.
        std::vector<char> getState();
        void setState (const std::vector<char>& state);

        // The bank chunk where the plug-in keeps it (its memory until the next effGetChunk), and
        // loading a chunk from any memory, that one included.
        struct Chunk
        {
            void* data = nullptr;
            intptr_t size = 0;
        };

        Chunk getChunk();
        void setChunk (const void* data, intptr_t size);

        Effect& effect() const       { return *plugin; }
        int numInputs() const        { return plugin->numInputs; }
        int numOutputs() const       { return plugin->numOutputs; }
        int latency() const          { return plugin->initialDelay; }

        // The index of the parameter with this name, or -1.
        int findParameter (const std::string& name);
        void setParameter (int index, float value)   { plugin->setParameter (plugin, index, value); }

        // How often the plug-in has called the host with this opcode since loading.
        int callsOf (int32_t hostOpcode) const;

        // Idles (and runs silent blocks, when `runAudio`) until the plug-in has called the host
        // with `hostOpcode` more than `knownCalls` times or `seconds` have passed; true if it did.
        bool waitForCall (int32_t hostOpcode, int knownCalls, double seconds, bool runAudio);

        // Idles and runs silent blocks for `seconds`, as a host does while its transport plays.
        void runFor (double seconds);

        // Idles for `seconds` without running audio, as a host does while its transport is stopped.
        void idleFor (double seconds);

    private:
        static intptr_t hostCallback (Effect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
        intptr_t answer (int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
        bool pumpUntil (const std::function<bool()>& done, double seconds, bool runAudio);

        void* library = nullptr;
        Effect* plugin = nullptr;
        bool running = false;
        std::atomic<double> sampleRate { 44100.0 };   // set while another thread may play and ask
        std::atomic<int> blockSize { 512 };

        mutable std::mutex callsLock;
        std::vector<int32_t> calls;
        std::map<int, float> automated;   // under callsLock

        bool usesHostLock = false;
        std::recursive_mutex hostLock;
        std::atomic<bool> closed { false };
        std::atomic<int> afterClose { 0 };
    };
}
