#pragma once

#include <csignal>
#include <sys/resource.h>

namespace edtest
{
    /**
        While it lives, no file this process writes may grow beyond a few bytes: writes fail as
        they do on a full disk, also for root (whom a read-only folder does not stop). The soft
        limit alone is lowered, so it can be raised again; SIGXFSZ is ignored meanwhile, so that
        the write fails instead of the process ending.
    */
    class ScopedFullDisk
    {
    public:
        ScopedFullDisk()
        {
            previousHandler = std::signal (SIGXFSZ, SIG_IGN);
            active = ::getrlimit (RLIMIT_FSIZE, &previous) == 0;
            const rlimit full { 16, previous.rlim_max };
            active = active && ::setrlimit (RLIMIT_FSIZE, &full) == 0;
        }

        ~ScopedFullDisk()
        {
            if (active)
                ::setrlimit (RLIMIT_FSIZE, &previous);

            std::signal (SIGXFSZ, previousHandler);
        }

        /** False when the limit could not be set: a test then cannot show the fault. */
        bool isActive() const noexcept   { return active; }

    private:
        rlimit previous {};
        void (*previousHandler) (int) = SIG_DFL;
        bool active = false;
    };
}
