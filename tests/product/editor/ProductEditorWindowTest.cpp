/*
 * Drives the product editor through the EditorWindowTest fixture. Its open() builds an editor at a
 * given scale, and its hub() gives the parameters and config that the editor reads and writes.
 * Tests set values from the host and call updateFrame() to see the controls follow, click controls
 * to check the parameters they write, and compare child bounds with fixed tables at scales 1.0,
 * 1.25 and 1.5. Config values such as language and scale stay in the hub across the fixture's
 * host.reset(), so a later open() starts from what the earlier editor stored. Some tests also run
 * audio on a thread or write PNG snapshots.
 */
#include "EditorWindowFixture.h"

#include "framework/editor/ParamManagerComponent.h"
#include "framework/editor/lookandfeel/SharedFonts.h"
#include "framework/params/ParamHub.h"
#include "framework/params/Parameter.h"
#include "framework/processor/ConfigTestProfile.h"
#include "product/editor/ControlLabel.h"
#include "product/editor/VnlKavorXqAudioProcessorEditor.h"
#include "product/editor/controls/BetterSlider.h"
#include "product/editor/lookandfeel/LookAndFeelNakedButton.h"
#include "product/processor/VnlKavorXqAudioProcessor.h"
#include "support/HostActivity.h"
#include "support/HostEditor.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace
{
    class SharedFontsRelease : public ::testing::Environment
    {
    public:
        // As a global environment, this runs once after all tests have finished and deletes the
        // SharedFonts singleton then.
        void TearDown() override   { SharedFonts::deleteInstance(); }
    };

    // Registered during static initialisation, before the tests run. Google Test takes ownership
    // of the environment, and the pointer is kept only so the call happens.
    [[maybe_unused]] auto* const release = ::testing::AddGlobalTestEnvironment (new SharedFontsRelease());

    // Parameter numbers of the product's parameter table.
    enum
    {
        // Indices into hub()'s parameters, as plain ints. Indices without a name here appear as
        // bare numbers in the tests below.
        InputGain = 0, SideHP = 1, SideHPOn = 2, SideRotatorOn = 3, Attack = 4, AttackMode = 5, Release = 6,
        Ratio = 7, Threshold = 8, Knee = 9, Makeup = 10, DualStage = 11, SecondaryAttack = 12,
        SecondaryRelease = 13, SecondaryAttackMix = 14, LimOn = 22, SatDrive = 25, DryMix = 27, Output = 28,
        StereoLinkCrossover = 31, StereoMode = 32, Quality = 33, Bypass = 34, WidthThreshold = 37,
        WidthMakeup = 38, Limiter = 21, MidEQ = 18
    };

    juce::Rectangle<int> boundsOf (VnlKavorXqAudioProcessorEditor& e, const char* name)
    {
        // A missing member gives the rectangle (-1, -1, -1, -1), which no expected bounds equal,
        // so the comparison fails rather than dereferencing null.
        auto* c = e.findChildByMemberName (name);
        return c != nullptr ? c->getBounds() : juce::Rectangle<int> (-1, -1, -1, -1);
    }

    ControlLabel* captionOf (VnlKavorXqAudioProcessorEditor& e, juce::Component* control)
    {
        // Linear search that compares each label's followed control by address. It returns nullptr
        // when no label follows the control.
        for (auto* label : e.getControlLabels())
            if (&label->getFollowedControl() == control)
                return label;

        return nullptr;
    }

}

TEST_F (EditorWindowTest, EverySliderIsBoundToItsParameter)
{
    auto& e = open();

    // Maps member name to parameter index. Some names differ from their parameter: driveSlider
    // drives InputGain, alphaSigmaSlider drives AttackMode and scoopSlider drives MidEQ.
    const std::pair<const char*, int> table[] = {
        { "thresholdSlider", Threshold }, { "widthThresholdSlider", WidthThreshold }, { "limiterSlider", Limiter },
        { "makeupSlider", Makeup }, { "widthMakeupSlider", WidthMakeup }, { "driveSlider", InputGain },
        { "satDriveSlider", SatDrive }, { "outputSlider", Output }, { "kneeSlider", Knee }, { "ratioSlider", Ratio },
        { "attackSlider", Attack }, { "releaseSlider", Release }, { "secAttackSlider", SecondaryAttack },
        { "secAttackMixSlider", SecondaryAttackMix }, { "secReleaseSlider", SecondaryRelease },
        { "scoopSlider", MidEQ }, { "dryMixSlider", DryMix }, { "alphaSigmaSlider", AttackMode },
        { "scHPSlider", SideHP }, { "stereoLinkCrossFeedSlider", StereoLinkCrossover },
    };

    for (const auto& [name, index] : table)
    {
        // Each slider is checked three ways: the index it is attached to, the editor's own lookup
        // from the component, and membership in the editor's registered sliders.
        auto* bound = dynamic_cast<ParamManagerComponent*> (e.findChildByMemberName (name));
        ASSERT_NE (bound, nullptr) << name;
        EXPECT_EQ (bound->getAttachedParameterIndex(), index) << name;
        EXPECT_EQ (e.getControlParameterIndex (*e.findChildByMemberName (name)), index) << name;
        EXPECT_TRUE (e.getRegisteredSliders().contains (dynamic_cast<RegisteredSlider*> (bound))) << name;
    }

    // The combos hold every value name of their parameter, ids from 1.
    const std::tuple<const char*, int, const char*, const char*> combos[] = {
        { "stereoTypeCombo", 7, "Mono", "Stereo" }, { "qualityCombo", 4, "Live", "Insane" }, { "scCombo", 2, "Int. SC", "Ext. SC" }
    };

    for (const auto& [name, count, first, last] : combos)
    {
        auto* combo = dynamic_cast<juce::ComboBox*> (e.findChildByMemberName (name));
        ASSERT_NE (combo, nullptr) << name;
        // ASSERT, so getItemText (count - 1) below never reads past a shorter list. The last id
        // equalling count matches ids that start at 1.
        ASSERT_EQ (combo->getNumItems(), count) << name;
        EXPECT_EQ (combo->getItemText (0), first);
        EXPECT_EQ (combo->getItemText (count - 1), last);
        EXPECT_EQ (combo->getItemId (count - 1), count);
    }

    // Rulers: every knob has the default marker at its parameter's default, but the attack mode.
    auto* threshold = dynamic_cast<BetterSlider*> (e.findChildByMemberName ("thresholdSlider"));
    // The default marker sits at Threshold's normalised default. Tick counts differ per knob: 48
    // for threshold and 32 for ratio.
    EXPECT_FLOAT_EQ (threshold->getRuler().getDefaultPosition(), hub().getNormalisedDefault (Threshold));
    EXPECT_EQ (threshold->getRuler().getTickCount(), 48);
    EXPECT_EQ (dynamic_cast<BetterSlider*> (e.findChildByMemberName ("ratioSlider"))->getRuler().getTickCount(), 32);

    // Seventeen captions in English; the Russian test expects the same count.
    EXPECT_EQ (e.getControlLabels().size(), 17);
}

TEST_F (EditorWindowTest, HostChangesShowInTheControlsOnTheNextFrame)
{
    auto& e = open();
    // Brings the controls up to date first, so the host writes below are the only pending change.
    e.updateFrame();

    auto* threshold = dynamic_cast<juce::Slider*> (e.findChildByMemberName ("thresholdSlider"));
    auto* limiter = dynamic_cast<juce::Button*> (e.findChildByMemberName ("limiterButton"));
    auto* quality = dynamic_cast<juce::ComboBox*> (e.findChildByMemberName ("qualityCombo"));

    hub().setValueFromHost (Threshold, 0.25f);
    hub().setValueFromHost (LimOn, 1.0f);
    hub().setValueFromHost (Quality, 1.0f);
    hub().setValueFromHost (Bypass, 1.0f);
    // Host writes alone leave the slider where it was; the controls change only when a frame runs.
    EXPECT_NE (threshold->getValue(), hub().getParameter (Threshold)->getNormalisedValue());

    e.updateFrame();

    EXPECT_NEAR (threshold->getValue(), hub().getParameter (Threshold)->getNormalisedValue(), 1.0e-3);
    EXPECT_TRUE (limiter->getToggleState());
    // Quality at normalised 1.0 is its last value, index 3 of the four combo items.
    EXPECT_EQ (quality->getSelectedItemIndex(), 3);
    EXPECT_TRUE (dynamic_cast<juce::Button*> (e.findChildByMemberName ("bypassButton"))->getToggleState());
    // Bypassed: the compressor's knobs grey out.
    EXPECT_NEAR (threshold->getAlpha(), 0.3f, 1.0f / 255.0f);  // JUCE keeps alpha in eight bits

    // Nothing is written back: the parameter keeps the host's value.
    EXPECT_NEAR (hub().getParameter (Threshold)->getNormalisedValue(), 0.25f, 1.0e-6);
}

TEST_F (EditorWindowTest, LayoutAtThreeScales)
{
    struct Case
    {
        const char* scale;
        int width, height;
        juce::Rectangle<int> threshold, alphaSigma, bypass, vuMeter, stereoTypeCombo, thresholdCaption;
    };

    // Each case gives the window size and x, y, width, height for a few children. At 1.25 and 1.5
    // the threshold caption is written relative to the slider. For example, at 1.25 it starts 13
    // left of and 31 above the slider, is 26 wider, and is 25 high.
    const Case cases[] = {
        { "1.0", 850, 491, { 110, 231, 108, 122 }, { 344, 270, 38, 20 }, { 744, 269, 84, 54 }, { 233, 57, 262, 176 },
          { 524, 3, 65, 22 }, { 100, 206, 128, 20 } },
        { "1.25", 1063, 614, { 138, 289, 136, 154 }, { 430, 340, 48, 25 }, { 930, 336, 105, 68 }, { 291, 71, 328, 220 },
          { 654, 4, 81, 28 }, { 138 - 13, 289 - 31, 136 + 26, 25 } },
        { "1.5", 1275, 737, { 165, 347, 162, 184 }, { 517, 408, 57, 30 }, { 1116, 404, 126, 81 }, { 350, 86, 393, 264 },
          { 786, 5, 98, 33 }, { 165 - 15, 347 - 38, 162 + 30, 30 } },
    };

    for (const auto& c : cases)
    {
        auto& e = open (c.scale);
        EXPECT_EQ (e.getWidth(), c.width) << c.scale;
        EXPECT_EQ (e.getHeight(), c.height) << c.scale;
        EXPECT_EQ (boundsOf (e, "thresholdSlider"), c.threshold) << c.scale;
        EXPECT_EQ (boundsOf (e, "alphaSigma"), c.alphaSigma) << c.scale;
        EXPECT_EQ (boundsOf (e, "bypassButton"), c.bypass) << c.scale;
        EXPECT_EQ (boundsOf (e, "vuMeter"), c.vuMeter) << c.scale;
        EXPECT_EQ (boundsOf (e, "stereoTypeCombo"), c.stereoTypeCombo) << c.scale;

        auto* caption = captionOf (e, e.findChildByMemberName ("thresholdSlider"));
        ASSERT_NE (caption, nullptr);
        EXPECT_EQ (caption->getBounds(), c.thresholdCaption) << c.scale;

        auto* drive = dynamic_cast<juce::Slider*> (e.findChildByMemberName ("driveSlider"));
        // Text box size per scale is 64 x 24, 80 x 28 or 96 x 34. Comparing atof results with ==
        // works because 1.0 and 1.25 are exact in binary floating point.
        const auto box = std::atof (c.scale) == 1.0 ? std::pair (64, 24) : (std::atof (c.scale) == 1.25 ? std::pair (80, 28) : std::pair (96, 34));
        EXPECT_EQ (drive->getTextBoxWidth(), box.first);
        EXPECT_EQ (drive->getTextBoxHeight(), box.second);
        // Resets the fixture's host before the next case opens at another scale.
        host.reset();
    }
}

TEST_F (EditorWindowTest, SumDiffLayout)
{
    auto& e = open ("1.25");
    e.updateFrame();
    EXPECT_FALSE (e.isSumDiffLayout());
    EXPECT_FALSE (e.findChildByMemberName ("widthMakeupSlider")->isVisible());

    // StereoMode has seven values, 0 to 6, so 5/6 x 6 = 5: the Sum Diff item, which switches the
    // layout on the next frame.
    hub().setValueFromHost (StereoMode, 5.0f / 6.0f);
    e.updateFrame();

    ASSERT_TRUE (e.isSumDiffLayout());
    EXPECT_TRUE (e.findChildByMemberName ("widthMakeupSlider")->isVisible());
    EXPECT_TRUE (e.findChildByMemberName ("widthThresholdSlider")->isVisible());
    // In Sum Diff the threshold slider moves up from y 289 to y 220. The width controls show below
    // it, and knee becomes a vertical bar.
    EXPECT_EQ (boundsOf (e, "thresholdSlider"), juce::Rectangle<int> (138, 220, 136, 154));
    EXPECT_EQ (boundsOf (e, "widthThresholdSlider"), juce::Rectangle<int> (163, 414, 88, 98));
    EXPECT_EQ (boundsOf (e, "kneeSlider"), juce::Rectangle<int> (166, 561, 80, 28));
    EXPECT_EQ (boundsOf (e, "scRotateButton"), juce::Rectangle<int> (163, 130, 89, 36));
    EXPECT_EQ (dynamic_cast<juce::Slider*> (e.findChildByMemberName ("kneeSlider"))->getSliderStyle(),
               juce::Slider::LinearBarVertical);
    EXPECT_EQ (dynamic_cast<juce::Slider*> (e.findChildByMemberName ("dryMixSlider"))->getTextBoxPosition(),
               juce::Slider::TextBoxAbove);
    writeSnapshot (e, "editor-125-en-sumdiff.png");

    // Leaving Sum Diff restores everything.
    hub().setValueFromHost (StereoMode, 1.0f);
    // Normalised 1.0 is value 6, the last stereo mode, so this frame brings back the standard
    // bounds and the rotary knee.
    e.updateFrame();
    EXPECT_FALSE (e.isSumDiffLayout());
    EXPECT_FALSE (e.findChildByMemberName ("widthMakeupSlider")->isVisible());
    EXPECT_EQ (boundsOf (e, "thresholdSlider"), juce::Rectangle<int> (138, 289, 136, 154));
    EXPECT_EQ (dynamic_cast<juce::Slider*> (e.findChildByMemberName ("kneeSlider"))->getSliderStyle(),
               juce::Slider::RotaryVerticalDrag);
}

TEST_F (EditorWindowTest, CaptionsSwitchLanguageAndPersist)
{
    {
        auto& e = open();
        EXPECT_EQ (e.getLanguage(), 0);
        EXPECT_EQ (e.findChildByMemberName ("thresholdSlider")->getName(), "THRESHOLD");
        EXPECT_EQ (dynamic_cast<juce::Button*> (e.findChildByMemberName ("bypassButton"))->getButtonText(),
                   "EQUAL\nLOUDNESS\nBYPASS");

        // The menu result sets language 1 and re-captions the controls immediately, with no frame
        // needed.
        e.handleMenuResult (VnlKavorXqAudioProcessorEditor::russianMenuId);
        EXPECT_EQ (e.getLanguage(), 1);
        EXPECT_EQ (e.findChildByMemberName ("thresholdSlider")->getName(), juce::String::fromUTF8 ("ПОРОГ"));
        EXPECT_EQ (captionOf (e, e.findChildByMemberName ("makeupSlider"))->getText(), juce::String::fromUTF8 ("ВЫХ.УРОВЕНЬ"));
        EXPECT_EQ (dynamic_cast<juce::Button*> (e.findChildByMemberName ("bypassButton"))->getButtonText(),
                   juce::String::fromUTF8 ("ОТКЛЮЧЕНИЕ\nПРИ РАВНОЙ\nГРОМКОСТИ"));
        EXPECT_EQ (dynamic_cast<juce::Label*> (e.findChildByMemberName ("limiterLabel"))->getText(), juce::String::fromUTF8 ("ОГР"));
        EXPECT_EQ (e.getControlLabels().size(), 17);
    }

    juce::String stored;
    // The choice is stored in the hub's config under language/lang, which outlives the editor, so
    // the next open() reads it back.
    hub().getConfigValue ("language", "lang", stored);
    EXPECT_EQ (stored, "ru");
    host.reset();

    {
        auto& e = open();
        EXPECT_EQ (e.getLanguage(), 1);
        EXPECT_EQ (e.findChildByMemberName ("feedbackButton")->getName(), juce::String::fromUTF8 ("РЕЖИМЫ"));
        // The stereo combo's name stays CHANNELS in both languages.
        EXPECT_EQ (e.findChildByMemberName ("stereoTypeCombo")->getName(), "CHANNELS");

        e.handleMenuResult (VnlKavorXqAudioProcessorEditor::englishMenuId);
        EXPECT_EQ (e.findChildByMemberName ("feedbackButton")->getName(), "COMP STYLE");
        hub().getConfigValue ("language", "lang", stored);
        EXPECT_EQ (stored, "en");
    }

    // Only exactly "ru" selects Russian.
    host.reset();
    hub().setConfigValue ("language", "lang", "RU");
    // An uppercase value falls back to English, language 0.
    EXPECT_EQ (open().getLanguage(), 0);
}

TEST_F (EditorWindowTest, SnapshotsAtEachScaleAndLanguage)
{
    for (const char* scale : { "1.0", "1.25", "1.5" })
        for (int language : { 0, 1 })
            for (bool sumDiff : { false, true })
            {
                // Set before open() so the editor starts in that layout. Three scales x two
                // languages x two layouts give 12 snapshots.
                hub().setValueFromHost (StereoMode, sumDiff ? 5.0f / 6.0f : 1.0f);
                auto& e = open (scale);
                e.setLanguage (language);

                // Past the curtain's frames.
                for (int i = 0; i < 5; ++i)
                    e.updateFrame();

                EXPECT_EQ (e.isSumDiffLayout(), sumDiff);
                // roundToInt (1.25 x 100) = 125, which gives names such as
                // editor-125-ru-sumdiff.png.
                const auto percent = juce::String (juce::roundToInt (std::atof (scale) * 100.0));
                writeSnapshot (e, "editor-" + percent + (language == 0 ? "-en" : "-ru") + (sumDiff ? "-sumdiff" : "") + ".png");
                host.reset();
            }
}

TEST_F (EditorWindowTest, EveryCaptionFitsItsPlaceInBothLanguagesLayoutsAndScales)
{
    for (const float scale : { 1.0f, 1.25f, 1.5f })
        for (int language : { 0, 1 })
            for (bool sumDiff : { false, true })
            {
                // Names the scale, language and layout in any failure within this pass.
                SCOPED_TRACE (juce::String (scale) + (language == 0 ? " en" : " ru") + (sumDiff ? " sum diff" : ""));
                hub().setValueFromHost (StereoMode, sumDiff ? 5.0f / 6.0f : 1.0f);
                auto& e = open (juce::String (scale).toRawUTF8());
                e.setLanguage (language);
                e.updateFrame();
                ASSERT_EQ (e.isSumDiffLayout(), sumDiff);

                // The widest a caption may be: its label less the borders, before the look narrows
                // it as far as it may (and cuts it short beyond that).
                const auto font = LookAndFeelNakedButton::captionFont (scale);

                for (auto* label : e.getControlLabels())
                {
                    if (! label->isVisible())
                        continue;

                    // The room is the label's width less its left and right borders.
                    const auto room = (float) (label->getWidth() - label->getBorderSize().getLeftAndRight());

                    // Each line of a multi-line caption is measured on its own, at the narrowest
                    // the look may squeeze it to, against that room.
                    for (const auto& line : juce::StringArray::fromLines (label->getText()))
                        EXPECT_LE (font.getStringWidthFloat (line) * LookAndFeelNakedButton::narrowestCaptionScale, room)
                            << line << " over " << label->getFollowedControl().getName();
                }

                host.reset();
            }
}

namespace
{
    /** Noise at about -12 dB RMS through the processor on its own thread, paced like real time. */
    class AudioRunning
    {
    public:
        // Prepares at 44100 Hz with 512-sample blocks. A thread then fills every channel with
        // uniform noise in [-0.5, 0.5) and calls processBlock. Seed 3 makes the noise the same on
        // every run.
        explicit AudioRunning (juce::AudioProcessor& p) : processor (p)
        {
            processor.prepareToPlay (44100.0, 512);
            thread = std::thread ([this]
            {
                // Enough channels for both inputs and outputs, since processBlock works on the
                // buffer in place.
                juce::AudioBuffer<float> buffer (juce::jmax (processor.getTotalNumInputChannels(),
                                                             processor.getTotalNumOutputChannels()), 512);
                juce::MidiBuffer midi;
                juce::Random random (3);

                while (! stop)
                {
                    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                        for (int i = 0; i < buffer.getNumSamples(); ++i)
                            buffer.setSample (ch, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));

                    {
                        // Holds the processor's callback lock around each block, as a host does.
                        const juce::ScopedLock sl (processor.getCallbackLock());
                        processor.processBlock (buffer, midi);
                    }

                    // 512 samples at 44100 Hz last about 11.6 ms, so an 11 ms pause keeps the
                    // blocks close to real time.
                    std::this_thread::sleep_for (std::chrono::milliseconds (11));
                }
            });
        }

        // Stops and joins the thread before releaseResources, so releasing never overlaps a block
        // in progress.
        ~AudioRunning()
        {
            stop = true;
            thread.join();
            processor.releaseResources();
        }

    private:
        juce::AudioProcessor& processor;
        // Written by the destructor and read by the audio thread before each block.
        std::atomic<bool> stop { false };
        std::thread thread;
    };
}

TEST_F (EditorWindowTest, MetersAndRingsMoveWhileAudioRuns)
{
    // Declared in the test body, so the audio stops before the fixture is torn down.
    AudioRunning audio (*processor);
    auto& e = open ("1.25");

    // The frame clock drives the updates; the meter panel fades in meanwhile.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1500);
    // More than ten frames in 1.5 s shows that the frame clock ran while audio played.
    ASSERT_GT (e.getFrameCount(), 10);

    auto* meter = dynamic_cast<GRMeterVU*> (e.findChildByMemberName ("vuMeter"));
    ASSERT_NE (meter, nullptr);
    // Noise well above the -20 dB threshold: some reduction, but not the floor of silence.
    EXPECT_GT (meter->getValue (0), 0.1f);
    EXPECT_LT (meter->getValue (0), 60.0f);

    auto* threshold = dynamic_cast<RotaryVUSlider*> (e.findChildByMemberName ("thresholdSlider"));
    // A ring above zero shows that the detector level reached the threshold knob.
    EXPECT_GT (threshold->getRingHigh(), 0.0f) << "the detector level ring";
    writeSnapshot (e, "editor-125-en-audio.png");
}

TEST_F (EditorWindowTest, ControlsFollowHostAutomationWhileAudioRuns)
{
    auto& e = open();

    {
        // Scoped so the host activity stops after 500 ms of processing and automation, before any
        // comparison.
        HostActivity activity (*processor);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (500);
    }

    // One frame copies the final parameter values into the controls.
    e.updateFrame();

    for (const auto& name : VnlKavorXqAudioProcessorEditor::getControlMemberNames())
    {
        const auto index = VnlKavorXqAudioProcessorEditor::parameterForMemberName (name);
        auto* parameter = hub().getParameter (index);

        // Sliders must match within 0.02 normalised, and combos by selected index against the DSP
        // int value. Other buttons match by toggle state against isOn(), except trimButton and
        // scRotateButton, which the button check leaves out.
        if (auto* slider = dynamic_cast<juce::Slider*> (e.findChildByMemberName (name)))
            EXPECT_NEAR (slider->getValue(), parameter->getNormalisedValue(), 0.02) << name;
        else if (auto* combo = dynamic_cast<juce::ComboBox*> (e.findChildByMemberName (name)))
            EXPECT_EQ (combo->getSelectedItemIndex(), parameter->getDspIntValue()) << name;
        else if (name != "trimButton" && name != "scRotateButton")
            EXPECT_EQ (dynamic_cast<juce::Button*> (e.findChildByMemberName (name))->getToggleState(), parameter->isOn()) << name;
    }

    // The layout follows the last stereo mode the host left; Sum Diff is DSP value 5.
    EXPECT_EQ (e.isSumDiffLayout(), hub().getDspIntValue (StereoMode) == 5);
}

TEST_F (EditorWindowTest, ScaleChangesReLayTheOpenWindow)
{
    auto& e = open ("1.25");

    // Re-lays the open window without reopening it. At 1.5 it is 1275 wide, the same as opening at
    // 1.5.
    e.setUiScale (1.5f);
    EXPECT_EQ (e.getWidth(), 1275);
    EXPECT_EQ (boundsOf (e, "makeupSlider"), juce::Rectangle<int> (764, 347, 162, 184));
    EXPECT_EQ (boundsOf (e, "trimButton"), juce::Rectangle<int> (1116, 631, 126, 81));

    // Any scale but the three offered gives 100 %.
    e.setUiScale (1.3f);
    EXPECT_EQ (e.getWidth(), 850);
    EXPECT_EQ (e.getHeight(), 491);
    // 1.3 is not offered, so the 1.0 size of 850 x 491 and the 1.0 bounds apply, and the stored
    // scale reads 1.00.
    EXPECT_EQ (boundsOf (e, "makeupSlider"), juce::Rectangle<int> (509, 231, 108, 122));

    juce::String stored;
    hub().getConfigValue ("ui_scale", "scale", stored);
    EXPECT_EQ (stored, "1.00");
}

//==============================================================================
// The product's buttons and combo boxes write their parameters

TEST_F (EditorWindowTest, ButtonsAndComboBoxesWriteTheirParameters)
{
    auto& editor = open();

    struct ToggleCase { const char* member; int parameter; };
    // Parameter indices as numbers. Some of them, such as 19, 20 and 36, have no name in the enum
    // above.
    const ToggleCase toggles[] = {
        { "deltaButton", 36 }, { "bypassButton", 34 }, { "scHPButton", 2 }, { "scoopButton", 19 },
        { "scoopDynamicButton", 20 }, { "saturateButton", 23 }, { "saturateDynamicButton", 24 },
        { "limiterButton", 22 }, { "dualStageButton", 11 }, { "feedbackButton", 15 }, { "relaxedButton", 16 },
        { "lofiButton", 26 }, { "specialButton", 17 }, { "stereoLinkButton", 29 }, { "stereoCrossfeedButton", 30 },
    };

    for (const auto& t : toggles)
    {
        auto* button = dynamic_cast<juce::Button*> (editor.findChildByMemberName (t.member));
        ASSERT_NE (button, nullptr) << t.member;
        const bool before = hub().getParameter (t.parameter)->isOn();

        // A click toggles the button, and the parameter follows it.
        button->setToggleState (before, juce::dontSendNotification);
        button->triggerClick();
        // triggerClick posts its click as a message, so the loop has to run before the parameter
        // changes.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        EXPECT_EQ (hub().getParameter (t.parameter)->isOn(), ! before) << t.member;
    }

    // Through the editor's value path: undoable (quick successive edits merge into one step).
    EXPECT_GT (hub().getUndoHistory().undoCount(), 0);

    struct ComboCase { const char* member; int parameter; int item; const char* text; };
    const ComboCase combos[] = {
        { "qualityCombo", Quality, 1, "Eco" },
        { "stereoTypeCombo", StereoMode, 5, "Sum Diff" },
        { "scCombo", 35, 1, "Ext. SC" },
    };

    for (const auto& c : combos)
    {
        auto* combo = dynamic_cast<juce::ComboBox*> (editor.findChildByMemberName (c.member));
        ASSERT_NE (combo, nullptr) << c.member;
        // A synchronous notification writes the parameter within this call, with no loop to run.
        // For example, quality item 1 reads back as Eco.
        combo->setSelectedItemIndex (c.item, juce::sendNotificationSync);
        EXPECT_EQ (hub().getParameter (c.parameter)->getValueText(), c.text) << c.member;
    }
}

TEST_F (EditorWindowTest, TheRotatorButtonStepsThroughOffOnAndHilbert)
{
    auto& editor = open();
    auto* rotator = dynamic_cast<juce::Button*> (editor.findChildByMemberName ("scRotateButton"));
    ASSERT_NE (rotator, nullptr);

    // Plain clicks toggle Off and On; Alt goes to Hilbert from either; any click leaves Hilbert for Off.
    struct Case { int from; bool alt; int to; };
    const Case cases[] = {
        { 0, false, 1 }, { 1, false, 0 }, { 2, false, 0 },
        { 0, true, 2 },  { 1, true, 2 },  { 2, true, 0 },
    };

    // The global modifier state is overwritten for each click and restored straight after, so
    // later tests see the original keys.
    const auto saved = juce::ModifierKeys::currentModifiers;

    for (const auto& c : cases)
    {
        // Puts the parameter in the case's starting state and shows it, so the click starts from
        // that state.
        hub().getParameter (SideRotatorOn)->setValue ((double) c.from, true);
        editor.updateFrame();

        juce::ModifierKeys::currentModifiers = c.alt ? juce::ModifierKeys (juce::ModifierKeys::altModifier) : juce::ModifierKeys();
        rotator->triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        juce::ModifierKeys::currentModifiers = saved;

        EXPECT_EQ (hub().getParameter (SideRotatorOn)->getDspIntValue(), c.to) << "from " << c.from << (c.alt ? " with Alt" : "");

        // The next frame shows the parameter: on for On and Hilbert.
        editor.updateFrame();
        EXPECT_EQ (rotator->getToggleState(), c.to != 0) << "from " << c.from << (c.alt ? " with Alt" : "");
    }
}

//==============================================================================
// The toolbar

TEST_F (EditorWindowTest, TheToolbarIsLaidOutAtEachScale)
{
    // Each array is x, y, width, height. A and B share one rectangle, since only one of the two
    // buttons shows at a time.
    struct Row { const char* scale; int undo[4], redo[4], box[4], previous[4], next[4], ab[4], copy[4], help[4], settings[4], page[4]; };
    const Row rows[] = {
        { "1.0",  { 3, 3, 24, 22 }, { 28, 3, 24, 22 }, { 66, 3, 214, 22 }, { 281, 3, 24, 11 }, { 281, 14, 24, 11 },
                  { 319, 3, 36, 22 }, { 356, 3, 36, 22 }, { 772, 3, 24, 22 }, { 797, 3, 24, 22 }, { 822, 3, 24, 22 } },
        { "1.25", { 4, 4, 30, 28 }, { 35, 4, 30, 28 }, { 83, 4, 268, 28 }, { 352, 4, 30, 14 }, { 352, 18, 30, 14 },
                  { 400, 4, 45, 28 }, { 446, 4, 45, 28 }, { 966, 4, 30, 28 }, { 997, 4, 30, 28 }, { 1028, 4, 30, 28 } },
        { "1.5",  { 5, 5, 36, 33 }, { 43, 5, 36, 33 }, { 100, 5, 321, 33 }, { 423, 5, 36, 17 }, { 423, 22, 36, 17 },
                  { 480, 5, 54, 33 }, { 536, 5, 54, 33 }, { 1156, 5, 36, 33 }, { 1194, 5, 36, 33 }, { 1232, 5, 36, 33 } },
    };

    const auto rect = [] (const int (&r)[4]) { return juce::Rectangle<int> (r[0], r[1], r[2], r[3]); };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.scale);
        // Resets any host left over from the previous row before opening at this scale.
        host.reset();
        auto& editor = open (row.scale);

        EXPECT_EQ (editor.getUndoButton().getBounds(), rect (row.undo));
        EXPECT_EQ (editor.getRedoButton().getBounds(), rect (row.redo));
        EXPECT_EQ (editor.getPresetBox().getBounds(), rect (row.box));
        EXPECT_EQ (editor.getPreviousPresetButton().getBounds(), rect (row.previous));
        EXPECT_EQ (editor.getNextPresetButton().getBounds(), rect (row.next));
        EXPECT_EQ (editor.getStateAButton().getBounds(), rect (row.ab));
        EXPECT_EQ (editor.getStateBButton().getBounds(), rect (row.ab));
        EXPECT_EQ (editor.getCopyAToBButton().getBounds(), rect (row.copy));
        EXPECT_EQ (editor.getHelpButton().getBounds(), rect (row.help));
        EXPECT_EQ (editor.getSettingsButton().getBounds(), rect (row.settings));
        EXPECT_EQ (editor.getProductPageButton().getBounds(), rect (row.page));
    }
}

TEST_F (EditorWindowTest, ThePresetBoxAndToolbarButtonsDriveTheHub)
{
    auto& editor = open();
    auto& box = editor.getPresetBox();
    auto& bank = hub().getParamManager();

    // Factory presets, a separator, and the user slots (disabled while empty).
    EXPECT_EQ (box.getItemText (0), "Default");
    // Item ids are the preset index plus one, so id 1 is Default, preset 0.
    EXPECT_EQ (box.getSelectedId(), 1);
    // isItemEnabled takes an id, which is why the first user slot gets +1.
    EXPECT_FALSE (box.isItemEnabled (bank.getFirstUserSlot() + 1));

    // Picking a preset selects it in the hub; the arrows step through the bank.
    box.setSelectedId (4, juce::sendNotificationSync);
    // Id 4 is preset index 3.
    EXPECT_EQ (bank.getCurrentPresetIndex(), 3);
    editor.getNextPresetButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (bank.getCurrentPresetIndex(), 4);
    editor.getPreviousPresetButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (bank.getCurrentPresetIndex(), 3);

    // Undo goes back through those steps.
    editor.getUndoButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    // Next then previous ends on preset 3; one undo goes back to 4, undoing only the last step.
    EXPECT_EQ (bank.getCurrentPresetIndex(), 4);

    // A/B start linked: the state buttons wait until a copy gives B a state of its own. Then the
    // visible state button switches to the other state, and the next frame shows B's button.
    EXPECT_FALSE (bank.isBSelected());
    // Frames run during the wait and update the state buttons' enabled and visible flags.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    // While A and B are linked, the state A button stays disabled.
    EXPECT_FALSE (editor.getStateAButton().isEnabled());
    editor.getCopyAToBButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_TRUE (editor.getStateAButton().isEnabled());
    editor.getStateAButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_TRUE (bank.isBSelected());
    EXPECT_TRUE (editor.getStateBButton().isVisible());
    EXPECT_FALSE (editor.getStateAButton().isVisible());

    // A preset chosen through the host's program shows in the box on the next frame.
    processor->setCurrentProgram (6);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    // Program 6 shows as id 7 in the box.
    EXPECT_EQ (box.getSelectedId(), 7);
}
