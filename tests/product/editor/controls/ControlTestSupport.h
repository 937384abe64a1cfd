#pragma once

// What the control tests share: mouse events as JUCE builds them, a desktop window that delivers
// wheel events through JUCE's own dispatch, a recorder of slider notifications and a few
// parameters of the kinds the product binds.

#include "framework/params/DiscreteParameter.h"
#include "framework/params/Parameter.h"

#include "framework/editor/ScopedXErrorsIgnored.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace controltest
{
    /** The three UI scales the editor offers. */
    inline constexpr float scales[] = { 1.0f, 1.25f, 1.5f };

    /** The vertical wheel delta of one ordinary notch under X11, as JUCE reports it. */
    inline constexpr float x11Notch = 50.0f / 256.0f;

    /** A mouse event on component c at pos (pressed at downPos), as JUCE hands it to c itself. */
    inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods,
                                        juce::Point<float> downPos, int clicks = 1, bool dragged = false)
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                 &c, &c, now, downPos, now, clicks, dragged };
    }

    /** A press, a few drag steps to pos and a release, with the same modifiers throughout. */
    inline void dragFromTo (juce::Component& c, juce::Point<float> from, juce::Point<float> to,
                            juce::ModifierKeys buttonAndKeys)
    {
        c.mouseDown (mouseEvent (c, from, buttonAndKeys, from));

        for (int i = 1; i <= 4; ++i)
            c.mouseDrag (mouseEvent (c, from + (to - from) * (float) i / 4.0f, buttonAndKeys, from, 1, true));

        c.mouseUp (mouseEvent (c, to, buttonAndKeys, from, 1, true));
    }

    inline juce::MouseWheelDetails wheel (float deltaY, bool smooth = false, bool reversed = false, float deltaX = 0.0f)
    {
        juce::MouseWheelDetails w;
        w.deltaX = deltaX;
        w.deltaY = deltaY;
        w.isReversed = reversed;
        w.isSmooth = smooth;
        w.isInertial = false;
        return w;
    }

    using ScopedXErrorsIgnored = edtest::ScopedXErrorsIgnored;

    /**
        A borderless window on the desktop holding one control, so that wheel events take JUCE's
        real road: the peer finds the component under the pointer, which gets the event and passes
        it on to its parent and its mouse listeners as JUCE 7 does.
    */
    class DesktopWindow
    {
    public:
        DesktopWindow (juce::Component& content, int width, int height)
        {
            window.setBounds (0, 0, width, height);
            content.setBounds (0, 0, width, height);
            window.addAndMakeVisible (content);
            window.addToDesktop (0);
            window.setVisible (true);
        }

        ~DesktopWindow()
        {
            window.removeFromDesktop();
            window.removeAllChildren();
        }

        /** One wheel event at a point of the window, with the given keys held. */
        void roll (juce::Point<float> where, const juce::MouseWheelDetails& details, juce::ModifierKeys keys = {})
        {
            auto* peer = window.getPeer();
            ASSERT_NE (peer, nullptr);

            const auto saved = juce::ModifierKeys::currentModifiers;
            juce::ModifierKeys::currentModifiers = keys;
            // Distinct times: JUCE drops a wheel event that repeats the previous one's time.
            peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, where, ++eventTime, details);
            juce::ModifierKeys::currentModifiers = saved;
        }

    private:
        ScopedXErrorsIgnored xErrorsIgnored;
        juce::Component window;
        juce::int64 eventTime = juce::Time::currentTimeMillis();
    };

    /**
        JUCE's own looks give a slider a text box that swallows wheel events; the product's looks
        give it a plain label, which passes them on to the slider as any component does. The
        tests use the product's kind.
    */
    class PlainTextBoxLook : public juce::LookAndFeel_V4
    {
    public:
        juce::Label* createSliderTextBox (juce::Slider& slider) override
        {
            auto* label = new juce::Label();
            label->setJustificationType (juce::Justification::centred);
            label->setColour (juce::Label::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
            return label;
        }
    };

    /** What a slider told its listener, in order. */
    class SliderRecorder : public juce::Slider::Listener
    {
    public:
        void sliderValueChanged (juce::Slider* s) override   { events.push_back ('v'); values.push_back (s->getValue()); }
        void sliderDragStarted (juce::Slider*) override      { events.push_back ('['); }
        void sliderDragEnded (juce::Slider*) override        { events.push_back (']'); }

        /** The notifications as text: '[' drag start, 'v' value change, ']' drag end. */
        std::string sequence() const   { return std::string (events.begin(), events.end()); }
        void clear()                   { events.clear(); values.clear(); }

        std::vector<char> events;
        std::vector<double> values;
    };

    //==============================================================================
    // Parameters of the kinds the product binds.

    /** 0..100 %, one decimal, default 25, snap list 0, 25, 50, 75, 100. */
    inline std::unique_ptr<Parameter> makeMix()
    {
        auto p = std::make_unique<Parameter> ("Mix", "Mix", "%", 0.0, 100.0, 25.0, 1, juce::String(), 0);
        p->setValueList ("0,25,50,75,100");
        return p;
    }

    /** 0..10 dB, inverted (10 at normalised 0), shown over 2..8, default 4. */
    inline std::unique_ptr<Parameter> makeInverted()
    {
        auto p = std::make_unique<Parameter> ("Depth", "Depth", "dB", 0.0, 10.0, 4.0, 1, juce::String(),
                                              ParameterFlags::inverted);
        p->setGuiRange (2.0, 8.0, 4.0, 1);
        return p;
    }

    /** Four named steps, default "Precise". */
    inline std::unique_ptr<Parameter> makeQuality()
    {
        return std::make_unique<DiscreteParameter> ("Quality", "Quality", juce::String(), 0, 3, 2,
                                                    "Live|Eco|Precise|Insane", 0);
    }

    /** The slider's own text box (JUCE's label child), or null. */
    inline juce::Label* findTextBox (juce::Component& slider)
    {
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;

        return nullptr;
    }
}
