/*
 * Paints the inline help bubble's text. The constructor applies the text-field colour changes and
 * then the bubble's own. Text editors get a plain white fill and no outline. Labels draw their own
 * text in black, then the shared frame.
 */
#include "framework/editor/lookandfeel/LfBubbleTextEditor.h"

#include "framework/editor/lookandfeel/LookColourTables.h"

LfBubbleTextEditor::LfBubbleTextEditor()
{
    LookColourTables::apply (*this, LookColourTables::textFieldChanges);
    // Applied second, after the text-field table.
    LookColourTables::apply (*this, LookColourTables::bubbleChangesAfterTextFields);
}

void LfBubbleTextEditor::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour (juce::Colours::white);
    g.fillRect (0, 0, width, height);
}

void LfBubbleTextEditor::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&)
{
}

juce::Font LfBubbleTextEditor::getLabelFont (juce::Label&)
{
    return scaledRegular (15.0f);
}

void LfBubbleTextEditor::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // While the label is being edited, its editor shows the text, so only the frame is drawn.
    if (! label.isBeingEdited())
    {
        const auto font = scaledRegular (15.0f);
        g.setFont (font);
        g.setColour (juce::Colours::black);
        // The line limit is the label height over the font height, at least 1: a 30 px label with
        // a 15 px font allows 2 lines, and a 10 px label still allows 1.
        g.drawFittedText (label.getText(), 0, 0, label.getWidth(), label.getHeight(), label.getJustificationType(),
                          juce::jmax (1, (int) ((float) label.getHeight() / font.getHeight())),
                          label.getMinimumHorizontalScale());
    }

    drawLabelFrame (g, label);
}
