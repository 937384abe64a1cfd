#pragma once

#include "framework/editor/lookandfeel/ScalableLookAndFeel.h"
#include "product/editor/lookandfeel/SkinImages.h"

/**
    The look of the product's own controls: bar sliders and option buttons drawn from the skin's
    images, the standard knob, value displays and white captions in the shared Open Sans, and a
    dark popup menu. The subclasses change one to three drawing operations each.

    Every text is drawn with a font taken from SharedFonts at the call: JUCE 7 asks only the
    default look for a font's typeface, so this look's getTypefaceForFont alone would not reach
    the controls.
*/
class LookAndFeelCustom : public juce::ScalableLookAndFeel
{
public:
    LookAndFeelCustom();

    /** Kept for clients that want the panel's soft shadow; no control here applies it. */
    juce::DropShadowEffect dropShadow;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;
    std::unique_ptr<juce::DropShadower> createDropShadowerForComponent (juce::Component&) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked, bool isEnabled,
                      bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    void drawMenuBarBackground (juce::Graphics&, int width, int height, bool isMouseOverBar, juce::MenuBarComponent&) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

    void drawTabButtonText (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;

protected:
    /** The image at this look's scale for the 100, 125 and 150 % sets. */
    ImageScale imageScale() const noexcept { return imageForScale (scale); }

    /** The option buttons of every image kind: the down picture while pressed or on, sliced across
        the button (the big button in nine slices, all others in three), dimmed when disabled, and
        the caption at full colour when on, faded when off. */
    void drawImageToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsDown, ButtonKind);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelCustom)
};
