// The editor's frame clock: VantrelLabsEditor::TimerThread, the frame message it posts, and the
// editor's frame-rate setting.

#include "framework/editor/EditorRegistry.h"
#include "framework/editor/VantrelLabsEditor.h"

namespace
{
    // The end of the most recent frame of any editor in the process; clocks that would fire right
    // after it step back 2 ms so that two editors' updates do not land in the same millisecond.
    std::atomic<juce::uint32> lastFrameTickMs { 0 };

    std::atomic<int> liveFrameMessages { 0 };

    constexpr int staggerMs = 2;

    // The frames running on this thread, innermost first. A destructor called from inside its own
    // editor's update must not wait for that update to end.
    struct RunningFrame
    {
        const VantrelLabsEditor* editor;
        const RunningFrame* outer;
    };

    thread_local const RunningFrame* innermostFrame = nullptr;

    struct RunningFrameScope
    {
        explicit RunningFrameScope (const VantrelLabsEditor* editor) noexcept
            : frame { editor, innermostFrame }
        {
            innermostFrame = &frame;
        }

        ~RunningFrameScope()   { innermostFrame = frame.outer; }

        RunningFrame frame;
    };
}

//==============================================================================
class VantrelLabsEditor::TimerThreadMessage : public juce::MessageManager::MessageBase
{
public:
    explicit TimerThreadMessage (VantrelLabsEditor* editorToUpdate) noexcept
        : editor (editorToUpdate)
    {
        ++liveFrameMessages;
    }

    ~TimerThreadMessage() override   { --liveFrameMessages; }

    void messageCallback() override
    {
        auto& registry = EditorRegistry::getInstance();
        bool registered = false;

        {
            const juce::ScopedLock sl (registry.getLock());
            registered = registry.contains (editor);

            if (registered)
                ++editor->busyCount;
        }

        if (registered)
        {
            {
                const RunningFrameScope running (editor);
                editor->updateFrame();
            }

            // The update may have closed the editor; then it is gone from the registry and its
            // count with it.
            const juce::ScopedLock sl (registry.getLock());

            if (registry.contains (editor))
                --editor->busyCount;
        }

        handled.store (true);
        done.signal();
    }

    bool isHandled() const noexcept   { return handled.load(); }

    VantrelLabsEditor* const editor;
    juce::WaitableEvent done;   // automatic reset

private:
    std::atomic<bool> handled { false };
};

//==============================================================================
VantrelLabsEditor::TimerThread::TimerThread()
    : juce::Thread ({})
{
}

VantrelLabsEditor::TimerThread::~TimerThread()
{
    stopThread (clockStopTimeoutMs);
}

bool VantrelLabsEditor::TimerThread::waitUntilHandled (TimerThreadMessage& message)
{
    for (int step = 0; step < frameWaitSteps; ++step)
    {
        if (message.done.wait (frameWaitStepMs))
            return true;

        if (threadShouldExit())
            return false;
    }

    return message.isHandled();
}

void VantrelLabsEditor::TimerThread::run()
{
    while (! threadShouldExit())
    {
        wait (interval);

        if (threadShouldExit())
            return;

        if (shouldStaggerFrame (juce::Time::getMillisecondCounter(), lastFrameTickMs.load()))
            wait (staggerMs);

        if (threadShouldExit())
            return;

        // A message that outlasted the last wait is still in the queue: wait for it again rather
        // than queue a second one, so a stalled message thread gets no burst of frames afterwards.
        if (outstanding == nullptr || outstanding->isHandled())
        {
            outstanding = new TimerThreadMessage (editor);

            if (! outstanding->post())
            {
                // The message manager is gone or shutting down: there is nothing to wait for.
                outstanding = nullptr;
                continue;
            }
        }

        const bool handled = waitUntilHandled (*outstanding);

        if (threadShouldExit())
            return;

        if (handled)
            outstanding = nullptr;

        lastFrameTickMs.exchange (juce::Time::getMillisecondCounter());
    }
}

//==============================================================================
juce::uint32 VantrelLabsEditor::clampFrameRate (juce::uint32 framesPerSecond) noexcept
{
    return juce::jlimit (minimumFrameRate, maximumFrameRate, framesPerSecond);
}

int VantrelLabsEditor::frameIntervalMs (juce::uint32 framesPerSecond) noexcept
{
    return 1000 / (int) clampFrameRate (framesPerSecond);
}

bool VantrelLabsEditor::shouldStaggerFrame (juce::uint32 nowMs, juce::uint32 lastTickMs) noexcept
{
    // Unsigned arithmetic: the counter wraps after 49 days, and so does the comparison.
    return nowMs == lastTickMs || nowMs == lastTickMs + 1;
}

void VantrelLabsEditor::setFrameRate (juce::uint32 newFramesPerSecond)
{
    framesPerSecond = clampFrameRate (newFramesPerSecond);
    frameClock.stopThread (clockStopTimeoutMs);
    frameClock.editor = this;
    frameClock.interval = frameIntervalMs (framesPerSecond);
    frameClock.startThread();
}

int VantrelLabsEditor::getFrameInterval() const noexcept
{
    return frameClock.interval;
}

int VantrelLabsEditor::getLiveFrameMessageCount() noexcept
{
    return liveFrameMessages.load();
}

int VantrelLabsEditor::framesRunningOnThisThread() const noexcept
{
    int count = 0;

    for (auto* frame = innermostFrame; frame != nullptr; frame = frame->outer)
        if (frame->editor == this)
            ++count;

    return count;
}
