/*
 * Hosts one VST3 plug-in using only the SDK's header constants. openFactory loads and enters the
 * module; load creates the first audio-effect component, its processor and its edit controller,
 * then connects them. With a HostModel, load also installs a component handler that reacts to the
 * controller's calls as that model prescribes. Module owns the interface pointers, the host lock,
 * the UI-thread task queue and the changes pending for the next block. Host changes and
 * performEdit both go through queueChange, and process swaps the pending list out, so each change
 * travels with one block. idle is the UI thread's run loop.
 */
#include "PlainVst3Host.h"

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include <dlfcn.h>

namespace plainvst3
{
    using namespace Steinberg;

    namespace
    {
        // The class category of an audio component, as the interface defines it.
        constexpr const char* audioEffectClass = kVstAudioEffectClass;

        // The interfaces are asked for by their raw ids: FUID and its helpers are compiled code
        // of the SDK, the ids are header constants.
        const char* idOf (const TUID& id)
        {
            // A TUID is a 16-byte char array, so its address is the char pointer createInstance
            // takes.
            return reinterpret_cast<const char*> (id);
        }

        bool sameId (const TUID a, const TUID b)
        {
            // Compares all 16 bytes of the two ids.
            return std::memcmp (a, b, sizeof (TUID)) == 0;
        }

        // The host's objects live as long as the host: reference counting is kept only so that a
        // plug-in that counts gets sane answers.
        template <typename... Interfaces>
        class HostObject : public Interfaces...
        {
        public:
            virtual ~HostObject() = default;

            // release never deletes anything; each object belongs to a C++ owner, such as a stack
            // variable, a member, a deque or a shared_ptr.
            uint32 PLUGIN_API addRef() override    { return ++references; }
            uint32 PLUGIN_API release() override   { return --references; }

        protected:
            // Starting at 1 stands for the owner's reference, so a plug-in's matched addRef and
            // release come back to 1 and never reach 0.
            std::atomic<uint32> references { 1 };
        };

        // A stream over bytes in memory, as hosts hand states to plug-ins: it can hold any bytes
        // at all, and tells its size (ISizeableStream), as hosts' memory streams do.
        class MemoryStream : public HostObject<IBStream, ISizeableStream>
        {
        public:
            MemoryStream() = default;
            explicit MemoryStream (std::vector<char> initial) : bytes (std::move (initial)) {}

            tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
            {
                // FUnknown resolves to the IBStream base, so both ids give the same pointer. A
                // successful query adds a reference, as the interface's rules expect.
                if (sameId (iid, FUnknown_iid) || sameId (iid, IBStream_iid))
                    *object = static_cast<IBStream*> (this);
                else if (sameId (iid, ISizeableStream_iid))
                    *object = static_cast<ISizeableStream*> (this);
                else
                    return (*object = nullptr, kNoInterface);

                addRef();
                return kResultOk;
            }

            // Both interfaces share the single counter in HostObject.
            uint32 PLUGIN_API addRef() override    { return HostObject::addRef(); }
            uint32 PLUGIN_API release() override   { return HostObject::release(); }

            tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
            {
                // Reads what is left, at most numBytes. With 10 bytes, position 8 and numBytes 4,
                // count is 2. At or past the end, or with a negative numBytes, count is 0 and the
                // result is still kResultOk, which is how a reader sees the end.
                const auto count = (int32) std::clamp<int64> ((int64) bytes.size() - position, 0, std::max (numBytes, 0));
                std::memcpy (buffer, bytes.data() + position, (size_t) count);
                position += count;

                if (numBytesRead != nullptr)
                    *numBytesRead = count;

                return kResultOk;
            }

            tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
            {
                if (numBytes < 0)
                    return kInvalidArgument;

                // Writes at position and grows the buffer when the write runs past its end. resize
                // fills any gap with zeros: with size 4, position 6 and 3 bytes, the buffer
                // becomes 9 bytes and bytes 4 and 5 are 0.
                const auto end = (size_t) position + (size_t) numBytes;
                bytes.resize (std::max (bytes.size(), end));
                std::memcpy (bytes.data() + position, buffer, (size_t) numBytes);
                position = (int64) end;

                if (numBytesWritten != nullptr)
                    *numBytesWritten = numBytes;

                return kResultOk;
            }

            tresult PLUGIN_API seek (int64 offset, int32 mode, int64* result) override
            {
                // Any mode other than set or current counts from the end. Positions past the end
                // are allowed, and only a negative target is refused, which leaves position
                // unchanged.
                const int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : (int64) bytes.size();

                if (base + offset < 0)
                    return kInvalidArgument;

                position = base + offset;

                if (result != nullptr)
                    *result = position;

                return kResultOk;
            }

            tresult PLUGIN_API tell (int64* result) override
            {
                if (result == nullptr)
                    return kInvalidArgument;

                *result = position;
                return kResultOk;
            }

            tresult PLUGIN_API getStreamSize (int64& size) override
            {
                size = (int64) bytes.size();
                return kResultOk;
            }

            tresult PLUGIN_API setStreamSize (int64 size) override
            {
                if (size < 0)
                    return kInvalidArgument;

                // position is left as it is, even when the stream shrinks below it.
                bytes.resize ((size_t) size);
                return kResultOk;
            }

            // Public, so getState and the tests can take the bytes a plug-in wrote without reading
            // through the stream.
            std::vector<char> bytes;

        private:
            int64 position = 0;
        };

        // One parameter's changes within a block: a single point at the block's start is all this
        // host sends.
        class ParameterQueue : public HostObject<Vst::IParamValueQueue>
        {
        public:
            ParameterQueue (Vst::ParamID parameter, Vst::ParamValue newValue) : id (parameter), value (newValue) {}

            tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
            {
                if (! sameId (iid, FUnknown_iid) && ! sameId (iid, Vst::IParamValueQueue_iid))
                    return (*object = nullptr, kNoInterface);

                *object = static_cast<Vst::IParamValueQueue*> (this);
                addRef();
                return kResultOk;
            }

            Vst::ParamID PLUGIN_API getParameterId() override   { return id; }
            // Exactly one point, at sample offset 0, carrying the value given at construction.
            int32 PLUGIN_API getPointCount() override           { return 1; }

            tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& point) override
            {
                if (index != 0)
                    return kInvalidArgument;

                sampleOffset = 0;
                point = value;
                return kResultTrue;
            }

            // The queue is read-only to the plug-in; added points are refused.
            tresult PLUGIN_API addPoint (int32, Vst::ParamValue, int32&) override   { return kResultFalse; }

        private:
            Vst::ParamID id;
            Vst::ParamValue value;
        };

        // The parameter changes a process call carries to the plug-in.
        class ParameterChanges : public HostObject<Vst::IParameterChanges>
        {
        public:
            tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
            {
                if (! sameId (iid, FUnknown_iid) && ! sameId (iid, Vst::IParameterChanges_iid))
                    return (*object = nullptr, kNoInterface);

                *object = static_cast<Vst::IParameterChanges*> (this);
                addRef();
                return kResultOk;
            }

            int32 PLUGIN_API getParameterCount() override   { return (int32) queues.size(); }

            Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
            {
                // Hands out addresses into the deque, which stay valid while queues are only
                // appended at the end.
                return index >= 0 && index < (int32) queues.size() ? &queues[(size_t) index] : nullptr;
            }

            // Returns no queue, so the plug-in cannot extend this list.
            Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32&) override   { return nullptr; }

            std::deque<ParameterQueue> queues;   // the queues are not movable (their count is atomic)
        };

        // The host as the plug-in sees it at initialize: its name, and no objects it makes.
        class HostApplication : public HostObject<Vst::IHostApplication>
        {
        public:
            explicit HostApplication (std::string hostName) : name (std::move (hostName)) {}

            tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
            {
                if (! sameId (iid, FUnknown_iid) && ! sameId (iid, Vst::IHostApplication_iid))
                    return (*object = nullptr, kNoInterface);

                *object = static_cast<Vst::IHostApplication*> (this);
                addRef();
                return kResultOk;
            }

            tresult PLUGIN_API getName (Vst::String128 text) override
            {
                // Copies up to 127 characters, widening each byte to a TChar, then terminates at
                // index i. That index is at most 127, which still fits the 128 elements of a
                // String128.
                size_t i = 0;

                for (; i < name.size() && i < 127; ++i)
                    text[i] = (Vst::TChar) name[i];

                text[i] = 0;
                return kResultOk;
            }

            // This host makes no objects for the plug-in: the result is null and kResultFalse.
            tresult PLUGIN_API createInstance (TUID, TUID, void** object) override
            {
                *object = nullptr;
                return kResultFalse;
            }

        private:
            std::string name;
        };

        // The host's own lock. Not recursive, a thread that takes it again while holding it would
        // wait for itself for ever: enter() says so (false) instead.
        class HostLock
        {
        public:
            explicit HostLock (HostModel::Lock lockKind) : kind (lockKind) {}

            // With none it never blocks. With notRecursive it refuses re-entry on the owning
            // thread. With the remaining kind it counts the depth of re-entry.
            bool enter()
            {
                if (kind == HostModel::Lock::none)
                    return true;

                // owner is atomic so any thread can compare it without holding the mutex; only the
                // owning thread can find its own id there.
                if (owner.load() == std::this_thread::get_id())
                {
                    if (kind == HostModel::Lock::notRecursive)
                        return false;

                    ++depth;
                    return true;
                }

                // Other threads block here until the owner's last exit.
                mutex.lock();
                owner.store (std::this_thread::get_id());
                depth = 1;
                return true;
            }

            void exit()
            {
                // Must follow only an enter that returned true. When depth falls to 0 the owner is
                // cleared before the mutex is released.
                if (kind == HostModel::Lock::none || --depth > 0)
                    return;

                owner.store ({});
                mutex.unlock();
            }

        private:
            const HostModel::Lock kind;
            std::mutex mutex;
            std::atomic<std::thread::id> owner {};
            int depth = 0;
        };
    }

    struct PlainVst3Host::Module
    {
        // The host's side of the controller's calls, as the host's model says (see the header).
        class Handler : public HostObject<Vst::IComponentHandler>, public HandlerCalls
        {
        public:
            explicit Handler (Module& m) : module (m) {}

            tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
            {
                if (! sameId (iid, FUnknown_iid) && ! sameId (iid, Vst::IComponentHandler_iid))
                    return (*object = nullptr, kNoInterface);

                *object = static_cast<Vst::IComponentHandler*> (this);
                addRef();
                return kResultOk;
            }

            // After close, these are refused with kResultFalse and counted.
            tresult PLUGIN_API beginEdit (Vst::ParamID) override   { return countClosed() ? kResultFalse : kResultOk; }
            tresult PLUGIN_API endEdit (Vst::ParamID) override     { return countClosed() ? kResultFalse : kResultOk; }

            tresult PLUGIN_API performEdit (Vst::ParamID id, Vst::ParamValue value) override
            {
                // Inside counts this thread for the whole call, early returns included, so
                // Module::close can wait for it to leave.
                const Inside inside (*this);

                if (countClosed())
                    return kResultFalse;

                ++edits;

                // An edit that arrives while no host call into the plug-in is under way is counted
                // in lateValues.
                if (module.hostCallsUnderWay.load() == 0)
                    ++lateValues;

                // On a not-recursive lock this thread already holds, the edit counts as a
                // self-wait and is dropped, yet it is answered with kResultOk.
                if (module.model.lockInPerformEdit && ! module.hostLock.enter())
                {
                    ++selfWaits;
                    return kResultOk;
                }

                // closed is checked again under the lock, because close on the UI thread may have
                // finished while this thread waited for the lock.
                if (! closed.load())
                {
                    {
                        const std::lock_guard<std::mutex> lock (valuesLock);
                        values[id] = value;
                    }

                    module.queueChange (id, value);
                }

                if (module.model.lockInPerformEdit)
                    module.hostLock.exit();

                return kResultOk;
            }

            tresult PLUGIN_API restartComponent (int32 flags) override
            {
                const Inside inside (*this);

                if (countClosed())
                    return kResultFalse;

                // A call from the thread now inside process is only counted and answered; nothing
                // else runs on the audio thread.
                if (std::this_thread::get_id() == module.processingThread.load())
                {
                    ++fromAudioThread;
                    return kResultOk;
                }

                if ((flags & Vst::kLatencyChanged) != 0)
                    ++latencyRestarts;

                if ((flags & Vst::kParamValuesChanged) != 0)
                {
                    if (module.hostCallsUnderWay.load() == 0)
                        ++lateValues;

                    if (std::this_thread::get_id() != module.uiThread)
                        ++valuesOffUiThread;
                }

                // runOnUiThread blocks this thread until idle or close on the UI thread runs or
                // discards the task. It returns at once when the UI side is already closed.
                if (module.model.handsOverToUiThread && std::this_thread::get_id() != module.uiThread)
                    module.runOnUiThread ([this, flags] { restartOnThisThread (flags); });
                else
                    restartOnThisThread (flags);

                return kResultOk;
            }

            // The host's copy from the controller; changed values go to the processor too.
            void readAllValues (bool sendChanged)
            {
                // Reads every parameter in index order and stores it as the host's copy. With
                // sendChanged, only values that differ from the previous copy are queued. A
                // parameter seen for the first time holds 0.0 from the map, so it counts as
                // changed unless its value is 0.
                for (const auto id : module.parameterIds())
                {
                    const auto value = module.controller->getParamNormalized (id);
                    bool changed = false;

                    {
                        const std::lock_guard<std::mutex> lock (valuesLock);
                        auto& held = values[id];
                        changed = held != value;
                        held = value;
                    }

                    if (changed && sendChanged)
                        module.queueChange (id, value);
                }
            }

            void setHostValue (Vst::ParamID id, double value)
            {
                const std::lock_guard<std::mutex> lock (valuesLock);
                values[id] = value;
            }

            bool hostValue (Vst::ParamID id, double& value)
            {
                const std::lock_guard<std::mutex> lock (valuesLock);
                const auto found = values.find (id);

                if (found == values.end())
                    return false;

                value = found->second;
                return true;
            }

            // Set by Module::close right after the controller lets go of the handler; every call
            // checks it.
            std::atomic<bool> closed { false };
            std::atomic<int> callsInside { 0 };   // threads inside one of the calls above

        private:
            struct Inside
            {
                explicit Inside (Handler& h) : handler (h)  { ++handler.callsInside; }
                ~Inside()                                   { --handler.callsInside; }
                Handler& handler;
            };

            // The host's own lock, taken again: from within the host's own call a lock that is not
            // recursive would wait for itself. A host checks that the plug-in is still open once
            // it holds its lock.
            void restartOnThisThread (int32 flags)
            {
                // If the lock is not-recursive and this thread already holds it, nothing is reread
                // and a self-wait is counted.
                if (! module.hostLock.enter())
                {
                    ++selfWaits;
                    return;
                }

                // Only a parameter-values restart does work here. Other flags just take and
                // release the lock.
                if (! closed.load() && (flags & Vst::kParamValuesChanged) != 0)
                {
                    readAllValues (true);
                    ++restarts;
                }

                module.hostLock.exit();
            }

            bool countClosed()
            {
                // Each call refused after close adds to afterClose.
                if (! closed.load())
                    return false;

                ++afterClose;
                return true;
            }

            Module& module;
            std::mutex valuesLock;
            std::map<Vst::ParamID, double> values;
        };

        // A call of the host's into the plug-in: counted, and under the host's lock where the
        // model holds it around such a call.
        class HostCall
        {
        public:
            HostCall (Module& m, bool presetOrProgram) : module (m)
            {
                // The lock is taken only when a handler exists, the model has a lock at all, and
                // either this call loads a preset or program or the model locks every call.
                locked = module.handler != nullptr && (presetOrProgram || module.model.lockAroundEveryCall)
                      && module.model.lock != HostModel::Lock::none;

                if (locked)
                    module.hostLock.enter();

                // hostCallsUnderWay is what performEdit and restartComponent read to tell whether
                // one of the host's calls is in progress.
                ++module.hostCallsUnderWay;
            }

            ~HostCall()
            {
                --module.hostCallsUnderWay;

                if (locked)
                    module.hostLock.exit();
            }

        private:
            Module& module;
            bool locked = false;
        };

        // uiThread is the thread that constructs the Module, the one calling openFactory; idle and
        // close must run on it.
        explicit Module (const HostModel& m) : model (m), hostLock (m.lock), hostApplication (m.name) {}

        const HostModel model;
        HostLock hostLock;
        HostApplication hostApplication;
        const std::thread::id uiThread = std::this_thread::get_id();
        std::atomic<int> hostCallsUnderWay { 0 };

        // What other threads handed over to the UI thread, each waiting for it to be run.
        struct UiTask
        {
            std::function<void()> run;
            bool done = false;
        };

        std::mutex uiTasksLock;
        std::condition_variable uiTaskDone;
        std::deque<std::shared_ptr<UiTask>> uiTasks;
        bool uiClosed = false;

        void runOnUiThread (std::function<void()> task)
        {
            // The task is shared so that both the waiting thread and the UI thread can see done.
            auto waiting = std::make_shared<UiTask>();
            waiting->run = std::move (task);
            std::unique_lock<std::mutex> lock (uiTasksLock);

            // Once the UI side is closed, the task is dropped unrun and this call returns without
            // waiting.
            if (uiClosed)
                return;

            uiTasks.push_back (waiting);
            // The predicate guards against spurious wake-ups and against notify_all calls meant
            // for other tasks.
            uiTaskDone.wait (lock, [&] { return waiting->done; });
        }

        // On the UI thread; once closed, what is handed over is answered without being run.
        void runUiTasks (bool answerAsClosed)
        {
            for (;;)
            {
                std::shared_ptr<UiTask> task;

                {
                    const std::lock_guard<std::mutex> lock (uiTasksLock);
                    // answerAsClosed marks the UI side closed for good, even when the queue is
                    // empty, so later hand-overs return without waiting.
                    uiClosed = uiClosed || answerAsClosed;

                    if (uiTasks.empty())
                        return;

                    task = uiTasks.front();
                    uiTasks.pop_front();
                }

                // Runs without the queue lock held, so the task may itself hand over work or queue
                // changes.
                if (! answerAsClosed)
                    task->run();

                {
                    const std::lock_guard<std::mutex> lock (uiTasksLock);
                    // done is set under the lock before notifying, so a waiter cannot check
                    // between the two and miss it.
                    task->done = true;
                }

                uiTaskDone.notify_all();
            }
        }

        void* library = nullptr;
        bool entered = false;
        IPluginFactory* factory = nullptr;
        Vst::IComponent* component = nullptr;
        Vst::IAudioProcessor* processor = nullptr;
        Vst::IEditController* controller = nullptr;
        Vst::IConnectionPoint* componentConnection = nullptr;
        Vst::IConnectionPoint* controllerConnection = nullptr;
        // These flags record the steps already taken, so close undoes only those. setActive and
        // setProcessing store the request whether or not the plug-in accepts it.
        bool initialised = false, controllerInitialised = false, active = false, processing = false, closed = false;
        std::mutex pendingChangesLock;   // program changes and automation come from any thread
        ParameterChanges pendingChanges;
        // Channel counts per audio bus, in bus order; their sums are numInputs and numOutputs.
        std::vector<int> inputBusChannels, outputBusChannels;
        std::vector<Vst::AudioBusBuffers> inputBuses, outputBuses;

        // With a component handler; and the thread in a process call (none between calls).
        std::shared_ptr<Handler> handler;
        // Set only around processor->process; restartComponent compares against it to spot calls
        // from inside a block.
        std::atomic<std::thread::id> processingThread {};

        // As hosts close a plug-in, on the UI thread and under the host's lock where the model
        // holds it around every call. Then the host's run loop goes on: what was handed over to it
        // meanwhile is answered as closed, and the module stays until no call of the plug-in's is
        // inside the host any more.
        void close()
        {
            if (closed)
                return;

            closed = true;

            {
                // This call takes the lock only when the model locks every call, since
                // presetOrProgram is false.
                const HostCall call (*this, false);

                if (processing)
                    processor->setProcessing (false);

                if (active)
                    component->setActive (false);

                // Both sides are disconnected before either one is terminated.
                if (componentConnection != nullptr && controllerConnection != nullptr)
                {
                    componentConnection->disconnect (controllerConnection);
                    controllerConnection->disconnect (componentConnection);
                }

                // The host lets go of its handler first, as hosts do when they close a plug-in: from
                // then on the plug-in may not call it.
                if (handler != nullptr && controllerInitialised)
                {
                    controller->setComponentHandler (nullptr);
                    handler->closed.store (true);
                }

                // The controller is terminated before the component, the reverse of the order they
                // were set up.
                if (controllerInitialised)
                    controller->terminate();

                if (initialised)
                    component->terminate();

                // Each of these pointers came from createInstance or queryInterface with a
                // reference, so each is released once and then set to null.
                for (auto* object : { static_cast<FUnknown*> (componentConnection), static_cast<FUnknown*> (controllerConnection),
                                      static_cast<FUnknown*> (controller) })
                    if (object != nullptr)
                        object->release();

                if (processor != nullptr)
                    processor->release();

                if (component != nullptr)
                    component->release();

                componentConnection = controllerConnection = nullptr;
                controller = nullptr;
                processor = nullptr;
                component = nullptr;
            }

            // Releases any thread blocked in runOnUiThread without running its task. Those threads
            // are still inside restartComponent, and the wait below watches them leave.
            runUiTasks (true);

            // Waits up to about 5 seconds (5000 turns of 1 ms) for handler calls on other threads
            // to return, since the handler refers to this Module.
            for (int wait = 0; handler != nullptr && handler->callsInside.load() > 0 && wait < 5000; ++wait)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        ~Module()
        {
            // Plug-in objects go first, then the factory. ModuleExit is called only if ModuleEntry
            // succeeded, and the library is unloaded last.
            close();

            if (factory != nullptr)
                factory->release();

            if (entered)
                if (auto exitModule = reinterpret_cast<bool (*)()> (dlsym (library, "ModuleExit")))
                    exitModule();

            if (library != nullptr)
                dlclose (library);
        }

        // The component takes the state; hosts hand the controller the same state afterwards.
        bool loadState (const std::vector<char>& state, bool& controllerTookIt)
        {
            const HostCall call (*this, false);
            MemoryStream stream (state);

            if (component->setState (&stream) != kResultOk)
                return false;

            // The same stream is rewound, so the controller reads the same bytes the component
            // read. A refusal by the component returns false before the controller is touched.
            stream.seek (0, IBStream::kIBSeekSet, nullptr);
            controllerTookIt = controller->setComponentState (&stream) == kResultOk;
            return true;
        }

        std::vector<int> busChannels (Vst::BusDirection direction) const
        {
            std::vector<int> channels;
            const auto count = component->getBusCount (Vst::kAudio, direction);

            // Each audio bus in this direction is switched on while its channel count is read; a
            // stereo main bus and a mono side bus give {2, 1}. If getBusInfo fails, the zeroed
            // info gives that bus 0 channels.
            for (int32 bus = 0; bus < count; ++bus)
            {
                Vst::BusInfo info {};
                component->getBusInfo (Vst::kAudio, direction, bus, info);
                component->activateBus (Vst::kAudio, direction, bus, true);
                channels.push_back (info.channelCount);
            }

            return channels;
        }

        // Points each bus at its run of the host's channel list.
        template <typename Sample>
        void assignBuses (std::vector<Vst::AudioBusBuffers>& buses, const std::vector<int>& channels,
                          Sample* const* pointers)
        {
            // Slices the flat pointer list by the counts: with {2, 1}, bus 0 takes pointers 0 and
            // 1 and bus 1 takes pointer 2. pointers must hold at least the sum of the counts. The
            // sample size picks the 32- or 64-bit field at compile time.
            buses.assign (channels.size(), Vst::AudioBusBuffers());
            int first = 0;

            for (size_t bus = 0; bus < channels.size(); ++bus)
            {
                buses[bus].numChannels = channels[bus];

                if constexpr (sizeof (Sample) == sizeof (double))
                    buses[bus].channelBuffers64 = const_cast<Vst::Sample64**> (pointers + first);
                else
                    buses[bus].channelBuffers32 = const_cast<Vst::Sample32**> (pointers + first);

                first += channels[bus];
            }
        }

        template <typename Sample>
        bool process (const std::vector<const Sample*>& inputs, const std::vector<Sample*>& outputs, int frames,
                      int32 sampleSize)
        {
            // The bus arrays are rebuilt for every block from the vectors' current data pointers.
            assignBuses (inputBuses, inputBusChannels, const_cast<Sample* const*> (inputs.data()));
            assignBuses (outputBuses, outputBusChannels, outputs.data());

            Vst::ProcessData data;
            data.processMode = Vst::kRealtime;
            data.symbolicSampleSize = sampleSize;
            data.numSamples = frames;
            data.numInputs = (int32) inputBuses.size();
            data.numOutputs = (int32) outputBuses.size();
            data.inputs = inputBuses.data();
            data.outputs = outputBuses.data();

            // The changes queued until now travel with this block; later ones with the next.
            ParameterChanges changes;

            {
                const std::lock_guard<std::mutex> lock (pendingChangesLock);
                // The swap takes the whole pending list under the lock and leaves it empty. The
                // local list lives until the process call returns.
                changes.queues.swap (pendingChanges.queues);
            }

            // Null when nothing is pending, so a block without changes carries no list.
            data.inputParameterChanges = changes.queues.empty() ? nullptr : &changes;
            processingThread.store (std::this_thread::get_id());
            const auto result = processor->process (data);
            processingThread.store ({});
            // Only kResultTrue counts as success.
            return result == kResultTrue;
        }

        std::vector<Vst::ParamID> parameterIds() const
        {
            std::vector<Vst::ParamID> ids;

            // Index order, skipping parameters whose info cannot be read; empty when there is no
            // controller.
            for (int32 index = 0; controller != nullptr && index < controller->getParameterCount(); ++index)
            {
                Vst::ParameterInfo info {};

                if (controller->getParameterInfo (index, info) == kResultOk)
                    ids.push_back (info.id);
            }

            return ids;
        }

        void queueChange (Vst::ParamID id, Vst::ParamValue value)
        {
            const std::lock_guard<std::mutex> lock (pendingChangesLock);
            // Appends without merging. Two changes of one parameter before a block arrive as two
            // queues with the same id, each with one point at offset 0.
            pendingChanges.queues.emplace_back (id, value);
        }

        template <typename Interface>
        static Interface* query (FUnknown* object, const TUID iid)
        {
            void* found = nullptr;
            // On success the pointer carries the reference queryInterface added. A null object or
            // a refusal gives null.
            return object != nullptr && object->queryInterface (iid, &found) == kResultOk ? static_cast<Interface*> (found) : nullptr;
        }

        // The edit controller, as hosts set it up: created from the class the component names,
        // initialised, and connected with the component both ways. False when there is none.
        bool createController()
        {
            TUID controllerClass {};

            if (component->getControllerClassId (controllerClass) != kResultTrue)
                return false;

            void* object = nullptr;

            if (factory->createInstance (idOf (controllerClass), idOf (Vst::IEditController_iid), &object) != kResultOk
                || object == nullptr)
                return false;

            // Kept even when initialize fails, so close still releases it but does not terminate
            // it.
            controller = static_cast<Vst::IEditController*> (object);

            if (controller->initialize (&hostApplication) != kResultOk)
                return false;

            controllerInitialised = true;
            componentConnection = query<Vst::IConnectionPoint> (component, Vst::IConnectionPoint_iid);
            // Either connection point may be missing; they are connected only when both exist,
            // each side to the other.
            controllerConnection = query<Vst::IConnectionPoint> (controller, Vst::IConnectionPoint_iid);

            if (componentConnection != nullptr && controllerConnection != nullptr)
            {
                componentConnection->connect (controllerConnection);
                controllerConnection->connect (componentConnection);
            }

            // The controller starts from the component's state, as after a project is opened.
            MemoryStream state;

            if (component->getState (&state) == kResultOk)
            {
                // The stream is rewound after the component wrote it, so the controller reads from
                // the start.
                state.seek (0, IBStream::kIBSeekSet, nullptr);
                controller->setComponentState (&state);
            }

            return true;
        }

        static std::string titleOf (const Vst::ParameterInfo& info)
        {
            // Narrows each UTF-16 unit to a char up to the first 0, so the result compares byte by
            // byte with a plain std::string.
            std::string name;

            for (const auto c : info.title)
            {
                if (c == 0)
                    break;

                name += (char) c;
            }

            return name;
        }

        // The controller's parameter with this flag, or with this title when `flag` is 0.
        bool findParameter (const std::string& title, int32 flag, Vst::ParameterInfo& found) const
        {
            // The first match in index order wins. When flag is set, the title is not looked at.
            for (int32 index = 0; controller != nullptr && index < controller->getParameterCount(); ++index)
            {
                Vst::ParameterInfo info {};

                if (controller->getParameterInfo (index, info) != kResultOk)
                    continue;

                const auto name = titleOf (info);

                if ((flag != 0 && (info.flags & flag) != 0) || (flag == 0 && name == title))
                {
                    found = info;
                    return true;
                }
            }

            return false;
        }
    };

    // Without a model no handler is installed. With one, load installs the handler and copies the
    // model.
    PlainVst3Host::PlainVst3Host() : withHandler (false) {}
    PlainVst3Host::PlainVst3Host (const HostModel& hostModel) : withHandler (true), model (hostModel) {}
    PlainVst3Host::~PlainVst3Host() = default;

    bool PlainVst3Host::openFactory (const std::string& modulePath, std::string& error)
    {
        // A fresh Module replaces any earlier one, and destroying the old one closes and unloads
        // it. On failure the new Module stays, so its destructor undoes only the steps that
        // succeeded.
        module = std::make_unique<Module> (model);
        auto& m = *module;
        m.library = dlopen (modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);

        if (m.library == nullptr)
        {
            const char* reason = dlerror();
            error = "cannot load " + modulePath + ": " + (reason != nullptr ? reason : "unknown reason");
            return false;
        }

        auto enterModule = reinterpret_cast<bool (*) (void*)> (dlsym (m.library, "ModuleEntry"));
        auto getFactory = reinterpret_cast<IPluginFactory* (*)()> (dlsym (m.library, "GetPluginFactory"));

        if (enterModule == nullptr || getFactory == nullptr)
        {
            error = modulePath + " has no ModuleEntry or GetPluginFactory";
            return false;
        }

        // ModuleEntry receives the library handle. On failure entered stays false, so ModuleExit
        // is not called.
        if (! enterModule (m.library))
        {
            error = "ModuleEntry failed";
            return false;
        }

        m.entered = true;
        m.factory = getFactory();

        if (m.factory == nullptr)
        {
            error = "no factory";
            return false;
        }

        return true;
    }

    bool PlainVst3Host::load (const std::string& modulePath, std::string& error)
    {
        if (! openFactory (modulePath, error))
            return false;

        auto& m = *module;

        // Takes the first class in factory order whose category is the audio-effect class and that
        // creates an IComponent; the search stops once one is made.
        for (int32 index = 0; index < m.factory->countClasses() && m.component == nullptr; ++index)
        {
            PClassInfo info {};

            if (m.factory->getClassInfo (index, &info) != kResultOk || std::strcmp (info.category, audioEffectClass) != 0)
                continue;

            void* object = nullptr;

            if (m.factory->createInstance (idOf (info.cid), idOf (Vst::IComponent_iid), &object) == kResultOk)
                m.component = static_cast<Vst::IComponent*> (object);
        }

        if (m.component == nullptr)
        {
            error = "the factory creates no audio component";
            return false;
        }

        void* object = nullptr;

        if (m.component->queryInterface (Vst::IAudioProcessor_iid, &object) != kResultOk || object == nullptr)
        {
            error = "the component is no audio processor";
            return false;
        }

        m.processor = static_cast<Vst::IAudioProcessor*> (object);

        // The component is initialised before its buses are read. The bus reading also switches
        // every audio bus on.
        if (m.component->initialize (&m.hostApplication) != kResultOk)
        {
            error = "initialize failed";
            return false;
        }

        m.initialised = true;
        m.inputBusChannels = m.busChannels (Vst::kInput);
        m.outputBusChannels = m.busChannels (Vst::kOutput);

        if (! m.createController())
        {
            error = "the component has no edit controller";
            return false;
        }

        if (withHandler)
        {
            // The handler is installed only after the controller holds the component's state.
            // readAllValues(false) fills the host's copy without queuing anything for the
            // processor.
            m.handler = std::make_shared<Module::Handler> (m);
            m.controller->setComponentHandler (m.handler.get());
            m.handler->readAllValues (false);
        }

        return true;
    }

    std::vector<char> PlainVst3Host::getState()
    {
        // The stream starts empty; the bytes the component wrote are returned, or nothing if
        // getState fails.
        MemoryStream stream;
        return module->component->getState (&stream) == kResultOk ? stream.bytes : std::vector<char>();
    }

    bool PlainVst3Host::setState (const std::vector<char>& state)
    {
        bool controllerTookIt = false;
        // Only the component's answer decides the result; the controller's answer is ignored here.
        return module->loadState (state, controllerTookIt);
    }

    bool PlainVst3Host::loadPresetFile (const std::vector<char>& state)
    {
        // The load and any reread happen inside one HostCall, so handler calls made meanwhile
        // count as under way, and the lock is held when the model has one.
        const Module::HostCall call (*module, true);
        bool controllerTookIt = false;

        if (! module->loadState (state, controllerTookIt))
            return false;

        // As Ardour 7.3: only once the controller has said that it took the state.
        if (module->handler != nullptr && model.rereadsAfterPresetFile && controllerTookIt)
            module->handler->readAllValues (true);

        return true;
    }

    bool PlainVst3Host::setProgram (int index)
    {
        Vst::ParameterInfo program {};

        // index runs from 0 to stepCount. With stepCount 4, index 3 gives 0.75 and index 4 gives
        // 1.0. An index outside that range, or a program parameter without steps, returns false
        // before any call.
        if (! module->findParameter ({}, Vst::ParameterInfo::kIsProgramChange, program) || program.stepCount <= 0
            || index < 0 || index > program.stepCount)
            return false;

        // As hosts change programs: the controller's program parameter is set (which loads the
        // program), and the processor gets the same value with its next block.
        const Module::HostCall call (*module, true);
        const auto value = (Vst::ParamValue) index / (Vst::ParamValue) program.stepCount;
        // Queued before the controller is set, so the processor gets the program with its next
        // block even if the controller's reaction queues more changes.
        module->queueChange (program.id, value);
        return module->controller->setParamNormalized (program.id, value) == kResultOk;
    }

    bool PlainVst3Host::setFromHost (const std::string& title, double normalised)
    {
        Vst::ParameterInfo info {};

        if (! module->findParameter (title, 0, info))
            return false;

        const Module::HostCall call (*module, false);
        module->queueChange (info.id, normalised);

        // The host's copy is set first, so a later reread finds no difference for this parameter
        // and does not queue it again, as long as the controller keeps the exact value.
        if (module->handler != nullptr)
            module->handler->setHostValue (info.id, normalised);

        return module->controller->setParamNormalized (info.id, normalised) == kResultOk;
    }

    void PlainVst3Host::idle()
    {
        // Must run on uiThread. It runs the tasks other threads handed over and lets them
        // continue.
        module->runUiTasks (false);
    }

    void PlainVst3Host::close()
    {
        module->close();
    }

    bool PlainVst3Host::automate (const std::string& title, double normalised)
    {
        Vst::ParameterInfo info {};

        if (! module->findParameter (title, 0, info))
            return false;

        // Reaches only the processor, with the next block. Neither the controller nor the host's
        // copy changes.
        module->queueChange (info.id, normalised);
        return true;
    }

    bool PlainVst3Host::getParameter (const std::string& title, double& normalised)
    {
        Vst::ParameterInfo info {};

        if (! module->findParameter (title, 0, info))
            return false;

        // The controller's current value, not the host's copy.
        normalised = module->controller->getParamNormalized (info.id);
        return true;
    }

    std::vector<std::string> PlainVst3Host::getParameterTitles()
    {
        std::vector<std::string> titles;

        for (int32 index = 0; index < module->controller->getParameterCount(); ++index)
        {
            Vst::ParameterInfo info {};

            // The program-change parameter is left out of the titles.
            if (module->controller->getParameterInfo (index, info) == kResultOk
                && (info.flags & Vst::ParameterInfo::kIsProgramChange) == 0)
                titles.push_back (Module::titleOf (info));
        }

        return titles;
    }

    bool PlainVst3Host::getHostValue (const std::string& title, double& normalised)
    {
        Vst::ParameterInfo info {};
        // False without a handler, for an unknown title, or before any value for it has been
        // recorded.
        return module->handler != nullptr && module->findParameter (title, 0, info)
            && module->handler->hostValue (info.id, normalised);
    }

    std::shared_ptr<const HandlerCalls> PlainVst3Host::handlerCalls() const
    {
        // Shares ownership of the handler so its counters stay readable. Null before load or when
        // the host has no model.
        return module != nullptr ? module->handler : nullptr;
    }

    bool PlainVst3Host::setupProcessing (double sampleRate, int maxBlockSize, bool doublePrecision)
    {
        Vst::ProcessSetup setup {};
        setup.processMode = Vst::kRealtime;
        setup.symbolicSampleSize = doublePrecision ? Vst::kSample64 : Vst::kSample32;
        setup.maxSamplesPerBlock = maxBlockSize;
        setup.sampleRate = sampleRate;

        // setupProcessing is not called when the sample size is refused.
        return module->processor->canProcessSampleSize (setup.symbolicSampleSize) == kResultTrue
            && module->processor->setupProcessing (setup) == kResultTrue;
    }

    bool PlainVst3Host::setActive (bool active)
    {
        // The flag is stored whatever the plug-in answers, so close calls setActive(false)
        // whenever the last request was true.
        module->active = active;
        return module->component->setActive (active) == kResultOk;
    }

    bool PlainVst3Host::setProcessing (bool processing)
    {
        module->processing = processing;
        return module->processor->setProcessing (processing) == kResultTrue;
    }

    int PlainVst3Host::numInputs() const
    {
        // The sum over all input buses, for example 3 for {2, 1}; process expects that many input
        // pointers.
        int total = 0;

        for (const auto channels : module->inputBusChannels)
            total += channels;

        return total;
    }

    int PlainVst3Host::numOutputs() const
    {
        int total = 0;

        for (const auto channels : module->outputBusChannels)
            total += channels;

        return total;
    }

    bool PlainVst3Host::process (const std::vector<const float*>& inputs, const std::vector<float*>& outputs, int frames)
    {
        return module->process (inputs, outputs, frames, Vst::kSample32);
    }

    bool PlainVst3Host::processDouble (const std::vector<const double*>& inputs, const std::vector<double*>& outputs,
                                       int frames)
    {
        return module->process (inputs, outputs, frames, Vst::kSample64);
    }
}
