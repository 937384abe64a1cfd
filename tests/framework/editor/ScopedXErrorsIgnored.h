#pragma once

#include <juce_core/juce_core.h>

#include <dlfcn.h>

namespace edtest
{
    /**
        While it lives, X errors are ignored instead of ending the process, as a standalone JUCE
        application has them: a bare test display's window manager defines some window-state
        atoms only once it manages a window, and JUCE asks for them before that. JUCE loads Xlib
        at run time, so the handler is set through the same library. The library is left open:
        closing it here could unload Xlib after JUCE lets go of it, before the leak checker runs,
        and Xlib's own buffers would then look leaked.
    */
    class ScopedXErrorsIgnored
    {
    public:
        using Handler = int (*) (void*, void*);

        ScopedXErrorsIgnored()
        {
            library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);

            if (library != nullptr)
                setHandler = reinterpret_cast<Handler (*) (Handler)> (dlsym (library, "XSetErrorHandler"));

            if (setHandler != nullptr)
                previous = setHandler (ignore);
        }

        ~ScopedXErrorsIgnored()
        {
            if (setHandler != nullptr)
                setHandler (previous);
        }

    private:
        static int ignore (void*, void*)   { return 0; }

        void* library = nullptr;   // deliberately never closed (see above)
        Handler (*setHandler) (Handler) = nullptr;
        Handler previous = nullptr;

        JUCE_DECLARE_NON_COPYABLE (ScopedXErrorsIgnored)
    };
}
