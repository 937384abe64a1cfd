#pragma once

// A VST3 host in plain C++, without JUCE: it loads a plug-in's module, creates its audio
// component from the factory and drives it with the calls a host makes, in whatever order a test
// asks for (including orders the protocol does not allow, which JUCE's own hosting refuses to
// send). Only the VST3 interface headers are used; the header here names none of their types.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace plainvst3
{
    // What a host with a component handler saw of the plug-in's calls to it. It outlives the
    // host when someone keeps it, so that a call after the plug-in was closed is counted, not
    // made into freed memory.
    struct HandlerCalls
    {
        std::atomic<int> restarts { 0 };          // kParamValuesChanged, each re-reading every value
        std::atomic<int> edits { 0 };             // performEdit
        std::atomic<int> selfWaits { 0 };         // calls that would wait for the host's lock held by their own thread
        std::atomic<int> fromAudioThread { 0 };   // restarts on the thread that was processing
        std::atomic<int> afterClose { 0 };        // any call once the host had let go of the controller
        std::atomic<int> lateValues { 0 };        // values (a kParamValuesChanged restart, an edit) told after the host's call had returned
        std::atomic<int> valuesOffUiThread { 0 }; // kParamValuesChanged restarts off the host's UI thread
        std::atomic<int> latencyRestarts { 0 };   // kLatencyChanged
    };

    // How the host answers the controller, as DAWs do. The thread that makes the host is its UI
    // thread: every call the host makes into the plug-in but automation and audio comes from it.
    struct HostModel
    {
        enum class Lock { none, recursive, notRecursive };

        std::string name = "Plain VST3 Host";     // what IHostApplication::getName tells the plug-in
        Lock lock = Lock::none;                   // the host's own lock around its calls into the plug-in
        bool lockAroundEveryCall = true;          // around every call, closing included; else only program changes and preset files
        bool lockInPerformEdit = true;            // taken again in performEdit too (restartComponent always takes it)
        bool handsOverToUiThread = false;         // a restartComponent off the UI thread waits for the UI thread to run it
        bool rereadsAfterPresetFile = false;      // reads every value again after loading a preset file of its own, if the controller took it
    };

    // Ardour 7.3: a lock of its own, not recursive, around program changes and preset files only,
    // taken again in restartComponent (a restart from within them waits for itself for ever,
    // counted in selfWaits here) but not in performEdit; it reads every value after a preset file.
    inline HostModel ardourModel()
    {
        HostModel model;
        model.name = "Ardour";
        model.lock = HostModel::Lock::notRecursive;
        model.lockAroundEveryCall = false;
        model.lockInPerformEdit = false;
        model.rereadsAfterPresetFile = true;
        return model;
    }

    class PlainVst3Host
    {
    public:
        // Without a model the host gives the controller no component handler. With one, it keeps
        // its own copy of every parameter's value (read from the controller after loading, taken
        // from edits, and read again on a kParamValuesChanged restart, which also sends every
        // value that changed to the processor with the next block, as Ardour does) and answers
        // as the model says.
        PlainVst3Host();
        explicit PlainVst3Host (const HostModel& model);
        ~PlainVst3Host();

        PlainVst3Host (const PlainVst3Host&) = delete;
        PlainVst3Host& operator= (const PlainVst3Host&) = delete;

        // Loads the module (the .so inside the bundle), creates and initialises the audio
        // component, activates all its audio buses and sets up its edit controller, connected
        // with it; false with `error` filled when it cannot.
        bool load (const std::string& modulePath, std::string& error);

        // Only loads and enters the module and takes its factory, creating no component: a host that
        // keeps the factory between instances. All is given back when the host is destroyed.
        bool openFactory (const std::string& modulePath, std::string& error);

        // The component's state (IComponent::getState into a memory stream of the host's), and
        // loading any bytes at all as one, handed on to the controller as hosts do. setState is
        // true when the component accepted the bytes.
        std::vector<char> getState();
        bool setState (const std::vector<char>& state);

        // A state loaded as a host loads a preset file of its own: as setState, but with a
        // component handler under the host's lock, as Ardour 7.3 loads a user preset.
        bool loadPresetFile (const std::vector<char>& state);

        // Changes the program as hosts do through the parameter flagged as the program change:
        // set on the controller, and sent to the processor with the next process call. False
        // when there is no such parameter or no such program.
        bool setProgram (int index);

        // Host automation: the parameter with this title takes the value with the next process
        // call, as a point at its start. Any thread may call this and setProgram. False when
        // there is no such parameter.
        bool automate (const std::string& title, double normalised);

        // A knob of the host's turned: the controller's value set, and the processor's with the
        // next block. False when there is no such parameter.
        bool setFromHost (const std::string& title, double normalised);

        // What the host's UI thread does while idle: runs what other threads handed over to it.
        void idle();

        // Closes the plug-in as hosts do (stop, deactivate, disconnect, let go of the handler,
        // terminate, release), on the UI thread; the host's run loop goes on afterwards, so
        // whatever was handed over to it meanwhile is answered (as closed) before the module goes.
        void close();

        // The controller's normalised value of the parameter with this title; false when none.
        bool getParameter (const std::string& title, double& normalised);

        // The titles of the controller's parameters, but the program change's, in its order.
        std::vector<std::string> getParameterTitles();

        // With a component handler: the host's own copy of that value (what a host shows and
        // saves), and what the plug-in has called the handler for.
        bool getHostValue (const std::string& title, double& normalised);
        std::shared_ptr<const HandlerCalls> handlerCalls() const;

        // IAudioProcessor::setupProcessing at 32 or 64 bits, realtime; true when accepted.
        bool setupProcessing (double sampleRate, int maxBlockSize, bool doublePrecision);

        bool setActive (bool active);
        bool setProcessing (bool processing);

        // The channels of all audio buses, in bus order (main input first, then the sidechain).
        int numInputs() const;
        int numOutputs() const;

        // One process call: `inputs` holds numInputs() channels and `outputs` numOutputs(), each
        // of `frames`. True when the plug-in answers kResultTrue.
        bool process (const std::vector<const float*>& inputs, const std::vector<float*>& outputs, int frames);
        bool processDouble (const std::vector<const double*>& inputs, const std::vector<double*>& outputs, int frames);

    private:
        struct Module;
        std::unique_ptr<Module> module;
        const bool withHandler;
        const HostModel model;
    };
}
