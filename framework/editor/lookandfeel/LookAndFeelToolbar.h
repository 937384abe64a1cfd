#pragma once

#include "framework/editor/lookandfeel/ScalableLookAndFeel.h"

/**
    The editor toolbar's look: bevelled dark-grey toggle buttons, the preset combo box with its
    dark drop-down list, and the editor's tooltips. The A/B state buttons and the icon buttons use
    the subclasses, which change only how a toggle button is drawn.

    Mouse-over never changes a face: only a press (and for the copy buttons the toggle state)
    darkens it.
*/
class LookAndFeelToolbar : public juce::ScalableLookAndFeel
{
public:
    LookAndFeelToolbar();

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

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

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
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

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    /** Regular 14, unscaled. */
    virtual juce::Font getToolbarFont();

    /** The raised bevel of every toolbar face, derived from the base colour: a light line along
        the top and left, a dark rim along the right and bottom. Pressed darkens all of it; a
        disabled face is half as bright with its outer top at half alpha. */
    void drawToolbarButtonShape (juce::Graphics&, float x, float y, float width, float height, bool pressed,
                                 bool enabled, juce::Colour baseColour);

    /** Sizes a toggle button to its text in Regular at min(13, 0.6 x its height), plus room for
        a tick (min(24, height)) and 8 px; the height stays. */
    static void fitToggleButtonWidthToText (juce::ToggleButton&);

    /** The tooltip text, centred and balanced over lines at most int(360.5 x scale) wide. */
    juce::TextLayout layoutTooltipText (const juce::String& text, juce::Colour colour) const;

protected:
    /** Regular at height x scale. */
    juce::Font scaledRegular (float height) const;

    /** min(4, round(0.3 x height)): the vertical text inset of every button. */
    static int getButtonTextIndent (int buttonHeight);

    /** The button text as fitted, centred text in up to 2 lines: a shadow copy, then the text
        itself, each in a box of width - 2 by height - 2 x indent at its own top-left corner. */
    static void drawShadowedButtonText (juce::Graphics&, juce::Button&, const juce::String& text,
                                        juce::Colour shadowColour, juce::Point<int> shadowTopLeft,
                                        juce::Colour textColour, juce::Point<int> textTopLeft);

    /** A state button: the face pressed by the mouse only, and the letters "A" and "B" side by
        side around the centre, the active state's letter bright and the other dim. The dim
        letter of state B's button has its shadow straight below it. */
    void drawStateButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsDown, bool stateAActive);

    /** The button's on or off text colour, at half alpha when it is disabled. */
    static juce::Colour getButtonTextColour (juce::Button&);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelToolbar)
};
