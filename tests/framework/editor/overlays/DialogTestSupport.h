#pragma once

// A small confirm/cancel dialog overlay as the preset dialogs build them, and recorders of what
// overlays send, for the overlay, dialog, banner and host tests.

#include "framework/editor/EditorTestSupport.h"
#include "framework/editor/ScopedXErrorsIgnored.h"
#include "framework/editor/overlays/BetterTextEditor.h"
#include "framework/editor/overlays/WindowOverlay.h"

#include <gtest/gtest.h>

namespace dlgtest
{
    using edtest::runMessageLoop;
    using edtest::runMessageLoopUntil;

    /** These tests open real windows from their first moment on a bare test display, where some
        window-manager atoms do not exist yet: X errors are ignored for the whole run. */
    struct XErrorsIgnoredEnvironment : public ::testing::Environment
    {
        void SetUp() override      { ignored = std::make_unique<edtest::ScopedXErrorsIgnored>(); }
        void TearDown() override   { ignored.reset(); }

        std::unique_ptr<edtest::ScopedXErrorsIgnored> ignored;
    };

    inline ::testing::Environment* const xErrorsIgnored
        = ::testing::AddGlobalTestEnvironment (new XErrorsIgnoredEnvironment());

    inline constexpr float scales[] = { 1.0f, 1.25f, 1.5f };

    /** Name field, confirm ("addUserPresetOverlay_add" then a close request) and cancel (a close
        request only); Return clicks confirm. */
    class TestDialogOverlay : public WindowOverlay
    {
    public:
        explicit TestDialogOverlay (const juce::String& titleText = "CREATE USER PRESET")
            : WindowOverlay (titleText), nameField ("name")
        {
            for (auto* button : { &confirmButton, &cancelButton })
            {
                button->setLookAndFeel (&overlayLook);
                button->addListener (this);
                addAndMakeVisible (*button);
            }

            nameField.setLookAndFeel (&overlayLook);
            addAndMakeVisible (nameField);
            setConfirmButton (&confirmButton);
            setSize (360, 140);
        }

        ~TestDialogOverlay() override
        {
            for (auto* child : getChildren())
                child->setLookAndFeel (nullptr);
        }

        void setScale (float s) override
        {
            WindowOverlay::setScale (s);
            setSize ((int) (360.5f * s), (int) (140.5f * s));
        }

        void resized() override
        {
            WindowOverlay::resized();
            ++layoutPasses;
            nameField.setBounds (contentX, contentY + scaled (50), contentWidth / 2, scaled (24));
            confirmButton.setBounds (getWidth() - scaled (130), getHeight() - scaled (36), scaled (120), scaled (26));
            cancelButton.setBounds (contentX, getHeight() - scaled (36), scaled (90), scaled (26));
        }

        void paint (juce::Graphics& g) override
        {
            WindowOverlay::paint (g);
            drawShadowedLabel (g, "Enter a name for the new user preset.", contentX, contentY + scaled (30),
                               contentWidth, 0xff333333u);
        }

        void buttonClicked (juce::Button* button) override
        {
            if (button == &confirmButton)
                sendActionMessage ("addUserPresetOverlay_add");

            sendChangeMessage();
        }

        float buttonLookScale() const   { return buttonLook.scale; }
        float symbolLookScale() const   { return symbolLook.scale; }
        float overlayLookScale() const  { return overlayLook.scale; }

        BetterTextEditor nameField;
        juce::TextButton confirmButton { "Create preset" };
        juce::TextButton cancelButton { "Cancel" };
        int layoutPasses = 0;
    };

    /** Records, in order, the actions ("action:<text>") and close requests ("close") a broadcaster sends. */
    struct MessageLog : public juce::ActionListener, public juce::ChangeListener
    {
        template <typename Overlay>
        void listenTo (Overlay& overlay)
        {
            overlay.addActionListener (this);
            overlay.addChangeListener (this);
        }

        void actionListenerCallback (const juce::String& message) override   { events.add ("action:" + message); }
        void changeListenerCallback (juce::ChangeBroadcaster*) override        { events.add ("close"); }

        juce::StringArray events;
    };

    /** A mouse event at (x, y) in component, pressed there. */
    inline juce::MouseEvent mouseAt (juce::Component& component, float x, float y,
                                     juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &component, &component, now, { x, y }, now, 1, false);
    }
}
