/*
 * Implements the new-preset name dialog on top of PresetDialogOverlay. Each keystroke reaches
 * textEditorTextChanged, which runs acceptsName on the trimmed text and enables or disables the
 * confirm button. confirm applies the same rule once more before it stores the name and hands over
 * to the base confirm. Subclasses reuse the dialog through the protected constructor, with their
 * own button text, action prefix and body.
 */
#include "framework/editor/overlays/AddUserPresetOverlay.h"

#include "framework/editor/lookandfeel/SharedFonts.h"
#include "framework/params/ParamHub.h"

// The same character set the name field limits its input to, exposed on this class.
const char* const AddUserPresetOverlay::allowedCharacters = BetterTextEditor::nameCharacters;

// The action string becomes the prefix joined to "add", here "addUserPresetOverlay_add".
AddUserPresetOverlay::AddUserPresetOverlay (const juce::String& titleText, ParamHub* hubToCheck)
    : AddUserPresetOverlay (titleText, hubToCheck, "Create preset", "addUserPresetOverlay_",
                            "You are about to create a new global user preset.")
{
}

AddUserPresetOverlay::AddUserPresetOverlay (const juce::String& titleText, ParamHub* hubToCheck,
                                            const juce::String& confirmText, const juce::String& prefix,
                                            const juce::String& body)
    : PresetDialogOverlay (titleText, confirmText, prefix + "add", 360.5f, 140.5f),
      nameEditor ("presetNameEditor"),
      actionPrefix (prefix),
      hub (hubToCheck),
      bodyText (body)
{
    // Typed or pasted text is cut to maxNameLength characters and filtered to allowedCharacters.
    nameEditor.setInputRestrictions (maxNameLength, allowedCharacters);
    nameEditor.setWantsKeyboardFocus (true);
    nameEditor.setLookAndFeel (&overlayLook);
    // Paired with removeListener in the destructor.
    nameEditor.addListener (this);
    addAndMakeVisible (nameEditor);

    // The field starts empty, and an empty name is never accepted.
    confirmButton.setEnabled (false);
    applyDesignSize();
}

AddUserPresetOverlay::~AddUserPresetOverlay()
{
    nameEditor.removeListener (this);
}

bool AddUserPresetOverlay::acceptsName (const juce::String& trimmedName) const
{
    // With no hub, only blankness is checked.
    return trimmedName.isNotEmpty() && (hub == nullptr || ! hub->hasPresetNamed (trimmedName));
}

void AddUserPresetOverlay::updateConfirmButton()
{
    confirmButton.setEnabled (acceptsName (nameEditor.getText().trim()));
}

void AddUserPresetOverlay::textEditorTextChanged (juce::TextEditor&)
{
    updateConfirmButton();
}

void AddUserPresetOverlay::confirm()
{
    // The bank may have changed since the last keystroke (another instance, the host).
    const auto name = nameEditor.getText().trim();

    if (! acceptsName (name))
    {
        updateConfirmButton();
        return;
    }

    // Set only after the rule passes and before the base confirm runs, so presetName stays empty
    // for a refused name.
    presetName = name;
    PresetDialogOverlay::confirm();
}

void AddUserPresetOverlay::resized()
{
    WindowOverlay::resized();

    nameEditor.setBounds (getWidth() - truncatedScaled (232.5f) - contentX, contentY + truncatedScaled (66.5f),
                          truncatedScaled (230.5f), truncatedScaled (20.5f));
    placeButtonsWide();

    // The look draws the field at the current scale, and the font follows it: for example 14 ×
    // 1.25 = 17.5.
    overlayLook.scale = scale;
    nameEditor.applyFontToAllText (SharedFonts::getInstance()->getRegularFont (14.0f * scale));
}

void AddUserPresetOverlay::paint (juce::Graphics& g)
{
    WindowOverlay::paint (g);

    const auto offset = truncatedScaled (30.5f);
    drawBody (g, bodyText, offset, bodyWrapWidth (getWidth() - offset));

    drawShadowedText (g, "New preset name:", contentX, contentY + truncatedScaled (67.5f), truncatedScaled (110.5f),
                      truncatedScaled (21.5f), false, juce::Justification::centredLeft, true, 0xff000000u,
                      14.0f * scale);
}
