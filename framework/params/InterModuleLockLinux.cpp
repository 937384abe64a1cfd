#include "framework/params/InterModuleLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace InterModuleLock
{
    Handle acquire (const juce::String& key, int timeoutMs)
    {
        // Never through a link: the lock file is only ever a plain file of ours.
        const int fd = ::open (key.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);

        if (fd < 0)
            return none;

        const auto start = juce::Time::getMillisecondCounter();

        for (;;)
        {
            // flock belongs to the open file description: another module's descriptor of the
            // same file is refused as another process's is.
            if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
                return (Handle) fd;

            if (errno != EWOULDBLOCK && errno != EINTR)
                break;

            if (juce::Time::getMillisecondCounter() - start >= (juce::uint32) timeoutMs)
                break;

            juce::Thread::sleep (1);
        }

        ::close (fd);
        return none;
    }

    void release (Handle handle)
    {
        if (handle == none)
            return;

        ::flock ((int) handle, LOCK_UN);
        ::close ((int) handle);
    }
}
