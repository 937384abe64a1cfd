/*
 * Builds the rename dialog on WindowOverlay: a restricted name editor and confirm and cancel
 * buttons that share the overlay look, laid out in proportion to scale. Each text change enables
 * confirm only for a non-empty name the processor reports as unused. Confirm and Return hand the
 * trimmed name to the processor, then send the rename action and a change message; cancel sends
 * the change message alone.
 */
#include "framework/editor/overlays/EditInstanceNameOverlay.h"

#include "framework/editor/lookandfeel/SharedFonts.h"
#include "framework/processor/VantrelLabsAudioProcessor.h"

namespace
{
    constexpr juce::uint32 textColour = 0xff000000u;
}

EditInstanceNameOverlay::EditInstanceNameOverlay (const juce::String& titleText,
                                                  VantrelLabsAudioProcessor& processorToRename)
    : WindowOverlay (titleText), processor (processorToRename)
{
    // Length and characters are limited by BetterTextEditor's rules, for typed and pasted input
    // alike.
    nameEditor.setInputRestrictions (BetterTextEditor::maxNameLength, BetterTextEditor::nameCharacters);
    nameEditor.setWantsKeyboardFocus (true);
    nameEditor.addListener (this);

    for (auto* component : std::initializer_list<juce::Component*> { &nameEditor, &confirmButton, &cancelButton })
    {
        // All three draw with overlayLook, whose scale resized() keeps in step.
        component->setLookAndFeel (&overlayLook);
        addAndMakeVisible (component);
    }

    confirmButton.addListener (this);
    cancelButton.addListener (this);

    // With a notification: the confirm button's rule runs once the dialog is up, and finds the
    // current name taken (by this very instance).
    nameEditor.setText (processor.getInstanceName(), true);
    // Sized last, once the children are added, so that the layout from resized() covers them.
    applySize();
}

EditInstanceNameOverlay::~EditInstanceNameOverlay()
{
    nameEditor.removeListener (this);
}

void EditInstanceNameOverlay::applySize()
{
    // The .5 before truncation rounds to nearest: scale 1.5 gives 540 x 210.
    setSize ((int) (360.5f * scale), (int) (140.5f * scale));
}

void EditInstanceNameOverlay::setScale (float s)
{
    WindowOverlay::setScale (s);
    // The size follows the new scale after the base class has taken it.
    applySize();
}

void EditInstanceNameOverlay::resized()
{
    WindowOverlay::resized();

    const auto s = scale;
    const auto W = getWidth();
    const auto H = getHeight();
    const auto px = [s] (float length) { return (int) (length * s); };

    // The name editor and confirm button are measured from the right edge, and cancel sits 2.5
    // scaled left of confirm on the same row.
    nameEditor.setBounds (W - px (232.5f) - contentX, contentY + px (66.5f), px (230.5f), px (20.5f));
    confirmButton.setBounds (W - margin - windowArea.getX() - px (120.5f), H - px (25.5f) - px (13.5f),
                             px (120.5f), px (26.5f));
    cancelButton.setBounds (confirmButton.getX() - px (80.5f) - px (2.5f), confirmButton.getY(),
                            px (80.5f), px (26.5f));

    // The look scales with the last layout, so the children draw at the same scale they are placed
    // at.
    overlayLook.scale = s;

    // The name put in at construction follows the scale as well as what is typed later.
    const auto font = SharedFonts::getInstance()->getRegularFont (14.0f * s);
    nameEditor.setFont (font);
    nameEditor.applyFontToAllText (font);
}

void EditInstanceNameOverlay::paint (juce::Graphics& g)
{
    WindowOverlay::paint (g);

    const auto s = scale;
    const auto px = [s] (float length) { return (int) (length * s); };

    drawShadowedLabel (g, "Rename this specific plugin instance.", contentX, contentY + px (30.5f),
                       getWidth() - px (30.5f), textColour);
    drawShadowedText (g, "Instance name:", contentX, contentY + px (67.5f), px (110.5f), px (21.5f), false,
                      juce::Justification::centredLeft, true, textColour, 14.0f * s);
}

void EditInstanceNameOverlay::textEditorTextChanged (juce::TextEditor& editor)
{
    const auto name = editor.getText();
    // Run on every change: empty text or a name the processor calls used disables confirm.
    confirmButton.setEnabled (name.isNotEmpty() && processor.isInstanceNameUnused (name));
}

void EditInstanceNameOverlay::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    if (editor.getText().isNotEmpty())
        rename();
}

void EditInstanceNameOverlay::buttonClicked (juce::Button* button)
{
    if (button == &confirmButton)
        rename();
    else if (button == &cancelButton)
        sendChangeMessage();
}

void EditInstanceNameOverlay::rename()
{
    processor.setInstanceName (nameEditor.getText().trim(), false);
    // The action goes out before the change message, so listeners learn of the rename before the
    // dialog closes.
    sendActionMessage ("editInstanceNamerOverlay_rename");
    sendChangeMessage();
}
