#pragma once

#include "framework/editor/lookandfeel/ScalableLookAndFeel.h"

/**
    The light look of everything that opens over or beside the editor: dialog windows with their
    title bar and close button, the controls inside dialogs and overlays, alert boxes and
    drop-down lists. The editor makes one its default look, so every framework window without a
    look of its own uses it, and every font without a typeface resolves to Regular through it.

    Push buttons, combo boxes and the check-box variant's tick box share one primitive, a softly
    shadowed rounded box with a grey vertical gradient (drawControlBox).
*/
class LookAndFeelOverlay : public juce::ScalableLookAndFeel
{
public:
    LookAndFeelOverlay();

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;
    std::unique_ptr<juce::DropShadower> createDropShadowerForComponent (juce::Component&) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void changeToggleButtonWidthToFitText (juce::ToggleButton&) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
    int getAlertBoxWindowFlags() override;
    int getAlertWindowButtonHeight() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    void drawPopupMenuUpDownArrow (juce::Graphics&, int width, int height, bool isScrollUpArrow) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Label* createComboBoxTextBox (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX,
                                     int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton (int buttonType) override;
    void positionDocumentWindowButtons (juce::DocumentWindow&, int titleBarX, int titleBarY, int titleBarW,
                                        int titleBarH, juce::Button* minimiseButton, juce::Button* maximiseButton,
                                        juce::Button* closeButton, bool positionTitleBarButtonsOnLeft) override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    /** Regular 14 x scale. */
    virtual juce::Font getOverlayFont();

    /** The shared box: a shadow, a white rim and a grey gradient face. A raised box is one pixel
        shorter than a pressed one and has a second, offset shadow; pressed wins over
        highlighted; a disabled box is drawn at half opacity. */
    virtual void drawControlBox (juce::Graphics&, float x, float y, float width, float height, bool highlighted,
                                 bool pressed, bool enabled);

    /** Tooltip text, left-justified and balanced over lines at most int(300.5 x scale) wide. */
    juce::TextLayout layoutTooltipText (const juce::String& text, juce::Colour colour) const;

protected:
    /** Regular at height x scale. */
    juce::Font scaledRegular (float height) const;

    /** min(4, round(0.3 x height)): the vertical text inset of push buttons. */
    static int getButtonTextIndent (int buttonHeight);

    /** The button's on or off text colour, at half alpha when it is disabled. */
    static juce::Colour getButtonTextColour (juce::Button&);

    /** A push button's text over a white copy one pixel lower, fitted and centred in up to two
        lines of width - 2 by height - 2 x indent; the coloured text's top is at indent + textTop
        and both sink by one pixel while the button is down. */
    static void drawEmbossedButtonText (juce::Graphics&, juce::TextButton&, const juce::Font&, int textTop,
                                        bool isButtonDown);

    /** A label in the overlays' framed style: its background, then (unless it is being edited)
        its text fitted into the whole label in its text colour, half alpha when disabled; and a
        one-pixel frame, black unless the label is being edited. */
    static void drawFramedLabel (juce::Graphics&, juce::Label&, const juce::Font&, float minimumHorizontalScale);

    /** A frame of the label's outline colour while it is being edited, else black. Whatever
        colour the caller left on g is the frame's colour while an edited label is disabled. */
    static void drawLabelFrame (juce::Graphics&, juce::Label&);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelOverlay)
};
