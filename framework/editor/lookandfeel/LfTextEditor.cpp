/*
 * Gives dialog text fields a flat light-grey fill and a transparent outline. Labels use Regular 15
 * and are drawn by the shared framed-label helper.
 */
#include "framework/editor/lookandfeel/LfTextEditor.h"

#include "framework/editor/lookandfeel/LookColourTables.h"

LfTextEditor::LfTextEditor()
{
    LookColourTables::apply (*this, LookColourTables::textFieldChanges);
}

void LfTextEditor::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour (juce::Colour (0xffeeeeee));
    g.fillRect (0, 0, width, height);
}

void LfTextEditor::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    // A transparent frame: no outline and no bevel, whatever the focus.
    g.setColour (juce::Colours::transparentBlack);
    g.drawRect (0, 0, width, height, 1);
}

juce::Font LfTextEditor::getLabelFont (juce::Label&)
{
    return scaledRegular (15.0f);
}

void LfTextEditor::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // The label's own minimum horizontal scale is passed on, so each label sets how far its text
    // may be squeezed.
    drawFramedLabel (g, label, scaledRegular (15.0f), label.getMinimumHorizontalScale());
}
