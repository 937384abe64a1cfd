/*
 * Puts the two deliverables behind one abstract Plugin interface, so that a scenario can run the
 * same calls against either format. makePlugin picks the wrapper by Format, and each wrapper owns
 * its host and forwards every call to it. The VST3 wrapper passes on its host's own success or
 * failure, while the VST2 wrapper answers start, stop, setState and process with true whatever its
 * host does. Parameters are found by name in both, and the VST2 wrapper caches the indices it
 * found for automation.
 */
#pragma once

// Both deliverables behind one interface, in the hosts written without JUCE: what the tests that
// drive them through the same scenarios share. The test target names the files (KAVOR_VST2_FILE,
// KAVOR_VST3_MODULE).

#include "PlainVst2Host.h"
#include "PlainVst3Host.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace plainhostcases
{
    enum class Format { vst2, vst3 };

    inline const char* nameOf (Format format)   { return format == Format::vst2 ? "Vst2" : "Vst3"; }

    // One deliverable behind the calls the scenarios make, at 32 bits.
    class Plugin
    {
    public:
        virtual ~Plugin() = default;

        // Empty when loaded, otherwise the host's error text.
        virtual std::string load() = 0;
        virtual bool start (double rate, int maxBlock) = 0;
        virtual bool stop() = 0;
        virtual bool setProgram (int index) = 0;
        // Host automation of the parameter with this name (VST3: with the next block).
        virtual bool automate (const std::string& name, float value) = 0;
        // The normalised value of the parameter with this name as the host reads it, or -1.
        virtual double valueOf (const std::string& name) = 0;
        virtual std::vector<char> getState() = 0;
        virtual bool setState (const std::vector<char>& state) = 0;
        virtual int numInputs() const = 0;
        virtual int numOutputs() const = 0;
        virtual bool process (const std::vector<const float*>& in, const std::vector<float*>& out, int frames) = 0;
    };

    class Vst2Plugin : public Plugin
    {
    public:
        std::string load() override
        {
            std::string error;
            // The error text is returned only when host.load fails, so an empty string always
            // means success.
            return host.load (KAVOR_VST2_FILE, error) ? std::string() : error;
        }

        // Always true: whatever host.start does is not checked here.
        bool start (double rate, int maxBlock) override   { host.start (rate, maxBlock); return true; }
        bool stop() override                              { host.stop(); return true; }

        bool setProgram (int index) override
        {
            host.dispatch (plainvst2::effSetProgram, 0, index);
            // Success is judged by reading the program back: asking for 2 and reading 2 gives
            // true, while an index the plug-in ignores or changes reads back differently and gives
            // false.
            return host.dispatch (plainvst2::effGetProgram) == index;
        }

        bool automate (const std::string& name, float value) override
        {
            auto found = parameterIndices.find (name);

            // Looks the name up once and keeps the answer, a miss of -1 too, so a later call with
            // the same name skips the search.
            if (found == parameterIndices.end())
                found = parameterIndices.emplace (name, host.findParameter (name)).first;

            // A name that was never found makes this and every later call with it return false.
            if (found->second < 0)
                return false;

            host.setParameter (found->second, value);
            return true;
        }

        double valueOf (const std::string& name) override
        {
            // Searches on every call instead of using parameterIndices, which only automate reads
            // and fills.
            const int index = host.findParameter (name);
            // The value comes straight from the effect's own getParameter callback, with the
            // effect passed as its first argument.
            return index < 0 ? -1.0 : (double) host.effect().getParameter (&host.effect(), index);
        }

        std::vector<char> getState() override                    { return host.getState(); }
        bool setState (const std::vector<char>& state) override   { host.setState (state); return true; }
        int numInputs() const override                           { return host.numInputs(); }
        int numOutputs() const override                          { return host.numOutputs(); }

        bool process (const std::vector<const float*>& in, const std::vector<float*>& out, int frames) override
        {
            host.process (in, out, frames);
            return true;
        }

        plainvst2::PlainVst2Host host;

    private:
        std::map<std::string, int> parameterIndices;   // the automating thread's own
    };

    class Vst3Plugin : public Plugin
    {
    public:
        std::string load() override
        {
            std::string error;
            return host.load (KAVOR_VST3_MODULE, error) ? std::string() : error;
        }

        bool start (double rate, int maxBlock) override
        {
            // The three steps run in this order, and && stops at the first that fails: if
            // setupProcessing fails, the plug-in is never activated.
            return host.setupProcessing (rate, maxBlock, false) && host.setActive (true) && host.setProcessing (true);
        }

        // Processing goes off before deactivation, the reverse of start; if the first call fails,
        // the second is never made.
        bool stop() override                                      { return host.setProcessing (false) && host.setActive (false); }
        bool setProgram (int index) override                      { return host.setProgram (index); }
        bool automate (const std::string& name, float value) override   { return host.automate (name, value); }

        double valueOf (const std::string& name) override
        {
            double normalised = -1.0;
            // A lookup that fails gives -1, just as in the VST2 wrapper.
            return host.getParameter (name, normalised) ? normalised : -1.0;
        }

        std::vector<char> getState() override                     { return host.getState(); }
        bool setState (const std::vector<char>& state) override   { return host.setState (state); }
        int numInputs() const override                            { return host.numInputs(); }
        int numOutputs() const override                           { return host.numOutputs(); }

        bool process (const std::vector<const float*>& in, const std::vector<float*>& out, int frames) override
        {
            return host.process (in, out, frames);
        }

        plainvst3::PlainVst3Host host;
    };

    inline std::unique_ptr<Plugin> makePlugin (Format format)
    {
        // Any Format other than vst2 yields a Vst3Plugin.
        if (format == Format::vst2)
            return std::make_unique<Vst2Plugin>();

        return std::make_unique<Vst3Plugin>();
    }
}
