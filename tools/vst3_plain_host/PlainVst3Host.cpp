#include "PlainVst3Host.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"

#include <cstring>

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
            return reinterpret_cast<const char*> (id);
        }
    }

    struct PlainVst3Host::Module
    {
        void* library = nullptr;
        bool entered = false;
        IPluginFactory* factory = nullptr;
        Vst::IComponent* component = nullptr;
        Vst::IAudioProcessor* processor = nullptr;
        bool initialised = false, active = false, processing = false;
        std::vector<int> inputBusChannels, outputBusChannels;
        std::vector<Vst::AudioBusBuffers> inputBuses, outputBuses;

        ~Module()
        {
            if (processing)
                processor->setProcessing (false);

            if (active)
                component->setActive (false);

            if (initialised)
                component->terminate();

            if (processor != nullptr)
                processor->release();

            if (component != nullptr)
                component->release();

            if (factory != nullptr)
                factory->release();

            if (entered)
                if (auto exitModule = reinterpret_cast<bool (*)()> (dlsym (library, "ModuleExit")))
                    exitModule();

            if (library != nullptr)
                dlclose (library);
        }

        std::vector<int> busChannels (Vst::BusDirection direction) const
        {
            std::vector<int> channels;
            const auto count = component->getBusCount (Vst::kAudio, direction);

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

            return processor->process (data) == kResultTrue;
        }
    };

    PlainVst3Host::PlainVst3Host() = default;
    PlainVst3Host::~PlainVst3Host() = default;

    bool PlainVst3Host::openFactory (const std::string& modulePath, std::string& error)
    {
        module = std::make_unique<Module>();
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

        if (m.component->initialize (nullptr) != kResultOk)
        {
            error = "initialize failed";
            return false;
        }

        m.initialised = true;
        m.inputBusChannels = m.busChannels (Vst::kInput);
        m.outputBusChannels = m.busChannels (Vst::kOutput);
        return true;
    }

    bool PlainVst3Host::setupProcessing (double sampleRate, int maxBlockSize, bool doublePrecision)
    {
        Vst::ProcessSetup setup {};
        setup.processMode = Vst::kRealtime;
        setup.symbolicSampleSize = doublePrecision ? Vst::kSample64 : Vst::kSample32;
        setup.maxSamplesPerBlock = maxBlockSize;
        setup.sampleRate = sampleRate;

        return module->processor->canProcessSampleSize (setup.symbolicSampleSize) == kResultTrue
            && module->processor->setupProcessing (setup) == kResultTrue;
    }

    bool PlainVst3Host::setActive (bool active)
    {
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
