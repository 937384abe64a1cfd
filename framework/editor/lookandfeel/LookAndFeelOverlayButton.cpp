/*
 * Draws overlay controls as flat text: a white copy one pixel lower sits under dark text, and
 * every font size is multiplied by the look's scale. The constructor applies the toolbar colour
 * table and then the overlay-button changes, in that order. Push buttons get no background, so
 * drawButtonText paints all of them. Toggles paint only their text, whose colour carries the
 * state. Labels go through the static drawEmbossedLabel, which any caller can use with its own
 * font and colour.
 */
#include "framework/editor/lookandfeel/LookAndFeelOverlayButton.h"

#include "framework/editor/lookandfeel/LookColourTables.h"
#include "framework/editor/lookandfeel/SharedFonts.h"

LookAndFeelOverlayButton::LookAndFeelOverlayButton()
{
    LookColourTables::apply (*this, LookColourTables::toolbar);
    LookColourTables::apply (*this, LookColourTables::overlayButtonChanges);
}

// drawButtonText builds the same SemiBold 14 x scale font itself instead of calling this, so
// overriding this method leaves push-button text unchanged.
juce::Font LookAndFeelOverlayButton::getButtonFont()
{
    return SharedFonts::getInstance()->getSemiBoldFont (14.0f * scale);
}

// Left empty, so push buttons have no fill, outline or pressed shading; only their text shows.
void LookAndFeelOverlayButton::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool)
{
}

void LookAndFeelOverlayButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // The same text whether enabled, toggled or pressed.
    g.setFont (SharedFonts::getInstance()->getSemiBoldFont (14.0f * scale));

    // The vertical inset is capped at 4. A 10 px button gives round(3.0) = 3. A 24 px button gives
    // min(4, 7) = 4, which leaves a 16 px high text box.
    const auto yIndent = juce::jmin (4, juce::roundToInt (0.3f * (float) button.getHeight()));
    const auto width = button.getWidth() - 2;
    const auto height = button.getHeight() - 2 * yIndent;
    const auto text = button.getButtonText();

    g.setColour (juce::Colours::white);
    // The white copy one pixel lower goes first, so the dark text covers all of it but its bottom
    // edge; both copies fit in at most 2 lines.
    g.drawFittedText (text, 1, yIndent + 1, width, height, juce::Justification::centred, 2);
    g.setColour (juce::Colour (0xff111111));
    g.drawFittedText (text, 1, yIndent, width, height, juce::Justification::centred, 2);
}

void LookAndFeelOverlayButton::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                                 bool shouldDrawButtonAsHighlighted, bool)
{
    g.setFont (SharedFonts::getInstance()->getSemiBoldFont (16.0f * scale));

    const auto width = button.getWidth();
    const auto height = button.getHeight();
    const auto text = button.getButtonText();

    g.setColour (juce::Colours::white);
    // The white copy, one pixel lower, lies under the grey or black text drawn next; the text is
    // left-aligned in up to 10 lines.
    g.drawFittedText (text, 0, 1, width, height, juce::Justification::centredLeft, 10);

    // No tick box: the text itself turns black when the toggle is on or the mouse is over it.
    const auto active = button.getToggleState() || shouldDrawButtonAsHighlighted;
    g.setColour (juce::Colour (active ? 0xff000000 : 0xff999999));
    g.drawFittedText (text, 0, 0, width, height, juce::Justification::centredLeft, 10);
}

void LookAndFeelOverlayButton::drawEmbossedLabel (juce::Graphics& g, juce::Label& label, const juce::Font& font,
                                                  juce::Colour textColour)
{
    // The background is filled even while the label is being edited, so its editor sits on the
    // label's colour; the label's own text is then skipped.
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    if (label.isBeingEdited())
        return;

    const auto border = label.getBorderSize();
    const auto text = label.getText();
    const auto justification = label.getJustificationType();

    g.setFont (font);
    g.setColour (juce::Colours::white);
    // A minimum horizontal scale of 1.0 keeps the single line unsqueezed; the white copy stays
    // opaque whatever textColour is.
    g.drawFittedText (text, border.getLeft(), border.getTop() + 1, label.getWidth(), label.getHeight(), justification, 1, 1.0f);
    g.setColour (textColour);
    g.drawFittedText (text, border.getLeft(), border.getTop(), label.getWidth(), label.getHeight(), justification, 1, 1.0f);
}

void LookAndFeelOverlayButton::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // A disabled label draws its text colour at half alpha, so an opaque colour becomes alpha 0.5,
    // while the white copy beneath stays opaque.
    drawEmbossedLabel (g, label, SharedFonts::getInstance()->getSemiBoldFont (16.0f * scale),
                       label.findColour (juce::Label::textColourId).withMultipliedAlpha (label.isEnabled() ? 1.0f : 0.5f));
}
