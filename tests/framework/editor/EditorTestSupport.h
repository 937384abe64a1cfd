#pragma once

// An editor on the processor tests' small product, with what the editor tests observe: the frames
// it receives (counted outside the editor, so that a test can look after the editor is gone), an
// optional action run from inside a frame, and the clipboard operations the keys trigger.

#include "framework/editor/VantrelLabsEditor.h"
#include "framework/processor/TestProcessor.h"

#include <functional>
#include <memory>
#include <vector>

namespace edtest
{
    struct FrameLog
    {
        std::vector<juce::uint32> times;   // juce::Time::getMillisecondCounter at each frame
        int count() const   { return (int) times.size(); }
    };

    class TestEditor : public VantrelLabsEditor
    {
    public:
        TestEditor (VantrelLabsAudioProcessor& p, std::shared_ptr<FrameLog> logToUse = std::make_shared<FrameLog>())
            : VantrelLabsEditor (p), log (std::move (logToUse))
        {
            setSize (400, 300);
        }

        void updateFrame() override
        {
            log->times.push_back (juce::Time::getMillisecondCounter());

            if (onFrame != nullptr)
            {
                // The action may delete this editor: nothing of it is touched afterwards.
                auto action = onFrame;
                action();
                return;
            }

            VantrelLabsEditor::updateFrame();
        }

        void copyStateToClipboard() override      { ++copies; }
        void pasteStateFromClipboard() override   { ++pastes; }

        std::shared_ptr<FrameLog> log;
        std::function<void()> onFrame;
        int copies = 0;
        int pastes = 0;
    };

    /** The test product, opening a TestEditor as a host's createEditorIfNeeded does. */
    class EditorTestProcessor : public proctest::TestProcessor
    {
    public:
        juce::AudioProcessorEditor* createEditor() override   { return new TestEditor (*this); }
        bool hasEditor() const override                        { return true; }
    };

    /** Runs the message loop on the calling (message) thread for about ms milliseconds. */
    inline void runMessageLoop (int ms)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
    }

    /** Runs the message loop until done() holds or timeoutMs passed; true when it held. */
    template <typename Predicate>
    bool runMessageLoopUntil (Predicate done, int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (! done())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;

            runMessageLoop (5);
        }

        return true;
    }
}
