#pragma once

#include "framework/params/ConfigFile.h"
#include "framework/params/ConfigFileGuard.h"

#include <atomic>
#include <thread>

/**
    While it lives, another taker holds the settings folder's lock, from a thread of its own, as
    another module of the host (or, to the lock, another process) would. isHeld tells whether it
    got the lock.
*/
class SettingsLockHolder
{
public:
    SettingsLockHolder()
        : holder ([this]
          {
              const auto key = juce::File (getConfigFilePath ({})).getChildFile (ConfigFileGuard::lockFileName);
              const auto handle = InterModuleLock::acquire (key.getFullPathName(), 1000);
              state = handle != InterModuleLock::none ? held : refused;

              while (state == held)
                  juce::Thread::sleep (1);

              InterModuleLock::release (handle);
          })
    {
        while (state == starting)
            juce::Thread::sleep (1);
    }

    ~SettingsLockHolder()
    {
        state = released;
        holder.join();
    }

    bool isHeld() const noexcept   { return state == held; }

private:
    enum State { starting, held, refused, released };
    std::atomic<int> state { starting };
    std::thread holder;
};
